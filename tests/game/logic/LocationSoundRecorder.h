#pragma once
// A location sound output that records what it is asked to do instead of
// playing it, and answers "playing" from sets the test controls: a played
// sound plays until the test says otherwise, a stopped one with a fade
// counts as fading out until the test ends it. Installed for its lifetime.

#include "game/logic/LocationSoundOutput.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

class cLocationSoundRecorder : public cLocationSoundOutput {
public:
    cLocationSoundRecorder() { SetLocationSoundOutput(this); }
    ~cLocationSoundRecorder() override { SetLocationSoundOutput(nullptr); }
    cLocationSoundRecorder(const cLocationSoundRecorder&) = delete;
    cLocationSoundRecorder& operator=(const cLocationSoundRecorder&) = delete;

    bool HasSound(const std::string& name) override { return known.count(name) != 0; }

    // "play name loop|once fadeIn"; the sound then plays, not fading.
    void Play(const std::string& name, bool loop, float fadeIn, float volume) override {
        calls.push_back(Format("play", name, loop ? " loop " : " once ", fadeIn, volume));
        playing.insert(name);
        fading.erase(name);
    }

    // "stop name fadeOut"; a fade leaves the sound playing, fading out.
    void Stop(const std::string& name, float fadeOut) override {
        calls.push_back(Format("stop", name, " ", fadeOut, 1.0f));
        if (fadeOut > 0.0f && playing.count(name) != 0) {
            fading.insert(name);
        } else {
            playing.erase(name);
            fading.erase(name);
        }
    }

    bool IsPlaying(const std::string& name) override { return playing.count(name) != 0; }
    bool IsPlayingNotFading(const std::string& name) override {
        return playing.count(name) != 0 && fading.count(name) == 0;
    }

    // The sound ended by itself.
    void End(const std::string& name) {
        playing.erase(name);
        fading.erase(name);
    }
    // The calls so far, joined with ", ", and forgets them.
    std::string Take() {
        std::string text;
        for (const std::string& call : calls)
            text += (text.empty() ? "" : ", ") + call;
        calls.clear();
        return text;
    }

    std::set<std::string> known;
    std::set<std::string> playing;
    std::set<std::string> fading;
    std::vector<std::string> calls;

private:
    static std::string Format(const char* what, const std::string& name, const char* mode, float seconds,
                              float volume) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(seconds));
        std::string line = std::string(what) + " " + name + mode + text;
        // Every sound here plays at full volume: only another volume is told.
        if (volume != 1.0f) {
            std::snprintf(text, sizeof text, " volume %g", static_cast<double>(volume));
            line += text;
        }
        return line;
    }
};
