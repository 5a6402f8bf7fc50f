# libFuzzer targets: the picture loader, the reply readers, the reply editor, what the
# terminal host reads from the terminal (keys, what of them is left for the shell, and the
# replies to its start-up query), and mosaiko-picture's readers, each on the libraries built
# with the fuzzer's coverage and the address and undefined sanitizers.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "MOSAIKO_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
endif()

set(MOSAIKO_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
foreach(lib mosaiko_pc mosaiko_gfx mosaiko_program mosaiko_convert)
  target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link ${MOSAIKO_FUZZ_SANITIZERS})
endforeach()
# The terminal host's readers alone: the rest of the hosts would bring SDL and zlib along.
add_library(mosaiko_terminal_input STATIC ${CMAKE_CURRENT_SOURCE_DIR}/hosts/terminal/key_parser.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/hosts/terminal/shell_keys.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/hosts/terminal/startup_query.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/hosts/common/pasted_text.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/hosts/common/dropped_file.cpp)
target_link_libraries(mosaiko_terminal_input PUBLIC mosaiko_pc)
target_compile_options(mosaiko_terminal_input PRIVATE ${MOSAIKO_WARNINGS} -fsanitize=fuzzer-no-link
                       ${MOSAIKO_FUZZ_SANITIZERS})
# The kit's per-pixel clipping compares say nothing about the inputs; tracing them made the
# picture loader several times slower.
target_compile_options(mosaiko_gfx PRIVATE -fno-sanitize-coverage=trace-cmp)

file(GLOB MOSAIKO_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*_fuzz.cpp)
add_custom_target(fuzzers)
# The targets drive the PC through the tests' scripted host and use their scratch directory.
set(MOSAIKO_FUZZ_SUPPORT ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/scripted_host.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/temp_dir.cpp)
foreach(source ${MOSAIKO_FUZZ_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source} ${MOSAIKO_FUZZ_SUPPORT})
  target_link_libraries(${name} PRIVATE mosaiko_program mosaiko_terminal_input mosaiko_convert)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  # The checks in the target itself get no coverage: it would only slow the loops that
  # compare whole pictures and grids, and guide the fuzzer toward the checker's branches.
  target_compile_options(${name} PRIVATE ${MOSAIKO_WARNINGS} ${MOSAIKO_FUZZ_SANITIZERS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer ${MOSAIKO_FUZZ_SANITIZERS})
  add_dependencies(fuzzers ${name})
endforeach()
