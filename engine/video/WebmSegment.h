#pragma once
// The parsed layout of one WebM (Matroska) file: its tracks and, per track,
// the blocks in file order with the file positions of their frames. One parse
// reads the whole file once (frame payloads are skipped); frames are read
// later through the reader by position.
//
// Every track's entry list ends with an end-of-stream entry, so walking with
// GetFirst / GetNext always meets EOS() and never a null pointer inside the
// list. The segment is immutable after Parse and may be read from any thread;
// the reads of frame bytes go through the reader under the resource lock.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class cWebmReader;

// One frame of a block: where its bytes lie in the file.
struct sWebmFrame {
    int64_t pos = 0;
    int64_t len = 0;

    // 0 when the frame's bytes were read into buffer (len bytes), else -1.
    int Read(cWebmReader* reader, uint8_t* buffer) const;
};

class cWebmBlock {
public:
    // Nanoseconds: (cluster timecode + block timecode) x timecode scale.
    int64_t GetTime() const { return m_timeNs; }
    bool IsKey() const { return m_key; }
    int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
    const sWebmFrame& GetFrame(int index) const { return m_frames[static_cast<size_t>(index)]; }

private:
    friend class cWebmSegment;
    friend class cWebmParseCallback;
    int64_t m_timeNs = 0;
    bool m_key = false;
    std::vector<sWebmFrame> m_frames;
};

class cWebmBlockEntry {
public:
    // Null for the end-of-stream entry.
    const cWebmBlock* GetBlock() const { return m_eos ? nullptr : &m_block; }
    bool EOS() const { return m_eos; }

private:
    friend class cWebmSegment;
    friend class cWebmParseCallback;
    cWebmBlock m_block;
    bool m_eos = false;
};

enum class eWebmTrackType : int { Video = 1, Audio = 2 };

class cWebmTrack {
public:
    int64_t GetNumber() const { return m_number; }
    int64_t GetType() const { return m_type; }
    const std::string& GetCodecId() const { return m_codecId; }
    const std::vector<uint8_t>& GetCodecPrivate() const { return m_codecPrivate; }
    // Video: picture size and the (rarely written) frame rate, 0 when absent.
    int64_t GetWidth() const { return m_width; }
    int64_t GetHeight() const { return m_height; }
    double GetFrameRate() const { return m_frameRate; }
    // Nanoseconds per frame, 0 when absent.
    uint64_t GetDefaultDuration() const { return m_defaultDuration; }

    // The first entry (the end-of-stream entry when the track has no blocks).
    const cWebmBlockEntry* GetFirst() const { return &m_entries.front(); }
    // The entry after `entry`; the end-of-stream entry stays where it is.
    const cWebmBlockEntry* GetNext(const cWebmBlockEntry* entry) const;
    const cWebmBlockEntry* GetEOS() const { return &m_entries.back(); }

    // The reader frames of this track are read through.
    cWebmReader* GetReader() const { return m_reader; }

private:
    friend class cWebmSegment;
    friend class cWebmParseCallback;
    int64_t m_number = 0;
    int64_t m_type = 0;
    std::string m_codecId;
    std::vector<uint8_t> m_codecPrivate;
    int64_t m_width = 0;
    int64_t m_height = 0;
    double m_frameRate = 0.0;
    uint64_t m_defaultDuration = 0;
    double m_samplingRate = 0.0;
    int64_t m_channels = 0;
    std::vector<cWebmBlockEntry> m_entries;
    cWebmReader* m_reader = nullptr;
};

class cWebmSegment {
public:
    // Parses the whole file through reader (kept for the frame reads). Null,
    // with one error logged, when the file is not a complete WebM file.
    static std::unique_ptr<cWebmSegment> Parse(cWebmReader* reader);

    size_t GetTracksCount() const { return m_tracks.size(); }
    const cWebmTrack* GetTrackByIndex(size_t index) const {
        return index < m_tracks.size() ? m_tracks[index].get() : nullptr;
    }
    cWebmReader* GetReader() const { return m_reader; }

private:
    friend class cWebmParseCallback;
    cWebmReader* m_reader = nullptr;
    std::vector<std::unique_ptr<cWebmTrack>> m_tracks;
};
