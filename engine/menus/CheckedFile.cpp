/*
 * Frames a payload with an eight-byte header, its length and then its Adler-32, and reads such a
 * frame back only if both agree. Files are replaced by writing a temporary in the same folder,
 * syncing it and renaming it over the target, so a failed write leaves the old contents.
 * ReplaceFileChecked joins the two halves.
 */
#include "engine/menus/CheckedFile.h"

#include "engine/core/BinaryEncoding.h"
#include "engine/core/File.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/MemoryStream.h"

#include <algorithm>

namespace {

constexpr uint32_t kHeaderSize = 8;
constexpr uint32_t kCopyChunk = 65536;

}  // namespace

void WriteChecked(cMemoryStream& payload, cStream& out) {
    const uint32_t size = payload.GetSize();
    WriteU32(out, size);
    WriteU32(out, Adler32(payload.GetData(), size));
    if (size > 0)
        out.Write(payload.GetData(), size);
}

// On false, out may already hold part of the payload, so callers must not use it.
bool ReadChecked(cStream& in, cMemoryStream& out) {
    uint32_t length = 0;
    uint32_t checksum = 0;
    if (!ReadU32(in, length) || !ReadU32(in, checksum))
        return false;
    out.SetSize(0);
    // The stored length is not trusted: copy at most what the file holds.
    uint8_t chunk[kCopyChunk];
    uint32_t copied = 0;
    // A length of 70000 takes two rounds, 65536 and then 4464 bytes; a short read ends the loop
    // and fails the length check below.
    while (copied < length) {
        const uint32_t want = std::min(length - copied, kCopyChunk);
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
    const std::string temporary = JoinPath(folder, kTempFileName);
    bool written = false;
    {
        // The inner block ends the stream's life before the rename or the delete touches the file.
        cFileStream file(temporary, FILE_CREATE_ALWAYS, FILE_ACCESS_READ | FILE_ACCESS_WRITE, 0);
        if (file.IsOpen())
            written = write(file) && file.Sync();
    }
    // The target is only ever replaced by a complete, synced file; the
    // rename is atomic, and the folder sync makes it last.
    if (written && MoveFileUtf8(temporary, path)) {
        if (!SyncFolder(folder))
            LOG_WARNING("could not sync the folder of %s", path.c_str());
        return true;
    }
    LOG_ERROR("could not write %s; the file there stays as it was", path.c_str());
    DeleteFileUtf8(temporary);
    return false;
}

bool ReplaceFileChecked(const std::string& path, cMemoryStream& payload) {
    return ReplaceFile(path, [&payload](cStream& out) {
        const uint32_t before = out.GetSize();
        WriteChecked(payload, out);
        // WriteChecked returns nothing, so the growth shows a lost write: 100 payload bytes must
        // add exactly 108.
        return out.GetSize() == before + kHeaderSize + payload.GetSize();
    });
}
