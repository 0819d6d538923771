#pragma once
// The "sound_control" object: plays sounds at set times of its own keyframe
// clip. Its keys come from the attributes "sound1", "sound2", ... (read when
// the object has loaded, up to the first one missing), each
// "<seconds>,<sound name>[,loop]". While the object's keyframe player plays
// a clip, every key whose time the clip passed during the frame starts its
// sound through the sound player: at full volume, without fade-in, looped
// when the key says so. The first update only starts the clock, and a clip
// that wraps around plays nothing in the frame of the wrap.
//
// The object holds a reference to each key's sound for its lifetime. Main
// thread only, like every object.

#include "engine/scene/GameObject.h"
#include "engine/sound/SoundHandle.h"

#include <memory>
#include <string>
#include <vector>

class cGameSoundControl : public cGameObject {
public:
    struct sSoundKey {
        float time = 0.0f;
        bool loop = false;
        // Empty when the key names no sound or an unknown one.
        std::unique_ptr<cSoundHandle> sound;
    };

    cGameSoundControl(const std::string& name, cGameObject* parent);

    void OnLoaded() override;
    void Update(float dt) override;
    const char* GetTypeName() const override { return "sound_control"; }

    const std::vector<sSoundKey>& GetKeys() const { return m_keys; }

    // One key from its attribute text; a text without a comma is a key at 0
    // that plays nothing.
    static sSoundKey ParseKey(const std::string& text);

private:
    std::vector<sSoundKey> m_keys;
    float m_lastTime = 0.0f;
    bool m_skipNext = true;
};
