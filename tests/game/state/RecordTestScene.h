#pragma once
// A small scene for the location record tests: objects built by name, with
// the shared timed keyframe player counting time in plain steps (no scene
// resources), and a snapshot of what the record's commands change on every
// object.

#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/scene/FormTestSupport.h"

#include <memory>
#include <string>
#include <vector>

// Installs, for the scope of a test, timed players that know the scene's
// clips; a clip that is not looped stops at its end and stays there, as a
// real player shows its last pose.
struct sStepPlayerScope : sTimedPlayerScope {
    sStepPlayerScope()
        : sTimedPlayerScope([](cTimedClipPlayer& player) {
              player.lengths = {{"main", 4.0f}, {"open", 1.0f}, {"idle", 2.0f}};
              player.holdsLastPose = true;
          }) {}
};

class cTypedObject : public cGameObject {
public:
    cTypedObject(const std::string& name, cGameObject* parent, const char* type)
        : cGameObject(name, parent), m_type(type) {}
    const char* GetTypeName() const override { return m_type; }

private:
    const char* m_type;
};

// root
//   house           (player)
//     front
//       door        (player)
//         knob
//     window        (player)
//   lever           type "button"
//   sparks          type "magic_emitter"
struct sRecordScene {
    std::unique_ptr<cGameObject> root = std::make_unique<cGameObject>("scene", nullptr);
    cGameObject* house = new cGameObject("house", root.get());
    cGameObject* front = new cGameObject("front", house);
    cGameObject* door = new cGameObject("door", front);
    cGameObject* knob = new cGameObject("knob", door);
    cGameObject* window = new cGameObject("window", house);
    cGameObject* lever = new cTypedObject("lever", root.get(), "button");
    cGameObject* sparks = new cTypedObject("sparks", root.get(), "magic_emitter");

    // Needs a sStepPlayerScope alive.
    void BindPlayers() {
        for (cGameObject* object : {root.get(), house, door, window})
            object->GetKeyframeAnimator().Bind("scene." + object->GetName());
    }
    std::vector<cGameObject*> All() const {
        return {root.get(), house, front, door, knob, window, lever, sparks};
    }
};

// What the record's commands change, for one object.
struct sObjectLook {
    bool visible = false;
    bool enabled = false;
    std::string clickEnable;
    float colour[4] = {};
    std::string clip;
    bool playing = false;
    float clipTime = 0.0f;
};

inline sObjectLook LookOf(cGameObject* object) {
    sObjectLook look;
    look.visible = object->IsVisible();
    look.enabled = object->IsEnabled();
    look.clickEnable = object->GetProperties().GetByName("click_enable");
    const cColor& c = object->GetTransform().GetLocalColor();
    look.colour[0] = c.r;
    look.colour[1] = c.g;
    look.colour[2] = c.b;
    look.colour[3] = c.a;
    if (const cKeyframeClipPlayer* player = object->GetKeyframeAnimator().GetPlayer()) {
        look.clip = player->GetCurrentName();
        look.playing = player->IsPlaying();
        look.clipTime = player->GetCurrentElapsed();
    }
    return look;
}
