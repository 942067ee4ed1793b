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

# Test helpers: the in-memory platform (no GoogleTest, so that the fuzzers can
# use it too), and beside it the fixtures, mixed platforms, temporary folders,
# the process runner and the child's record.
add_library(tessfold_fakes STATIC tests/support/fake_file_system.cpp tests/support/fake_platform.cpp)
target_include_directories(tessfold_fakes PUBLIC tests/support)
target_link_libraries(tessfold_fakes PUBLIC tessfold_core)
add_library(tessfold_testkit STATIC
  tests/support/child_record.cpp
  tests/support/mixed_platform.cpp
  tests/support/platform_fixtures.cpp
  tests/support/program_run.cpp
  tests/support/temp_folder.cpp)
target_link_libraries(tessfold_testkit PUBLIC tessfold_fakes tessfold_backend ${TESSFOLD_GTEST})
if(WIN32)
  # The tests set Wine's per-program DLL load order in the registry.
  target_link_libraries(tessfold_testkit PUBLIC advapi32)
else()
  # fanotify, which holds a file's reads for a race the test must win.
  target_sources(tessfold_testkit PRIVATE tests/support/read_gate.cpp)
endif()

# One GoogleTest program per folder: the core's logic (tests/unit), the
# backends against a real disk, real processes and Wine (tests/host), and the
# built launcher as a process (tests/e2e).
function(tessfold_test_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE tessfold_testkit)
  target_link_options(${name} PRIVATE ${TESSFOLD_TEST_LINK_OPTIONS})
  target_compile_options(${name} PRIVATE ${TESSFOLD_WARNINGS} -Wno-conversion -Wno-shadow)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
endfunction()

tessfold_test_program(unit_tests
  tests/unit/child_description_test.cpp
  tests/unit/command_line_text_test.cpp
  tests/unit/environment_block_test.cpp
  tests/unit/exec_dir_test.cpp
  tests/unit/exit_log_test.cpp
  tests/unit/exit_test.cpp
  tests/unit/fallback_layout_test.cpp
  tests/unit/kept_bytes_test.cpp
  tests/unit/launcher_config_test.cpp
  tests/unit/layout_test.cpp
  tests/unit/line_file_test.cpp
  tests/unit/long_path_test.cpp
  tests/unit/path_absolute_test.cpp
  tests/unit/path_ops_test.cpp
  tests/unit/path_parse_test.cpp
  tests/unit/path_utils_test.cpp
  tests/unit/recovery_test.cpp
  tests/unit/release_discovery_test.cpp
  tests/unit/release_file_test.cpp
  tests/unit/report_test.cpp
  tests/unit/runtime_choice_test.cpp
  tests/unit/settings_test.cpp
  tests/unit/upper_case_test.cpp)

if(WIN32)
  add_test(NAME launcher_imports_only_known_dlls
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-imports $<TARGET_FILE:QuorvaneTessfold>)
endif()

# A program that records what it received as a child, for the end-to-end tests.
set(TESSFOLD_E2E_PROGRAMS QuorvaneTessfold)
add_executable(recording_child tests/support/recording_child.cpp)
target_link_libraries(recording_child PRIVATE tessfold_core tessfold_backend)
target_link_options(recording_child PRIVATE ${TESSFOLD_TEST_LINK_OPTIONS})
if(WIN32)
  target_link_options(recording_child PRIVATE -municode)
endif()
list(APPEND TESSFOLD_E2E_PROGRAMS recording_child)
if(WIN32)
  # A DLL that the tests plant beside a copy of the launcher (as bcrypt.dll);
  # built under its own name, so that no program here loads it by accident.
  add_library(planted_dll SHARED tests/support/planted_dll.cpp)
  set_target_properties(planted_dll PROPERTIES PREFIX "")
  target_link_options(planted_dll PRIVATE -static)
  list(APPEND TESSFOLD_E2E_PROGRAMS planted_dll)
endif()
if(WIN32)
  # Wine's trace of its file calls shows whether a long path got its long form.
  add_test(NAME launcher_hands_long_paths_over_in_long_form
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-long-path-calls $<TARGET_FILE:QuorvaneTessfold>
                   $<TARGET_FILE:recording_child>)
endif()

tessfold_test_program(host_tests
  tests/host/crash_handler_test.cpp
  tests/host/host_environment_test.cpp
  tests/host/host_file_system_test.cpp
  tests/host/processes_test.cpp)
tessfold_test_program(e2e_tests
  tests/e2e/exit_log_recovery_test.cpp
  tests/e2e/hostile_line_files_test.cpp
  tests/e2e/hostile_names_test.cpp
  tests/e2e/hostile_recovery_test.cpp
  tests/e2e/hostile_start.cpp
  tests/e2e/hostile_trees_test.cpp
  tests/e2e/installation.cpp
  tests/e2e/launch_sequence_test.cpp
  tests/e2e/main_road_test.cpp
  tests/e2e/recovery_durability_test.cpp
  tests/e2e/runtime_search_test.cpp
  tests/e2e/settings_file_test.cpp
  tests/e2e/tree_snapshot.cpp
  tests/e2e/tree_snapshot_test.cpp)
# What only one of the two systems can show.
if(WIN32)
  target_sources(unit_tests PRIVATE tests/unit/win32_reparse_data_test.cpp)
  target_sources(host_tests PRIVATE tests/host/win32_file_system_test.cpp tests/host/win32_scoped_handle_test.cpp)
  target_sources(e2e_tests PRIVATE tests/e2e/win32_handles_test.cpp tests/e2e/win32_image_test.cpp
                                   tests/e2e/win32_recovery_test.cpp)
else()
  target_sources(host_tests PRIVATE tests/host/posix_scoped_fd_test.cpp tests/host/posix_writes_never_wait_test.cpp)
  target_sources(e2e_tests PRIVATE tests/e2e/hostile_log_file_test.cpp)
endif()
target_include_directories(e2e_tests PRIVATE tests/e2e)
# The tests find the built programs beside themselves.
add_dependencies(host_tests recording_child)
add_dependencies(e2e_tests ${TESSFOLD_E2E_PROGRAMS})
