# `make package` (cpack -G DEB): a Debian package of the installed tree. The binary's
# libraries become Depends and the window module's (SDL2) Recommends, both worked out by
# dpkg-shlibdeps in cmake/package_dependencies.cmake, so that the headless and terminal
# hosts install without SDL and apt still brings it by default.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mosaiko)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${MOSAIKO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "redraws a 256-colour picture as a mosaic of 8x8 text glyphs")
# The synopsis is the summary above; cpack indents these lines and marks the empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "mosaiko is a program that runs on a stand-in of an MS-DOS-era PC. In a
640x480 text console it asks for a bitmap's name and a quality from 1
(finest) to 8 (coarsest), shows the picture in two tones in the 320x200
graphics mode, and then rebuilds it block by block out of the glyphs of the
PC's 8x8 font that best match each block's share of ink, while you watch.

It runs in a window (with SDL2), in a terminal over SSH, and headless in
scripts, and comes with sample pictures.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MOSAIKO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${MOSAIKO_HOMEPAGE}")
set(CPACK_STRIP_FILES ON)
# The man page and the doc folder name /usr paths, so the package is made from an install
# into /usr, staged under DESTDIR.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(MOSAIKO_PACKAGE_BINARY "$<TARGET_FILE:mosaiko>")
set(MOSAIKO_PACKAGE_PICTURE_BINARY "$<TARGET_FILE:mosaiko_picture>")
set(MOSAIKO_PACKAGE_MODULE "$<TARGET_FILE:mosaiko_window>")
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/packaging/package_files.cmake CONTENT
     "set(MOSAIKO_PACKAGE_BINARY \"${MOSAIKO_PACKAGE_BINARY}\")\nset(MOSAIKO_PACKAGE_PICTURE_BINARY \"${MOSAIKO_PACKAGE_PICTURE_BINARY}\")\nset(MOSAIKO_PACKAGE_MODULE \"${MOSAIKO_PACKAGE_MODULE}\")\nset(MOSAIKO_PACKAGE_WORK \"${CMAKE_BINARY_DIR}/packaging/shlibdeps\")\n")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/cmake/package_dependencies.cmake)
set(MOSAIKO_PACKAGE_FILES_SCRIPT ${CMAKE_BINARY_DIR}/packaging/package_files.cmake)
set(CPACK_MOSAIKO_PACKAGE_FILES_SCRIPT ${MOSAIKO_PACKAGE_FILES_SCRIPT})
set(CPACK_MOSAIKO_RELEASE_EPOCH ${MOSAIKO_RELEASE_EPOCH})
# The lintian overrides belong to the package alone, not to `make install`.
set(CPACK_MOSAIKO_LINTIAN_OVERRIDES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/lintian-overrides)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/package_lintian_overrides.cmake)
include(CPack)
