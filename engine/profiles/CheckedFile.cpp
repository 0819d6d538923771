/*
 * Stores a payload behind its length and checksum, and swaps files on disk through a temporary
 * file. ReplaceFileChecked joins the two: it hands ReplaceFile a callback that writes the
 * container through WriteChecked. ReplaceFile decides success from the callback's answer, the sync
 * and the rename, in that order, and touches the target only in the rename. The step hook is the
 * one piece of shared state and is read at every step.
 */
#include "engine/profiles/CheckedFile.h"

#include "core/BinaryEncoding.h"
#include "core/File.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/MemoryStream.h"

#include <algorithm>
#include <atomic>

namespace {

// Two 32-bit words, the length and the checksum.
constexpr uint32_t kHeaderSize = 8;
constexpr uint32_t kCopyChunk = 65536;

// Atomic because it may be set while another thread is writing; relaxed order is enough, as no
// other data is published with the pointer.
std::atomic<tReplaceStepHook> g_stepHook{nullptr};

void Step(eReplaceStep step) {
    if (tReplaceStepHook hook = g_stepHook.load(std::memory_order_relaxed))
        hook(step);
}

// The temporary file as the writer sees it: writes go down in bounded
// chunks, each one a step of the sequence.
class cChunkedFileWriter : public cStream {
public:
    explicit cChunkedFileWriter(cFileStream& file) : m_file(file) {}

    uint32_t GetSize() override { return m_file.GetSize(); }
    void SetSize(uint32_t size) override { m_file.SetSize(size); }
    uint32_t Read(void* buffer, uint32_t count) override { return m_file.Read(buffer, count); }
    uint32_t Seek(int32_t offset, eSeekOrigin origin) override { return m_file.Seek(offset, origin); }
    // 150000 bytes go down as 65536, 65536 and 18928, three steps. A short write ends the loop
    // without a step, and the smaller count returned tells the caller.
    uint32_t Write(const void* buffer, uint32_t count) override {
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        uint32_t done = 0;
        while (done < count) {
            const uint32_t want = std::min(count - done, kReplaceWriteChunk);
            const uint32_t wrote = m_file.Write(bytes + done, want);
            done += wrote;
            if (wrote != want)
                break;
            Step(eReplaceStep::WroteChunk);
        }
        return done;
    }

private:
    cFileStream& m_file;
};

}  // namespace

void SetReplaceStepHook(tReplaceStepHook hook) {
    g_stepHook.store(hook, std::memory_order_relaxed);
}

void WriteChecked(cMemoryStream& payload, cStream& out) {
    const uint32_t size = payload.GetSize();
    WriteU32(out, size);
    WriteU32(out, Adler32(payload.GetData(), size));
    if (size > 0)
        out.Write(payload.GetData(), size);
}

bool ReadChecked(cStream& in, cMemoryStream& out) {
    uint32_t length = 0;
    uint32_t checksum = 0;
    if (!ReadU32(in, length) || !ReadU32(in, checksum))
        return false;
    // Cleared only once the header was read, so a failure before this leaves out unchanged; a
    // later failure can leave partial data in it, to be used only when the result is true.
    out.SetSize(0);
    // The stored length is not trusted: copy at most what the file holds.
    uint8_t chunk[kCopyChunk];
    uint32_t copied = 0;
    while (copied < length) {
        const uint32_t want = std::min(length - copied, kCopyChunk);
        // out grows by what was really read, so a damaged length of several gigabytes does not
        // cause an allocation of that size.
        const uint32_t got = in.Read(chunk, want);
        if (got == 0)
            break;
        out.Write(chunk, got);
        copied += got;
        if (got < want)
            break;
    }
    if (copied != length || Adler32(out.GetData(), copied) != checksum)
        return false;
    out.Seek(0, eSeekOrigin::Start);
    return true;
}

bool ReplaceFile(const std::string& path, const std::function<bool(cStream&)>& write) {
    const std::string folder = FolderOf(path);
    // The temporary file sits in the target's own folder so that the rename stays within one
    // volume.
    const std::string temporary = JoinPath(folder, kTempFileName);
    bool written = false;
    {
        // The inner scope ends the stream's life before the rename, so the file is not moved while
        // this stream still holds it.
        cFileStream file(temporary, FILE_CREATE_ALWAYS, FILE_ACCESS_READ | FILE_ACCESS_WRITE, 0);
        if (file.IsOpen()) {
            Step(eReplaceStep::Opened);
            cChunkedFileWriter writer(file);
            written = write(writer) && file.Sync();
            if (written)
                Step(eReplaceStep::Synced);
        }
    }
    // The target is only ever replaced by a complete, synced file; the
    // rename is atomic, and the folder sync makes it last.
    if (written && MoveFileUtf8(temporary, path)) {
        Step(eReplaceStep::Renamed);
        // Only a warning, since the target already has its new content at this point.
        if (!SyncFolder(folder))
            LOG_WARNING("could not sync the folder of %s", path.c_str());
        Step(eReplaceStep::FolderSynced);
        return true;
    }
    LOG_ERROR("could not write %s; the file there stays as it was", path.c_str());
    DeleteFileUtf8(temporary);
    return false;
}

bool ReplaceFileChecked(const std::string& path, cMemoryStream& payload) {
    // WriteChecked returns nothing, so a short write is found by the growth in size: a 100-byte
    // payload must add 108 bytes.
    return ReplaceFile(path, [&payload](cStream& out) {
        const uint32_t before = out.GetSize();
        WriteChecked(payload, out);
        return out.GetSize() == before + kHeaderSize + payload.GetSize();
    });
}
