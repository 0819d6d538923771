// The stored form of the game part of a player's profile: the bytes that
// follow the engine's profile record (format number, data version, options,
// listener blocks) in the profile file, whose container checks an Adler-32
// sum. The game part itself has no magic, version or checksum.
//
// Encodings (core/BinaryEncoding.h; little-endian while the byte-swap
// flag is clear, which it always is during play):
//   byte      1 byte; a flag is written 1/0 and read true for any non-zero
//   u32, i32  4 bytes            f32   IEEE single, 4 bytes
//   string    u32 byte length, then UTF-8 bytes, no terminator
//   wide      u32 count of UTF-16 units, then the units
//   list      u32 count, then the elements
//   map       u32 count, then {key, value} in ascending byte-wise key order
//
// Fields, in file order:
//    1 inventory           list of {name: string, count: i32}
//    2 location records    map of string to location record (LocationRecord.cpp)
//    3 objectives          list of {state: u32 raw, id: string, text: wide raw}
//    4 help pages shown    map of string to byte
//    5 help enabled        byte
//    6 expert mode         byte
//    7 loop sounds         list of string
//    8 active areas        list of string
//    9 reserved flag       byte
//   10 hint counter        u32
//   11 hidden-object lists list of {objects: map of string to {found: byte,
//                          interactive: byte, position: 3 x f32, location:
//                          string}, list name: string, control: string,
//                          opened: byte}
//   12 chapter finished    byte
//   13 goal sets           list of string
//   14 reserved numbers    list of i32 raw
//   15 reserved names      list of string
//   16 reserved triples    list of {string, string, string}
//   17 diary               list of string
//   18 diary open          byte
//   19 statistics          list of i32 raw (6 when written), f32 main time,
//                          f32 bonus time
//   20 reserved map        map of string to {byte, byte, 8 raw bytes}
//   21 location history    string (current), list of string (oldest first)
//   22 music state         u32 size, then the bytes
//
// "raw" values stay in memory order under the byte-swap flag; every other
// count, length, integer and float is swapped by it. Readers never swap.
//
// Reading trusts nothing: each count is checked against the bytes left
// (times the smallest size of an element) before anything is allocated, the
// game part must end exactly at the end of the stream, and a failure leaves
// a freshly reset profile. Maps are filled by key, so the order of stored
// entries does not matter (a repeated key keeps the later entry). Stored
// inventory entries of count 0 or below are dropped (logged): the list never
// holds them.

#include "game/state/GameProfile.h"

#include "core/BinaryEncoding.h"
#include "core/BinaryReader.h"
#include "core/Log.h"
#include "game/state/GamePartEncoding.h"

#include <memory>

namespace {

// The smallest stored size of one element of each list and map.
constexpr size_t kMinInventoryBytes = 4 + 4;
constexpr size_t kMinRecordBytes = 4 + 4;  // a name and at least a count of the record
constexpr size_t kMinAimBytes = 4 + 4 + 4;
constexpr size_t kMinHelpBytes = 4 + 1;
constexpr size_t kMinIspyBytes = 4 + 4 + 4 + 1;
constexpr size_t kMinTripleBytes = 4 + 4 + 4;
constexpr size_t kMinReservedMapBytes = 4 + 1 + 1 + 8;

bool ReadFlag(cBinaryReader& in, bool& flag, const char* what) {
    return in.ReadBool(flag) || in.Fail(what);
}

}  // namespace

bool cGameProfile::Write(cStream& stream) const {
    bool ok = WriteCount(stream, m_inventory.size());
    for (const sInventoryEntry& item : m_inventory)
        ok = ok && WriteString(stream, item.name) && WriteI32(stream, item.count);

    ok = ok && WriteCount(stream, m_locations.size());
    for (const auto& [name, record] : m_locations)
        ok = ok && WriteString(stream, name) && record.Write(stream);

    ok = ok && WriteCount(stream, m_aims.size());
    for (const sAim& aim : m_aims)
        ok = ok && WriteRawI32(stream, static_cast<int32_t>(aim.state)) && WriteString(stream, aim.id) &&
             WriteWideTextRaw(stream, aim.text);

    ok = ok && WriteCount(stream, m_helpShown.size());
    for (const auto& [id, shown] : m_helpShown)
        ok = ok && WriteString(stream, id) && WriteBool(stream, shown);

    ok = ok && WriteBool(stream, m_helpEnabled) && WriteBool(stream, m_expertMode) &&
         WriteStringTable(stream, m_loopSounds) && WriteStringTable(stream, m_activeAreas) &&
         WriteBytes(stream, &m_reservedFlag, 1) && WriteU32(stream, m_hintCounter);

    ok = ok && WriteCount(stream, m_ispyRecords.size());
    for (const cIspyRecord& record : m_ispyRecords)
        ok = ok && record.Write(stream);

    ok = ok && WriteBool(stream, m_chapterFinished) && WriteStringTable(stream, m_goalSets);

    ok = ok && WriteCount(stream, m_reservedNumbers.size());
    for (int32_t number : m_reservedNumbers)
        ok = ok && WriteRawI32(stream, number);

    ok = ok && WriteStringTable(stream, m_reservedNames);

    ok = ok && WriteCount(stream, m_reservedTriples.size());
    for (const sReservedTriple& triple : m_reservedTriples)
        ok = ok && WriteString(stream, triple.first) && WriteString(stream, triple.second) &&
             WriteString(stream, triple.third);

    ok = ok && WriteStringTable(stream, m_diary) && WriteBool(stream, m_diaryOpen) &&
         m_statistics.Write(stream);

    ok = ok && WriteCount(stream, m_reservedMap.size());
    for (const auto& [key, entry] : m_reservedMap)
        ok = ok && WriteString(stream, key) && WriteBytes(stream, &entry.first, 1) &&
             WriteBytes(stream, &entry.second, 1) && WriteBytes(stream, entry.bytes.data(), 8);

    // The music state is a const member's bytes; the stream API is not const.
    cMemoryStream& music = const_cast<cMemoryStream&>(m_musicState);
    const uint32_t musicSize = music.GetSize();
    ok = ok && m_locationHistory.Save(stream) && WriteU32(stream, musicSize) &&
         WriteBytes(stream, music.GetData(), musicSize);
    return ok;
}

bool cGameProfile::Read(cStream& stream, int32_t /*dataVersion*/) {
    return ReadGamePart(stream) == eGamePartRead::Loaded;
}

bool cGameProfile::ReadData(cStream& stream, int32_t dataVersion) {
    if (stream.Remaining() == 0)
        return true;
    return Read(stream, dataVersion);
}

void cGameProfile::TakeGamePart(cGameProfile&& other) {
    other.cProfile::operator=(*this);
    *this = std::move(other);
}

eGamePartRead cGameProfile::ReadGamePart(cStream& stream) {
    const uint32_t size = stream.Remaining();
    if (size == 0)
        return eGamePartRead::Empty;
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
    uint32_t done = 0;
    while (done < size) {
        const uint32_t got = stream.Read(bytes.get() + done, size - done);
        if (got == 0)
            break;
        done += got;
    }
    return ReadGamePart(bytes.get(), done, "game profile");
}

eGamePartRead cGameProfile::ReadGamePart(const uint8_t* bytes, size_t size, const std::string& name,
                                         std::string* error) {
    if (size == 0)
        return eGamePartRead::Empty;
    cBinaryReader in(bytes, size, name);
    // Read into a fresh profile so that a failure half-way leaves nothing of
    // the damaged data behind.
    cGameProfile loaded;
    if (loaded.ReadFields(in) && (in.Remaining() == 0 || in.Fail("trailing bytes after the game part"))) {
        TakeGamePart(std::move(loaded));
        return eGamePartRead::Loaded;
    }
    LOG_ERROR("damaged save: %s (the game starts afresh)", in.GetError().c_str());
    if (error)
        *error = in.GetError();
    TakeGamePart(cGameProfile());
    return eGamePartRead::Damaged;
}

bool cGameProfile::ReadFields(cBinaryReader& in) {
    uint32_t count = 0;

    m_inventory.clear();
    if (!ReadCount(in, count, kMinInventoryBytes, "inventory"))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        sInventoryEntry item;
        if (!in.ReadString(item.name) || !in.ReadI32(item.count))
            return in.Fail("inventory entry");
        if (item.count > 0)
            m_inventory.push_back(std::move(item));
        else
            LOG_WARNING("%s: inventory entry \"%s\" with count %d dropped", in.GetName().c_str(),
                        item.name.c_str(), item.count);
    }

    if (!ReadKeyedMap(in, m_locations, kMinRecordBytes, "location records", "location name",
                      "location record", [&](LocationFormProfile& record) { return record.Read(in); }))
        return false;

    if (!ReadCount(in, count, kMinAimBytes, "objectives"))
        return false;
    m_aims.assign(count, sAim());
    for (sAim& aim : m_aims)
        if (!in.ReadU32(aim.state) || !in.ReadString(aim.id) || !in.ReadWideString(aim.text))
            return in.Fail("objective");

    m_helpShown.clear();
    if (!ReadCount(in, count, kMinHelpBytes, "help pages"))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        std::string id;
        if (!in.ReadString(id) || !in.ReadBool(m_helpShown[id]))
            return in.Fail("help page");
    }

    if (!ReadFlag(in, m_helpEnabled, "help enabled") || !ReadFlag(in, m_expertMode, "expert mode") ||
        !ReadStringList(in, m_loopSounds, "loop sounds") ||
        !ReadStringList(in, m_activeAreas, "active areas"))
        return false;
    if (!in.ReadU8(m_reservedFlag) || !in.ReadU32(m_hintCounter))
        return in.Fail("hint counter");

    if (!ReadCount(in, count, kMinIspyBytes, "hidden-object lists"))
        return false;
    m_ispyRecords.assign(count, cIspyRecord());
    for (cIspyRecord& record : m_ispyRecords)
        if (!record.Read(in))
            return false;

    if (!ReadFlag(in, m_chapterFinished, "chapter finished") || !ReadStringList(in, m_goalSets, "goal sets"))
        return false;

    if (!ReadCount(in, count, 4, "reserved numbers"))
        return false;
    m_reservedNumbers.assign(count, 0);
    for (int32_t& number : m_reservedNumbers)
        if (!in.ReadI32(number))
            return in.Fail("reserved numbers");

    if (!ReadStringList(in, m_reservedNames, "reserved names"))
        return false;

    if (!ReadCount(in, count, kMinTripleBytes, "reserved triples"))
        return false;
    m_reservedTriples.assign(count, sReservedTriple());
    for (sReservedTriple& triple : m_reservedTriples)
        if (!in.ReadString(triple.first) || !in.ReadString(triple.second) || !in.ReadString(triple.third))
            return in.Fail("reserved triple");

    if (!ReadStringList(in, m_diary, "diary") || !ReadFlag(in, m_diaryOpen, "diary open") ||
        !m_statistics.Read(in))
        return false;

    if (!ReadKeyedMap(in, m_reservedMap, kMinReservedMapBytes, "reserved map", [&](sReservedMapEntry& entry) {
            return in.ReadU8(entry.first) && in.ReadU8(entry.second) && in.ReadBytes(entry.bytes.data(), 8);
        }))
        return false;

    if (!m_locationHistory.Load(in))
        return false;

    std::span<const uint8_t> music;
    if (!ReadCount(in, count, 1, "music state") || !in.ReadView(music, count))
        return in.Fail("music state");
    m_musicState = cMemoryStream();
    if (count > 0 && m_musicState.Write(music.data(), count) != count)
        return in.Fail("music state");
    m_musicState.Seek(0, eSeekOrigin::Start);
    return true;
}
