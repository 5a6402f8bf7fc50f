# Read by cpack once the build is done. It asks dpkg-shlibdeps what the binary needs (Depends)
# and mosaiko-picture need (Depends; the picture decoders) and what the window module needs
# on top of that (Recommends, which is SDL2).
include(${CPACK_MOSAIKO_PACKAGE_FILES_SCRIPT})
# Every file in the package is dated at the release, unless the builder names a time.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_MOSAIKO_RELEASE_EPOCH})
endif()
find_program(MOSAIKO_SHLIBDEPS dpkg-shlibdeps REQUIRED)
file(REMOVE_RECURSE "${MOSAIKO_PACKAGE_WORK}")
# dpkg-shlibdeps wants a source package's control file; an empty one will do.
file(WRITE "${MOSAIKO_PACKAGE_WORK}/debian/control" "")
execute_process(
  COMMAND "${MOSAIKO_SHLIBDEPS}" -O "-e${MOSAIKO_PACKAGE_BINARY}" "-e${MOSAIKO_PACKAGE_PICTURE_BINARY}" -dRecommends "-e${MOSAIKO_PACKAGE_MODULE}"
  WORKING_DIRECTORY "${MOSAIKO_PACKAGE_WORK}"
  OUTPUT_VARIABLE substitutions
  ERROR_VARIABLE complaints
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-shlibdeps failed: ${complaints}")
endif()
string(REGEX MATCH "shlibs:Depends=([^\n]*)" ignored "${substitutions}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
string(REGEX MATCH "shlibs:Recommends=([^\n]*)" ignored "${substitutions}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${CMAKE_MATCH_1}")
if(CPACK_DEBIAN_PACKAGE_DEPENDS STREQUAL "" OR CPACK_DEBIAN_PACKAGE_RECOMMENDS STREQUAL "")
  message(FATAL_ERROR "dpkg-shlibdeps named no dependencies: ${substitutions}")
endif()
