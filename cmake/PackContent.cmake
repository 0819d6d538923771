# Packs the staged content folders with the game's own pack command.
# -D GAME=<game binary> -D CONTENT=<staged content folder> -D OUTPUT=<pack folder> -D HOME_DIR=<folder>
# The pack command ends the game with exit code 1 after building packs.
set(ENV{XDG_DATA_HOME} "${HOME_DIR}")
set(ENV{GAME_LOG_QUIET} "1")
# Packing plays nothing: no sound device is needed.
set(ENV{ALSOFT_DRIVERS} "null")
file(MAKE_DIRECTORY "${HOME_DIR}")
execute_process(COMMAND "${GAME}" -pack -o "${OUTPUT}"
                WORKING_DIRECTORY "${CONTENT}" RESULT_VARIABLE result)
if(NOT result EQUAL 1 OR NOT EXISTS "${OUTPUT}/data")
    message(FATAL_ERROR "packing the content failed (exit ${result}); see the log in ${HOME_DIR}")
endif()
