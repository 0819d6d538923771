/*
 * Plays queued tracks one after another, then loops a back track. Parse fills the queue and names
 * the back track, StartNext makes the next one current and starts it, and Update calls StartNext
 * again once the output has gone silent, so the queue advances only while Update is being called.
 * An empty m_currentTrack means that the next track is still to be chosen.
 */
#include "game/logic/MusicSourceOnceAndPlay.h"

#include "game/logic/MusicSourceEncoding.h"
#include "game/logic/MusicSourceOutput.h"

cOnceAndPlayMusicSource::cOnceAndPlayMusicSource(std::string name, const cMusicParams& params,
                                                 cMusicOutput& output)
    : cMusicSource(std::move(name), output) {
    Parse(params);
}

void cOnceAndPlayMusicSource::Parse(const cMusicParams& params) {
    if (params.empty()) {
        m_backTrack.clear();
        m_queue.clear();
        m_currentTrack.clear();
        return;
    }
    // Lets the old queue be dropped only once per declaration, so later names append: "a", "b" and
    // "back" = "c" give the queue a, b and the back track c.
    bool queueRebuilt = false;
    for (const auto& [name, value] : params) {
        if (name == "back") {
            // Compared with the current track, not with the old back track: while a queued track
            // is current, naming a different back track drops it, along with any queue left from
            // before this declaration.
            if (value != m_currentTrack) {
                m_currentTrack.clear();
                if (!queueRebuilt)
                    m_queue.clear();
            }
            m_backTrack = value;
        } else if (value.empty()) {
            if (!queueRebuilt) {
                m_queue.clear();
                m_currentTrack.clear();
                queueRebuilt = true;
            }
            m_queue.push_back(name);
        }
    }
}

void cOnceAndPlayMusicSource::StartNext() {
    // At most two rounds: a track taken from the queue (or the back track)
    // is started at once; an empty one ends the walk.
    while (true) {
        if (!m_currentTrack.empty()) {
            // Only the back track loops. A queued one must end by itself, because Update waits for
            // that silence to move on.
            Output().PlayMusicAt(m_currentTrack, m_position, kFadeIn, 1.0f, m_currentTrack == m_backTrack);
            return;
        }
        m_position = 0.0f;
        if (!m_queue.empty()) {
            m_currentTrack = m_queue.front();
            m_queue.erase(m_queue.begin());
        } else {
            m_currentTrack = m_backTrack;
        }
        if (m_currentTrack.empty())
            return;
    }
}

void cOnceAndPlayMusicSource::Play() {
    if (m_playing)
        return;
    m_playing = true;
    StartNext();
}

void cOnceAndPlayMusicSource::Update(float /*dt*/) {
    if (m_playing && !Output().IsMusicPlaying()) {
        // Without this StartNext would start the ended track again instead of taking the next one
        // from position 0.
        m_currentTrack.clear();
        StartNext();
    }
}

void cOnceAndPlayMusicSource::Pause() {
    if (!m_playing)
        return;
    m_playing = false;
    m_position = Output().GetMusicPosition();
    Output().FadeOutMusic(kFadeOut);
}

void cOnceAndPlayMusicSource::Configure(const cMusicParams& params) {
    const bool wasPlaying = m_playing;
    // Pause stores the position, so a track that Parse keeps resumes where it was. It also clears
    // m_playing, which is why the flag is copied first.
    Pause();
    Parse(params);
    if (wasPlaying)
        Play();
}

// queue: string list, back track: string, current track: string,
// position: f32
bool cOnceAndPlayMusicSource::Save(cStream& stream) const {
    return WriteMusicStringList(stream, m_queue) && WriteMusicString(stream, m_backTrack) &&
           WriteMusicString(stream, m_currentTrack) && WriteMusicFloat(stream, m_position);
}

bool cOnceAndPlayMusicSource::Load(cBinaryReader& in) {
    // Save does not store the playing flag, so a loaded source waits for Play, even when a read
    // below fails.
    m_playing = false;
    return ReadMusicStringList(in, m_queue, "once_and_play music queue") &&
           ReadMusicString(in, m_backTrack, "once_and_play music back track") &&
           ReadMusicString(in, m_currentTrack, "once_and_play music current track") &&
           ReadMusicFloat(in, m_position, "once_and_play music position");
}
