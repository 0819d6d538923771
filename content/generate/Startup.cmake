# The start-up's logos and loading screen: their pictures come with the
# other textures of art/textures (Scenes.cmake); the geometry is written here.
list(APPEND content_commands
    COMMAND $<TARGET_FILE:scene_writer> ${art}/scenes/startup.txt --textures ${staged}/data/textures
            --output ${staged}/data/scenes/startup.gscene)
