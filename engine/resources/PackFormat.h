#pragma once
// The resource pack ("RDFZ") layout. Every u32 is little-endian (big-endian
// when written under the byte-swap flag, the magic excepted; the reader
// never swaps):
//
//   0        4    magic "RDFZ"
//   4        4    L: length of the header archiver name
//   8        L    header archiver name ("Zlib", or empty when stored)
//   8+L      4    N: size of the packed header block
//   12+L     N    packed header block: three string tables (u32 count, then
//                 u32 length + bytes each): archiver names (the empty name
//                 first), type names, resource names
//   12+L+N   4    M: entry count
//   16+L+N   20M  entries: offset, size, type index, name index, archiver index
//   then          entry data, offsets absolute from the start of the file
//
// Packs come from outside: the reader checks every count, length, offset and
// index against the file and the tables, and refuses a damaged pack whole.

#include "core/MemoryStream.h"
#include "core/SubStream.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

constexpr uint8_t kPackMagic[4] = {'R', 'D', 'F', 'Z'};
constexpr uint32_t kPackMagicValue = 0x5A464452;
constexpr uint32_t kPackEntrySize = 20;
// Archiver names are short words; a longer one is a damaged header.
constexpr uint32_t kMaxArchiverNameLength = 64;
// Few archivers exist; a table of more is a damaged header.
constexpr uint32_t kMaxArchivers = 64;
// The header block holds only names (a pack of 100000 resources needs a few
// MiB); a block announcing more is refused before it is decoded.
constexpr uint32_t kMaxHeaderBlockSize = 64u << 20;

struct sPackEntry {
    uint32_t offset = 0;
    uint32_t size = 0;
    uint32_t typeIndex = 0;
    uint32_t nameIndex = 0;
    uint32_t archiverIndex = 0;
};

// The three string tables of the header block.
struct sPackTables {
    std::vector<std::string> archivers;
    std::vector<std::string> types;
    std::vector<std::string> names;
};

// One entry's bytes as a stream of their own. All entries of a pack share
// the pack's one file handle, so every read seeks and reads under the
// resource lock.
class cPackSubStream : public cSubStream {
public:
    cPackSubStream(cStream& pack, uint32_t offset, uint32_t size, std::recursive_mutex& lock)
        : cSubStream(pack, offset, size), m_lock(lock) {}
    uint32_t Read(void* buffer, uint32_t count) override;
    // The whole entry into out (replacing its content), in one read under
    // the lock that leaves this stream's position alone: several threads may
    // read one entry at once. False when the pack gives fewer bytes.
    bool ReadEntry(cMemoryStream& out);

private:
    std::recursive_mutex& m_lock;
};

// u32 count, then every entry as five u32 (swapped under the flag).
bool WritePackEntries(cStream& stream, const std::vector<sPackEntry>& entries);
// u32 count, then the entries, read in one block; false (entries empty) when
// the count does not fit in what is left of the stream. Nothing is logged.
bool ReadPackEntries(cStream& stream, std::vector<sPackEntry>& entries);

// What the reader takes from a pack before any entry data.
struct sPackHeader {
    std::string archiverName;
    sPackTables tables;
    std::vector<sPackEntry> entries;
    uint32_t dataStart = 0;
};

// Reads and checks the header of the pack in stream: magic, header block,
// tables, entry table, and every entry against the stream's size and the
// tables. Reads nothing of the entry data. On failure returns false with the
// reason in error (nothing is logged); badMagic tells a stream that is no
// pack at all.
bool ReadPackHeader(cStream& stream, sPackHeader& header, std::string& error, bool& badMagic);
