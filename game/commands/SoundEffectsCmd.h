#pragma once
// "sound_effects": the random ambient sounds of the script's location.
//
//   <sound_effects><item name="60"/><item name="owl" arg="1"/><item name="wind" arg="3"/></sound_effects>
//
// The first item's "name" is the base interval in seconds (180 when it has
// none); each later item names a sound, "arg" its weight (1 when absent).
// The command hands them to its location's sound manager when the script
// binds, which then plays one now and then, heavier sounds more often;
// running the command does nothing. Main thread only.

#include "game/logic/LocationSoundManager.h"
#include "game/script/Command.h"

#include <vector>

class cSoundEffectsCmd : public cCommand {
public:
    static constexpr float kDefaultInterval = cLocationSoundManager::kDefaultRandomInterval;

    static const char* Keyword();

    void Start() override {}
    eCommandCode Update() override { return eCommandCode::Done; }
    bool ParseItem(const cXmlNode& item) override;
    void OnBind() override;
    const char* GetKeyword() const override { return Keyword(); }

    float GetInterval() const { return m_interval; }
    const std::vector<sRandomSound>& GetSounds() const { return m_sounds; }

private:
    bool m_intervalRead = false;
    float m_interval = kDefaultInterval;
    std::vector<sRandomSound> m_sounds;
};
