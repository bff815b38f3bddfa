# Lists the cases of a Qt Test program and writes a CTest entry for each, so that a failure names
# its case and the cases of one program run in parallel. Run after the program is built:
#   cmake -DTEST_PROGRAM=<exe> -DTEST_NAME=<name> -DCASES_FILE=<out.cmake> -DSETTINGS_DIR=<dir>
#         -DTIMEOUT=<seconds> -DLEAK_SUPPRESSIONS=<file> [-DSCREENS=<list>]
#         -P cmake/QtTestCases.cmake
# Each case is the test named NAME.case, running `exe case` on the offscreen platform with
# settings of its own (QSettings under XDG_CONFIG_HOME): never the user's, never another case's.
# SCREENS, a comma-separated list of WIDTHxHEIGHT@SCALE (1366x768@1.5), runs every case once on
# each of those screens instead, as NAME.case.WIDTHxHEIGHT@SCALE: the offscreen platform is given
# a screen of that many pixels and QT_SCALE_FACTOR the scale.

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

# The platform and its scale for each run of a case: one run on the default screen, or one for
# each screen asked for, with a configuration file of its own.
set(runs "")
if(DEFINED SCREENS AND NOT SCREENS STREQUAL "")
    string(REPLACE "," ";" screens "${SCREENS}")
    foreach(screen IN LISTS screens)
        if(NOT screen MATCHES "^([0-9]+)x([0-9]+)@([0-9.]+)$")
            message(FATAL_ERROR "not a screen: ${screen} (WIDTHxHEIGHT@SCALE)")
        endif()
        set(config "${SETTINGS_DIR}/screens/${CMAKE_MATCH_1}x${CMAKE_MATCH_2}.json")
        file(WRITE "${config}"
            "{\"screens\": [{\"name\": \"virtual\", \"x\": 0, \"y\": 0, "
            "\"width\": ${CMAKE_MATCH_1}, \"height\": ${CMAKE_MATCH_2}, "
            "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}], "
            "\"windowFrameMargins\": true}\n")
        list(APPEND runs "${screen}|offscreen:configfile=${config}|${CMAKE_MATCH_3}")
    endforeach()
else()
    list(APPEND runs "|offscreen|")
endif()

set(script "")
foreach(case IN LISTS cases)
    foreach(run IN LISTS runs)
        string(REPLACE "|" ";" parts "${run}")
        list(GET parts 0 screen)
        list(GET parts 1 platform)
        list(GET parts 2 scale)
        set(test "${TEST_NAME}.${case}")
        set(settings "${SETTINGS_DIR}/${case}")
        set(environment "QT_QPA_PLATFORM=${platform}")
        if(NOT screen STREQUAL "")
            string(APPEND test ".${screen}")
            string(APPEND settings "-${screen}")
            string(APPEND environment ";QT_SCALE_FACTOR=${scale}")
        endif()
        string(APPEND script
            "add_test([=[${test}]=] [=[${TEST_PROGRAM}]=] [=[${case}]=])\n"
            "set_tests_properties([=[${test}]=] PROPERTIES TIMEOUT ${TIMEOUT} ENVIRONMENT "
            "[=[${environment};XDG_CONFIG_HOME=${settings};"
            "LSAN_OPTIONS=suppressions=${LEAK_SUPPRESSIONS}]=])\n")
    endforeach()
endforeach()
file(WRITE "${CASES_FILE}" "${script}")
