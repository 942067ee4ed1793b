# One libFuzzer program per fuzz/<target>_fuzzer.cpp, all built by the target
# `fuzzers`; scripts/fuzz runs them over their seeds in fuzz/corpus/<target>/.

# The in-memory platform of the tests (tessfold_fakes, which builds without
# GoogleTest) supplies the environment, working folder and files that some
# targets need.

file(GLOB TESSFOLD_FUZZERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzzer.cpp)
add_custom_target(fuzzers)
foreach(source ${TESSFOLD_FUZZERS})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE tessfold_fakes)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_compile_options(${name} PRIVATE ${TESSFOLD_WARNINGS})
  add_dependencies(fuzzers ${name})
endforeach()
