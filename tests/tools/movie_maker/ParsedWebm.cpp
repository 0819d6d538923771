/*
 * Runs libwebm's parser over a buffer and gathers its callbacks into an sParsedWebm. Track and
 * header callbacks copy their values directly, while a frame is put together in steps: the cluster
 * gives the base time, the block appends a record with no data, and OnFrame fills that last
 * record. This relies on the parser calling them in file order.
 */
#include "ParsedWebm.h"

#include <webm/buffer_reader.h>
#include <webm/callback.h>
#include <webm/webm_parser.h>

namespace {

class cCollector : public webm::Callback {
public:
    explicit cCollector(sParsedWebm& parsed) : m_parsed(parsed) {}

    webm::Status OnEbml(const webm::ElementMetadata&, const webm::Ebml& ebml) override {
        m_parsed.docType = ebml.doc_type.value();
        return webm::Status(webm::Status::kOkCompleted);
    }
    webm::Status OnInfo(const webm::ElementMetadata&, const webm::Info& info) override {
        m_parsed.timecodeScale = info.timecode_scale.value();
        // The file stores the duration in units of the timecode scale, so it is in milliseconds
        // when the scale is 1000000 ns.
        m_parsed.durationMs = info.duration.value();
        return webm::Status(webm::Status::kOkCompleted);
    }
    webm::Status OnTrackEntry(const webm::ElementMetadata&, const webm::TrackEntry& entry) override {
        sParsedTrack track;
        track.number = entry.track_number.value();
        track.type = int(entry.track_type.value());
        track.codecId = entry.codec_id.value();
        track.codecPrivate = entry.codec_private.value();
        track.defaultDurationNs = entry.default_duration.value();
        // An audio track has no video part and the other way round; value() then gives the
        // library's defaults, so both sets can be read without asking for the track type.
        track.width = entry.video.value().pixel_width.value();
        track.height = entry.video.value().pixel_height.value();
        track.samplingRate = entry.audio.value().sampling_frequency.value();
        track.channels = entry.audio.value().channels.value();
        m_parsed.tracks.push_back(track);
        return webm::Status(webm::Status::kOkCompleted);
    }
    webm::Status OnClusterBegin(const webm::ElementMetadata&, const webm::Cluster& cluster,
                                webm::Action* action) override {
        // Kept for the blocks that follow, whose own times are relative to their cluster.
        m_clusterMs = int64_t(cluster.timecode.value());
        *action = webm::Action::kRead;
        return webm::Status(webm::Status::kOkCompleted);
    }
    webm::Status OnSimpleBlockBegin(const webm::ElementMetadata&, const webm::SimpleBlock& block,
                                    webm::Action* action) override {
        // A block at 23 in a cluster at 1500 gets the time 1523. The data starts empty and is
        // filled by OnFrame.
        m_parsed.frames.push_back({block.track_number, m_clusterMs + block.timecode, block.is_key_frame, {}});
        *action = webm::Action::kRead;
        return webm::Status(webm::Status::kOkCompleted);
    }
    webm::Status OnFrame(const webm::FrameMetadata&, webm::Reader* reader,
                         uint64_t* bytesRemaining) override {
        std::vector<uint8_t>& data = m_parsed.frames.back().data;
        // The buffer grows by what is still due and is then cut back to what was read, so a short
        // read leaves no padding bytes. The count is lowered before the status is tested, so it is
        // right on an early return too.
        while (*bytesRemaining > 0) {
            const size_t at = data.size();
            data.resize(at + size_t(*bytesRemaining));
            uint64_t read = 0;
            const webm::Status status = reader->Read(size_t(*bytesRemaining), data.data() + at, &read);
            data.resize(at + size_t(read));
            *bytesRemaining -= read;
            if (!status.ok())
                return status;
        }
        return webm::Status(webm::Status::kOkCompleted);
    }

private:
    sParsedWebm& m_parsed;
    int64_t m_clusterMs = 0;
};

}  // namespace

bool ParseWebm(const std::vector<uint8_t>& bytes, sParsedWebm& parsed) {
    // Clears what an earlier parse left. The collector writes straight into this record, so after
    // a failure it may hold the part read up to then.
    parsed = {};
    cCollector collector(parsed);
    webm::BufferReader reader(bytes);
    webm::WebmParser parser;
    return parser.Feed(&collector, &reader).completed_ok();
}
