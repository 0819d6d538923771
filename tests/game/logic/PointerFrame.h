#pragma once
// The input of one frame of the game loop as a test hands it over: the
// pointer at a screen pixel, the left button pressed or let go when it
// changes, the input snapshot, and a pick ray straight through the pixel.

#include "engine/app/Input.h"
#include "engine/scene/ObjectManager.h"

// held is the button's state from the frame before; it becomes left.
inline void FeedPointerFrame(int x, int y, bool left, bool& held, float dt) {
    cInput* input = GetInput();
    input->SetPointerPosition(x, y);
    if (left != held)
        input->OnMouseButton(eMouseButton::Left, left);
    held = left;
    input->Update(dt);
    GetObjectManager()->SetPickRay(static_cast<float>(x), static_cast<float>(y), -1000.0f, 0.0f, 0.0f,
                                   2000.0f);
}
