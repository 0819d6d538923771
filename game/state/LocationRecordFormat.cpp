// The stored form of a location record, inside the game part of a saved
// profile. Little-endian as written during play (the byte-swap flag of the
// pack command turns counts, lengths, floats, the time, the compaction mark
// and the map flags big-endian; command codes and spirit counts stay in
// memory order). Fields in file order:
//
//    1 command log        u32 N, N x {object: string, arguments: string list
//                          (at most 2), code: i32 0..7, time: float}
//    2 object aliases     map string -> string
//    3 variables          map string -> string
//    4 emitter states     u32 N, N x {path: string, state: blob}
//    5 open sub-location  string
//    6 parent location    string
//    7 time in location   float
//    8 compacted size     u32
//    9 script threads     blob (u32 size, bytes)
//   10 script state       blob
//   11 spirits enabled    byte
//   12 spirits            u32 N, N x {name: string, count: i32 >= 0}
//   13 animation states   node: map string -> float (keyframe times), map
//                          string -> float (visual times), map string -> node
//   14 map flags          u32
//   15 pending events     string set (u32 N, strings ascending)
//   16 music source       string
//   17 reserved entries   u32 N, N x {string, float, byte, float}
//
// Maps are u32 N then N pairs in ascending byte order of the keys; a reader
// takes them in any order (a repeated key keeps the later value). Times must
// be finite: the replay steps animations by their differences.

#include "core/BinaryEncoding.h"
#include "core/BinaryReader.h"
#include "core/Log.h"
#include "game/state/AnimationStates.h"
#include "game/state/GamePartEncoding.h"
#include "game/state/LocationRecord.h"

#include <cmath>
#include <vector>

namespace {

constexpr size_t kMaxArguments = 2;
// Smallest stored sizes, which bound every count by the bytes left.
constexpr size_t kCommandMinSize = 4 + 4 + 4 + 4;
constexpr size_t kPairMinSize = 4 + 4;
constexpr size_t kNodeMinSize = 4 + 4 + 4;
constexpr size_t kReservedMinSize = 4 + 4 + 1 + 4;

bool WriteBlob(cStream& stream, const cMemoryStream& blob) {
    // GetSize only reports; it is not const because it is a stream virtual.
    const uint32_t size = const_cast<cMemoryStream&>(blob).GetSize();
    return WriteU32(stream, size) && WriteBytes(stream, blob.GetData(), size);
}

bool WriteTextMap(cStream& stream, const std::map<std::string, std::string>& map) {
    bool ok = WriteCount(stream, map.size());
    for (const auto& [key, value] : map)
        ok = ok && WriteString(stream, key) && WriteString(stream, value);
    return ok;
}

bool WriteTimeMap(cStream& stream, const std::map<std::string, float>& map) {
    bool ok = WriteCount(stream, map.size());
    for (const auto& [key, value] : map)
        ok = ok && WriteString(stream, key) && WriteFloat(stream, value);
    return ok;
}

bool WriteNode(cStream& stream, const cAnimationStateNode& node) {
    bool ok = WriteTimeMap(stream, node.m_keyframeTimes) && WriteTimeMap(stream, node.m_visualTimes) &&
              WriteCount(stream, node.m_children.size());
    for (const auto& [name, child] : node.m_children)
        ok = ok && WriteString(stream, name) && WriteNode(stream, child);
    return ok;
}

bool ReadTime(cBinaryReader& in, float& value, const char* what) {
    if (!in.ReadFloat(value) || !std::isfinite(value))
        return in.Fail(what);
    return true;
}

bool ReadBlob(cBinaryReader& in, cMemoryStream& blob, const char* what) {
    uint32_t size = 0;
    std::span<const uint8_t> bytes;
    if (!in.ReadU32(size) || !in.ReadView(bytes, size))
        return in.Fail(what);
    blob = cMemoryStream();
    if (size > 0) {
        blob.Resize(size);
        if (blob.Write(bytes.data(), size) != size)
            return in.Fail(what);
        blob.Seek(0, eSeekOrigin::Start);
    }
    return true;
}

bool ReadTextMap(cBinaryReader& in, std::map<std::string, std::string>& map, const char* what) {
    return ReadKeyedMap(in, map, kPairMinSize, what,
                        [&](std::string& value) { return in.ReadString(value); });
}

bool ReadTimeMap(cBinaryReader& in, std::map<std::string, float>& map, const char* what) {
    return ReadKeyedMap(in, map, kPairMinSize, what, [&](float& value) { return ReadTime(in, value, what); });
}

// The depth cap matches what RecordAnimationState writes, so every saved
// tree reads back and a crafted one cannot exhaust the stack.
bool ReadNode(cBinaryReader& in, cAnimationStateNode& node, int depth) {
    if (depth >= kMaxAnimationStateDepth)
        return in.Fail("animation state depth");
    if (!ReadTimeMap(in, node.m_keyframeTimes, "animation keyframe times") ||
        !ReadTimeMap(in, node.m_visualTimes, "animation visual times"))
        return false;
    node.m_children.clear();
    uint32_t count = 0;
    if (!ReadCount(in, count, 4 + kNodeMinSize, "animation state children"))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        std::string name;
        if (!in.ReadString(name))
            return in.Fail("animation state child name");
        if (!ReadNode(in, node.m_children[name], depth + 1))
            return false;
    }
    return true;
}

// A u32 count of entries of at least minEntrySize bytes, then the entries;
// readEntry reads one in place and returns false on bad data, which fails
// the reader with entryWhat unless a more precise error came first.
template <class tEntry, class tReadEntry>
bool ReadList(cBinaryReader& in, std::vector<tEntry>& list, size_t minEntrySize, const char* countWhat,
              const char* entryWhat, tReadEntry&& readEntry) {
    list.clear();
    uint32_t count = 0;
    if (!ReadCount(in, count, minEntrySize, countWhat))
        return false;
    list.resize(count);
    for (tEntry& entry : list)
        if (!readEntry(entry))
            return in.Fail(entryWhat);
    return true;
}

bool ReadCommand(cBinaryReader& in, cRecordCommand& command) {
    int32_t code = 0;
    if (!in.ReadString(command.m_object) || !ReadStringList(in, command.m_arguments, "command arguments"))
        return in.Fail("command");
    if (command.m_arguments.size() > kMaxArguments)
        return in.Fail("command argument count");
    if (!in.ReadI32(code) || code < 0 || code >= kRecordCodeCount)
        return in.Fail("command code");
    command.m_code = static_cast<eRecordCode>(code);
    return ReadTime(in, command.m_time, "command time");
}

bool ReadCommands(cBinaryReader& in, std::vector<cRecordCommand>& commands) {
    return ReadList(in, commands, kCommandMinSize, "command count", "command",
                    [&](cRecordCommand& command) { return ReadCommand(in, command); });
}

bool ReadEmitters(cBinaryReader& in, std::vector<sEmitterState>& emitters) {
    return ReadList(
        in, emitters, kPairMinSize, "emitter count", "emitter state", [&](sEmitterState& emitter) {
            return in.ReadString(emitter.m_path) && ReadBlob(in, emitter.m_state, "emitter state");
        });
}

bool ReadSpirits(cBinaryReader& in, std::vector<sSpiritCount>& spirits) {
    return ReadList(in, spirits, kPairMinSize, "spirit count", "spirit counter", [&](sSpiritCount& spirit) {
        return in.ReadString(spirit.m_name) && in.ReadI32(spirit.m_count) && spirit.m_count >= 0;
    });
}

bool ReadReserved(cBinaryReader& in, std::vector<sReservedEntry>& entries) {
    return ReadList(in, entries, kReservedMinSize, "reserved entry count", "reserved entry",
                    [&](sReservedEntry& entry) {
                        return in.ReadString(entry.m_name) && in.ReadFloat(entry.m_first) &&
                               in.ReadU8(entry.m_flag) && in.ReadFloat(entry.m_second);
                    });
}

bool ReadFields(cBinaryReader& in, LocationFormProfile& record) {
    return ReadCommands(in, record.m_commands) && ReadTextMap(in, record.m_objectAliases, "object aliases") &&
           ReadTextMap(in, record.m_variables, "variables") && ReadEmitters(in, record.m_emitterStates) &&
           (in.ReadString(record.m_openSubLocation) || in.Fail("open sub-location")) &&
           (in.ReadString(record.m_parentLocation) || in.Fail("parent location")) &&
           ReadTime(in, record.m_time, "time in location") &&
           (in.ReadU32(record.m_compactedSize) || in.Fail("compacted size")) &&
           ReadBlob(in, record.m_threads, "script threads") &&
           ReadBlob(in, record.m_scriptState, "script state") &&
           (in.ReadBool(record.m_spiritsEnabled) || in.Fail("spirits enabled")) &&
           ReadSpirits(in, record.m_spirits) && ReadNode(in, record.m_animationStates, 0) &&
           (in.ReadU32(record.m_mapFlags) || in.Fail("map flags")) &&
           ReadStringSet(in, record.m_pendingEvents) &&
           (in.ReadString(record.m_musicSource) || in.Fail("music source")) &&
           ReadReserved(in, record.m_reservedEntries);
}

}  // namespace

bool LocationFormProfile::Write(cStream& stream) const {
    bool ok = WriteCount(stream, m_commands.size());
    for (const cRecordCommand& command : m_commands)
        ok = ok && WriteString(stream, command.m_object) && WriteStringTable(stream, command.m_arguments) &&
             WriteRawI32(stream, static_cast<int32_t>(command.m_code)) && WriteFloat(stream, command.m_time);
    ok = ok && WriteTextMap(stream, m_objectAliases) && WriteTextMap(stream, m_variables) &&
         WriteCount(stream, m_emitterStates.size());
    for (const sEmitterState& emitter : m_emitterStates)
        ok = ok && WriteString(stream, emitter.m_path) && WriteBlob(stream, emitter.m_state);
    ok = ok && WriteString(stream, m_openSubLocation) && WriteString(stream, m_parentLocation) &&
         WriteFloat(stream, m_time) && WriteU32(stream, m_compactedSize) && WriteBlob(stream, m_threads) &&
         WriteBlob(stream, m_scriptState) && WriteBool(stream, m_spiritsEnabled) &&
         WriteCount(stream, m_spirits.size());
    for (const sSpiritCount& spirit : m_spirits)
        ok = ok && WriteString(stream, spirit.m_name) && WriteRawI32(stream, spirit.m_count);
    ok = ok && WriteNode(stream, m_animationStates) && WriteU32(stream, m_mapFlags) &&
         WriteStringSet(stream, m_pendingEvents) && WriteString(stream, m_musicSource) &&
         WriteCount(stream, m_reservedEntries.size());
    for (const sReservedEntry& entry : m_reservedEntries)
        ok = ok && WriteString(stream, entry.m_name) && WriteFloat(stream, entry.m_first) &&
             WriteBytes(stream, &entry.m_flag, 1) && WriteFloat(stream, entry.m_second);
    return ok;
}

bool LocationFormProfile::Read(cBinaryReader& in) {
    cGameObject* root = m_root;
    LocationFormProfile loaded;
    if (in.IsFailed() || !ReadFields(in, loaded)) {
        if (!in.IsFailed())
            in.Fail("location record");
        LOG_ERROR("damaged save: location record refused (%s)", in.GetError().c_str());
        Reset();
        m_root = root;
        return false;
    }
    *this = std::move(loaded);
    m_root = root;
    return true;
}

bool WriteStringSet(cStream& stream, const std::set<std::string>& set) {
    bool ok = WriteCount(stream, set.size());
    for (const std::string& text : set)
        ok = ok && WriteString(stream, text);
    return ok;
}

bool ReadStringSet(cBinaryReader& in, std::set<std::string>& set) {
    set.clear();
    uint32_t count = 0;
    if (!ReadCount(in, count, 4, "string set"))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        std::string text;
        if (!in.ReadString(text)) {
            set.clear();
            return in.Fail("string set");
        }
        set.insert(std::move(text));
    }
    return true;
}
