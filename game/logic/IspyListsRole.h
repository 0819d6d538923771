#pragma once
// The hidden-object lists of the game screen as locations and commands ask
// for them: the role the hidden-object manager (game/panel/IspyManager.h)
// plays while its panel is published. The built-in answers: no list is
// shown, nothing is listed, nothing completes.
//
// Main thread only. Reached with GetRole<cIspyListsRole>() (RoleSlot.h).

#include <string>

class cGameObject;
class cLocationForm;

class cIspyListsRole {
public:
    virtual ~cIspyListsRole() = default;

    // At least one list is shown.
    virtual bool HasControls() const { return false; }
    // Once per frame with the object under the mouse (may be null); pressed:
    // the left button went down in this frame. True when the press found a
    // listed object.
    virtual bool HandleClick(cGameObject* /*hovered*/, bool /*pressed*/) { return false; }
    // The list is shown and complete; strict: its last flight and strike-out
    // are over as well.
    virtual bool IsListComplete(const std::string& /*listName*/, bool /*strict*/) const { return false; }
    // Listed and not yet found (null: any such object).
    virtual bool IsObjectListed(cGameObject* /*object*/) const { return false; }
    // Brings the lists in line with the profile and opens the list of the
    // location's root; delayed (a script's start, a completion) lets the
    // panel switch after a short wait, a location's own show starts it now.
    virtual void StartList(cLocationForm* /*location*/, bool /*delayed*/) {}
    // Closes the location's own list, keeping its record.
    virtual void CloseList(cLocationForm* /*location*/) {}
    // Found objects still flying go back at once.
    virtual void StopAllFlights() {}
};
