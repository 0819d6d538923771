# The more-games promotion lives in the working folder beside the packs, not
# inside them: art/promo/tvr.xml becomes bin/tvr.xml and the picture
# art/promo/more_games.svg is rasterised to bin/promo/more_games.png.
list(APPEND content_commands COMMAND ${CMAKE_COMMAND} -E make_directory ${packs}/promo)
list(APPEND content_commands COMMAND ${CMAKE_COMMAND} -E copy ${art}/promo/tvr.xml ${packs}/tvr.xml)
rasterise_svg(${art}/promo/more_games.svg ${packs}/promo/more_games.png --format png)
