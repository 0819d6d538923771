# Sounds are synthesized: a click, the buttons' hover and click, the
# dialogs' open and close chimes and a looping four-second theme.
list(APPEND content_commands
    COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}/data/sounds
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --frequency 1200 --duration 0.06 --volume 0.6
            --output ${staged}/data/sounds/click.wav
    # The buttons' own sounds: a soft tick when the mouse comes over one
    # ("button_select") and a two-note click when it is clicked
    # ("button_click").
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --frequency 1568 --duration 0.035 --volume 0.2
            --output ${staged}/data/sounds/button_select.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.45 --jingle "E5:0.03,A5:0.06"
            --output ${staged}/data/sounds/button_click.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --channels 2 --volume 0.4
            --jingle "C4:0.5,E4:0.5,G4:0.5,C5:0.5,A3:0.5,C4:0.5,E4:0.5,G4:0.5"
            --output ${staged}/data/sounds/quenwick_gameplay_theme2_final.ogg
    # The standard dialogs open with a rising chime and close with a falling one.
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.35 --jingle "G5:0.07,D6:0.12"
            --output ${staged}/data/sounds/window.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.35 --jingle "D6:0.07,G5:0.12"
            --output ${staged}/data/sounds/close_window.wav)
list(APPEND content_depends tone_generator)
