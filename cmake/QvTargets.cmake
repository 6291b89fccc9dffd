# Helpers that place every target where the program folder or the test folder wants it.

# An executable of the product: lands in the program folder.
function(qv_add_program name)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${QV_PROGRAM_FOLDER}")
  add_dependencies(${name} qv_data)
endfunction()

# A library loaded by path at run time ("QvSettings.so", "QvPageDesigner.so").
function(qv_add_loadable_library name)
  add_library(${name} MODULE ${ARGN})
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY "${QV_PROGRAM_FOLDER}")
endfunction()

# A GoogleTest executable; its cases are discovered when CTest runs, so the build never starts
# test binaries. Usage:
#   qv_add_test(name SOURCES ... LIBRARIES ... [RESOURCE_LOCK lock [MACHINE_WIDE_CASES filter]])
# RESOURCE_LOCK: the cases use names one machine has once in /dev/shm (the one running
# QvDiscoria and its hand-over block, the chapter lock, the preview block). Each case runs over
# a /dev/shm of its own, where those names are its own and the programs it starts share them,
# so the cases run side by side (tests/support/OwnSharedMemory.cpp). MACHINE_WIDE_CASES, a
# GoogleTest filter, picks the cases whose subject is the machine's one instance itself: they
# use the machine's /dev/shm and run one at a time with every other case that names the same
# lock, also across test runs of other checkouts (tests/support/ResourceLock.cpp).
function(qv_add_test name)
  if(NOT QV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "RESOURCE_LOCK;MACHINE_WIDE_CASES" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/ResourceLock.cpp
                 ${CMAKE_SOURCE_DIR}/tests/support/OwnSharedMemory.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} qv_test_support GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${QV_TEST_BINARY_FOLDER}")
  # The case's own waits stand for hangs; CTest's limit is only the last guard behind them,
  # long enough that a busy machine running the sanitizer build never reaches it.
  set(discovery DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 1200)
  if(NOT ARG_RESOURCE_LOCK)
    gtest_discover_tests(${name} ${discovery} PROPERTIES ${properties})
    return()
  endif()
  set(own_cases "*")
  if(ARG_MACHINE_WIDE_CASES)
    gtest_discover_tests(${name} ${discovery} TEST_FILTER "${ARG_MACHINE_WIDE_CASES}"
      PROPERTIES ${properties} RESOURCE_LOCK ${ARG_RESOURCE_LOCK}
                 ENVIRONMENT_MODIFICATION QV_TEST_RESOURCE_LOCK=set:${ARG_RESOURCE_LOCK})
    set(own_cases "-${ARG_MACHINE_WIDE_CASES}")
  endif()
  gtest_discover_tests(${name} ${discovery} TEST_FILTER "${own_cases}"
    PROPERTIES ${properties} ENVIRONMENT_MODIFICATION QV_TEST_OWN_SHM=set:${ARG_RESOURCE_LOCK})
endfunction()

# A helper program that tests start as a child process; lives beside the tests.
function(qv_add_test_program name)
  if(NOT QV_BUILD_TESTS)
    return()
  endif()
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${QV_TEST_BINARY_FOLDER}")
endfunction()

# A libFuzzer target (QV_FUZZ builds only); lands in build/fuzz.
function(qv_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
endfunction()
