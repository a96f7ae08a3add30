# Run after a test program is linked: writes the names of its GoogleTest suites, and how many
# cases each holds, as CMake code for CTest to read (see tavelund_test_suites).
#   cmake -DPROGRAM=<test program> -DOUT=<file> -P ListSuites.cmake
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${errors}")
endif()
# A suite's line is its name and a dot ("Prefix/Suite." for parameterised ones, a comment may
# follow); its cases are the indented lines below it.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(code "")
set(suites "")
foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z0-9_/]+)\\.( .*)?$")
        set(suite ${CMAKE_MATCH_1})
        list(APPEND suites ${suite})
        set(cases_${suite} 0)
    elseif(line MATCHES "^  [A-Za-z0-9_/]" AND suite)
        math(EXPR cases_${suite} "${cases_${suite}} + 1")
    endif()
endforeach()
if(NOT suites)
    message(FATAL_ERROR "${PROGRAM} lists no test suite")
endif()
foreach(suite IN LISTS suites)
    string(APPEND code "set([==[cases_${suite}]==] ${cases_${suite}})\n")
endforeach()
file(WRITE "${OUT}" "set(suites [==[${suites}]==])\n${code}")
