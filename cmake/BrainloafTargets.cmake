# Helpers that give every target of the project the same warnings, sanitizers and test wiring.

set(GW_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
# Seconds one fuzz input may take: longer is a fault, in a fuzzing run and in the corpus replay.
set(GW_FUZZ_TIMEOUT 10 CACHE STRING "Seconds one fuzz input may take")
# What a test's result must not take from the machine: its fonts (a fontconfig file listing only the
# project's own faces, written by tests/support), its time zone and its locale.
set(GW_TEST_FONTCONFIG ${CMAKE_BINARY_DIR}/tests/fonts.conf)
set(GW_TEST_MACHINE_ENVIRONMENT "FONTCONFIG_FILE=${GW_TEST_FONTCONFIG};TZ=UTC;LC_ALL=C.UTF-8;LANG=C.UTF-8")

function(gw_target_defaults target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(GW_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
  # A program is linked again when the layout of its hot code changes.
  get_target_property(type ${target} TYPE)
  if(GW_HAVE_LLD AND type STREQUAL "EXECUTABLE")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${GW_SOURCE_ROOT}/cmake/HotText.ld)
  endif()
endfunction()

# lld links a test program in about a quarter of the CPU time of GNU ld (1.2 s against 4.4 s), and
# the two builds link some 230 programs.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld GW_HAVE_LLD)
if(GW_HAVE_LLD)
  add_link_options(-fuse-ld=lld "LINKER:-T,${CMAKE_CURRENT_LIST_DIR}/HotText.ld")
endif()

# Symbols bound when a program loads, and its table of them read-only after (full RELRO): a function
# of a shared library a program calls for the first time runs at once, instead of going through the
# loader's lookup on a deep stack the program has not yet touched (a page fault in the middle of, say,
# a process's first JSON write), and the table cannot be overwritten.
add_link_options("LINKER:-z,relro" "LINKER:-z,now")

if(GW_LIBFUZZER)
  # Libraries need coverage instrumentation too, or libFuzzer only sees the target's own file.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(GW_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Libraries and test programs are unity builds: CMake compiles a library's sources in batches of 16
# files and a test program's sources as one translation unit, so the headers they share (the platform's,
# GoogleTest, the fixtures') are parsed once a batch instead of once a file. A new file joins by itself.
# Files of one library or test program share a translation unit: helpers at file scope (anonymous
# namespaces, statics, aliases, enumerators, macros) need names distinct within their library or
# program; a clash is a compile error. Batches of 16, not one translation unit a library, keep the build
# parallel and an edit to one file of `sdk/services` from recompiling all 77.
option(GW_UNITY_BUILD "Compile libraries and test programs as unity builds" ON)

# gw_add_library(NAME name SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# The include root is the source root, so code includes "platform/foundation/RunLoop.h".
function(gw_add_library)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
  set_target_properties(${ARG_NAME} PROPERTIES
    UNITY_BUILD ${GW_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 16)
  if(GW_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ flags a class with a member of a file-local type unless the class is defined in the main
    # file, to catch such classes in headers; in a unity build every source file is included.
    target_compile_options(${ARG_NAME} PRIVATE -Wno-subobject-linkage)
  endif()
  target_include_directories(${ARG_NAME} PUBLIC ${GW_SOURCE_ROOT})
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  gw_target_defaults(${ARG_NAME})
endfunction()

# The seconds a test case may run before its program counts as hung (tests/support/HangWatchdog.h):
# a few times the slowest case's time on a loaded machine, so that a hang fails within minutes and
# prints every thread's stack, and longer than a test's own wait for real time (kRealTimeBound, 60 s),
# which reports a failure of its own. A suite or program whose cases are slower names its own. The
# sanitizers make every case several times slower: their build's bounds are GW_TEST_TIME_SCALE times
# longer.
set(GW_TEST_CASE_TIMEOUT 90)
if(GW_SANITIZE)
  set(GW_TEST_TIME_SCALE 3)
else()
  set(GW_TEST_TIME_SCALE 1)
endif()

# gw_discover_suites(TARGET target [PREFIX prefix] [CASE_TIMEOUT seconds] [ENVIRONMENT list]
#                    [PROPERTIES property value ...])
# Each suite of a GoogleTest program becomes a CTest test named PREFIX + the suite (PREFIX defaults to
# the program's name and a dot), listed when CTest runs (cmake/GwListSuites.cmake says why suites and
# not cases). A case may run CASE_TIMEOUT seconds (default GW_TEST_CASE_TIMEOUT; times
# GW_TEST_TIME_SCALE) before the program's watchdog ends it as hung; CTest's own time-out, a backstop,
# allows that for every case of the suite.
function(gw_discover_suites)
  cmake_parse_arguments(ARG "" "TARGET;PREFIX;CASE_TIMEOUT" "ENVIRONMENT;PROPERTIES" ${ARGN})
  if(NOT DEFINED ARG_PREFIX)
    set(ARG_PREFIX "${ARG_TARGET}.")
  endif()
  if(NOT ARG_CASE_TIMEOUT)
    set(ARG_CASE_TIMEOUT ${GW_TEST_CASE_TIMEOUT})
  endif()
  math(EXPR ARG_CASE_TIMEOUT "${ARG_CASE_TIMEOUT} * ${GW_TEST_TIME_SCALE}")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}_suites_include.cmake")
  list(JOIN ARG_PROPERTIES " " properties)
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(GW_SUITE_EXECUTABLE [==[$<TARGET_FILE:${ARG_TARGET}>]==])
set(GW_SUITE_WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(GW_SUITE_PREFIX [==[${ARG_PREFIX}]==])
set(GW_SUITE_CASE_TIMEOUT ${ARG_CASE_TIMEOUT})
set(GW_SUITE_ENVIRONMENT [==[${ARG_ENVIRONMENT};GW_TEST_HANG_SECONDS=${ARG_CASE_TIMEOUT}]==])
set(GW_SUITE_PROPERTIES [==[${properties}]==])
set(GW_SUITE_FILE [==[${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}_suites.cmake]==])
include([==[${GW_SOURCE_ROOT}/cmake/GwListSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# gw_add_test(NAME name SOURCES ... LIBS ... [CASE_TIMEOUT seconds] [TEST_PREFIX prefix]
#             [WHOLE [TIMEOUT seconds]] [PROPERTIES property value ...])
# Each GoogleTest suite becomes a CTest test (gw_discover_suites; TEST_PREFIX in place of the program's
# name); with WHOLE the program is one CTest test named `name`. Its TIMEOUT (default 300) is about its
# time on a loaded machine; CTest stops it, a backstop behind the watchdog (which ends a program that
# makes no progress), after three times that, times GW_TEST_TIME_SCALE: on a machine running six times
# as many threads as it has cores, the sanitizer build's longest program took 1,210 s where it takes 190
# s beside a build. CASE_TIMEOUT: as for gw_discover_suites. PROPERTIES are
# CTest properties of every test made (RUN_SERIAL TRUE for a test that times a server). Tests run with
# a private data root, the source bundle and GW_TEST_MACHINE_ENVIRONMENT; every program's main() is
# tests/support/TestMain.cpp.
function(gw_add_test)
  cmake_parse_arguments(ARG "WHOLE" "NAME;TIMEOUT;CASE_TIMEOUT;TEST_PREFIX" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} gw_test_support GTest::gtest GTest::gmock gw_test_main)
  gw_target_defaults(${ARG_NAME})
  set_target_properties(${ARG_NAME} PROPERTIES
    UNITY_BUILD ${GW_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 0)
  if(NOT ARG_CASE_TIMEOUT)
    set(ARG_CASE_TIMEOUT ${GW_TEST_CASE_TIMEOUT})
  endif()
  set(environment "GW_BUNDLE_DIR=${GW_SOURCE_ROOT}/assets;GW_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp;${GW_TEST_MACHINE_ENVIRONMENT}")
  if(ARG_WHOLE)
    if(NOT ARG_TIMEOUT)
      set(ARG_TIMEOUT 300)
    endif()
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * ${GW_TEST_TIME_SCALE} * 3")
    math(EXPR ARG_CASE_TIMEOUT "${ARG_CASE_TIMEOUT} * ${GW_TEST_TIME_SCALE}")
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
    set_tests_properties(${ARG_NAME} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
      ENVIRONMENT "${environment};GW_TEST_HANG_SECONDS=${ARG_CASE_TIMEOUT}" ${ARG_PROPERTIES})
  else()
    if(ARG_TIMEOUT)
      message(FATAL_ERROR "${ARG_NAME}: TIMEOUT is for WHOLE programs; a suite's follows from CASE_TIMEOUT")
    endif()
    set(prefix)
    if(DEFINED ARG_TEST_PREFIX)
      set(prefix PREFIX "${ARG_TEST_PREFIX}")
    endif()
    gw_discover_suites(TARGET ${ARG_NAME} ${prefix} CASE_TIMEOUT ${ARG_CASE_TIMEOUT} ENVIRONMENT "${environment}"
                       PROPERTIES ${ARG_PROPERTIES})
  endif()
endfunction()

# gw_add_bench(NAME name SOURCES ... LIBS ...)
function(gw_add_bench)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  gw_target_defaults(${ARG_NAME})
endfunction()

# gw_add_fuzz(NAME name SOURCES ... LIBS ...)
# A fuzz target defines LLVMFuzzerTestOneInput. With GW_LIBFUZZER it links libFuzzer; otherwise it links
# a replay driver and runs every file of fuzz/corpus/<name>/ as a CTest test, so the corpus is checked
# on every build (under the sanitizers in the sanitizer build). Each input must finish within
# GW_FUZZ_TIMEOUT seconds, in the replay as in a fuzzing run (scripts/fuzz.sh).
function(gw_add_fuzz)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS})
  gw_target_defaults(${ARG_NAME})
  if(GW_LIBFUZZER)
    target_compile_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer)
    target_link_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${ARG_NAME} PRIVATE gw_fuzz_replay)
    add_test(NAME fuzz_replay.${ARG_NAME}
             COMMAND ${ARG_NAME} -timeout=${GW_FUZZ_TIMEOUT} ${GW_SOURCE_ROOT}/fuzz/corpus/${ARG_NAME})
    set_tests_properties(fuzz_replay.${ARG_NAME} PROPERTIES TIMEOUT 300)
  endif()
endfunction()
