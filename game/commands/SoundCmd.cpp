/*
 * Translates script items into sound actions and routes them to the sound lists of locations or
 * straight to the sound output. Parsing checks each sound name and stores an action with it; Start
 * skips entries that need a sound and have none, and Apply picks the target. "fade" and "no_music"
 * are flags of the whole command, so their place among the items does not matter. Whether the
 * command is over depends only on its Play entries.
 */
#include "game/commands/SoundCmd.h"

#include "core/Log.h"
#include "engine/resources/Xml.h"
#include "game/commands/CommandSupport.h"
#include "game/logic/LocationForm.h"
#include "game/logic/LocationSoundManager.h"
#include "game/logic/LocationSoundOutput.h"
#include "game/logic/MusicRole.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/logic/SubLocationManager.h"

namespace {

// The sound that opens a blocking scene: the music always makes room for it.
constexpr const char* kBlockStartSound = "block_start";
constexpr float kJustPlayFadeIn = 0.5f;

struct sSoundActionName {
    const char* name;
    eSoundAction action;
};

constexpr sSoundActionName kActionNames[] = {
    {"play", eSoundAction::Play},
    {"loop", eSoundAction::Loop},
    {"loop_global", eSoundAction::LoopGlobal},
    {"play_global", eSoundAction::PlayGlobal},
    {"suspend_all", eSoundAction::SuspendAll},
    {"restart_all", eSoundAction::RestartAll},
    {"just_play", eSoundAction::JustPlay},
};

// The top location and each close-up open on it, outermost first.
template <class F>
void ForEachOnScreen(F apply) {
    // A chain of open close-ups is a few forms deep; the cap only guards
    // against a manager that names its own owner as open.
    constexpr int kMaxOpenDepth = 32;
    // Stopping and resuming loops both walk this same chain, so they reach the close-ups open at
    // the time of each call.
    cLocationForm* form = GetRole<cScreenFlowRole>().GetTopLocation();
    for (int depth = 0; form && depth < kMaxOpenDepth; ++depth) {
        apply(form->GetLocationSounds());
        cLocationForm* open = form->GetSubLocations().GetOpen();
        // A manager naming its own form ends the walk at once; longer cycles run into the depth
        // cap.
        form = open == form ? nullptr : open;
    }
}

}  // namespace

const char* cSoundCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("sound");
    return keyword;
}

eSoundAction cSoundCmd::ActionOf(const std::string& name) {
    for (const sSoundActionName& entry : kActionNames)
        if (name == entry.name)
            return entry.action;
    // A name outside the table means Stop, so a misspelt action stops the sound rather than
    // playing it.
    return eSoundAction::Stop;
}

bool cSoundCmd::ParseItem(const cXmlNode& item) {
    const std::string name = GetXmlAttribute(&item, "name", "");
    if (name == "fade") {
        m_fade = true;
        return true;
    }
    if (name == "no_music") {
        m_pauseMusic = true;
        return true;
    }
    sSoundEntry entry;
    entry.m_action = ActionOf(name);
    const std::string sound = GetXmlAttribute(&item, "arg", "");
    // An unknown sound leaves m_sound empty but the entry is still stored; Start passes over it
    // unless its action needs no sound.
    if (GetLocationSoundOutput().HasSound(sound))
        entry.m_sound = sound;
    else if (!sound.empty())
        LOG_ERROR("script %s: \"sound\" names the sound \"%s\", which does not exist; the item does nothing",
                  GetLocationName().c_str(), sound.c_str());
    // One such item sets the flag for the command, so its other play and loop entries pause the
    // music too.
    if (entry.m_sound == kBlockStartSound)
        m_pauseMusic = true;
    m_entries.push_back(std::move(entry));
    return true;
}

void cSoundCmd::Apply(const sSoundEntry& entry) {
    cScreenFlowRole& flow = GetRole<cScreenFlowRole>();
    const std::string& sound = entry.m_sound;
    cLocationForm* location = FindScriptLocation(*this);
    switch (entry.m_action) {
    case eSoundAction::Play:
    case eSoundAction::Loop:
    case eSoundAction::LoopGlobal:
    case eSoundAction::PlayGlobal: {
        const bool global =
            entry.m_action == eSoundAction::LoopGlobal || entry.m_action == eSoundAction::PlayGlobal;
        // Global actions prefer the top location and fall back to the script's own when there is
        // none; with neither, nothing plays and the music is not paused.
        cLocationForm* form = location;
        if (global)
            if (cLocationForm* top = flow.GetTopLocation())
                form = top;
        if (!form)
            return;
        const bool loop = entry.m_action == eSoundAction::Loop || entry.m_action == eSoundAction::LoopGlobal;
        form->GetLocationSounds().PlaySoundByName(sound, loop);
        if (m_pauseMusic)
            GetRole<cMusicRole>().PauseForSound(sound);
        return;
    }
    case eSoundAction::Stop: {
        // The script's own list comes first, as plain loops are started there; a missing location
        // still lets the top one be searched.
        if (location)
            location->GetLocationSounds().RemoveLoopSound(sound, m_fade);
        // A global loop lives in the top location's list; stopping it once
        // there is enough when the script's location is that location.
        cLocationForm* top = flow.GetTopLocation();
        if (top && top != location)
            top->GetLocationSounds().RemoveLoopSound(sound, m_fade);
        return;
    }
    case eSoundAction::SuspendAll:
        ForEachOnScreen([](cLocationSoundManager& sounds) { sounds.StopLoopSounds(); });
        return;
    case eSoundAction::RestartAll:
        ForEachOnScreen([](cLocationSoundManager& sounds) { sounds.ResumeLoopSounds(); });
        return;
    case eSoundAction::JustPlay:
        // This bypasses the location lists, so it needs no location, and the music pause is not
        // applied to it. The fade flag here means a fade-in of 0.5 instead of 0.
        GetLocationSoundOutput().Play(sound, false, m_fade ? kJustPlayFadeIn : 0.0f, 1.0f);
        return;
    }
}

void cSoundCmd::Start() {
    for (const sSoundEntry& entry : m_entries) {
        // Suspending and restarting act on whole lists, so they run with an empty sound name.
        const bool needsSound =
            entry.m_action != eSoundAction::SuspendAll && entry.m_action != eSoundAction::RestartAll;
        if (needsSound && entry.m_sound.empty())
            continue;
        Apply(entry);
    }
}

bool cSoundCmd::IsFinished() {
    cLocationSoundOutput& output = GetLocationSoundOutput();
    // Loops are left out because waiting for one would hold the command until something else
    // stopped it. Global and "just_play" sounds are not waited for either.
    for (const sSoundEntry& entry : m_entries)
        if (entry.m_action == eSoundAction::Play && output.IsPlaying(entry.m_sound))
            return false;
    return true;
}

void cSoundCmd::CollectHints(cHintNode& node) {
    // The children report into the caller's node directly, so a sound adds no step of its own to
    // the hints.
    CollectChildrenHints(node);
}
