# The PC's fonts are generated from Debian's console-data when the project is built, and
# compiled into the program: the binary reads no font file at run time.
set(MOSAIKO_CONSOLEFONTS_DIR "/usr/share/consolefonts" CACHE PATH "Where console-data keeps its fonts")
find_package(ZLIB REQUIRED)

add_executable(mosaiko_fontgen tools/fontgen/fontgen.cpp)
target_link_libraries(mosaiko_fontgen PRIVATE ZLIB::ZLIB)
target_compile_options(mosaiko_fontgen PRIVATE ${MOSAIKO_WARNINGS})

set(MOSAIKO_FONT_HEADER ${CMAKE_BINARY_DIR}/generated/pc/fonts_data.h)
set(MOSAIKO_FONT_INPUTS
  ${MOSAIKO_CONSOLEFONTS_DIR}/cp865-8x8.psf.gz
  ${MOSAIKO_CONSOLEFONTS_DIR}/iso01.f08.psf.gz
  ${MOSAIKO_CONSOLEFONTS_DIR}/default8x16.psf.gz)
add_custom_command(
  OUTPUT ${MOSAIKO_FONT_HEADER}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/pc
  COMMAND mosaiko_fontgen ${MOSAIKO_FONT_INPUTS} ${MOSAIKO_FONT_HEADER}
  DEPENDS mosaiko_fontgen ${MOSAIKO_FONT_INPUTS}
  COMMENT "Generating the PC fonts from console-data")
# One target makes the header: a custom command's output listed in two targets that build in
# parallel would be written by both at once, and one of them would compile a half-written file.
add_custom_target(fonts DEPENDS ${MOSAIKO_FONT_HEADER})
