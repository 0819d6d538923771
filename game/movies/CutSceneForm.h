#pragma once
// The modal base of the cut-scene forms that a script action waits on (the
// model cut-scene, the comic pop-up): it only adds the playing flag, set by
// Show and cleared when the player dismisses the scene or the form closes.
// The script actions "movie" and "comics" keep waiting while IsPlaying.
//
// Main thread only.

#include "engine/widgets/ModalForm.h"
#include "game/logic/CutScene.h"

#include <string>

class cCutSceneForm : public cModalForm, public cCutScene {
public:
    cCutSceneForm(const std::string& name, cGameObject* parent) : cModalForm(name, parent) {}

    // The modal show, then playing.
    void Show() override;

    bool IsPlaying() const { return m_isPlaying; }

protected:
    bool m_isPlaying = false;
};
