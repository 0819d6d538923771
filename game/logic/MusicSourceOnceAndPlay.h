#pragma once
// The "once_and_play" music source: queued tracks play once each in order,
// then a back track loops.
//
// Parameters, in order: "back" names the back track; every parameter
// without a value queues the track of its name (the first such parameter of
// a declaration replaces the old queue). Naming another back track than the
// one sounding drops the sounding one; redeclaring the same back track
// alone while it loops leaves it sounding where it is.
//
// Main thread only.

#include "game/logic/MusicSource.h"

#include <string>
#include <vector>

class cOnceAndPlayMusicSource : public cMusicSource {
public:
    static constexpr float kFadeIn = 1.5f;
    static constexpr float kFadeOut = 0.75f;

    cOnceAndPlayMusicSource(std::string name, const cMusicParams& params, cMusicOutput& output);

    const char* GetTypeName() const override { return "once_and_play"; }
    void Play() override;
    void Pause() override;
    void Update(float dt) override;
    void Configure(const cMusicParams& params) override;
    bool Save(cStream& stream) const override;
    bool Load(cBinaryReader& in) override;

    bool IsPlaying() const { return m_playing; }
    const std::string& GetCurrentTrack() const { return m_currentTrack; }
    const std::vector<std::string>& GetQueue() const { return m_queue; }

private:
    void Parse(const cMusicParams& params);
    // Resumes the current track, or takes the next queued one (the back
    // track once the queue is empty) and starts it from its beginning.
    void StartNext();

    std::string m_backTrack;
    std::vector<std::string> m_queue;
    std::string m_currentTrack;
    bool m_playing = false;
    float m_position = 0.0f;
};
