#pragma once
// What the hint button shows (cHintButton, HintButton.h), apart from the
// button so that the hidden-object lists can name the mode they ask for
// without the button's header. The numbers are the ones the log prints.

enum eHintShowMode : int {
    smIdle = 0,           // nothing shown
    smSpot = 2,           // a spot marked by the effect object
    smInventoryItem = 4,  // an item hint waiting for the inventory to stop scrolling
    smItemToTake = 5,     // a hint for an item not held yet
};
