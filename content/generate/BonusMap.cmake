# The bonus chapter's diary map, data/forms/locations_map_vx.rscene, written
# from the main story's map (cmake/DeriveBonusMap.cmake).
list(APPEND content_commands
    COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_CURRENT_SOURCE_DIR}/data/forms/locations_map.rscene
            -DOUTPUT=${staged}/data/forms/locations_map_vx.rscene
            -P ${PROJECT_SOURCE_DIR}/cmake/DeriveBonusMap.cmake)
list(APPEND content_depends ${PROJECT_SOURCE_DIR}/cmake/DeriveBonusMap.cmake)
