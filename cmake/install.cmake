# What `cmake --install` (and `make install PREFIX=... DESTDIR=...`) puts in place. The
# binary finds its window module through the path from its own folder to the module's,
# fixed here, so the tree can be installed under any prefix.
set(MOSAIKO_MAINTAINER "The mosaiko developers <mosaiko@mosaiko.github.io>" CACHE STRING
    "Who answers for the package: its changelog and the Debian Maintainer field")
set(MOSAIKO_HOMEPAGE "https://github.com/mosaiko/mosaiko")
# The README's picture, as the release's tag holds it, for software centres.
set(MOSAIKO_SCREENSHOT_URL "https://raw.githubusercontent.com/mosaiko/mosaiko/v${PROJECT_VERSION}/docs/mosaic.png")
# The release's time (2026-12-24 12:00 UTC), from which its dates in the AppStream metadata
# and the changelog are written. It also dates every file in the package, so that two
# builds make the same package.
set(MOSAIKO_RELEASE_EPOCH 1798113600)
# string(TIMESTAMP) writes the time that SOURCE_DATE_EPOCH names.
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${MOSAIKO_RELEASE_EPOCH})
string(TIMESTAMP MOSAIKO_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP MOSAIKO_RELEASE_DATE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
if(saved_epoch STREQUAL "")
  unset(ENV{SOURCE_DATE_EPOCH})
else()
  set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
endif()

install(TARGETS mosaiko mosaiko_picture RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS mosaiko_window LIBRARY DESTINATION ${MOSAIKO_INSTALL_MODULEDIR})

install(FILES ${MOSAIKO_SAMPLE_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/mosaiko/samples)
install(DIRECTORY ${MOSAIKO_ICONS_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
configure_file(data/mosaiko.metainfo.xml.in ${CMAKE_BINARY_DIR}/data/${MOSAIKO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/data/${MOSAIKO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The changelog is compressed as Debian keeps it, without a name or time in the header.
find_program(MOSAIKO_GZIP gzip REQUIRED)
configure_file(packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${MOSAIKO_GZIP} -9nkf ${CMAKE_BINARY_DIR}/packaging/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
  COMMENT "Compressing the changelog")
add_custom_target(changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES README.md LICENSE packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The man page and the desktop entry name the installed paths, which are known only when
# installing: the prefix may be given then (cmake --install --prefix, or the package's /usr).
install(CODE "
  set(MOSAIKO_MAN_SOURCES \"${CMAKE_CURRENT_SOURCE_DIR}/docs/mosaiko.1;${CMAKE_CURRENT_SOURCE_DIR}/docs/mosaiko-picture.1\")
  set(MOSAIKO_DESKTOP_SOURCE \"${CMAKE_CURRENT_SOURCE_DIR}/data/mosaiko.desktop.in\")
  set(MOSAIKO_WORK \"${CMAKE_BINARY_DIR}/install-work\")
  set(MOSAIKO_APP_ID \"${MOSAIKO_APP_ID}\")
  set(MOSAIKO_APPLICATIONS_SUBDIR \"${CMAKE_INSTALL_DATADIR}/applications\")
  set(MOSAIKO_VERSION \"${PROJECT_VERSION}\")
  set(MOSAIKO_SAMPLES_SUBDIR \"${CMAKE_INSTALL_DATADIR}/mosaiko/samples\")
  set(MOSAIKO_MODULE_SUBPATH \"${MOSAIKO_INSTALL_MODULEDIR}/mosaiko-window.so\")
  set(MOSAIKO_MAN_SUBDIR \"${CMAKE_INSTALL_MANDIR}/man1\")
  set(MOSAIKO_GZIP \"${MOSAIKO_GZIP}\")
  include(\"${CMAKE_CURRENT_SOURCE_DIR}/cmake/install_with_paths.cmake\")")

# `make uninstall` takes away what the last install put in place: the files that CMake lists
# in install_manifest.txt, under the DESTDIR and prefix of that install, recorded here. This
# stays the last install rule, so that a failed install records nothing.
install(CODE "file(WRITE \"${CMAKE_BINARY_DIR}/install_place.txt\" \"\$ENV{DESTDIR}\\n\${CMAKE_INSTALL_PREFIX}\\n\")")
add_custom_target(uninstall COMMAND ${CMAKE_COMMAND} -DMOSAIKO_BUILD_DIR=${CMAKE_BINARY_DIR} -P
                                    ${CMAKE_CURRENT_SOURCE_DIR}/cmake/uninstall.cmake VERBATIM)
