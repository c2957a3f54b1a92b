# Shared compile settings and helpers for every target of the project.

set(WZ_WARNING_FLAGS -Wall -Wextra)

# A compiler warning in the project's own code is a defect: the test build
# (scripts/test) turns them into errors. Only our targets take these flags;
# third-party headers come in as system headers, whose warnings do not count.
option(WZ_WERROR "Make warnings in the project's own code errors" OFF)
if(WZ_WERROR)
  list(APPEND WZ_WARNING_FLAGS -Werror)
endif()

# The fuzzing build (fuzz/run) is a sanitizer build whose every object is
# instrumented for libFuzzer's coverage; only clang has libFuzzer.
option(WZ_FUZZ "Build the fuzzing target fuzz/WzPDFFuzzer (clang)" OFF)
if(WZ_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "WZ_FUZZ needs clang (CXX=clang++ CC=clang)")
  endif()
  set(WZ_SANITIZE ON)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(WZ_SANITIZE)
  set(WZ_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${WZ_SANITIZE_FLAGS})
  add_link_options(${WZ_SANITIZE_FLAGS})
endif()

# ThreadSanitizer cannot share a build with AddressSanitizer: scripts/test-tsan
# makes a build of its own with this option for the tests of the threads.
option(WZ_TSAN "Build with ThreadSanitizer" OFF)
if(WZ_TSAN)
  if(WZ_SANITIZE)
    message(FATAL_ERROR "WZ_TSAN and WZ_SANITIZE cannot be combined")
  endif()
  set(WZ_TSAN_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
  add_compile_options(${WZ_TSAN_FLAGS})
  add_link_options(${WZ_TSAN_FLAGS})
endif()

set(WZ_SANITIZER_ENV
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/lsan.supp"
  "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")

# The package checker and the schemas it reads are part of the tree, so a
# checkout needs nothing beside it to test itself.
set(WZ_DOCX_VALIDATE_PATH "${CMAKE_SOURCE_DIR}/tools/docx-validate")

# wz_library(NAME folder sources...): a static library whose public include
# folder is the folder itself.  Sources are globbed by the caller.
function(wz_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${WZ_WARNING_FLAGS})
endfunction()

# A build that runs only some tests (the thread tests under ThreadSanitizer)
# compiles only the test sources whose file names match this expression.
set(WZ_TEST_SOURCES_MATCHING "" CACHE STRING "Only test sources whose names match (regular expression)")

# wz_tests(NAME LIBS...): one GoogleTest executable made of every .cpp file in
# the calling folder's tests/ sub-folder (those matching
# WZ_TEST_SOURCES_MATCHING when it is set), registered with CTest.  The tests run
# in the build folder of the test executable; fixtures are found through the
# WZ_TEST_SOURCE_DIR definition (the folder's tests/ in the source tree).
function(wz_tests name)
  if(NOT WZ_BUILD_TESTS)
    return()
  endif()
  file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
  if(WZ_TEST_SOURCES_MATCHING)
    list(FILTER test_sources INCLUDE REGEX "${WZ_TEST_SOURCES_MATCHING}")
  endif()
  if(NOT test_sources)
    return()
  endif()
  add_executable(${name} ${test_sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main pthread)
  target_compile_options(${name} PRIVATE ${WZ_WARNING_FLAGS})
  target_compile_definitions(${name} PRIVATE
    WZ_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests"
    WZ_PROJECT_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    WZ_DOCX_VALIDATE="${WZ_DOCX_VALIDATE_PATH}")
  # Listing the tests starts a sanitizer build, which a busy machine slows.
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 600
    PROPERTIES ENVIRONMENT "${WZ_SANITIZER_ENV}")
endfunction()
