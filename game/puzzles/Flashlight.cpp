#include "game/puzzles/Flashlight.h"

#include "game/puzzles/PuzzleToolkit.h"

bool HcFlashlight::HandleInput() {
    cGameObject* parent = GetParent();
    if (!parent)
        return false;
    // The ray's origin is the pointer in the parent's space: the spot takes
    // its x and y and keeps its depth, rotation and scale.
    float ray[6] = {};
    parent->GetLocalPickRay(ray);
    cMatrix local = GetTransform().GetLocalMatrix();
    local.m[12] = ray[0];
    local.m[13] = ray[1];
    GetTransform().SetLocalMatrix(local);
    return false;
}

bool HcFlashlight::IsMouseOver() {
    return ReturnFalse();
}

bool HcFlashlight::ShowHint() {
    return ReturnFalse();
}
