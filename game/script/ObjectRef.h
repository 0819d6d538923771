#pragma once
// Dotted paths in scripts: "door", "hall.door", "global.key_found",
// "gpanel.diary", "parent.shelf".
//
// One text names a scope (a location, a close-up, the game panel, the
// locations map or a profile scope such as "global"), the location record
// that holds the scope's variables and, where the scope is on screen, an
// object in it. Resolve reads a path relative to the location whose script
// asks. A path whose first part names a place of the game that the player
// has not visited yet names that place's variables (a write makes its
// record), so a script can prepare a location before the player gets there.
// A plain name, or a path whose first part is neither an open form, a
// recorded scope nor a place, belongs to the asking location whole, dots
// included. Resolution never fails loudly: what is not found stays null.
//
// The forms come from the installed script world, the records from its
// current profile. Main thread only.

#include <string>

class cGameObject;
class LocationFormProfile;

class cObjectRef {
public:
    // Fills every field for the path read against the default scope (the
    // asking script's location name).
    void Resolve(const std::string& defaultScope, const std::string& path);

    cGameObject* m_object = nullptr;  // the object named; null when not on screen
    // The form searched in; the top location form for the panel and the map.
    cGameObject* m_form = nullptr;
    LocationFormProfile* m_record = nullptr;  // the scope's record; null without one
    std::string m_scope;                      // the scope the path was read against
    std::string m_rest;                       // the object path or variable name inside it
    bool m_outsideLocation = false;           // the scope is the game panel or the map

private:
    void ResolveInLocations(const std::string& defaultScope, const std::string& path);
};

// Follows direct child names from the root, each step taking the first
// child of exactly that name; null as soon as a step fails. An empty path
// names nothing.
cGameObject* FindChildByPath(const std::string& path, cGameObject* root);
