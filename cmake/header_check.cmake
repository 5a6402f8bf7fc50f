# Every header compiles on its own: for each one a source file that includes only it, built
# with the project's warnings. A header that leans on what its includer happened to include
# before it stops the test build here, not on the next compiler whose standard headers include
# less. The window's headers get SDL's and Xlib's flags; no other header may need them. The
# web host's headers need emscripten and are checked by the page's own build.
file(GLOB_RECURSE MOSAIKO_CHECKED_HEADERS CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
     pc/*.h gfx/*.h program/*.h hosts/*.h)
list(FILTER MOSAIKO_CHECKED_HEADERS EXCLUDE REGEX "^hosts/web/")

set(MOSAIKO_HEADER_CHECK_DIR ${CMAKE_BINARY_DIR}/header-check)
set(MOSAIKO_PLAIN_HEADER_CHECKS)
set(MOSAIKO_WINDOW_HEADER_CHECKS)
foreach(header IN LISTS MOSAIKO_CHECKED_HEADERS)
  string(REGEX REPLACE "\\.h$" ".cpp" source ${MOSAIKO_HEADER_CHECK_DIR}/${header})
  # Written only when it changes, so that a new configure rebuilds nothing.
  file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
  if(header MATCHES "^hosts/window/")
    list(APPEND MOSAIKO_WINDOW_HEADER_CHECKS ${source})
  else()
    list(APPEND MOSAIKO_PLAIN_HEADER_CHECKS ${source})
  endif()
endforeach()

add_library(mosaiko_header_check OBJECT ${MOSAIKO_PLAIN_HEADER_CHECKS})
target_include_directories(mosaiko_header_check PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_options(mosaiko_header_check PRIVATE ${MOSAIKO_WARNINGS})

add_library(mosaiko_window_header_check OBJECT ${MOSAIKO_WINDOW_HEADER_CHECKS})
target_include_directories(mosaiko_window_header_check PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(mosaiko_window_header_check PRIVATE PkgConfig::SDL2 PkgConfig::X11)
target_compile_definitions(mosaiko_window_header_check PRIVATE MOSAIKO_APP_ID="${MOSAIKO_APP_ID}")
target_compile_options(mosaiko_window_header_check PRIVATE ${MOSAIKO_WARNINGS})
