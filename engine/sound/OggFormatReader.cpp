/*
 * Decodes Ogg Vorbis to 16-bit PCM, with a decoder per read state over one shared stream window.
 * Open checks the stream with a temporary decoder and fills in the format; Read finds or makes the
 * state's cursor, brings its decoder to the state's position and decodes whole frames, starting
 * over when the state loops. Positions count frames, while buffer sizes count bytes.
 */
#include "engine/sound/OggFormatReader.h"

#include "core/Log.h"
#include "engine/sound/SharedSoundStream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>

namespace {

// vorbisfile callbacks over an engine stream. Close does nothing: the stream
// belongs to whoever opened the decoder.
size_t ReadCallback(void* buffer, size_t size, size_t count, void* source) {
    if (size == 0 || count == 0)
        return 0;
    // The item count is cut so that the byte total fits the stream's 32-bit size: with 4-byte
    // items at most 1073741823 are asked for. The result goes back in items, not bytes.
    const size_t bytes = std::min<size_t>(count, UINT32_MAX / size) * size;
    return static_cast<cStream*>(source)->Read(buffer, static_cast<uint32_t>(bytes)) / size;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence) {
    // The engine stream seeks with 32-bit offsets, so a larger one is reported as a failure
    // instead of being truncated.
    if (offset < INT32_MIN || offset > INT32_MAX)
        return -1;
    const eSeekOrigin origin = whence == SEEK_SET   ? eSeekOrigin::Start
                               : whence == SEEK_CUR ? eSeekOrigin::Current
                                                    : eSeekOrigin::End;
    static_cast<cStream*>(source)->Seek(static_cast<int32_t>(offset), origin);
    return 0;
}

long TellCallback(void* source) {
    return static_cast<long>(static_cast<cStream*>(source)->GetPosition());
}

const ov_callbacks kStreamCallbacks = {ReadCallback, SeekCallback, nullptr, TellCallback};

// Starts at 1, so the probe's id 0 matches no reader.
std::atomic<uint64_t> g_nextReaderId{1};

}  // namespace

// One read state's decoder: its own stream cursor and vorbisfile state. The
// lock keeps two holders of one state (a copied state) from decoding at once.
class cOggReadCursor : public cSoundReadCursor {
public:
    cOggReadCursor(std::shared_ptr<cSharedSoundStream> window, uint64_t readerId)
        : m_stream(std::move(window)), m_readerId(readerId) {}
    ~cOggReadCursor() override {
        // After a failed open there is nothing to clear, as ov_open_callbacks releases its own
        // state.
        if (m_open)
            ov_clear(&m_file);
    }
    // vorbisfile keeps the address of m_stream as its data source, so a cursor has to stay where
    // it was opened.
    cOggReadCursor(const cOggReadCursor&) = delete;
    cOggReadCursor& operator=(const cOggReadCursor&) = delete;

    int Open() {
        const int result = ov_open_callbacks(&m_stream, &m_file, nullptr, 0, kStreamCallbacks);
        m_open = result == 0;
        return result;
    }

    OggVorbis_File* File() { return &m_file; }
    uint64_t GetReaderId() const { return m_readerId; }
    std::mutex& Lock() { return m_lock; }

private:
    cSoundStreamCursor m_stream;
    OggVorbis_File m_file{};
    bool m_open = false;
    uint64_t m_readerId;
    std::mutex m_lock;
};

cOggFormatReader::cOggFormatReader(std::shared_ptr<cSharedSoundStream> window, std::string name)
    : m_window(std::move(window)), m_name(std::move(name)), m_id(g_nextReaderId.fetch_add(1)) {
    m_dataStart = 0;
}

std::unique_ptr<cOggFormatReader> cOggFormatReader::Open(const std::shared_ptr<cStream>& stream,
                                                         const std::string& name) {
    if (!stream)
        return nullptr;
    auto window = std::make_shared<cSharedSoundStream>(stream);
    char magic[4] = {};
    // Checked before a decoder is made, so data of another format is turned down without an error
    // in the log.
    if (window->ReadAt(0, magic, 4) != 4 || std::memcmp(magic, "OggS", 4) != 0)
        return nullptr;

    // The probe's decoder only checks the stream and reads its format; every
    // read state opens its own.
    cOggReadCursor probe(window, 0);
    if (const int result = probe.Open(); result != 0) {
        LOG_ERROR("%s: not a readable Ogg Vorbis stream (%d)", name.c_str(), result);
        return nullptr;
    }
    OggVorbis_File* file = probe.File();
    const vorbis_info* info = ov_info(file, -1);
    const long links = ov_streams(file);
    const ogg_int64_t frames = ov_pcm_total(file, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1 ||
        info->rate > long(kMaxSampleRate)) {
        LOG_ERROR("%s: Ogg Vorbis format not playable (%d channels, rate %ld)", name.c_str(),
                  info ? info->channels : 0, info ? info->rate : 0L);
        return nullptr;
    }
    // Every link must keep the format the back end was set up with.
    for (long link = 1; link < links; ++link) {
        const vorbis_info* other = ov_info(file, int(link));
        if (!other || other->channels != info->channels || other->rate != info->rate) {
            LOG_ERROR("%s: Ogg Vorbis links change format at link %ld", name.c_str(), link);
            return nullptr;
        }
    }
    // ov_pcm_total answers with a negative code when the stream cannot be seeked, and Read depends
    // on seeking.
    if (frames < 0) {
        LOG_ERROR("%s: Ogg Vorbis length unknown (%lld)", name.c_str(), static_cast<long long>(frames));
        return nullptr;
    }

    // The window can be moved away here because the probe holds a shared reference of its own,
    // which also keeps info valid below.
    std::unique_ptr<cOggFormatReader> reader(new cOggFormatReader(std::move(window), name));
    sSoundFormat& format = reader->m_format;
    format.formatTag = 1;
    format.channels = static_cast<uint16_t>(info->channels);
    format.samplesPerSec = static_cast<uint32_t>(info->rate);
    format.bitsPerSample = 16;
    // Two bytes per sample: stereo at 44100 gives 4 bytes per frame and 176400 bytes per second.
    format.blockAlign = static_cast<uint16_t>(2 * format.channels);
    format.avgBytesPerSec = format.blockAlign * format.samplesPerSec;
    format.extraSize = 18;
    reader->m_totalFrames = static_cast<uint64_t>(frames);
    const double seconds = ov_time_total(file, -1);
    // ov_time_total reports errors as negative values, which become a duration of 0.
    reader->m_duration = seconds > 0 ? float(seconds) : 0.0f;
    return reader;
}

uint32_t cOggFormatReader::GetDataSize() {
    // The size after decoding, computed in 64 bits and capped: a stereo stream of more than
    // 1073741823 frames reports UINT32_MAX.
    return static_cast<uint32_t>(std::min<uint64_t>(m_totalFrames * m_format.blockAlign, UINT32_MAX));
}

void cOggFormatReader::SeekSource(uint32_t byteOffset) {
    m_window->SeekStream(m_window->GetOffset() + byteOffset);
}

cOggReadCursor* cOggFormatReader::GetCursor(sSoundReadState& state) {
    // The cast turns down an empty slot or another format's cursor, and the id turns down one made
    // by a different Ogg reader, whose decoder runs over other data.
    auto* cursor = dynamic_cast<cOggReadCursor*>(state.cursor.get());
    if (cursor && cursor->GetReaderId() == m_id)
        return cursor;
    auto made = std::make_shared<cOggReadCursor>(m_window, m_id);
    if (const int result = made->Open(); result != 0) {
        LOG_ERROR("%s: Ogg Vorbis stream could not be reopened (%d)", m_name.c_str(), result);
        // Dropping the old cursor leaves the slot empty, so the next read tries to open again.
        state.cursor.reset();
        return nullptr;
    }
    state.cursor = made;
    return made.get();
}

uint32_t cOggFormatReader::Read(sSoundReadState& state, void* buffer, uint32_t size) {
    const uint32_t frame = m_format.blockAlign;
    if (frame == 0 || buffer == nullptr)
        return 0;
    cOggReadCursor* cursor = GetCursor(state);
    if (!cursor) {
        state.endReached = true;
        return 0;
    }
    // Held over seek and decode together; otherwise another holder of the cursor could move the
    // decoder between the two.
    std::lock_guard<std::mutex> lock(cursor->Lock());
    OggVorbis_File* file = cursor->File();

    // A position at or past the end skips decoding, so the loop below either ends at once or
    // restarts. Otherwise a seek is made only when the decoder is elsewhere, which spares it for
    // reads that follow one another.
    if (state.readPosition >= m_totalFrames)
        state.endReached = true;
    else if (ov_pcm_tell(file) != ogg_int64_t(state.readPosition)) {
        if (const int result = ov_pcm_seek(file, ogg_int64_t(state.readPosition)); result != 0)
            LOG_ERROR("ogg seek error %d; ", result);
    }

    auto* out = static_cast<char*>(buffer);
    // Only whole frames are asked for: 1003 bytes with 4-byte frames become 1000, and a size below
    // one frame reads nothing.
    uint32_t wanted = size - size % frame;
    uint32_t total = 0;
    // Set by a restart, cleared by any progress: a restart that yields
    // nothing means there is nothing to loop, and the read ends.
    bool restarted = false;
    bool moved = false;
    while (wanted > 0) {
        long got = 0;
        if (!state.endReached) {
            int link = 0;
            // Asks for little-endian, 2-byte, signed samples. ov_read may return fewer bytes than
            // wanted, hence the loop, and takes an int length, hence the cap.
            got = ov_read(file, out + total, int(std::min<uint32_t>(wanted, INT_MAX)), 0, 2, 1, &link);
        }
        if (got > 0) {
            total += uint32_t(got);
            wanted -= uint32_t(got);
            restarted = false;
            moved = true;
            continue;
        }
        // End of the data or a decoder error: both end this pass.
        if (!state.loop || restarted) {
            state.endReached = true;
            break;
        }
        // The reset comes before the seek, which takes its target from the state.
        ResetState(state);
        if (const int result = ov_pcm_seek(file, ogg_int64_t(state.readPosition)); result != 0)
            LOG_ERROR("ogg seek error %d; ", result);
        restarted = true;
        moved = true;
    }
    // A read that decoded nothing leaves the state where it was (a position
    // past the end stays there rather than taking the decoder's).
    const ogg_int64_t position = moved ? ov_pcm_tell(file) : -1;
    // A negative answer from ov_pcm_tell is an error, and the state then keeps its old position.
    if (position >= 0)
        state.readPosition = uint64_t(position);
    m_statusFlag = false;
    return total;
}
