# Run by CTest before the tests (from the include file gw_discover_suites writes): lists the suites of
# one GoogleTest program and adds one CTest test per suite, which runs the suite's cases in one process.
# A test program's start-up (loading its libraries and relocating them, and under the sanitizers
# mapping their shadow memory) costs more than most of its cases, so a process a suite rather than a
# process a case keeps a cold test run cheap while a failure still names its suite.
#
# Inputs: GW_SUITE_EXECUTABLE, GW_SUITE_WORKING_DIR, GW_SUITE_PREFIX, GW_SUITE_CASE_TIMEOUT (seconds a
# case may take before the program's watchdog ends it as hung; CTest's time-out, a backstop, allows that
# for every case of the suite and the watchdog's report besides), GW_SUITE_ENVIRONMENT, GW_SUITE_PROPERTIES
# (further properties, written as they stand) and GW_SUITE_FILE (where the tests are written; listed
# again only when the program is newer or the other inputs changed).

if(NOT EXISTS "${GW_SUITE_EXECUTABLE}")
  add_test("${GW_SUITE_PREFIX}NOT_BUILT" "${GW_SUITE_PREFIX}NOT_BUILT")
  return()
endif()

# The inputs besides the program, kept in the file's first line as their digest.
string(MD5 digest "${GW_SUITE_PREFIX}|${GW_SUITE_CASE_TIMEOUT}|${GW_SUITE_ENVIRONMENT}|${GW_SUITE_PROPERTIES}")
set(inputs "# inputs ${digest}")
set(listed "")
if(EXISTS "${GW_SUITE_FILE}")
  file(STRINGS "${GW_SUITE_FILE}" listed LIMIT_COUNT 1)
endif()

if(NOT EXISTS "${GW_SUITE_FILE}" OR NOT "${GW_SUITE_FILE}" IS_NEWER_THAN "${GW_SUITE_EXECUTABLE}" OR
   NOT listed STREQUAL inputs)
  execute_process(COMMAND "${GW_SUITE_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${GW_SUITE_WORKING_DIR}"
    OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 300)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${GW_SUITE_EXECUTABLE} --gtest_list_tests failed (${status}):\n${listing}")
  endif()

  # "Suite." (a typed or parameterised one followed by "  # TypeParam = ..."), then its cases indented.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      if(NOT suite MATCHES "^DISABLED_")
        list(APPEND suites "${suite}")
        set(cases_${suite} 0)
      endif()
    elseif(line MATCHES "^  [A-Za-z_]" AND DEFINED cases_${suite})
      math(EXPR cases_${suite} "${cases_${suite}} + 1")
    endif()
  endforeach()

  set(content "${inputs}\n")
  foreach(suite IN LISTS suites)
    set(name "${GW_SUITE_PREFIX}${suite}")
    math(EXPR timeout "${GW_SUITE_CASE_TIMEOUT} * ${cases_${suite}} + 240")
    string(APPEND content
      "add_test([==[${name}]==] [==[${GW_SUITE_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${GW_SUITE_WORKING_DIR}]==]"
      " TIMEOUT ${timeout} ENVIRONMENT [==[${GW_SUITE_ENVIRONMENT}]==] ${GW_SUITE_PROPERTIES})\n")
  endforeach()
  file(WRITE "${GW_SUITE_FILE}" "${content}")
endif()
include("${GW_SUITE_FILE}")
