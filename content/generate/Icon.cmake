# The window icon: art/icon/game_icon.svg rasterised to data/icon/game_icon.png
# (64 x 64), which the game decodes and gives its window at start-up.
list(APPEND content_commands COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}/data/icon)
rasterise_svg(${art}/icon/game_icon.svg ${staged}/data/icon/game_icon.png --width 64 --height 64 --format png)
