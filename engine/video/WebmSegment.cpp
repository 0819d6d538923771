#include "engine/video/WebmSegment.h"

#include "core/Log.h"
#include "engine/video/WebmReader.h"

#include <webm/callback.h>
#include <webm/reader.h>
#include <webm/status.h>
#include <webm/webm_parser.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A status of our own that stops the parse (libwebm's codes are <= 0).
constexpr int32_t kBeyondFile = 1;
// Reads are handed to cWebmReader in pieces it can address.
constexpr uint64_t kMaxPiece = 1u << 30;
// Bytes the parse reads ahead at a time.
constexpr uint64_t kParseWindow = 64 * 1024;

// The parser's forward-only view of the movie bytes. The parser asks for an
// element's id and size a byte or two at a time; each ask at the movie's
// stream would be a seek and a read of the pack file (and a restarted movie
// is parsed again, on the main thread), so the bytes come from a window read
// ahead of the parse position.
class cParseReader : public webm::Reader {
public:
    cParseReader(cWebmReader& reader, uint64_t size) : m_reader(reader), m_size(size) {}

    webm::Status Read(std::size_t count, std::uint8_t* buffer, std::uint64_t* done) override {
        *done = 0;
        uint64_t n = std::min<uint64_t>({count, m_size - m_position, kMaxPiece});
        if (n == 0)
            return webm::Status(webm::Status::kEndOfFile);
        if (!ReadAhead(n, buffer))
            return webm::Status(webm::Status::kEndOfFile);
        m_position += n;
        *done = n;
        return webm::Status(n == count ? webm::Status::kOkCompleted : webm::Status::kOkPartial);
    }

    webm::Status Skip(std::uint64_t count, std::uint64_t* done) override {
        *done = 0;
        uint64_t n = std::min<uint64_t>(count, m_size - m_position);
        if (n == 0)
            return webm::Status(webm::Status::kEndOfFile);
        m_position += n;
        *done = n;
        return webm::Status(n == count ? webm::Status::kOkCompleted : webm::Status::kOkPartial);
    }

    std::uint64_t Position() const override { return m_position; }

private:
    // n bytes at the position, from the window when it holds them; a read
    // larger than the window goes to the stream directly.
    bool ReadAhead(uint64_t n, std::uint8_t* buffer) {
        const auto at = static_cast<int64_t>(m_position);
        if (n > kParseWindow)
            return m_reader.Read(at, static_cast<int32_t>(n), buffer) == 0;
        const bool held = m_position >= m_windowStart && m_position - m_windowStart <= m_window.size() &&
                          n <= m_window.size() - (m_position - m_windowStart);
        if (!held) {
            m_windowStart = m_position;
            m_window.resize(static_cast<size_t>(std::min<uint64_t>(kParseWindow, m_size - m_position)));
            if (m_reader.Read(at, static_cast<int32_t>(m_window.size()), m_window.data()) != 0) {
                m_window.clear();
                return false;
            }
        }
        std::memcpy(buffer, m_window.data() + (m_position - m_windowStart), static_cast<size_t>(n));
        return true;
    }

    cWebmReader& m_reader;
    uint64_t m_size;
    uint64_t m_position = 0;
    std::vector<std::uint8_t> m_window;
    uint64_t m_windowStart = 0;
};

}  // namespace

// Collects tracks and block layouts; frame payloads and the elements the
// player never uses (cues, tags, chapters, attachments) are skipped.
class cWebmParseCallback : public webm::Callback {
public:
    cWebmParseCallback(cWebmSegment& segment, uint64_t fileSize) : m_segment(segment), m_fileSize(fileSize) {}

    webm::Status OnElementBegin(const webm::ElementMetadata& metadata, webm::Action* action) override {
        if (!Fits(metadata))
            return webm::Status(kBeyondFile);
        switch (metadata.id) {
        case webm::Id::kCues:
        case webm::Id::kTags:
        case webm::Id::kChapters:
            *action = webm::Action::kSkip;
            break;
        default:
            *action = webm::Action::kRead;
            break;
        }
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnSegmentBegin(const webm::ElementMetadata& metadata, webm::Action* action) override {
        *action = webm::Action::kRead;
        return webm::Status(Fits(metadata) ? webm::Status::kOkCompleted : kBeyondFile);
    }

    webm::Status OnInfo(const webm::ElementMetadata&, const webm::Info& info) override {
        uint64_t scale = info.timecode_scale.value();
        // A scale beyond a second per tick is no real movie; keep the default.
        m_timecodeScale = (scale == 0 || scale > 1000000000ull) ? 1000000 : static_cast<int64_t>(scale);
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnTrackEntry(const webm::ElementMetadata&, const webm::TrackEntry& entry) override {
        auto track = std::make_unique<cWebmTrack>();
        track->m_number = static_cast<int64_t>(entry.track_number.value());
        track->m_type = static_cast<int64_t>(entry.track_type.value());
        track->m_codecId = entry.codec_id.value();
        track->m_codecPrivate = entry.codec_private.value();
        track->m_defaultDuration = entry.default_duration.value();
        if (entry.video.is_present()) {
            const webm::Video& video = entry.video.value();
            track->m_width = static_cast<int64_t>(std::min<uint64_t>(video.pixel_width.value(), INT64_MAX));
            track->m_height = static_cast<int64_t>(std::min<uint64_t>(video.pixel_height.value(), INT64_MAX));
            track->m_frameRate = video.frame_rate.is_present() ? video.frame_rate.value() : 0.0;
        }
        if (entry.audio.is_present()) {
            const webm::Audio& audio = entry.audio.value();
            track->m_samplingRate = audio.sampling_frequency.value();
            track->m_channels = static_cast<int64_t>(std::min<uint64_t>(audio.channels.value(), INT64_MAX));
        }
        track->m_reader = m_segment.m_reader;
        m_segment.m_tracks.push_back(std::move(track));
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnClusterBegin(const webm::ElementMetadata& metadata, const webm::Cluster& cluster,
                                webm::Action* action) override {
        m_clusterTimecode = static_cast<int64_t>(std::min<uint64_t>(cluster.timecode.value(), INT64_MAX / 2));
        *action = webm::Action::kRead;
        return webm::Status(Fits(metadata) ? webm::Status::kOkCompleted : kBeyondFile);
    }

    webm::Status OnSimpleBlockBegin(const webm::ElementMetadata&, const webm::SimpleBlock& block,
                                    webm::Action* action) override {
        *action = StartBlock(block, block.is_key_frame) ? webm::Action::kRead : webm::Action::kSkip;
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnSimpleBlockEnd(const webm::ElementMetadata&, const webm::SimpleBlock&) override {
        m_block = nullptr;
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnBlockBegin(const webm::ElementMetadata&, const webm::Block& block,
                              webm::Action* action) override {
        // A block in a group is a key frame when the group references no other block.
        *action = StartBlock(block, false) ? webm::Action::kRead : webm::Action::kSkip;
        m_groupBlock = m_block;
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnBlockEnd(const webm::ElementMetadata&, const webm::Block&) override {
        m_block = nullptr;
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnBlockGroupEnd(const webm::ElementMetadata&, const webm::BlockGroup& group) override {
        if (m_groupBlock)
            m_groupBlock->m_key = group.references.empty();
        m_groupBlock = nullptr;
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnFrame(const webm::FrameMetadata& metadata, webm::Reader* reader,
                         std::uint64_t* remaining) override {
        if (metadata.position > m_fileSize || metadata.size > m_fileSize - metadata.position)
            return webm::Status(kBeyondFile);
        if (m_block)
            m_block->m_frames.push_back(
                {static_cast<int64_t>(metadata.position), static_cast<int64_t>(metadata.size)});
        return webm::Callback::OnFrame(metadata, reader, remaining);
    }

private:
    bool Fits(const webm::ElementMetadata& metadata) const {
        if (metadata.size == webm::kUnknownElementSize || metadata.position == webm::kUnknownElementPosition)
            return true;
        uint64_t start = metadata.position + metadata.header_size;
        return start <= m_fileSize && metadata.size <= m_fileSize - start;
    }

    // Adds an entry for a block of a video or audio track; false for blocks
    // of other tracks, which are skipped.
    bool StartBlock(const webm::Block& block, bool key) {
        m_block = nullptr;
        for (auto& track : m_segment.m_tracks) {
            if (static_cast<uint64_t>(track->m_number) != block.track_number)
                continue;
            if (track->m_type != static_cast<int64_t>(eWebmTrackType::Video) &&
                track->m_type != static_cast<int64_t>(eWebmTrackType::Audio))
                return false;
            cWebmBlockEntry& entry = track->m_entries.emplace_back();
            __int128 ns = static_cast<__int128>(m_clusterTimecode + block.timecode) * m_timecodeScale;
            entry.m_block.m_timeNs = static_cast<int64_t>(std::clamp<__int128>(ns, INT64_MIN, INT64_MAX));
            entry.m_block.m_key = key;
            m_block = &entry.m_block;
            return true;
        }
        return false;
    }

    cWebmSegment& m_segment;
    uint64_t m_fileSize;
    int64_t m_timecodeScale = 1000000;
    int64_t m_clusterTimecode = 0;
    cWebmBlock* m_block = nullptr;       // the block whose frames come next
    cWebmBlock* m_groupBlock = nullptr;  // the block of the open block group
};

int sWebmFrame::Read(cWebmReader* reader, uint8_t* buffer) const {
    if (!reader || len < 0 || len > INT32_MAX)
        return -1;
    return reader->Read(pos, static_cast<int32_t>(len), buffer);
}

const cWebmBlockEntry* cWebmTrack::GetNext(const cWebmBlockEntry* entry) const {
    if (!entry || entry->EOS())
        return GetEOS();
    size_t index = static_cast<size_t>(entry - m_entries.data());
    return index + 1 < m_entries.size() ? &m_entries[index + 1] : GetEOS();
}

std::unique_ptr<cWebmSegment> cWebmSegment::Parse(cWebmReader* reader) {
    int64_t total = 0, available = 0;
    if (!reader || reader->Length(&total, &available) != 0 || total <= 0) {
        LOG_ERROR("webm: no movie data");
        return nullptr;
    }
    auto segment = std::unique_ptr<cWebmSegment>(new cWebmSegment());
    segment->m_reader = reader;
    cParseReader parseReader(*reader, static_cast<uint64_t>(total));
    cWebmParseCallback callback(*segment, static_cast<uint64_t>(total));
    webm::WebmParser parser;
    webm::Status status = parser.Feed(&callback, &parseReader);
    if (!status.completed_ok()) {
        if (status.code == kBeyondFile)
            LOG_ERROR("webm: an element or frame reaches past the end of the file (%lld bytes)",
                      static_cast<long long>(total));
        else
            LOG_ERROR("webm: the file is not a complete WebM file (parse status %d at byte %llu)",
                      static_cast<int>(status.code), static_cast<unsigned long long>(parseReader.Position()));
        return nullptr;
    }
    // Every track ends with its end-of-stream entry.
    for (auto& track : segment->m_tracks) {
        cWebmBlockEntry& eos = track->m_entries.emplace_back();
        eos.m_eos = true;
    }
    return segment;
}
