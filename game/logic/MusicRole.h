#pragma once
// The game screen's music as locations, the music and sound commands and the
// location sounds drive it: the role the game music manager
// (GameMusicManager.h) plays while the game screen is published. Without it
// nothing plays and nothing is remembered.
//
// Main thread only. Reached with GetRole<cMusicRole>() (RoleSlot.h).

#include "game/logic/MusicSource.h"

#include <string>

class cLocationForm;

class cMusicRole {
public:
    virtual ~cMusicRole() = default;

    // Declares a source, or redefines the one of that name; a one-location
    // source is dropped when its location closes.
    virtual void AddSource(const std::string& /*name*/, const std::string& /*kind*/,
                           const cMusicParams& /*params*/, bool /*oneLocation*/) {}
    virtual void PlaySource(const std::string& /*name*/) {}
    // The location is shown: its own source plays, or, without a choice of
    // its own, it keeps (and from now on remembers) the music it found.
    virtual void PlayLocationMusic(cLocationForm& /*form*/) {}
    // A location closes: a one-location source goes.
    virtual void StopOneLocationSource() {}
    virtual void Pause() {}
    virtual void Resume() {}
    // Pause was called and Resume not since.
    virtual bool IsPaused() const { return false; }
    // The music holds back while the named sound, which the caller plays, is
    // heard.
    virtual void PauseForSound(const std::string& /*sound*/) {}
};
