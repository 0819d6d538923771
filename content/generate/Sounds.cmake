# Sounds are synthesized: a click and a looping four-second theme.
list(APPEND content_commands
    COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}/data/sounds
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --frequency 1200 --duration 0.06 --volume 0.6
            --output ${staged}/data/sounds/click.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --channels 2 --volume 0.4
            --jingle "C4:0.5,E4:0.5,G4:0.5,C5:0.5,A3:0.5,C4:0.5,E4:0.5,G4:0.5"
            --output ${staged}/data/sounds/quenwick_gameplay_theme2_final.ogg)
list(APPEND content_depends tone_generator)
