#pragma once
// The small encodings the game part of a saved profile shares beyond those of
// core/BinaryEncoding.h: raw 32-bit integers that stay in memory order
// under the byte-swap flag, and the checked reads of counted lists.
//
// A saved profile is outside input (the player's folder, shared saves), so
// every count is checked against the bytes left before anything is
// allocated: a list of N elements of at least S bytes each needs N * S bytes.
// A failed read puts the reader in its failed state with the element named.

#include "core/BinaryReader.h"
#include "core/Stream.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A signed value as it lies in memory, never swapped (the objective state,
// the statistics counters and the reserved numbers are stored this way).
bool WriteRawI32(cStream& stream, int32_t value);
// A signed value swapped under the byte-swap flag, like every count.
bool WriteI32(cStream& stream, int32_t value);
bool WriteBytes(cStream& stream, const void* bytes, uint32_t count);
// UTF-16 units as they lie in memory after a count swapped under the flag.
bool WriteWideTextRaw(cStream& stream, const std::u16string& text);
// A list size as a u32 swapped under the flag; false for one beyond 32 bits.
bool WriteCount(cStream& stream, size_t count);

// A u32 count of elements of at least minElementSize bytes each; fails (with
// what named) when the bytes left cannot hold that many.
bool ReadCount(cBinaryReader& in, uint32_t& count, size_t minElementSize, const char* what);
// A string table bounded as above; the list is emptied first.
bool ReadStringList(cBinaryReader& in, std::vector<std::string>& list, const char* what);
// A count bounded as above (countWhat named when it fails), then as many
// string keys (keyWhat) each with its value, read by readValue(value)
// (valueWhat); the map is emptied first. A repeated key fills the same
// entry: the later one wins.
template <typename Value, typename ReadValue>
bool ReadKeyedMap(cBinaryReader& in, std::map<std::string, Value>& map, size_t minPairSize,
                  const char* countWhat, const char* keyWhat, const char* valueWhat, ReadValue readValue) {
    map.clear();
    uint32_t count = 0;
    if (!ReadCount(in, count, minPairSize, countWhat))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        std::string key;
        if (!in.ReadString(key))
            return in.Fail(keyWhat);
        if (!readValue(map[key]))
            return in.Fail(valueWhat);
    }
    return true;
}
// The same with one name for every failure.
template <typename Value, typename ReadValue>
bool ReadKeyedMap(cBinaryReader& in, std::map<std::string, Value>& map, size_t minPairSize, const char* what,
                  ReadValue readValue) {
    return ReadKeyedMap(in, map, minPairSize, what, what, what, readValue);
}
