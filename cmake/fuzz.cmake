# The fuzzing build (preset fuzz, clang): the core is compiled with the
# fuzzer's coverage instrumentation and with AddressSanitizer and
# UndefinedBehaviorSanitizer, and fuzz/fuzzers.cmake adds one libFuzzer
# program per target.
# Included by the preset through CMAKE_PROJECT_INCLUDE, so the project itself
# carries no fuzzing switch.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "The fuzz targets need clang (libFuzzer); CMAKE_CXX_COMPILER is ${CMAKE_CXX_COMPILER}")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
# The project's warning flags are GCC's; clang does not know all of them.
add_compile_options(-Wno-unknown-warning-option)
add_link_options(-fsanitize=address,undefined)
# clang 14 cannot compile libstdc++'s std::source_location, which failures use.
if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 15)
  add_compile_options(-include ${CMAKE_SOURCE_DIR}/fuzz/source_location_for_clang14.h)
endif()

# The fuzz targets link the core and the test support, which exist once the
# top-level file has run.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL include ${CMAKE_SOURCE_DIR}/fuzz/fuzzers.cmake)
