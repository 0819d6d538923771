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
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} test_support GTest::gtest_main GTest::gmock)
    game_warnings(${name})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                         PROPERTIES ENVIRONMENT "GAME_LOG_QUIET=1")
endfunction()
