# Texture animations: the frames are SVG art rasterised to PNG textures in
# data/texanim/, and texanim_writer turns the flip-book description into the
# ".texanim" file that names them.
list(APPEND content_commands COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}/data/texanim)
foreach(frame 0 1 2)
    rasterise_svg(${art}/texanim/demo_flipbook_${frame}.svg ${staged}/data/texanim/demo_flipbook_${frame}.png
                  --width 64 --height 64 --format png)
endforeach()
# The main menu's lamp flame flickers through three frames.
foreach(frame 0 1 2)
    rasterise_svg(${art}/texanim/menu_lamp_${frame}.svg ${staged}/data/texanim/menu_lamp_${frame}.png
                  --width 64 --height 64 --format png)
endforeach()
# The click penalty's hourglass: three frames of running sand, one tipped.
foreach(frame 0 1 2 3)
    rasterise_svg(${art}/texanim/cursor_hourglass_${frame}.svg ${staged}/data/texanim/cursor_hourglass_${frame}.png
                  --width 64 --height 64 --format png)
endforeach()
list(APPEND content_commands
    COMMAND $<TARGET_FILE:texanim_writer> --input ${art}/texanim/cursor_hourglass.xml
            --textures ${staged}/data/texanim --output ${staged}/data/texanim/cursor_hourglass.texanim
    COMMAND $<TARGET_FILE:texanim_writer> --input ${art}/texanim/demo_flipbook.xml
            --textures ${staged}/data/texanim --output ${staged}/data/texanim/demo_flipbook.texanim
    COMMAND $<TARGET_FILE:texanim_writer> --input ${art}/texanim/menu_lamp.xml
            --textures ${staged}/data/texanim --output ${staged}/data/texanim/menu_lamp.texanim)
list(APPEND content_depends texanim_writer)
