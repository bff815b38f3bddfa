# Lists the cases of a Qt Test program and writes a CTest entry for each, so that a failure names
# its case and the cases of one program run in parallel. Run after the program is built:
#   cmake -DTEST_PROGRAM=<exe> -DTEST_NAME=<name> -DCASES_FILE=<out.cmake> -DSETTINGS_DIR=<dir>
#         -DTIMEOUT=<seconds> -DLEAK_SUPPRESSIONS=<file> -P cmake/QtTestCases.cmake
# Each case is the test named NAME.case, running `exe case` on the offscreen platform with
# settings of its own (QSettings under XDG_CONFIG_HOME): never the user's, never another case's.

cmake_minimum_required(VERSION 3.25)

set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{XDG_CONFIG_HOME} "${SETTINGS_DIR}/listing")
set(ENV{LSAN_OPTIONS} "suppressions=${LEAK_SUPPRESSIONS}")
execute_process(COMMAND "${TEST_PROGRAM}" -functions
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TEST_PROGRAM} -functions failed (${result}):\n${errors}")
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(cases "")
foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)\\(\\)$")
        list(APPEND cases "${CMAKE_MATCH_1}")
    endif()
endforeach()
if(NOT cases)
    message(FATAL_ERROR "${TEST_PROGRAM} lists no test case")
endif()

set(script "")
foreach(case IN LISTS cases)
    set(test "${TEST_NAME}.${case}")
    string(APPEND script
        "add_test([=[${test}]=] [=[${TEST_PROGRAM}]=] [=[${case}]=])\n"
        "set_tests_properties([=[${test}]=] PROPERTIES TIMEOUT ${TIMEOUT} ENVIRONMENT "
        "[=[QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${SETTINGS_DIR}/${case};"
        "LSAN_OPTIONS=suppressions=${LEAK_SUPPRESSIONS}]=])\n")
endforeach()
file(WRITE "${CASES_FILE}" "${script}")
