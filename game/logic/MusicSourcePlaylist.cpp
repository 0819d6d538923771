#include "game/logic/MusicSourcePlaylist.h"

#include "core/NumberText.h"
#include "core/Random.h"
#include "game/logic/MusicSourceEncoding.h"
#include "game/logic/MusicSourceOutput.h"

#include <string_view>
#include <utility>

namespace {

// A pause shorter than this counts as over: float steps never land on 0.
constexpr float kDelayEpsilon = 0.0001f;

}  // namespace

cPlaylistMusicSource::cPlaylistMusicSource(std::string name, const cMusicParams& params, cMusicOutput& output)
    : cMusicSource(std::move(name), output) {
    Parse(params);
}

void cPlaylistMusicSource::Parse(const cMusicParams& params) {
    m_tracks.clear();
    m_minDelay = m_maxDelay = m_remainingDelay = 0.0f;
    m_trackIndex = 0;
    m_state = eState::Waiting;
    for (const auto& [name, value] : params) {
        if (name == "delay") {
            const std::string_view text = value;
            const size_t dash = text.find('-');
            if (dash == std::string_view::npos) {
                m_minDelay = m_maxDelay = ReadLeadingFloat(text);
            } else {
                m_minDelay = ReadLeadingFloat(text.substr(0, dash));
                m_maxDelay = ReadLeadingFloat(text.substr(dash + 1));
            }
        } else if (value.empty()) {
            m_tracks.push_back(name);
        }
    }
}

void cPlaylistMusicSource::Shuffle(std::vector<std::string>& tracks) {
    for (size_t i = 2; i <= tracks.size(); ++i)
        std::swap(tracks[i - 1], tracks[static_cast<size_t>(Random()) % i]);
}

void cPlaylistMusicSource::ShuffleTracks() {
    // A single track has no other order; leave the sequence untouched.
    if (m_tracks.size() > 1)
        Shuffle(m_tracks);
}

void cPlaylistMusicSource::Play() {
    if (m_state != eState::Stopped)
        return;
    ShuffleTracks();
    m_state = eState::Waiting;
    m_remainingDelay = 0.0f;
    m_trackIndex = 0;
}

void cPlaylistMusicSource::Pause() {
    if (m_state == eState::Stopped)
        return;
    m_state = eState::Stopped;
    m_remainingDelay = 0.0f;
    Output().FadeOutMusic(kFadeOut);
}

void cPlaylistMusicSource::Update(float dt) {
    // The end of a track and the start of the pause fall in one update, so
    // without a pause the next track starts in the update that saw the end.
    if (m_state == eState::Playing) {
        if (Output().IsMusicPlaying())
            return;
        // Never past the count: an index there already means "round over", and
        // a list without tracks must not count up without end.
        if (m_trackIndex < m_tracks.size())
            ++m_trackIndex;
        m_remainingDelay =
            m_minDelay >= m_maxDelay ? m_minDelay : m_minDelay + RandomUnit() * (m_maxDelay - m_minDelay);
        m_state = eState::Waiting;
    }
    if (m_state != eState::Waiting)
        return;
    m_remainingDelay -= dt;
    if (m_remainingDelay >= kDelayEpsilon)
        return;
    m_state = eState::Playing;
    if (m_tracks.empty())
        return;
    // At the end of a round the next one starts, in a new order.
    if (m_trackIndex >= m_tracks.size()) {
        m_trackIndex = 0;
        ShuffleTracks();
    }
    Output().PlayMusic(m_tracks[m_trackIndex], kFade, 1.0f, false);
}

void cPlaylistMusicSource::Configure(const cMusicParams& params) {
    const bool wasRunning = m_state != eState::Stopped;
    if (wasRunning)
        Pause();
    Parse(params);
    if (wasRunning)
        Play();
}

// state: u32 (2 running, 0 stopped), minimum delay: f32, maximum delay: f32,
// track index: u32, tracks: string list
bool cPlaylistMusicSource::Save(cStream& stream) const {
    const uint32_t state = m_state == eState::Stopped ? 0 : 2;
    return WriteMusicU32(stream, state) && WriteMusicFloat(stream, m_minDelay) &&
           WriteMusicFloat(stream, m_maxDelay) && WriteMusicU32(stream, m_trackIndex) &&
           WriteMusicStringList(stream, m_tracks);
}

bool cPlaylistMusicSource::Load(cBinaryReader& in) {
    uint32_t state = 0;
    if (!in.ReadU32(state) || state > 2)
        return in.Fail("playlist music state");
    if (!ReadMusicFloat(in, m_minDelay, "playlist music minimum delay") ||
        !ReadMusicFloat(in, m_maxDelay, "playlist music maximum delay"))
        return false;
    if (!in.ReadU32(m_trackIndex))
        return in.Fail("playlist music track index");
    if (!ReadMusicStringList(in, m_tracks, "playlist music tracks"))
        return false;
    // The index may stand on the count (a round just ended), never past it.
    if (m_trackIndex > m_tracks.size())
        return in.Fail("playlist music track index");
    // A running list starts its current track again at the next update.
    m_state = state == 0 ? eState::Stopped : eState::Waiting;
    m_remainingDelay = 0.0f;
    return true;
}
