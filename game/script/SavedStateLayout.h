#pragma once
// Finds the parts of a saved script-state blob by their shape alone.
//
// The blob stores no length per state: an entry is the state's name (u32
// length, bytes) and then its root's record, whose first field is the root's
// keyword "state_declaration", followed by the records of the whole tree with
// no counts. A state whose commands changed since the save (a later build's
// script) cannot be read by its tree, so where its entry ends is found by
// looking for what follows it: the next entry (a name, then the root's
// keyword) or, after the last one, the current state's name, which ends the
// blob. Names are short printable text, so a length field is never mistaken
// for part of one.
//
// A view over bytes that outlive it; it reads nothing past size.

#include <cstdint>
#include <string>
#include <string_view>

class cSavedStateLayout {
public:
    static constexpr uint32_t kNotFound = UINT32_MAX;

    cSavedStateLayout(const uint8_t* data, uint32_t size) : m_data(data), m_size(size) {}

    // An entry starts at offset: a name, then the root's keyword.
    bool StartsEntry(uint32_t offset) const;
    // The closing current-state name starts at offset and ends the blob.
    bool StartsClosingName(uint32_t offset) const;
    // The first entry starting at or after from whose name sorts after
    // previous (entries are stored in byte order of their names).
    uint32_t FindEntry(uint32_t from, const std::string& previous) const;
    // Where the closing current-state name starts, at or after from.
    uint32_t FindClosingName(uint32_t from) const;

    // The bytes of a root's keyword field (its length and its text), which
    // every entry's record opens with.
    static uint32_t RootKeywordSize();

private:
    // The stored text (u32 length, bytes) at offset and where it ends.
    bool TextAt(uint32_t offset, std::string_view& text, uint32_t& end) const;

    const uint8_t* m_data;
    uint32_t m_size;
};
