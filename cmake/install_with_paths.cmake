# Run by `cmake --install`: fills the installed paths into the man page and the desktop
# entry, compresses the man page as Debian does (gzip -9n) and installs both. The variables
# come from cmake/install.cmake.
set(MOSAIKO_SAMPLES_DIR "${CMAKE_INSTALL_PREFIX}/${MOSAIKO_SAMPLES_SUBDIR}")
set(MOSAIKO_MODULE_PATH "${CMAKE_INSTALL_PREFIX}/${MOSAIKO_MODULE_SUBPATH}")
# A folder of this install's own: installs into other places may run at the same time.
string(MD5 install_key "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(MOSAIKO_WORK "${MOSAIKO_WORK}/${install_key}")
file(MAKE_DIRECTORY "${MOSAIKO_WORK}")

foreach(page IN LISTS MOSAIKO_MAN_SOURCES)
  get_filename_component(name "${page}" NAME)
  configure_file("${page}" "${MOSAIKO_WORK}/${name}" @ONLY)
  execute_process(COMMAND "${MOSAIKO_GZIP}" -9nkf "${MOSAIKO_WORK}/${name}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot compress the man page ${name}: ${status}")
  endif()
  file(INSTALL "${MOSAIKO_WORK}/${name}.gz" DESTINATION "${CMAKE_INSTALL_PREFIX}/${MOSAIKO_MAN_SUBDIR}")
endforeach()

# Started from the menu, the program runs among the samples, so that a first run finds one
# by its name. A backslash is the one character a desktop entry's value escapes.
string(REPLACE "\\" "\\\\" MOSAIKO_DESKTOP_PATH "${MOSAIKO_SAMPLES_DIR}")
configure_file("${MOSAIKO_DESKTOP_SOURCE}" "${MOSAIKO_WORK}/${MOSAIKO_APP_ID}.desktop" @ONLY)
file(INSTALL "${MOSAIKO_WORK}/${MOSAIKO_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_PREFIX}/${MOSAIKO_APPLICATIONS_SUBDIR}")
