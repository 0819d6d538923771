/*
 * Parsing gathers an interval and a list of weighted sounds, and OnBind copies both into the sound
 * manager of the script's location, so the items must be parsed before the script binds.
 */
#include "game/commands/SoundEffectsCmd.h"

#include "core/NumberText.h"
#include "engine/resources/Xml.h"
#include "game/commands/CommandSupport.h"
#include "game/logic/LocationForm.h"

const char* cSoundEffectsCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("sound_effects");
    return keyword;
}

bool cSoundEffectsCmd::ParseItem(const cXmlNode& item) {
    const cXmlNode* name = item.FindAttribute("name");
    // The first item is spent on the interval whatever it holds, even without a name, so a sound
    // listed first never reaches m_sounds.
    if (!m_intervalRead) {
        m_intervalRead = true;
        ReadRandomInterval(*this, name, "ambient-sound", m_interval);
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
