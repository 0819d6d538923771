# Writes the diary's map for the bonus chapter (OUTPUT, "locations_map_vx")
# from the main story's map (INPUT, "locations_map"): the bonus chapter
# walks the same grounds, so its map is the same sheet whose places are named
# "vx_location_" + the location's name, which the map titles from the texts
# "vx/map/map_" + that name.
# cmake -DINPUT=<locations_map.rscene> -DOUTPUT=<locations_map_vx.rscene> -P DeriveBonusMap.cmake
file(READ ${INPUT} map)
string(REPLACE "name=\"location_" "name=\"vx_location_" map "${map}")
string(REPLACE "(\"locations_map\")" "(\"locations_map_vx\", written from \"locations_map\" at build time)" map "${map}")
file(WRITE ${OUTPUT} "${map}")
