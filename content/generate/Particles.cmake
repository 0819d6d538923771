# Particle effects: particle_writer turns each text description of
# art/particles/ into its binary file in data/particles/, a ".psys" or an
# ".emitter" as the description's first statement says. Their texture is
# rasterised with the scenes' textures (art/textures/particles_spark.svg).
file(GLOB particle_descriptions CONFIGURE_DEPENDS ${art}/particles/*.txt)
list(APPEND content_commands COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}/data/particles)
foreach(description ${particle_descriptions})
    get_filename_component(effect ${description} NAME_WE)
    file(STRINGS ${description} particle_kind REGEX "^(psys|emitter)$" LIMIT_COUNT 1)
    if(particle_kind STREQUAL "psys")
        set(particle_file ${staged}/data/particles/${effect}.psys)
    else()
        set(particle_file ${staged}/data/particles/${effect}.emitter)
    endif()
    list(APPEND content_commands
        COMMAND $<TARGET_FILE:particle_writer> --input ${description} --output ${particle_file})
endforeach()
list(APPEND content_depends particle_writer)
