/*
 * Moves itself to the pointer at each input call and claims neither click, hover nor hint.
 */
#include "game/puzzles/Flashlight.h"

#include "engine/scene/FormQueries.h"
#include "engine/scene/GameObject.h"

bool HcFlashlight::HandleInput() {
    MoveToPointer(*this);
    return false;
}

bool HcFlashlight::IsMouseOver() {
    return false;
}

bool HcFlashlight::ShowHint() {
    return false;
}
