#pragma once
// The "loop" music source (one track looping, resumed where it was paused)
// and the "once" source built on it (the track plays once; once it has
// ended the source stays silent for good, also across a save).
//
// Parameters: the first "track" with a value names the track and rewinds
// it; without one the track is the sound named like the source.
//
// Main thread only.

#include "game/logic/MusicSource.h"

class cLoopMusicSource : public cMusicSource {
public:
    static constexpr float kFadeIn = 1.5f;
    static constexpr float kFadeOut = 1.5f;

    cLoopMusicSource(std::string name, const cMusicParams& params, cMusicOutput& output);

    const char* GetTypeName() const override { return "loop"; }
    void Play() override;
    void Pause() override;
    void Configure(const cMusicParams& params) override;
    bool Save(cStream& stream) const override;
    bool Load(cBinaryReader& in) override;
    virtual void StartTrack(const std::string& track, float position);

    bool IsPlaying() const { return m_playing; }
    const std::string& GetTrack() const { return m_track; }
    float GetPosition() const { return m_position; }

protected:
    void Parse(const cMusicParams& params);

    bool m_playing = false;
    std::string m_track;
    // Where Play resumes, in seconds.
    float m_position = 0.0f;
};

class cOnceMusicSource : public cLoopMusicSource {
public:
    cOnceMusicSource(std::string name, const cMusicParams& params, cMusicOutput& output)
        : cLoopMusicSource(std::move(name), params, output) {}

    const char* GetTypeName() const override { return "once"; }
    void Play() override;
    void Update(float dt) override;
    bool Save(cStream& stream) const override;
    bool Load(cBinaryReader& in) override;
    void StartTrack(const std::string& track, float position) override;

    bool IsFinished() const { return m_finished; }

private:
    bool m_finished = false;
};
