# Sample pictures, made from ImageMagick's built-in images when the project builds, so that
# `make run` starts where there is something to convert.
set(MOSAIKO_SAMPLE_NAMES logo wizard rose granite netscape)
set(MOSAIKO_SAMPLE_FILES)
foreach(name IN LISTS MOSAIKO_SAMPLE_NAMES)
  set(out ${CMAKE_BINARY_DIR}/samples/${name}.bmp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/samples
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/to-bmp.sh ${name}: ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/scripts/to-bmp.sh
    COMMENT "Making the sample picture ${name}.bmp")
  list(APPEND MOSAIKO_SAMPLE_FILES ${out})
endforeach()
add_custom_target(samples ALL DEPENDS ${MOSAIKO_SAMPLE_FILES})
