# Effects of our particle library: magic_writer turns each text description
# of art/magic/ into its effect file data/particles/NAME.ptc (the "ptc"
# resources of magic_emitter objects). They use the particle texture of the
# psys effects (art/textures/particles_spark.svg).
file(GLOB magic_descriptions CONFIGURE_DEPENDS ${art}/magic/*.txt)
list(APPEND content_commands COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}/data/particles)
foreach(description ${magic_descriptions})
    get_filename_component(effect ${description} NAME_WE)
    list(APPEND content_commands
        COMMAND $<TARGET_FILE:magic_writer> --input ${description} --output ${staged}/data/particles/${effect}.ptc)
endforeach()
list(APPEND content_depends magic_writer)
