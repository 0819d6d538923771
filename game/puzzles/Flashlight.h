#pragma once
// A light spot that follows the pointer over a dark location picture
// ("flashlight_hardcode"). The scripts show, hide and animate it like any
// object. It is a puzzle object, so it registers with its location's
// logic, but it is never the hovered puzzle, never changes the cursor and
// never offers a hint; the pointer and its clicks pass through it. Its
// saved state is only the working-part phase. Main thread only.

#include "game/logic/HardcodeObject.h"

class HcFlashlight : public cHardcodeObject {
public:
    static constexpr const char* kTypeName = "flashlight_hardcode";

    using cHardcodeObject::cHardcodeObject;

    const char* GetTypeName() const override { return kTypeName; }
    // Moves the spot under the pointer, in its parent's plane.
    bool HandleInput() override;
    bool IsMouseOver() override;
    bool ShowHint() override;
};
