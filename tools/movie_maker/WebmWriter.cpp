/*
 * Serialises queued tracks and frames into one WebM byte buffer. An element's size stands before
 * its body, so each body is built in its own buffer first and then appended to its parent, from
 * the innermost values out to the Segment. Tracks have to be added before the frames that name
 * them, because AddFrame checks the number against the tracks known so far. Finish sorts the
 * queued frames by time, works out the duration and cuts the clusters. It changes no member, so it
 * can be called again after more frames are added.
 */
#include "tools/movie_maker/WebmWriter.h"

#include "core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Matroska element ids, written with their length marker bits as they stand.
constexpr uint32_t kEbml = 0x1A45DFA3, kEbmlVersion = 0x4286, kEbmlReadVersion = 0x42F7,
                   kEbmlMaxIdLength = 0x42F2, kEbmlMaxSizeLength = 0x42F3, kDocType = 0x4282,
                   kDocTypeVersion = 0x4287, kDocTypeReadVersion = 0x4285;
constexpr uint32_t kSegment = 0x18538067, kInfo = 0x1549A966, kTimecodeScale = 0x2AD7B1, kDuration = 0x4489,
                   kMuxingApp = 0x4D80, kWritingApp = 0x5741;
constexpr uint32_t kTracks = 0x1654AE6B, kTrackEntry = 0xAE, kTrackNumber = 0xD7, kTrackUid = 0x73C5,
                   kTrackType = 0x83, kFlagLacing = 0x9C, kCodecId = 0x86, kCodecPrivate = 0x63A2,
                   kDefaultDuration = 0x23E383, kVideo = 0xE0, kPixelWidth = 0xB0, kPixelHeight = 0xBA,
                   kAudio = 0xE1, kSamplingFrequency = 0xB5, kChannels = 0x9F;
constexpr uint32_t kCluster = 0x1F43B675, kTimecode = 0xE7, kSimpleBlock = 0xA3;

constexpr int64_t kNsPerTick = 1000000;  // the 1 ms timecode scale
// Counted in ticks of kNsPerTick, so 1000 ticks make one second.
constexpr int64_t kClusterSpanTicks = 1000;

using Bytes = std::vector<uint8_t>;

// The marker bits inside an id already tell its length, so the byte count follows from the
// magnitude alone: 0x2AD7B1 is above 0xFFFF but not above 0xFFFFFF and goes out as the three bytes
// 2A D7 B1.
void PutId(Bytes& out, uint32_t id) {
    int bytes = id > 0xFFFFFF ? 4 : id > 0xFFFF ? 3 : id > 0xFF ? 2 : 1;
    while (bytes-- > 0)
        out.push_back(uint8_t(id >> (bytes * 8)));
}

// The shortest EBML size for value (all-ones forms are reserved for
// "unknown", so a value equal to a length's maximum takes the next length).
void PutSize(Bytes& out, uint64_t value) {
    int length = 1;
    while (length < 8 && value >= (uint64_t(1) << (7 * length)) - 1)
        ++length;
    // Each byte of length carries 7 value bits, and the marker bit sits just above them. 126 fits
    // one byte and becomes FE; 127 moves to two bytes and becomes 40 7F. Length stops at 8, so
    // value has to stay below 2^56 or it would run into the marker.
    const uint64_t coded = value | (uint64_t(1) << (7 * length));
    for (int i = length - 1; i >= 0; --i)
        out.push_back(uint8_t(coded >> (i * 8)));
}

// The body must be complete when it gets here, since its size is fixed at this point; nothing can
// be added to the element afterwards.
void PutElement(Bytes& out, uint32_t id, const Bytes& body) {
    PutId(out, id);
    PutSize(out, body.size());
    out.insert(out.end(), body.begin(), body.end());
}

// Big-endian in the fewest bytes: 1000000 is 0x0F4240 and takes three. Counting starts at 1, so
// zero still gets one byte. The test for bytes < 8 comes first because a shift by 64 would be
// undefined.
void PutUnsigned(Bytes& out, uint32_t id, uint64_t value) {
    Bytes body;
    int bytes = 1;
    while (bytes < 8 && (value >> (bytes * 8)) != 0)
        ++bytes;
    for (int i = bytes - 1; i >= 0; --i)
        body.push_back(uint8_t(value >> (i * 8)));
    PutElement(out, id, body);
}

// Stored as an 8-byte float. Taking the bits as an integer and shifting from the top down gives
// big-endian output whatever the host's byte order.
void PutFloat(Bytes& out, uint32_t id, double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Bytes body;
    for (int i = 7; i >= 0; --i)
        body.push_back(uint8_t(bits >> (i * 8)));
    PutElement(out, id, body);
}

void PutString(Bytes& out, uint32_t id, const std::string& text) {
    PutElement(out, id, Bytes(text.begin(), text.end()));
}

// Rounds to the nearest tick, halves upward: 16666667 ns becomes 17 and 33333333 ns becomes 33.
int64_t Ticks(int64_t timeNs) {
    return (std::max<int64_t>(timeNs, 0) + kNsPerTick / 2) / kNsPerTick;
}

}  // namespace

// The number returned is the new track's index plus one. Finish writes the same i + 1 as
// TrackNumber and looks tracks up with track - 1, so m_tracks must keep its order and lose no
// entry.
int cWebmWriter::AddVideoTrack(const std::string& codecId, int width, int height,
                               uint64_t defaultDurationNs) {
    sTrack track;
    track.type = 1;
    track.codecId = codecId;
    track.width = width;
    track.height = height;
    track.defaultDurationNs = defaultDurationNs;
    m_tracks.push_back(track);
    return int(m_tracks.size());
}

// Shares one numbering with the video tracks. The default duration stays 0, so an audio frame
// pushes a derived duration no further than its own start time.
int cWebmWriter::AddAudioTrack(const std::string& codecId, const std::vector<uint8_t>& codecPrivate,
                               double samplingRate, int channels) {
    sTrack track;
    track.type = 2;
    track.codecId = codecId;
    track.codecPrivate = codecPrivate;
    track.samplingRate = samplingRate;
    track.channels = channels;
    m_tracks.push_back(track);
    return int(m_tracks.size());
}

void cWebmWriter::AddFrame(int track, int64_t timeNs, bool key, std::vector<uint8_t> data) {
    // The range check is what lets Finish index m_tracks without testing again. The limit of 126
    // is the largest number PutSize codes in a single byte, which keeps the block header at four
    // bytes.
    if (track < 1 || track > int(m_tracks.size()) || track > 126) {
        LOG_ERROR("webm writer: frame for unknown track %d dropped", track);
        return;
    }
    m_frames.push_back({track, std::max<int64_t>(timeNs, 0), key, std::move(data)});
}

std::vector<uint8_t> cWebmWriter::Finish() const {
    Bytes file;
    Bytes header;
    PutUnsigned(header, kEbmlVersion, 1);
    PutUnsigned(header, kEbmlReadVersion, 1);
    // These two limits match what PutId and PutSize can produce: ids of up to 4 bytes and sizes of
    // up to 8.
    PutUnsigned(header, kEbmlMaxIdLength, 4);
    PutUnsigned(header, kEbmlMaxSizeLength, 8);
    PutString(header, kDocType, "webm");
    PutUnsigned(header, kDocTypeVersion, 2);
    PutUnsigned(header, kDocTypeReadVersion, 2);
    PutElement(file, kEbml, header);

    // Sorting pointers leaves the queue as it is and moves no frame data. They stay valid because
    // m_frames doesn't change during this call.
    std::vector<const sFrame*> frames;
    for (const sFrame& frame : m_frames)
        frames.push_back(&frame);
    // Stable, so frames with equal times, including those clamped to 0, keep the order in which
    // they were added.
    std::stable_sort(frames.begin(), frames.end(),
                     [](const sFrame* a, const sFrame* b) { return a->timeNs < b->timeNs; });

    // Negative means that no duration was set; an explicit 0 is kept. The derived value is the
    // latest end over all the frames, since the frame that starts last need not end last: a video
    // frame at 960 ms lasting 40 ms ends after an audio frame that starts at 980 ms. With no
    // frames it is 0.
    int64_t durationNs = m_durationNs;
    if (durationNs < 0) {
        durationNs = 0;
        for (const sFrame* frame : frames)
            durationNs = std::max<int64_t>(
                durationNs, frame->timeNs + int64_t(m_tracks[size_t(frame->track - 1)].defaultDurationNs));
    }

    Bytes segment;
    Bytes info;
    PutUnsigned(info, kTimecodeScale, uint64_t(kNsPerTick));
    // Duration is a float in ticks and isn't rounded, so 33333333 ns is written as 33.333333.
    PutFloat(info, kDuration, double(durationNs) / double(kNsPerTick));
    PutString(info, kMuxingApp, "movie_maker");
    PutString(info, kWritingApp, "movie_maker");
    PutElement(segment, kInfo, info);

    Bytes tracks;
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        const sTrack& track = m_tracks[i];
        Bytes entry;
        PutUnsigned(entry, kTrackNumber, i + 1);
        // The track number doubles as the UID: it is non-zero, unique within the file, and the
        // same on each run.
        PutUnsigned(entry, kTrackUid, i + 1);
        PutUnsigned(entry, kTrackType, uint64_t(track.type));
        PutUnsigned(entry, kFlagLacing, 0);
        PutString(entry, kCodecId, track.codecId);
        if (!track.codecPrivate.empty())
            PutElement(entry, kCodecPrivate, track.codecPrivate);
        if (track.defaultDurationNs > 0)
            PutUnsigned(entry, kDefaultDuration, track.defaultDurationNs);
        Bytes settings;
        if (track.type == 1) {
            // Clamped because a negative int would turn into a huge unsigned value in the cast.
            PutUnsigned(settings, kPixelWidth, uint64_t(std::max(track.width, 0)));
            PutUnsigned(settings, kPixelHeight, uint64_t(std::max(track.height, 0)));
            PutElement(entry, kVideo, settings);
        } else {
            PutFloat(settings, kSamplingFrequency, track.samplingRate);
            PutUnsigned(settings, kChannels, uint64_t(std::max(track.channels, 0)));
            PutElement(entry, kAudio, settings);
        }
        PutElement(tracks, kTrackEntry, entry);
    }
    PutElement(segment, kTracks, tracks);

    // An empty buffer means no cluster is open. Opening one writes its timecode at once, so the
    // buffer is non-empty from then on.
    Bytes cluster;
    int64_t clusterTicks = 0;
    for (const sFrame* frame : frames) {
        const int64_t ticks = Ticks(frame->timeNs);
        // The frames are sorted, so the difference is never negative. With frames at 0, 960 and
        // 1000 ms, the third opens a new cluster at 1000. The int16 test matters only if the span
        // constant is raised beyond that range.
        if (cluster.empty() || ticks - clusterTicks >= kClusterSpanTicks ||
            ticks - clusterTicks > INT16_MAX) {
            if (!cluster.empty())
                PutElement(segment, kCluster, cluster);
            cluster.clear();
            clusterTicks = ticks;
            PutUnsigned(cluster, kTimecode, uint64_t(clusterTicks));
        }
        const int16_t relative = int16_t(ticks - clusterTicks);
        Bytes block;
        block.reserve(frame->data.size() + 4);
        // The block header is the track number in size coding (track 1 is 81), the signed 16-bit
        // time relative to the cluster, and a flag byte whose top bit marks a key frame. The
        // lacing bits stay 0.
        PutSize(block, uint64_t(frame->track));
        block.push_back(uint8_t(uint16_t(relative) >> 8));
        block.push_back(uint8_t(uint16_t(relative) & 0xFF));
        block.push_back(frame->key ? 0x80 : 0x00);
        block.insert(block.end(), frame->data.begin(), frame->data.end());
        PutElement(cluster, kSimpleBlock, block);
    }
    // The loop writes a cluster only when the next one opens, so the last is still pending here.
    // Without frames there is none to write.
    if (!cluster.empty())
        PutElement(segment, kCluster, cluster);

    PutElement(file, kSegment, segment);
    return file;
}

std::vector<uint8_t> XiphLace(const std::vector<std::vector<uint8_t>>& packets) {
    Bytes out;
    // The count is stored less one in a single byte, hence the limit of 256. Failure returns an
    // empty vector.
    if (packets.empty() || packets.size() > 256) {
        LOG_ERROR("xiph lacing needs 1 to 256 packets, not %zu", packets.size());
        return out;
    }
    out.push_back(uint8_t(packets.size() - 1));
    for (size_t i = 0; i + 1 < packets.size(); ++i) {
        // A size of 600 becomes 255 255 90, and 255 becomes 255 0: the closing byte below 255 is
        // always written, because it ends the number. The last packet's size is left out, as it is
        // whatever remains.
        size_t size = packets[i].size();
        while (size >= 255) {
            out.push_back(255);
            size -= 255;
        }
        out.push_back(uint8_t(size));
    }
    for (const Bytes& packet : packets)
        out.insert(out.end(), packet.begin(), packet.end());
    return out;
}
