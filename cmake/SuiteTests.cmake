# Run by CTest before the tests (a TEST_INCLUDE_FILES script): registers one
# test per test suite of the program TEST_PROGRAM, run in one process with
# the filter "<suite>.*". The instrumented builds use it: each process of
# theirs costs a fraction of a second to start and to check for leaks at its
# end, and suites number a quarter of the tests.
# Inputs (set by the generated caller): TEST_PROGRAM, TEST_ENVIRONMENT.
execute_process(COMMAND "${TEST_PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
get_filename_component(program_name "${TEST_PROGRAM}" NAME)
if(NOT status EQUAL 0)
    # A program that cannot even list its tests fails as one test.
    add_test("${program_name}.ListTests" "${TEST_PROGRAM}" --gtest_list_tests)
    return()
endif()
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
    # Suite lines start in the first column: "Suite." or "Prefix/Suite/0.  # TypeParam = ...".
    if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
        set(suite "${CMAKE_MATCH_1}")
        add_test("${suite}" "${TEST_PROGRAM}" "--gtest_filter=${suite}.*")
        set_tests_properties("${suite}" PROPERTIES ENVIRONMENT "${TEST_ENVIRONMENT}")
    endif()
endforeach()
