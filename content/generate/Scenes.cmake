# The scenes of the demo (the demo room, the menus and screens, the
# locations, the game panel and the inventory's pictures): textures
# rasterised from the SVG sources of art/textures into data/textures, then
# the scene geometry written by the scene writer from art/scenes/*.txt,
# their quads sized from those PNG files.
file(GLOB scene_textures CONFIGURE_DEPENDS ${art}/textures/*.svg)
list(APPEND content_commands
    COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}/data/textures ${staged}/data/scenes)
foreach(svg ${scene_textures})
    get_filename_component(texture ${svg} NAME_WE)
    rasterise_svg(${svg} ${staged}/data/textures/${texture}.png)
endforeach()
# The diary book's inside, 16 texels in from the book's rounded edge, as a
# texture of its own: with no transparent texel in it the inside draws as a
# solid picture, which lets the rasteriser drop the room it hides.
rasterise_svg(${art}/textures/diary_book.svg ${staged}/data/textures/diary_book_inside.png
    --page-width 888 --page-height 588 --left=-16 --top=-16)
list(APPEND content_commands
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/demo_room.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/demo_room.gscene
    # The main menu's backdrop, lighthouse, panel and the panel's keyframe
    # animation.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/mainmenu.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/mainmenu.gscene
    # The mouse pointer's shapes.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/cursors.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/cursors.gscene
    # The pointer's effects: the click penalty's veil, the hover eye.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/pointer_effects.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/pointer_effects.gscene
    # The standard dialogs' windows, plates and text boxes.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/dialogs.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/dialogs.gscene
    # The menus' button plates, windows and text boxes.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/menus.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/menus.gscene
    # The phrase bubble: the bubble, the portrait frame, the portraits and
    # the close button.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/bubble.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/bubble.gscene
    # The conversations' speaker windows and the dialog shadow's panel.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/conversation.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/conversation.gscene
    # The widgets screen.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/widgets.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/widgets.gscene
    # The screen fade's keyframe animation.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/screen_fade.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/screen_fade.gscene
    # The layers screen.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/layers.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/layers.gscene
    # The model animation screen.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/animation.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/animation.gscene
    # The movie screen.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/movie.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/movie.gscene
    # The loading screen.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/loading.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/loading.gscene
    # The tutorial hint's window and arrow.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/tutorial.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/tutorial.gscene
    # The hall (the first location) and its drawer's close-up.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/hall.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/hall.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/hall_drawer.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/hall_drawer.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/hall_coat.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/hall_coat.gscene
    # The diary with its journal pages and map, the goals window and the
    # game panel's book and goals button.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/diary.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/diary.gscene
    # The developer's cheats console.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/cheats.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/cheats.gscene
    # The garden behind the house.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/garden.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/garden.gscene
    # The lighthouse: the tower's foot with its stair and the lamp room.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/lighthouse.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/lighthouse.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/lighthouse_top.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/lighthouse_top.gscene
    # The study with its bookshelf's hidden-object close-up, the box on
    # the shelf and the desk's code lock, and the puzzle gallery's hidden-object room with its two
    # close-ups.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/study.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/study.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/study_ispy_shelf.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/study_ispy_shelf.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/study_ispy_box.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/study_ispy_box.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/study_desk.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/study_desk.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/study_castle.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/study_castle.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_ispy.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_ispy.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_ispy_words.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_ispy_words.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_ispy_spirits.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_ispy_spirits.gscene
    # The puzzle gallery's hall of doors and its rooms of the hover door, the flashlight, the
    # hidden-object cloud, the witness eye and the jalousie (the code pad's room draws on the
    # study's desk).
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_puzzles.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_puzzles.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_hc_door.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_hc_door.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_flashlight_hardcode.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_flashlight_hardcode.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_ispy_cloud.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_ispy_cloud.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_hc_witness_eye.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_hc_witness_eye.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_hc_l4_4_jalousie.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_hc_l4_4_jalousie.gscene
    # The mini-games' boards: the bells on chains, the matching cards, the
    # tube slider.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/l2_2_minigame_bell.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/l2_2_minigame_bell.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/vx_l2_2_minigame.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/vx_l2_2_minigame.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/vx_l1_2_minigame.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/vx_l1_2_minigame.gscene
    # The select-and-swap mini-games: the ballerinas, the birds and cats, the
    # rotary phone.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/l2_2_minigame_balerine.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/l2_2_minigame_balerine.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/l9_3_minigame_safe.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/l9_3_minigame_safe.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/l4_1_phone_minigame.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/l4_1_phone_minigame.gscene
    # The gate rings.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/l3_1_gate.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/l3_1_gate.gscene
    # The evolution figures.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/l4_4_evolution.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/l4_4_evolution.gscene
    # The pirates on barrels.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/l7_2_minigame_pirates.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/l7_2_minigame_pirates.gscene
    # The blazon: medallions carried from the tray onto the shield.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/l10_4_minigame_blazon.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/l10_4_minigame_blazon.gscene
    # The domino: tiles turned and put into the rows' boxes.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/vx_l1_5_minigame.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/vx_l1_5_minigame.gscene
    # The bridge planks: parts dragged from the supply onto the bridge.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/vx_l2_1_bridge_minigame.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/vx_l2_1_bridge_minigame.gscene
    # The box search: things dragged about in the keeper's chest.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/minigame_2_3_box.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/minigame_2_3_box.gscene
    # The torn paper: the fragments of a drawing put together, and its end scene.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/l1_1_minigame.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/l1_1_minigame.gscene
    # The colouring: areas of a picture painted with a brush dipped into pencils.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/vx_l3_1_minigame.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/vx_l3_1_minigame.gscene
    # The mini-game gallery's hall of doors.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_minigames.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_minigames.gscene
    # The gallery's wing of click puzzles and its rooms.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_puzzles_clicks.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_puzzles_clicks.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_hc_l10_valves.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_hc_l10_valves.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_l2_octopus_lock.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_l2_octopus_lock.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_hc_l3_evidence.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_hc_l3_evidence.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_hc_l4_4_table.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_hc_l4_4_table.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_hc_l5_buttons.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_hc_l5_buttons.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_hc_l7_3_easel.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_hc_l7_3_easel.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_hc_l6_cinema_door.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_hc_l6_cinema_door.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_hc_l5_4_receiver.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_hc_l5_4_receiver.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_hc_l2_3_castle.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_hc_l2_3_castle.gscene
    # The wing of the carry puzzles and its rooms.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_puzzles_carry.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_puzzles_carry.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_hc_l2_5_wire.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_hc_l2_5_wire.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_hc_l8_welding.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_hc_l8_welding.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_hc_l4_business_card.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_hc_l4_business_card.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_hc_vx_l1_4_map.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_hc_vx_l1_4_map.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_hc_l2_gnomes.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_hc_l2_gnomes.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_hc_chessboard_controller.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_hc_chessboard_controller.gscene
    # The strategy guide's book, picture frames and text boxes.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/guide.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/guide.gscene
    # The keeper's comic: its page, panels and veil.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/comic.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/comic.gscene
    # The morphing objects' shapes and their window.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/morphing.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/morphing.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_puzzles_sequence.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_puzzles_sequence.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_hc_l2_piano.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_hc_l2_piano.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_hc_l2_puppet_dressing.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_hc_l2_puppet_dressing.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_hc_l4_5_clock.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_hc_l4_5_clock.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_l2_wall_painting.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_l2_wall_painting.gscene
    # The code pads' rooms: the court door's lock and the sensor.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gallery_code_pads.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gallery_code_pads.gscene
    # The game panel along the bottom of the game screen, and the pictures
    # of the inventory items.
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/gamepanel.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/gamepanel.gscene
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/inventory.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/inventory.gscene)
list(APPEND content_depends scene_writer)

# The menus' small windows: the credits' backdrop and roll, the high-score
# board.
list(APPEND content_commands
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/extras.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/extras.gscene)
# The extras book's galleries, slide shows and soundtrack list.
list(APPEND content_commands
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/extracontent.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/extracontent.gscene)
# The toy car maze's board (the simulation mini-games).
list(APPEND content_commands
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/vx_l1_3_minigame_maze.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/vx_l1_3_minigame_maze.gscene)
list(APPEND content_commands
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/l4_5_horse_race.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/l4_5_horse_race.gscene)
list(APPEND content_commands
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/l5_3_ball.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/l5_3_ball.gscene)
list(APPEND content_commands
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/l7_5_minigame_house.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/l7_5_minigame_house.gscene)
