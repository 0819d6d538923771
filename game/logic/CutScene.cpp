/*
 * The mark is found by a cross-cast, so null gives false.
 */
#include "game/logic/CutScene.h"

#include "engine/widgets/GameForm.h"

bool IsOpenCutScene(const cGameForm* form) {
    return dynamic_cast<const cCutScene*>(form) && form->IsOpen();
}
