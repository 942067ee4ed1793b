# The sanitizer build (preset asan): every target of the build, the launcher
# and the test programs alike, is compiled and linked with AddressSanitizer
# and UndefinedBehaviorSanitizer, and the first finding ends the program.
# Included by the preset through CMAKE_PROJECT_INCLUDE, so the project itself
# carries no sanitizer switch.
add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
# GCC's flow analysis sees through the sanitizers' checks poorly and reports
# uninitialised values that are not (inside std::function and std::regex);
# the native build keeps this warning.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-maybe-uninitialized)
endif()

# Adjustments to targets that the top-level file defines, made once it has run.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tessfold_adjust_sanitizer_build)
function(tessfold_adjust_sanitizer_build)
  # The launcher is stripped for release; a sanitizer report needs its
  # symbols. The sanitizers replace the C++ runtime's allocation functions,
  # which a statically linked C++ runtime would hide from them.
  get_target_property(options QuorvaneTessfold LINK_OPTIONS)
  list(REMOVE_ITEM options -s -static-libstdc++ -static-libgcc)
  set_target_properties(QuorvaneTessfold PROPERTIES LINK_OPTIONS "${options}")
  # The test programs' own sources are built without optimisation: with the
  # sanitizers GCC takes twice as long over them at -O1, and what they test,
  # the core, the launcher and the recording child, stays at -O1.
  foreach(tests unit_tests host_tests e2e_tests tessfold_fakes tessfold_testkit)
    if(TARGET ${tests})
      target_compile_options(${tests} PRIVATE -O0)
    endif()
  endforeach()
endfunction()
