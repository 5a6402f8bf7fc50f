# mosaiko's icon, drawn at build time from the generated 8x8 font: the hicolor PNGs in
# ${MOSAIKO_ICONS_DIR}/hicolor/NxN/apps/mosaiko.png, and the window's icon as RGBA bytes in
# ${MOSAIKO_WINDOW_ICON_HEADER} (#include "icons/window_icon.h" with
# ${CMAKE_BINARY_DIR}/generated on the include path; a target that includes it depends on
# the icons target, so that it is made first and by one target only).
set(MOSAIKO_ICONS_DIR ${CMAKE_BINARY_DIR}/icons)
set(MOSAIKO_ICON_SIZES 16 24 32 48 64 128 256)
set(MOSAIKO_WINDOW_ICON_HEADER ${CMAKE_BINARY_DIR}/generated/icons/window_icon.h)

add_executable(mosaiko_icongen tools/icongen/icongen.cpp)
add_dependencies(mosaiko_icongen fonts)
target_include_directories(mosaiko_icongen PRIVATE ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(mosaiko_icongen PRIVATE PNG::PNG)
target_compile_options(mosaiko_icongen PRIVATE ${MOSAIKO_WARNINGS})

set(MOSAIKO_ICON_FILES)
foreach(size IN LISTS MOSAIKO_ICON_SIZES)
  list(APPEND MOSAIKO_ICON_FILES ${MOSAIKO_ICONS_DIR}/hicolor/${size}x${size}/apps/mosaiko.png)
endforeach()
add_custom_command(
  OUTPUT ${MOSAIKO_ICON_FILES} ${MOSAIKO_WINDOW_ICON_HEADER}
  COMMAND mosaiko_icongen ${MOSAIKO_ICONS_DIR}/hicolor ${MOSAIKO_WINDOW_ICON_HEADER}
  DEPENDS mosaiko_icongen
  COMMENT "Drawing mosaiko's icon from the 8x8 font")
add_custom_target(icons ALL DEPENDS ${MOSAIKO_ICON_FILES} ${MOSAIKO_WINDOW_ICON_HEADER})
