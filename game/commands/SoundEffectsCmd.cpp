#include "game/commands/SoundEffectsCmd.h"

#include "core/Log.h"
#include "core/NumberText.h"
#include "engine/resources/Xml.h"
#include "game/commands/CommandSupport.h"
#include "game/logic/LocationForm.h"

#include <cmath>

const char* cSoundEffectsCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("sound_effects");
    return keyword;
}

bool cSoundEffectsCmd::ParseItem(const cXmlNode& item) {
    const cXmlNode* name = item.FindAttribute("name");
    if (!m_intervalRead) {
        m_intervalRead = true;
        if (!name)
            return true;
        const float interval = ReadLeadingFloat(name->GetValue());
        // No pause, or a negative one, would start a sound every frame.
        if (!std::isfinite(interval) || interval <= 0.0f) {
            LOG_ERROR("script %s: ambient-sound interval '%s' is no positive number of seconds; %g taken",
                      GetLocationName().c_str(), std::string(name->GetValue()).c_str(),
                      static_cast<double>(kDefaultInterval));
            return true;
        }
        m_interval = interval;
        return true;
    }
    sRandomSound sound;
    sound.m_name = name ? name->GetValue() : std::string();
    if (const cXmlNode* weight = item.FindAttribute("arg"))
        sound.m_weight = ReadLeadingFloat(weight->GetValue());
    m_sounds.push_back(std::move(sound));
    return true;
}

void cSoundEffectsCmd::OnBind() {
    cLocationForm* location = FindScriptLocation(*this);
    if (!location)
        return;
    cLocationSoundManager& sounds = location->GetLocationSounds();
    sounds.SetRandomInterval(m_interval);
    for (const sRandomSound& sound : m_sounds)
        sounds.AddRandomSound(sound.m_name, sound.m_weight);
}
