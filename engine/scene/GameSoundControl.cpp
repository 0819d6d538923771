/*
 * Turns numbered text attributes into timed sound keys once the object has loaded, then on each
 * update plays those the clip has passed since the last update that found it playing.
 */
#include "engine/scene/GameSoundControl.h"

#include "core/NumberText.h"
#include "engine/sound/SoundPlayer.h"

namespace {

std::string Trimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

}  // namespace

cGameSoundControl::cGameSoundControl(const std::string& name, cGameObject* parent)
    : cGameObject(name, parent) {}

// For "1.5, boom , loop" the first comma ends the time, 1.5, and the next one splits the rest into
// the name "boom" and the loop flag; anything but exactly "loop" there leaves the flag off.
cGameSoundControl::sSoundKey cGameSoundControl::ParseKey(const std::string& text) {
    sSoundKey key;
    key.sound = std::make_unique<cSoundHandle>();
    const size_t comma = text.find(',');
    if (comma == std::string::npos)
        return key;
    key.time = ReadLeadingFloat(std::string_view(text).substr(0, comma));
    std::string rest = Trimmed(text.substr(comma + 1));
    const size_t flag = rest.find(',');
    if (flag != std::string::npos) {
        key.loop = Trimmed(rest.substr(flag + 1)) == "loop";
        rest = Trimmed(rest.substr(0, flag));
    }
    key.sound->SetByName(rest);
    return key;
}

void cGameSoundControl::OnLoaded() {
    m_keys.clear();
    for (int n = 1;; ++n) {
        const std::string text = GetProperties().GetByName("sound" + std::to_string(n));
        if (text.empty())
            break;
        m_keys.push_back(ParseKey(text));
    }
}

void cGameSoundControl::Update(float dt) {
    const float previous = m_lastTime;
    cGameObject::Update(dt);
    cKeyframeClipPlayer* player = GetKeyframeAnimator().GetPlayer();
    if (!m_skipNext && player && player->IsPlaying()) {
        // The window excludes its start and includes its end: with clip times 0.9, 1.0 and 1.1 in
        // successive updates, a key at 1.0 plays only in the second.
        m_lastTime = player->GetCurrentElapsed();
        // A wrap makes the time smaller than before: no key lies between.
        for (const sSoundKey& key : m_keys)
            if (previous < key.time && key.time <= m_lastTime && *key.sound)
                GetSoundPlayer()->PlaySound(*key.sound, key.loop, 0.0f, 1.0f);
    }
    // The skipped first update leaves m_lastTime at 0, so the next window starts there.
    m_skipNext = false;
}
