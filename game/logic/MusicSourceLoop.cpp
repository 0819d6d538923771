#include "game/logic/MusicSourceLoop.h"

#include "game/logic/MusicSourceEncoding.h"
#include "game/logic/MusicSourceOutput.h"

cLoopMusicSource::cLoopMusicSource(std::string name, const cMusicParams& params, cMusicOutput& output)
    : cMusicSource(std::move(name), output) {
    Parse(params);
}

void cLoopMusicSource::Parse(const cMusicParams& params) {
    m_track.clear();
    for (const auto& [name, value] : params) {
        if (name == "track" && !value.empty()) {
            m_track = value;
            m_position = 0.0f;
            break;
        }
    }
    // Without a track of its own the source plays the sound of its name, from
    // where it stood (a redeclaration does not rewind it).
    if (m_track.empty())
        m_track = GetName();
}

void cLoopMusicSource::Play() {
    if (m_playing)
        return;
    m_playing = true;
    StartTrack(m_track, m_position);
}

void cLoopMusicSource::StartTrack(const std::string& track, float position) {
    Output().PlayMusicAt(track, position, kFadeIn, 1.0f, true);
}

void cLoopMusicSource::Pause() {
    if (!m_playing)
        return;
    m_position = Output().GetMusicPosition();
    m_playing = false;
    Output().FadeOutMusic(kFadeOut);
}

void cLoopMusicSource::Configure(const cMusicParams& params) {
    const bool wasPlaying = m_playing;
    if (wasPlaying)
        Pause();
    Parse(params);
    if (wasPlaying)
        Play();
}

// track: string, position: f32, playing: flag
bool cLoopMusicSource::Save(cStream& stream) const {
    return WriteMusicString(stream, m_track) && WriteMusicFloat(stream, m_position) &&
           WriteMusicFlag(stream, m_playing);
}

bool cLoopMusicSource::Load(cBinaryReader& in) {
    bool wasPlaying = false;
    if (!ReadMusicString(in, m_track, "loop music track") ||
        !ReadMusicFloat(in, m_position, "loop music position") ||
        !ReadMusicFlag(in, wasPlaying, "loop music playing flag"))
        return false;
    // The manager starts its current source once the whole block is in.
    m_playing = false;
    return true;
}

void cOnceMusicSource::Play() {
    if (!m_finished)
        cLoopMusicSource::Play();
}

void cOnceMusicSource::StartTrack(const std::string& track, float position) {
    Output().PlayMusicAt(track, position, kFadeIn, 1.0f, false);
}

void cOnceMusicSource::Update(float /*dt*/) {
    if (m_playing && !m_finished && !Output().IsMusicPlaying())
        m_finished = true;
}

// the loop source's state, then finished: flag
bool cOnceMusicSource::Save(cStream& stream) const {
    return cLoopMusicSource::Save(stream) && WriteMusicFlag(stream, m_finished);
}

bool cOnceMusicSource::Load(cBinaryReader& in) {
    return cLoopMusicSource::Load(in) && ReadMusicFlag(in, m_finished, "once music finished flag");
}
