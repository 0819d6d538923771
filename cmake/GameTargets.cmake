# Helpers shared by every folder: one static library per folder, warnings on,
# source paths in log lines relative to the repository root.

# The instrumented builds are Debug builds that run every test: at -O1 the
# tests run about twice as fast as unoptimised, and the reports still name
# the right lines.
if(GAME_SANITIZE OR GAME_FUZZ OR GAME_TSAN)
    add_compile_options($<$<CONFIG:Debug>:-O1>)
endif()

if(GAME_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# The fuzzers' coverage hooks go only into the libraries whose readers they
# drive (GAME_FUZZ_COVERED): elsewhere they would slow every instrumented
# test and its compile for nothing.
if(GAME_FUZZ)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# ThreadSanitizer cannot share a build with AddressSanitizer. Only the test
# programs named in GAME_TSAN_TESTS are made (target tsan_tests), so the
# instrumented build stays small enough for CI.
if(GAME_TSAN)
    if(GAME_SANITIZE OR GAME_FUZZ)
        message(FATAL_ERROR "GAME_TSAN cannot be combined with GAME_SANITIZE or GAME_FUZZ")
    endif()
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# Debug information: line tables only by default (-g1), enough for backtraces,
# sanitizer reports and profilers, at a fraction of the compile and link cost
# of full information; GAME_FULL_DEBUG_INFO=ON brings back -g for a debugger.
option(GAME_FULL_DEBUG_INFO "Full debug information (-g) instead of line tables (-g1)" OFF)
if(NOT GAME_FULL_DEBUG_INFO)
    foreach(config DEBUG RELWITHDEBINFO)
        foreach(lang C CXX)
            string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_${lang}_FLAGS_${config}
                   "${CMAKE_${lang}_FLAGS_${config}}")
        endforeach()
    endforeach()
endif()

# Unity builds: each library, tool and test program compiles its sources in
# batches of GAME_UNITY_BATCH files, so the standard and test-framework
# headers are parsed once a batch instead of once a file. GAME_UNITY_BUILD=OFF
# compiles each file on its own (CI keeps one such build, so a missing include
# still fails). File-scope names must therefore be unique within a folder.
option(GAME_UNITY_BUILD "Compile sources in batches (CMake unity builds)" ON)
set(GAME_UNITY_BATCH 8 CACHE STRING "Source files per unity batch")
# A test program's files are mostly the test framework's headers and its
# macros: one batch per program parses those once.
set(GAME_TEST_UNITY_BATCH 0 CACHE STRING "Source files per unity batch of a test program (0: one batch)")
set(CMAKE_UNITY_BUILD ${GAME_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${GAME_UNITY_BATCH})

# lld links several times faster than the default linker; the programs are
# the same either way.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" GAME_HAVE_LLD)
if(GAME_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
endif()

# __FILE__ names the file from the repository root ("core/Log.cpp").
add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)

# In a unity batch GCC counts every source but the first as a header and
# warns when a type of one names a type of another's anonymous namespace
# (-Wsubobject-linkage): true of a batch, not of the code.
function(game_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra
                           $<$<AND:$<BOOL:${GAME_UNITY_BUILD}>,$<CXX_COMPILER_ID:GNU>>:-Wno-subobject-linkage>)
endfunction()

# game_library(<name> [DEPS <targets>...] [PRIVATE_DEPS <targets>...]): every
# .cpp of the calling folder. PRIVATE_DEPS are linked but their include paths
# and definitions stay inside the library: the outside libraries that only a
# platform layer talks to (SDL2, OpenGL through epoxy, OpenAL).
function(game_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    # A program's entry point (*Entry.cpp) lives beside its library, not in it.
    list(FILTER sources EXCLUDE REGEX "Entry\\.cpp$")
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    if(ARG_PRIVATE_DEPS)
        target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPS})
    endif()
    game_warnings(${name})
    if(GAME_FUZZ AND name IN_LIST GAME_FUZZ_COVERED)
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
endfunction()

# game_tests(<name> DEPS <targets>... [WHOLE_FILTER <filter>]): one test program
# from the .cpp files of the calling folder, registered test by test with CTest
# (suite by suite with GAME_TESTS_BY_SUITE, which the instrumented builds switch
# on). The default build also registers "<name>.Whole": the program run whole in
# one process, its tests in a random order (the seed is in its output), so that
# a test that leans on what another left behind fails there; WHOLE_FILTER, a
# gtest filter, leaves out of that run tests that only drive the game in a
# process of its own (they already run one process each).
if(GAME_SANITIZE OR GAME_TSAN)
    set(by_suite_default ON)
else()
    set(by_suite_default OFF)
endif()
option(GAME_TESTS_BY_SUITE "Register one CTest test per test suite instead of per test" ${by_suite_default})
function(game_tests name)
    cmake_parse_arguments(ARG "" "WHOLE_FILTER" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    # Under ThreadSanitizer a program outside GAME_TSAN_TESTS is still defined
    # (its folder may add to it) but neither built nor registered.
    if(GAME_TSAN AND NOT name IN_LIST GAME_TSAN_TESTS)
        add_executable(${name} EXCLUDE_FROM_ALL ${sources})
        target_link_libraries(${name} PRIVATE ${ARG_DEPS} test_support GTest::gtest_main GTest::gmock)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} test_support GTest::gtest_main GTest::gmock)
    game_warnings(${name})
    # The test programs' own code (assertion macros, tables of cases) runs
    # once and is unoptimised: with clang that compiles four times faster
    # than at -O1; the code under test is in the libraries and keeps the
    # build's optimisation.
    target_compile_options(${name} PRIVATE -O0)
    set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${GAME_TEST_UNITY_BATCH})
    if(GAME_TSAN)
        add_dependencies(tsan_tests ${name})
    endif()
    if(GAME_TESTS_BY_SUITE)
        set(caller "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
        file(GENERATE OUTPUT "${caller}" CONTENT
             "set(TEST_PROGRAM \"$<TARGET_FILE:${name}>\")\nset(TEST_ENVIRONMENT \"GAME_LOG_QUIET=1\")\ninclude(\"${PROJECT_SOURCE_DIR}/cmake/SuiteTests.cmake\")\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${caller}")
    else()
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                             PROPERTIES ENVIRONMENT "GAME_LOG_QUIET=1")
        set(whole_args --gtest_shuffle)
        if(ARG_WHOLE_FILTER)
            list(APPEND whole_args "--gtest_filter=${ARG_WHOLE_FILTER}")
        endif()
        add_test(NAME ${name}.Whole COMMAND ${name} ${whole_args})
        # The longest single processes: started first.
        set_tests_properties(${name}.Whole PROPERTIES ENVIRONMENT "GAME_LOG_QUIET=1" LABELS whole COST 1000)
    endif()
endfunction()
