#pragma once
// A music output that plays nothing and writes down what it was asked, so
// the music sources and the game music manager can be checked without an
// audio device. Each call becomes one line:
//   "at <track> <start> in <fade-in> loop|once"   PlayMusicAt
//   "play <track> in <fade> loop|once"            PlayMusic
//   "fadeout <seconds>"                            FadeOutMusic
// Numbers are printed with %g. A started track counts as playing until the
// test ends it (EndMusic) or fades it out.

#include "game/logic/MusicSourceOutput.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

class cRecordingMusicOutput : public cMusicOutput {
public:
    void PlayMusicAt(const std::string& track, float startSeconds, float fadeIn, float /*volume*/,
                     bool loop) override {
        char line[256];
        std::snprintf(line, sizeof line, "at %s %g in %g %s", track.c_str(), startSeconds, fadeIn,
                      loop ? "loop" : "once");
        calls.push_back(line);
        musicPlaying = true;
    }
    void PlayMusic(const std::string& track, float fade, float /*volume*/, bool loop) override {
        char line[256];
        std::snprintf(line, sizeof line, "play %s in %g %s", track.c_str(), fade, loop ? "loop" : "once");
        calls.push_back(line);
        musicPlaying = true;
    }
    void FadeOutMusic(float seconds) override {
        char line[64];
        std::snprintf(line, sizeof line, "fadeout %g", seconds);
        calls.push_back(line);
        musicPlaying = false;
    }
    float GetMusicPosition() override { return position; }
    bool IsMusicPlaying() override { return musicPlaying; }
    bool IsSoundPlaying(const std::string& sound) override { return playingSounds.count(sound) != 0; }
    bool GetSoundLength(const std::string& sound, float& seconds) override {
        auto found = soundLengths.find(sound);
        seconds = found == soundLengths.end() ? 0.0f : found->second;
        return found != soundLengths.end();
    }

    // The current track has ended by itself.
    void EndMusic() { musicPlaying = false; }
    // The calls since the last Take, which starts a new list.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }

    std::vector<std::string> calls;
    bool musicPlaying = false;
    float position = 0.0f;
    std::set<std::string> playingSounds;
    std::map<std::string, float> soundLengths;
};
