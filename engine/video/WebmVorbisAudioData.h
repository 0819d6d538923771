#pragma once
// WebmVorbisAudioData: the Vorbis audio track of one movie playback, decoded
// on demand into 16-bit signed stereo PCM at 44100 Hz (the format the movie
// sound reader announces). One Matroska frame is one Vorbis packet; samples
// that do not fit a request wait in `pending` for the next one.
//
// Threads: Decode runs on the sound thread; it takes the resource lock only
// around each frame read. The playing flag is also cleared from the main
// thread (WebmStream::Stop).

#include "platform/audio/AudioConvert.h"

#include <vorbis/codec.h>

#include <atomic>
#include <cstdint>
#include <vector>

class cWebmBlockEntry;
class cWebmTrack;

class WebmVorbisAudioData {
public:
    // deviceOpened: the sound back end has a device (the track then counts
    // as playing until its end).
    WebmVorbisAudioData(const cWebmTrack* track, bool deviceOpened);
    ~WebmVorbisAudioData();
    WebmVorbisAudioData(const WebmVorbisAudioData&) = delete;
    WebmVorbisAudioData& operator=(const WebmVorbisAudioData&) = delete;

    // False when the set-up failed (logged); the stream then drops the track.
    bool IsValid() const { return m_valid; }
    // Fills destination with up to bytes bytes; fewer only at the end.
    int Decode(uint8_t* destination, int bytes);

    bool IsEndOfStream() const { return m_endOfStream; }
    bool IsPlaying() const { return m_playing.load(std::memory_order_relaxed); }
    void SetPlaying(bool playing) { m_playing.store(playing, std::memory_order_relaxed); }

private:
    // The next packet into the synthesis; false at the end of the track.
    bool FeedPacket();
    // Converts the decoded samples; appends them to `out` (after `written`
    // bytes already in the destination) or to pending.
    void DrainSamples(uint8_t* destination, int bytes, int& written);

    bool m_endOfStream = false;
    bool m_valid = false;
    bool m_synthesisReady = false;
    ogg_packet m_packet{};
    vorbis_comment m_comment{};
    vorbis_info m_info{};
    vorbis_dsp_state m_dspState{};
    vorbis_block m_block{};
    std::vector<uint8_t> m_pending;
    size_t m_pendingStart = 0;
    std::atomic<bool> m_playing{false};
    cAudioConverter m_converter;
    const cWebmTrack* m_track = nullptr;
    const cWebmBlockEntry* m_currentEntry = nullptr;
    int m_frameIndex = 0;
    std::vector<uint8_t> m_packetData;
    std::vector<uint8_t> m_convertBuffer;
    int64_t m_packetNumber = 0;
};

// A decoded sample as 16-bit PCM: rounded, limited to the 16-bit range.
int16_t FloatToPcm16(float sample);
