/*
 * Reads and writes the tables of a resource pack and reads the bytes of single entries from it.
 * ReadPackHeader walks the stream strictly forward from the magic to the end of the entry table,
 * then decodes the header block and checks the entries against its tables. Each length is checked
 * before the buffer for it is sized, so the order of the steps matters. ReadPackEntries and
 * WritePackEntries handle the same entry table, and cPackSubStream serves entry data under a lock
 * shared with the pack's other users.
 */
#include "engine/resources/PackFormat.h"

#include "core/BinaryEncoding.h"
#include "core/BinaryReader.h"
#include "core/MemoryStream.h"
#include "engine/resources/Archiver.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// The lock spans the whole base call, so no other entry's read can move the shared pack position
// halfway. It is recursive, so a thread that already holds it may read.
uint32_t cPackSubStream::Read(void* buffer, uint32_t count) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return cSubStream::Read(buffer, count);
}

bool cPackSubStream::ReadEntry(cMemoryStream& out) {
    const uint32_t size = GetSize();
    out.SetSize(0);
    out.SetSize(size);
    // The size is read back because the loop below writes straight into the buffer; one that did
    // not reach the full size must not be filled.
    if (out.GetSize() != size)
        return false;
    out.Seek(0, eSeekOrigin::Start);
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    cStream& pack = GetBase();
    // Seek takes a signed 32-bit offset: entries beyond 2 GiB take two steps.
    constexpr uint32_t kStep = 0x7FFFFFFF;
    // An offset of 0x90000000 is reached by a seek to 0x7FFFFFFF and a second one of 0x10000001.
    // The position reached must equal the offset, otherwise the loop reads nothing and an entry
    // with data fails.
    const uint32_t offset = GetBaseOffset();
    uint32_t reached = pack.Seek(static_cast<int32_t>(std::min(offset, kStep)), eSeekOrigin::Start);
    if (offset > kStep && reached == kStep)
        reached = pack.Seek(static_cast<int32_t>(offset - kStep), eSeekOrigin::Current);
    uint32_t done = 0;
    while (reached == offset && done < size) {
        const uint32_t got = pack.Read(out.GetData() + done, size - done);
        if (got == 0)
            break;
        done += got;
    }
    // An entry of size 0 ends here without a read and counts as success.
    if (done == size)
        return true;
    out.SetSize(0);
    return false;
}

bool WritePackEntries(cStream& stream, const std::vector<sPackEntry>& entries) {
    // Keeps the table's byte size within 32 bits: the limit is 214748364 entries, which take
    // 4294967280 bytes plus 4 for the count.
    if (entries.size() > 0xFFFFFFFFu / kPackEntrySize)
        return false;
    // The table is built in memory and goes out in one write, so a single comparison detects a
    // short write.
    cMemoryStream table;
    WriteU32(table, static_cast<uint32_t>(entries.size()));
    for (const sPackEntry& e : entries) {
        WriteU32(table, e.offset);
        WriteU32(table, e.size);
        WriteU32(table, e.typeIndex);
        WriteU32(table, e.nameIndex);
        WriteU32(table, e.archiverIndex);
    }
    return stream.Write(table.GetData(), table.GetSize()) == table.GetSize();
}

namespace {

// A stream may give fewer bytes than asked, so reading goes on until count is reached; a read of 0
// bytes ends it as a failure.
bool ReadExactly(cStream& stream, void* out, uint32_t count) {
    auto* bytes = static_cast<uint8_t*>(out);
    uint32_t done = 0;
    while (done < count) {
        const uint32_t got = stream.Read(bytes + done, count - done);
        if (got == 0)
            return false;
        done += got;
    }
    return true;
}

// A table of at most limit strings. Each one takes at least its length word,
// and the limit keeps a lying count from allocating more than the pack's own
// size warrants.
bool ReadTable(cBinaryReader& in, std::vector<std::string>& table, size_t limit) {
    // With 100 bytes left, a count above 25 is refused before the table is resized. After a
    // failure the table may be partly filled.
    uint32_t count = 0;
    if (!in.ReadU32(count) || count > in.Remaining() / 4 || count > limit)
        return false;
    table.resize(count);
    for (std::string& text : table)
        if (!in.ReadString(text))
            return false;
    return true;
}

// Position is an offset in the file, except for the three string tables, where it counts within
// the decoded header block. Longer texts are cut to the buffer.
bool Refuse(std::string& error, const char* what, uint64_t position) {
    char text[160];
    std::snprintf(text, sizeof text, "bad %s at 0x%llx", what, static_cast<unsigned long long>(position));
    error = text;
    return false;
}

}  // namespace

bool ReadPackEntries(cStream& stream, std::vector<sPackEntry>& entries) {
    entries.clear();
    uint8_t word[4];
    if (!ReadExactly(stream, word, 4))
        return false;
    cBinaryReader countReader(word, 4, "pack");
    uint32_t count = 0;
    countReader.ReadU32(count);
    // Dividing avoids a product that could wrap around: with 100 bytes left, at most 5 entries are
    // accepted.
    if (count > stream.Remaining() / kPackEntrySize)
        return false;
    const uint32_t bytes = count * kPackEntrySize;
    cMemoryStream block;
    block.SetSize(bytes);
    if (block.GetSize() != bytes || !ReadExactly(stream, block.GetData(), bytes))
        return false;
    cBinaryReader in(block.GetData(), bytes, "pack");
    // Resized only after the block has arrived whole, so a failure leaves entries empty. The reads
    // below need no check, since the block holds exactly 20 bytes for each entry.
    entries.resize(count);
    for (sPackEntry& e : entries) {
        in.ReadU32(e.offset);
        in.ReadU32(e.size);
        in.ReadU32(e.typeIndex);
        in.ReadU32(e.nameIndex);
        in.ReadU32(e.archiverIndex);
    }
    return true;
}

bool ReadPackHeader(cStream& stream, sPackHeader& header, std::string& error, bool& badMagic) {
    // Clears what an earlier call left. A failure further down can leave header partly filled, so
    // it is to be used only after true.
    header = sPackHeader();
    badMagic = false;
    const uint64_t fileSize = stream.GetSize();
    stream.Seek(0, eSeekOrigin::Start);

    uint8_t start[8];
    if (fileSize < 4 || !ReadExactly(stream, start, 4) || std::memcmp(start, kPackMagic, 4) != 0) {
        badMagic = true;
        return Refuse(error, "magic", 0);
    }
    uint32_t nameLength = 0;
    if (!ReadExactly(stream, start + 4, 4))
        return Refuse(error, "header archiver name length", 4);
    cBinaryReader(start + 4, 4, "pack").ReadU32(nameLength);
    // The 12 bytes are the magic and the two length words. This check also keeps the name and the
    // block size within the fixed array below.
    if (nameLength > kMaxArchiverNameLength || 12 + uint64_t(nameLength) > fileSize)
        return Refuse(error, "header archiver name length", 4);

    uint8_t nameAndSize[kMaxArchiverNameLength + 4];
    if (!ReadExactly(stream, nameAndSize, nameLength + 4))
        return Refuse(error, "header archiver name", 8);
    cBinaryReader nameReader(nameAndSize, nameLength + 4, "pack");
    header.archiverName.assign(reinterpret_cast<const char*>(nameAndSize), nameLength);
    nameReader.Skip(nameLength);
    uint32_t blockSize = 0;
    nameReader.ReadU32(blockSize);
    const uint64_t blockStart = 12 + uint64_t(nameLength);
    // The subtraction cannot go below zero, because the check of the name length has shown that
    // blockStart lies within the file.
    if (blockSize > fileSize - blockStart)
        return Refuse(error, "header block size", 8 + nameLength);

    cMemoryStream packed;
    packed.SetSize(blockSize);
    if (packed.GetSize() != blockSize || !ReadExactly(stream, packed.GetData(), blockSize))
        return Refuse(error, "header block", blockStart);

    // The entry table comes first: its count bounds the name tables.
    const uint64_t tableStart = blockStart + blockSize;
    if (!ReadPackEntries(stream, header.entries))
        return Refuse(error, "entry table", tableStart);

    cArchiverRegistry* archivers = GetArchiverRegistry();
    cMemoryStream block;
    if (header.archiverName.empty()) {
        block.Assign(packed);
    } else {
        cArchiver* archiver = archivers->Find(header.archiverName);
        if (!archiver)
            return Refuse(error, "header archiver name", 8);
        uint64_t announced = 0;
        // When the archiver cannot tell a decoded size, this limit is skipped and decoding goes
        // ahead.
        if (archiver->PeekDecodedSize(packed.GetData(), packed.GetSize(), announced) &&
            announced > kMaxHeaderBlockSize)
            return Refuse(error, "header block decoded size", blockStart);
        std::string decodeError;
        if (!archiver->DecompressBytes(packed.GetData(), packed.GetSize(), block, &decodeError)) {
            Refuse(error, "header block", blockStart);
            error += " (" + decodeError + ")";
            return false;
        }
    }
    packed.Resize(0);

    // Every type and name is written once, for an entry that uses it.
    const size_t entryCount = header.entries.size();
    cBinaryReader tables(block.GetData(), block.GetSize(), "pack");
    if (!ReadTable(tables, header.tables.archivers, kMaxArchivers))
        return Refuse(error, "archiver table in the header block", tables.Position());
    // With 3 entries, a table of 4 types is refused; a pack without entries must have empty type
    // and name tables.
    if (!ReadTable(tables, header.tables.types, entryCount))
        return Refuse(error, "type table in the header block", tables.Position());
    if (!ReadTable(tables, header.tables.names, entryCount))
        return Refuse(error, "name table in the header block", tables.Position());
    // The empty name stands for stored data and needs no archiver. An unknown one refuses the pack
    // now instead of failing when an entry is loaded.
    for (const std::string& name : header.tables.archivers)
        if (!name.empty() && !archivers->Find(name))
            return Refuse(error, ("archiver \"" + name.substr(0, 32) + "\" in the header block").c_str(), 0);

    // With the name "Zlib", a block of 100 bytes and 3 entries, the table starts at 16 + 100 = 116
    // and the data at 116 + 4 + 60 = 180.
    const uint64_t dataStart = tableStart + 4 + uint64_t(header.entries.size()) * kPackEntrySize;
    header.dataStart = static_cast<uint32_t>(dataStart);
    for (size_t i = 0; i < header.entries.size(); ++i) {
        const sPackEntry& e = header.entries[i];
        const uint64_t where = tableStart + 4 + i * kPackEntrySize;
        // The sum is taken in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32
        // bits and pass.
        if (e.offset < dataStart || uint64_t(e.offset) + e.size > fileSize)
            return Refuse(error, "entry data range", where);
        // The reported position is that of the bad word itself: in the pack above, the third entry
        // starts at 160 and its type index lies at 168.
        if (e.typeIndex >= header.tables.types.size())
            return Refuse(error, "entry type index", where + 8);
        if (e.nameIndex >= header.tables.names.size())
            return Refuse(error, "entry name index", where + 12);
        if (e.archiverIndex >= header.tables.archivers.size())
            return Refuse(error, "entry archiver index", where + 16);
    }
    return true;
}
