#pragma once
// The "playlist" music source: its tracks play once each with a pause
// between them, round after round. The first round keeps the declared order
// (a freshly declared list starts its first track at its first update);
// every later round, and every restart after a pause, is shuffled with the
// engine's one random sequence, as are the pause lengths.
//
// Parameters: each parameter without a value is a track; "delay" is the
// pause in seconds, either one number or two joined by "-" (a range the
// pause is drawn from); no "delay" means no pause.
//
// Main thread only.

#include "game/logic/MusicSource.h"

#include <cstdint>
#include <string>
#include <vector>

class cPlaylistMusicSource : public cMusicSource {
public:
    enum class eState : int32_t { Stopped = 0, Playing = 1, Waiting = 2 };

    static constexpr float kFade = 2.0f;
    static constexpr float kFadeOut = 1.0f;

    cPlaylistMusicSource(std::string name, const cMusicParams& params, cMusicOutput& output);

    const char* GetTypeName() const override { return "playlist"; }
    void Play() override;
    void Pause() override;
    void Update(float dt) override;
    void Configure(const cMusicParams& params) override;
    bool Save(cStream& stream) const override;
    bool Load(cBinaryReader& in) override;

    const std::vector<std::string>& GetTracks() const { return m_tracks; }
    float GetMinDelay() const { return m_minDelay; }
    float GetMaxDelay() const { return m_maxDelay; }
    float GetRemainingDelay() const { return m_remainingDelay; }
    uint32_t GetTrackIndex() const { return m_trackIndex; }
    eState GetState() const { return m_state; }

    // Shuffles the list in place with the engine's random sequence: for i
    // from 2 to the size, the element at i - 1 swaps with the one at
    // Random() % i. Shared so that a seeded sequence gives a known order.
    static void Shuffle(std::vector<std::string>& tracks);

private:
    void Parse(const cMusicParams& params);
    void ShuffleTracks();

    std::vector<std::string> m_tracks;
    float m_minDelay = 0.0f;
    float m_maxDelay = 0.0f;
    float m_remainingDelay = 0.0f;
    uint32_t m_trackIndex = 0;
    eState m_state = eState::Waiting;
};
