#pragma once
// The speakers of a headless run: every sound name is taken as existing (a
// script folder comes without the game's sounds, and the scripts must still
// run and lint as in the game), nothing is heard and nothing ever plays.
// Installed for its lifetime.

#include "game/logic/LocationSoundOutput.h"

class cSilentSoundOutput : public cLocationSoundOutput {
public:
    cSilentSoundOutput() { SetLocationSoundOutput(this); }
    ~cSilentSoundOutput() override { SetLocationSoundOutput(nullptr); }
    cSilentSoundOutput(const cSilentSoundOutput&) = delete;
    cSilentSoundOutput& operator=(const cSilentSoundOutput&) = delete;

    bool HasSound(const std::string& name) override { return !name.empty(); }
    void Play(const std::string& /*name*/, bool /*loop*/, float /*fadeIn*/, float /*volume*/) override {}
    void Stop(const std::string& /*name*/, float /*fadeOut*/) override {}
    bool IsPlaying(const std::string& /*name*/) override { return false; }
    bool IsPlayingNotFading(const std::string& /*name*/) override { return false; }
};
