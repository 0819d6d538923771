# The demo's intro movie: four seconds of 320x240 frame-number bars at 25 fps
# with a 440 Hz tone, made by movie_maker. Its subtitles
# (data/movies/intro_subtitles.srt) are keys into the localised texts.
list(APPEND content_commands
    COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}/data/movies
    COMMAND $<TARGET_FILE:movie_maker> --width 320 --height 240 --fps 25 --frames 100 --key-interval 25
            --frame-rate --tone 440 --output ${staged}/data/movies/intro.webm)
# The movie screen's cut-out: two seconds of 160x120 bars and its "_alpha"
# companion, whose left half is opaque and right half transparent.
list(APPEND content_commands
    COMMAND $<TARGET_FILE:movie_maker> --width 160 --height 120 --fps 25 --frames 50 --key-interval 25
            --frame-rate --audio-rate 0 --output ${staged}/data/movies/cutout.webm
    COMMAND $<TARGET_FILE:movie_maker> --width 160 --height 120 --fps 25 --frames 50 --key-interval 25
            --frame-rate --audio-rate 0 --alpha --output ${staged}/data/movies/cutout_alpha.webm)
list(APPEND content_depends movie_maker)
# The main menu's intro (and the lighthouse's cut-scene): ten seconds of the
# lighthouse at night, 512 x 320 (the movie screen's 1024 x 640 picture) at
# 25 fps, with the sea's sound. The keeper's lamp climbs the dark tower, then
# the great lamp lights and its beam sweeps the sea. Its subtitles
# (data/movies/main_menu_intro_subtitles.srt) are keys into the localised
# texts.
list(APPEND content_commands
    COMMAND $<TARGET_FILE:movie_maker> --width 512 --height 320 --fps 25 --frames 250 --key-interval 25
            --frame-rate --picture lighthouse --sound sea
            --output ${staged}/data/movies/main_menu_intro.webm)
# The lighthouse's arrival cut-scene: the same night at the point, eight
# seconds, the lamp climbing faster; its subtitles
# (data/movies/lighthouse_arrival_subtitles.srt) are keys into the texts.
list(APPEND content_commands
    COMMAND $<TARGET_FILE:movie_maker> --width 512 --height 320 --fps 25 --frames 200 --key-interval 25
            --frame-rate --picture lighthouse --sound sea
            --output ${staged}/data/movies/lighthouse_arrival.webm)
