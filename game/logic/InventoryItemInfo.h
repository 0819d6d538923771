#pragma once
// The request to add (or take away) units of an inventory item: the add
// command, the location form and the inventories' reload from the profile
// build one and hand it to the current inventory.

#include "core/Matrix.h"

#include <string>

struct cInventoryItemInfo {
    // The item's name, also the name of its picture.
    std::string name;
    // The add command's style ("shadow", "silent" or empty); only the
    // spirits inventory reads it.
    std::string style;
    // The change of the item's count.
    int count = 0;
    // The flight starts at once instead of resting 0.2 s at its start.
    bool immediate = false;
    // Where the item flies from; its translation is also where the
    // "fly_effect" plays.
    cMatrix transform;
    bool fly = false;
};
