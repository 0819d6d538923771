#pragma once
// "sound": plays, loops and stops location sounds, and switches all of them
// off and on for the player.
//
//   <sound><item name="play" arg="door_creak"/></sound>
//   <sound><item name="loop" arg="rain"/></sound>
//   <sound><item name="fade"/><item name="stop" arg="rain"/></sound>
//   <sound><item name="no_music"/><item name="play" arg="fanfare"/></sound>
//
// Items: "fade" (stops fade out over a second; a plain play fades in over
// half a second), "no_music" (the music holds back while the sound plays);
// any other "name" is an action with the sound resource named by "arg".
// Actions: "play" and "loop" go to the script's location, "play_global"
// and "loop_global" to the location on top of the screen (the script's own
// when none is), "suspend_all"/"restart_all" switch the sounds of the top
// location and its open close-ups off and on, "just_play" plays the sound
// once outside every location list, and any other name stops the sound.
// A looped sound joins its location's loops, so it comes back with the
// location. The sound "block_start" always holds the music back.
//
// An "arg" that names no sound gives an entry without a sound, which does
// nothing (but "suspend_all" and "restart_all", which need none). The
// command is finished once no sound of a "play" entry plays any more, so a
// "delay" of 0 below it waits for them. Main thread only.

#include "game/script/Command.h"

#include <cstdint>
#include <string>
#include <vector>

enum class eSoundAction : int32_t {
    Play = 0,
    Loop = 1,
    LoopGlobal = 2,
    PlayGlobal = 3,
    Stop = 4,
    SuspendAll = 5,
    RestartAll = 6,
    JustPlay = 7,
};

struct sSoundEntry {
    eSoundAction m_action = eSoundAction::Stop;
    // Empty when "arg" names no sound.
    std::string m_sound;
};

class cSoundCmd : public cCommand {
public:
    static const char* Keyword();
    // An action's item name; any name not listed stops.
    static eSoundAction ActionOf(const std::string& name);

    void Start() override;
    eCommandCode Update() override { return eCommandCode::Done; }
    bool ParseItem(const cXmlNode& item) override;
    bool IsFinished() override;
    const char* GetKeyword() const override { return Keyword(); }
    // Only the children report.
    void CollectHints(cHintNode& node) override;

    const std::vector<sSoundEntry>& GetEntries() const { return m_entries; }
    bool GetFade() const { return m_fade; }
    bool GetPauseMusic() const { return m_pauseMusic; }

private:
    void Apply(const sSoundEntry& entry);

    std::vector<sSoundEntry> m_entries;
    bool m_fade = false;
    bool m_pauseMusic = false;
};
