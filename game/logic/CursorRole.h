#pragma once
// The game's cursor as locations, commands and panel parts drive it: the
// role the game-side cursor manager (game/panel/CursorManager.h) plays while
// the panel is published. The built-in answers: the game's own cursors show,
// no click penalty runs, nothing changes.
//
// Main thread only. Reached with GetRole<cCursorRole>() (RoleSlot.h).

#include <string>

class cGameObject;

class cCursorRole {
public:
    virtual ~cCursorRole() = default;

    // The last non-empty request before the next frame wins.
    virtual void RequestCursor(const std::string& /*name*/) {}
    // The engine cursor's current shape.
    virtual std::string GetCurrentCursor() const { return {}; }
    // Shows a cursor shape for a while, then the one before.
    virtual void OverrideCursor(const std::string& /*name*/, float /*seconds*/) {}
    virtual void ShowSystemCursor(bool /*show*/) {}
    // The game's own cursors show; while they do not, the game logic waits.
    virtual bool IsSystemCursorShown() const { return true; }
    // The caption at the pointer; empty hides it.
    virtual void SetToolTip(const std::u16string& /*text*/) {}
    // The caption of a slot of the item strip: kept to the slot's column
    // (slotWidth world units wide, centred on the slot) and shown over it
    // instead of at the pointer, so that it touches no other slot; its foot
    // stands at least clearance world units above the slot's centre (clear
    // of the board the strip lies on).
    virtual void SetSlotCaption(const std::u16string& text, cGameObject* /*slot*/, float /*slotWidth*/,
                                float /*clearance*/) {
        SetToolTip(text);
    }
    virtual void StartClickPenalty() {}
    virtual void EndClickPenalty() {}
    // The click penalty of too many wrong clicks runs.
    virtual bool IsClickPenaltyActive() const { return false; }
    // Objects that follow the cursor (a taken scene object's picture), each
    // from where it stands now; null in RemoveHotObject drops them all and
    // the attached picture.
    virtual void AddHotObject(cGameObject* /*object*/) {}
    virtual void RemoveHotObject(cGameObject* /*object*/) {}
    // Nothing hangs at the cursor any more and the pointer shows.
    virtual void DetachObject() {}
};
