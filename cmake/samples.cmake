# Sample pictures, made from ImageMagick's built-in images when the project builds, so that
# `make run` starts where there is something to convert: each is written out as a PNG and
# made into the program's BMP by mosaiko-picture, as a user makes their own.
set(MOSAIKO_SAMPLE_NAMES logo wizard rose granite netscape)
find_program(MOSAIKO_IMAGEMAGICK convert REQUIRED)
set(MOSAIKO_SAMPLE_FILES)
foreach(name IN LISTS MOSAIKO_SAMPLE_NAMES)
  set(png ${CMAKE_BINARY_DIR}/sample-pictures/${name}.png)
  set(out ${CMAKE_BINARY_DIR}/samples/${name}.bmp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/samples ${CMAKE_BINARY_DIR}/sample-pictures
    COMMAND ${MOSAIKO_IMAGEMAGICK} ${name}: -strip PNG32:${png}
    COMMAND mosaiko_picture ${png} ${out}
    DEPENDS mosaiko_picture
    COMMENT "Making the sample picture ${name}.bmp")
  list(APPEND MOSAIKO_SAMPLE_FILES ${out})
endforeach()
add_custom_target(samples ALL DEPENDS ${MOSAIKO_SAMPLE_FILES})
