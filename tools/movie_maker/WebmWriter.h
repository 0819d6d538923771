#pragma once
// A small WebM (Matroska) muxer for the movie maker: it collects tracks and
// whole frames in memory and writes the file in one go. The output is the
// plain form our movie reader expects: the EBML header (DocType "webm"), one
// Segment of known size with Info (1 ms timecode scale, Duration), Tracks and
// Clusters of SimpleBlocks, one frame per block without lacing. No Cues: the
// movies are small and read front to back.
//
// Single-threaded; a writer is filled and finished by one caller.

#include <cstdint>
#include <string>
#include <vector>

class cWebmWriter {
public:
    // Track numbers start at 1 in the order added. codecId e.g. "V_VP8",
    // "A_VORBIS" (written as given). defaultDurationNs 0 = not written.
    int AddVideoTrack(const std::string& codecId, int width, int height, uint64_t defaultDurationNs = 0);
    int AddAudioTrack(const std::string& codecId, const std::vector<uint8_t>& codecPrivate,
                      double samplingRate, int channels);
    // One SimpleBlock holding one frame. timeNs is the presentation time in
    // nanoseconds (negative times are written as 0); blocks may come in any
    // track order. An unknown track is logged and the frame dropped.
    void AddFrame(int track, int64_t timeNs, bool key, std::vector<uint8_t> data);
    // The Duration written in Info; without it the duration runs to the last
    // frame plus its track's default duration.
    void SetDurationNs(int64_t durationNs) { m_durationNs = durationNs; }
    // The whole file. Clusters are cut by time: a new one at least every
    // second and whenever a block's relative timecode would overflow int16.
    std::vector<uint8_t> Finish() const;

private:
    struct sTrack {
        int type = 0;  // 1 video, 2 audio (Matroska's TrackType)
        std::string codecId;
        std::vector<uint8_t> codecPrivate;
        int width = 0, height = 0;
        uint64_t defaultDurationNs = 0;
        double samplingRate = 0.0;
        int channels = 0;
    };
    struct sFrame {
        int track = 0;
        int64_t timeNs = 0;
        bool key = false;
        std::vector<uint8_t> data;
    };
    std::vector<sTrack> m_tracks;
    std::vector<sFrame> m_frames;
    int64_t m_durationNs = -1;
};

// Xiph lacing of packets as in Vorbis CodecPrivate: the packet count - 1,
// then the sizes of all but the last packet in Xiph form (runs of 255 and a
// remainder below 255), then the packets one after another.
std::vector<uint8_t> XiphLace(const std::vector<std::vector<uint8_t>>& packets);
