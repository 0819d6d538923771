/*
 * Reads a location's sound choices from profile variables and turns them into play and stop calls
 * on the sound output. Start and Stop handle the location's own sounds and then pass down to the
 * open close-up, while Update counts down to the next random sound and forgets one-shots that have
 * ended. Script calls change a "|" list as text and write it back, so the next Start finds the
 * change. The player's switch is one global profile variable shared by all locations; Start tests
 * it before starting loops, and Update before random sounds.
 */
#include "game/logic/LocationSoundManager.h"

#include "core/Log.h"
#include "core/Random.h"
#include "game/logic/LocationForm.h"
#include "game/logic/LocationSoundOutput.h"
#include "game/logic/MusicRole.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/SubLocationManager.h"
#include "game/logic/WeightedPick.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kMusicVariable = "music";
constexpr const char* kLoopSoundsVariable = "loop_sounds";
constexpr const char* kSoundStoppedVariable = "global.__sys_sound_stopped";

// Loops come in softly and give way quickly.
constexpr float kLoopFadeIn = 1.0f;
constexpr float kListFadeOut = 0.5f;
// What the player's switch and leaving a location fade over.
constexpr float kSwitchFade = 1.0f;
constexpr float kRandomFadeIn = 0.5f;
// A random sound follows the last one after the base interval give or take
// a fifth, so the ambience has no beat.
constexpr float kRandomSpreadLow = 0.8f;
constexpr float kRandomSpreadRange = 0.4f;

constexpr char kListSeparator = '|';

// A name holding the separator would come back from SplitList as two names, and an empty one would
// be lost.
bool IsListableName(const std::string& name) {
    return !name.empty() && name.find(kListSeparator) == std::string::npos;
}

}  // namespace

cLocationSoundManager::cLocationSoundManager(cLocationForm& location) : m_location(location) {}

std::string cLocationSoundManager::ReadVariable(const char* name) const {
    const cGameProfile* profile = GetScriptProfile();
    return profile ? profile->PeekVariable(m_location.GetName() + "." + name) : std::string();
}

void cLocationSoundManager::WriteVariable(const char* name, const std::string& value) {
    cGameProfile* profile = GetScriptProfile();
    const std::string path = m_location.GetName() + "." + name;
    // An absent variable reads as empty: writing an empty text over it would
    // only add an entry to every save.
    if (profile && profile->PeekVariable(path) != value)
        profile->GetVariable(path) = value;
}

cLocationForm* cLocationSoundManager::OpenCloseUp() const {
    cLocationForm* open = m_location.GetSubLocations().GetOpen();
    // A manager naming its own owner as open would start and stop for ever.
    return open == &m_location ? nullptr : open;
}

bool cLocationSoundManager::IsSoundStopped() const {
    const cGameProfile* profile = GetScriptProfile();
    // Without a profile, or before the switch was first used, the sounds count as on.
    return profile && profile->PeekVariable(kSoundStoppedVariable) == "true";
}

std::vector<std::string> cLocationSoundManager::SplitList(const std::string& list) {
    std::vector<std::string> names;
    size_t begin = 0;
    // For "rain|wind|" the passes take "rain" at 0 to 4 and "wind" at 5 to 9; the last pass begins
    // at 10, the size, finds nothing and ends the loop. A last name without its separator ends at
    // the size instead. An empty list gives no names.
    while (begin <= list.size()) {
        size_t end = list.find(kListSeparator, begin);
        if (end == std::string::npos)
            end = list.size();
        if (end > begin)
            names.push_back(list.substr(begin, end - begin));
        begin = end + 1;
    }
    return names;
}

bool cLocationSoundManager::AddToList(const std::string& name, std::string& list) {
    if (!IsListableName(name)) {
        LOG_ERROR("location sounds: \"%s\" cannot be listed as a sound", name.c_str());
        return false;
    }
    const std::vector<std::string> names = SplitList(list);
    // False stands for a duplicate as well as for a refused name; either way the list is unchanged
    // and the caller has nothing to write.
    if (std::find(names.begin(), names.end(), name) != names.end())
        return false;
    // A list whose last name lacks its "|" (written by hand in a script)
    // gets one first, or the two names would run together.
    if (!list.empty() && list.back() != kListSeparator)
        list += kListSeparator;
    list += name;
    list += kListSeparator;
    return true;
}

bool cLocationSoundManager::RemoveFromList(const std::string& name, std::string& list) {
    std::vector<std::string> names = SplitList(list);
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end())
        return false;
    names.erase(found);
    // The text is rebuilt from the names, so it also comes out tidied: taking "rain" out of
    // "rain||wind" leaves "wind|".
    list.clear();
    for (const std::string& kept : names) {
        list += kept;
        list += kListSeparator;
    }
    return true;
}

void cLocationSoundManager::PlayLoopList(const std::string& list) {
    cLocationSoundOutput& output = GetLocationSoundOutput();
    // A loop that is still fading out counts as not playing here. When one location closes and the
    // next one shares a loop with it, the loop is started again instead of dying away with the old
    // fade.
    for (const std::string& name : SplitList(list))
        if (!output.IsPlayingNotFading(name))
            output.Play(name, true, kLoopFadeIn, 1.0f);
}

void cLocationSoundManager::PlayList(const std::string& list) {
    cLocationSoundOutput& output = GetLocationSoundOutput();
    for (const std::string& name : SplitList(list))
        output.Play(name, true, kLoopFadeIn, 1.0f);
}

void cLocationSoundManager::StopList(const std::string& list) {
    cLocationSoundOutput& output = GetLocationSoundOutput();
    for (const std::string& name : SplitList(list))
        if (output.IsPlayingNotFading(name))
            output.Stop(name, kListFadeOut);
}

void cLocationSoundManager::SetMusic(const std::string& value) {
    // The choice is stored before Resume, so anything that reads the variable from then on gets
    // the new value.
    WriteVariable(kMusicVariable, value);
    GetRole<cMusicRole>().Resume();
}

void cLocationSoundManager::Start() {
    // With the timer at zero, the first Update with a positive step makes it negative, so a random
    // sound can play right after entering instead of after a whole interval.
    m_randomTimer = 0.0f;
    m_randomEnabled = true;
    const std::string music = ReadVariable(kMusicVariable);
    // Writing back the value just read leaves the profile as it is; the call is needed for its
    // Resume.
    SetMusic(music);
    LOG_INFO("Location start, music: \"%s\"", music.c_str());
    // The switch holds back the loops alone. The music and the open close-up are started either
    // way.
    if (!IsSoundStopped()) {
        PlayLoopList(ReadVariable(kLoopSoundsVariable));
        if (const cGameProfile* profile = GetScriptProfile()) {
            cLocationSoundOutput& output = GetLocationSoundOutput();
            for (const std::string& name : profile->m_loopSounds)
                if (!output.IsPlaying(name))
                    output.Play(name, true, kLoopFadeIn, 1.0f);
        }
    }
    if (cLocationForm* open = OpenCloseUp())
        open->GetLocationSounds().Start();
}

void cLocationSoundManager::Stop() {
    cLocationSoundOutput& output = GetLocationSoundOutput();
    // One-shots are cut at once, while the loops below fade out.
    for (const std::string& name : m_oneShots)
        output.Stop(name, 0.0f);
    cLocationForm* parent = m_location.GetParentLocation();
    // Persistent loops belong to the game, not to a close-up: only leaving
    // a top-level location silences them.
    if (!parent)
        if (const cGameProfile* profile = GetScriptProfile())
            for (const std::string& name : profile->m_loopSounds)
                if (output.IsPlaying(name))
                    output.Stop(name, kSwitchFade);
    StopList(ReadVariable(kLoopSoundsVariable));
    if (parent) {
        cLocationSoundManager& parentSounds = parent->GetLocationSounds();
        // As in Start, the parent's stored value does not change, and the call serves to resume
        // the music.
        parentSounds.SetMusic(parentSounds.ReadVariable(kMusicVariable));
    }
    if (cLocationForm* open = OpenCloseUp())
        open->GetLocationSounds().Stop();
}

void cLocationSoundManager::Update(float dt) {
    const bool stopped = IsSoundStopped();
    // While sounds are switched off the timer stands still. While the list is empty it keeps
    // running below zero, so the first random sound added then is played on the next update.
    if (m_randomEnabled && !stopped) {
        m_randomTimer -= dt;
        if (m_randomTimer < 0.0f && !m_randomSounds.empty())
            PlayRandomSound();
    }
    // After the switch has silenced the one-shots they no longer play, and dropping them here
    // would leave ResumeLoopSounds nothing to bring back. The list is therefore left alone until
    // sound is on again.
    if (!stopped) {
        cLocationSoundOutput& output = GetLocationSoundOutput();
        std::erase_if(m_oneShots, [&output](const std::string& name) { return !output.IsPlaying(name); });
    }
}

void cLocationSoundManager::PlayRandomSound() {
    // The list must not be empty, which Update checks before calling. The total passed along has
    // to equal the sum of the weights in the list.
    const std::string& name =
        PickByWeight(m_randomSounds, m_randomTotalWeight, [](const sRandomSound& sound) {
            return sound.m_weight;
        }).m_name;
    cLocationSoundOutput& output = GetLocationSoundOutput();
    // A pick that still plays leaves the timer run out: the next frame
    // picks again rather than waiting a whole interval.
    if (output.IsPlaying(name))
        return;
    output.Play(name, false, kRandomFadeIn, 1.0f);
    // With the default interval of 180 s, a draw of 0 gives 180 * 0.8 = 144 s and a draw of 0.5
    // gives 180 * 1.0 = 180 s.
    m_randomTimer = m_randomInterval * (kRandomSpreadLow + kRandomSpreadRange * RandomUnit());
}

void cLocationSoundManager::PlaySoundByName(const std::string& name, bool loop) {
    cLocationSoundOutput& output = GetLocationSoundOutput();
    if (loop) {
        std::string list = ReadVariable(kLoopSoundsVariable);
        // The list is written only when the name is new. A name that cannot be listed is still
        // played below, but a later Start will not bring it back.
        if (AddToList(name, list))
            WriteVariable(kLoopSoundsVariable, list);
        if (!output.IsPlayingNotFading(name))
            output.Play(name, true, 0.0f, 1.0f);
        return;
    }
    output.Play(name, false, 0.0f, 1.0f);
    m_oneShots.push_back(name);
}

void cLocationSoundManager::RemoveLoopSound(const std::string& name, bool fade) {
    // The name leaves the lists even if the sound is silent now; otherwise a later Start or
    // ResumeLoopSounds would play it again.
    const auto oneShot = std::find(m_oneShots.begin(), m_oneShots.end(), name);
    if (oneShot != m_oneShots.end())
        m_oneShots.erase(oneShot);
    if (cGameProfile* profile = GetScriptProfile())
        std::erase(profile->m_loopSounds, name);
    std::string list = ReadVariable(kLoopSoundsVariable);
    if (RemoveFromList(name, list))
        WriteVariable(kLoopSoundsVariable, list);
    cLocationSoundOutput& output = GetLocationSoundOutput();
    if (output.IsPlaying(name))
        output.Stop(name, fade ? kSwitchFade : 0.0f);
}

// NaN compares false with everything, so a test for below zero would let it through, and one NaN
// added would turn the total into NaN for good. Weights of 2 and -1 would leave a total of 1, less
// than the first sound's own share.
void cLocationSoundManager::AddRandomSound(const std::string& name, float weight) {
    // A negative weight would eat into the others' share.
    if (!std::isfinite(weight) || weight < 0.0f) {
        LOG_ERROR("location %s: the random sound \"%s\" has the weight %g; it counts as 0",
                  m_location.GetName().c_str(), name.c_str(), static_cast<double>(weight));
        weight = 0.0f;
    }
    // The total grows together with the list, since the weighted pick is given both. A name added
    // twice has two entries, and both weights count.
    m_randomTotalWeight += weight;
    m_randomSounds.push_back({name, weight});
}

// The sounds are silenced but no list is emptied, because ResumeLoopSounds replays from these same
// lists.
void cLocationSoundManager::StopLoopSounds() {
    cLocationSoundOutput& output = GetLocationSoundOutput();
    for (const std::string& name : m_oneShots)
        output.Stop(name, kSwitchFade);
    StopList(ReadVariable(kLoopSoundsVariable));
    if (cGameProfile* profile = GetScriptProfile()) {
        for (const std::string& name : profile->m_loopSounds)
            if (output.IsPlaying(name))
                output.Stop(name, kSwitchFade);
    }
    // Random sounds are not tracked among the one-shots, so they have to be stopped by going
    // through the whole random list.
    for (const sRandomSound& sound : m_randomSounds)
        if (output.IsPlaying(sound.m_name))
            output.Stop(sound.m_name, kSwitchFade);
    if (cGameProfile* profile = GetScriptProfile())
        profile->GetVariable(kSoundStoppedVariable) = "true";
}

void cLocationSoundManager::ResumeLoopSounds() {
    cLocationSoundOutput& output = GetLocationSoundOutput();
    // Interrupted one-shots are played again without looping. Random sounds are not replayed; they
    // return when the timer in Update next runs out.
    for (const std::string& name : m_oneShots)
        output.Play(name, false, kLoopFadeIn, 1.0f);
    PlayList(ReadVariable(kLoopSoundsVariable));
    if (cGameProfile* profile = GetScriptProfile()) {
        for (const std::string& name : profile->m_loopSounds)
            if (!output.IsPlaying(name))
                output.Play(name, true, kLoopFadeIn, 1.0f);
        // Once this is no longer "true", Update runs the random timer and clears out ended
        // one-shots again.
        profile->GetVariable(kSoundStoppedVariable) = "false";
    }
}
