#pragma once
// Subtitle files: the "subtilte" resource type (that spelling is the type
// name; extension "srt"). A file is SubRip text whose entries carry keys into
// the localised texts instead of the texts themselves, so one file serves
// every language:
//
//   [EF BB BF]                       optional UTF-8 byte-order mark
//   1                                entry number (not used)
//   01:02:03,500 --> 01:02:05,000    start and end on the movie clock
//   intro/lines/hello                key; further lines join it with "\n"
//                                    an empty line ends the entry
//
// Lines may end in CR LF. A missing time separator gives 0 for that field
// and every later one; an entry without a key line, or an empty line where
// an entry should start, ends the file. Parsing runs under the resource
// manager's lock; the items are read-only afterwards.

#include "engine/resources/Resource.h"

#include <string>
#include <vector>

class cStream;

// One timed text: shown while start <= clock <= end (seconds).
struct cSubtitleItem {
    float start = 0.0f;
    float end = 0.0f;
    std::u16string text;
};

class cSubtitleResource : public cRegisteredResource<cSubtitleResource> {
public:
    using cRegisteredResource::cRegisteredResource;

    // False (logged) only when the data cannot be read; a file without
    // entries loads with no items.
    bool Load() override;
    // The items stay until the resource goes.
    bool Unload() override { return true; }
    const char* GetTypeName() const override { return "subtilte"; }

    // Replaces the items by those of the stream, read from its position.
    void Parse(cStream& stream);
    const std::vector<cSubtitleItem>& GetItems() const { return m_items; }

    // The next line without its line feed and with every carriage return
    // dropped; empty at the end of the stream.
    static std::string ReadLine(cStream& stream);

private:
    std::vector<cSubtitleItem> m_items;
};

// Registers the "subtilte" type and maps the extension "srt" to it.
void RegisterSubtitleResourceType();
