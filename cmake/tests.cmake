# GoogleTest: the system's on Linux; built from Debian's googletest sources
# with the cross compiler for Windows.
if(WIN32)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set(TESSFOLD_GTEST gtest gtest_main)
  # gtest_main supplies main(), so the test programs take no -municode.
  set(TESSFOLD_TEST_LINK_OPTIONS -static)
else()
  find_package(GTest REQUIRED)
  set(TESSFOLD_GTEST GTest::gtest GTest::gtest_main)
  set(TESSFOLD_TEST_LINK_OPTIONS)
endif()
include(GoogleTest)

# Test helpers: the in-memory platform, mixed platforms, the fixtures over
# them and the process runner.
file(GLOB TESSFOLD_TEST_SUPPORT CONFIGURE_DEPENDS tests/support/fake_*.cpp tests/support/mixed_platform.cpp
  tests/support/platform_fixtures.cpp tests/support/temp_folder.cpp tests/support/program_run.cpp
  tests/support/child_record.cpp)
add_library(tessfold_fake STATIC ${TESSFOLD_TEST_SUPPORT})
target_include_directories(tessfold_fake PUBLIC tests/support)
target_link_libraries(tessfold_fake PUBLIC tessfold_core tessfold_backend ${TESSFOLD_GTEST})

file(GLOB TESSFOLD_UNIT_TESTS CONFIGURE_DEPENDS tests/unit/*.cpp)
add_executable(unit_tests ${TESSFOLD_UNIT_TESTS})
target_link_libraries(unit_tests PRIVATE tessfold_fake)
target_link_options(unit_tests PRIVATE ${TESSFOLD_TEST_LINK_OPTIONS})
target_compile_options(unit_tests PRIVATE ${TESSFOLD_WARNINGS} -Wno-conversion -Wno-shadow)
gtest_discover_tests(unit_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)

if(WIN32)
  add_test(NAME launcher_imports_only_known_dlls
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-imports $<TARGET_FILE:QuorvaneTessfold>)
endif()

# A program that records what it received as a child, for the end-to-end tests.
set(TESSFOLD_E2E_PROGRAMS QuorvaneTessfold)
if(EXISTS ${CMAKE_SOURCE_DIR}/tests/support/recording_child.cpp)
  add_executable(recording_child tests/support/recording_child.cpp)
  target_link_libraries(recording_child PRIVATE tessfold_core tessfold_backend)
  target_link_options(recording_child PRIVATE ${TESSFOLD_TEST_LINK_OPTIONS})
  if(WIN32)
    target_link_options(recording_child PRIVATE -municode)
  endif()
  list(APPEND TESSFOLD_E2E_PROGRAMS recording_child)
endif()
if(WIN32)
  # A DLL that the tests plant beside a copy of the launcher (as bcrypt.dll);
  # built under its own name, so that no program here loads it by accident.
  add_library(planted_dll SHARED tests/support/planted_dll.cpp)
  set_target_properties(planted_dll PROPERTIES PREFIX "")
  target_link_options(planted_dll PRIVATE -static)
  list(APPEND TESSFOLD_E2E_PROGRAMS planted_dll)
endif()
if(WIN32 AND TARGET recording_child)
  # Wine's trace of its file calls shows whether a long path got its long form.
  add_test(NAME launcher_hands_long_paths_over_in_long_form
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-long-path-calls $<TARGET_FILE:QuorvaneTessfold>
                   $<TARGET_FILE:recording_child>)
endif()

file(GLOB TESSFOLD_E2E_TESTS CONFIGURE_DEPENDS tests/e2e/*.cpp)
if(NOT TESSFOLD_E2E_TESTS)
  return()
endif()
add_executable(e2e_tests ${TESSFOLD_E2E_TESTS})
target_include_directories(e2e_tests PRIVATE tests/e2e)
target_link_libraries(e2e_tests PRIVATE tessfold_fake)
target_link_options(e2e_tests PRIVATE ${TESSFOLD_TEST_LINK_OPTIONS})
target_compile_options(e2e_tests PRIVATE ${TESSFOLD_WARNINGS} -Wno-conversion -Wno-shadow)
# The tests find the built programs beside themselves.
add_dependencies(e2e_tests ${TESSFOLD_E2E_PROGRAMS})
gtest_discover_tests(e2e_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
