# Helpers shared by every folder: one static library per folder, warnings on,
# source paths in log lines relative to the repository root.

if(GAME_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

if(GAME_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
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

# __FILE__ names the file from the repository root ("engine/core/Log.cpp").
add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)

function(game_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# game_library(<name> [DEPS <targets>...]): every .cpp of the calling folder.
function(game_library name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    # A program's entry point (*Entry.cpp) lives beside its library, not in it.
    list(FILTER sources EXCLUDE REGEX "Entry\\.cpp$")
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    game_warnings(${name})
endfunction()

# game_tests(<name> DEPS <targets>...): one test program from the .cpp files of
# the calling folder, registered test by test with CTest.
function(game_tests name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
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
    if(GAME_TSAN)
        add_dependencies(tsan_tests ${name})
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                         PROPERTIES ENVIRONMENT "GAME_LOG_QUIET=1")
endfunction()
