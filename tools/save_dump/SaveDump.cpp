/*
 * Walks a filled game profile and appends an indented line of text for each field or list entry.
 * DumpGameProfile makes a short-lived dumper over the caller's string, and its Profile method goes
 * through the fields in a fixed order, handing each location to Record, which hands the animation
 * tree to the recursive Node. All of them write through Line, so the indentation is decided in one
 * place by the depth passed down. The small helpers above the class turn single values into text,
 * and stored strings go through Quoted so that they cannot break the line layout.
 */
#include "tools/save_dump/SaveDump.h"

#include "core/TextConvert.h"

#include <cstdio>
#include <string_view>

namespace {

// A text in double quotes; quotes, backslashes and bytes outside printable
// ASCII are escaped so that a damaged name shows what it holds.
std::string Quoted(std::string_view text) {
    // A backslash is doubled so that a stored backslash can't be mistaken for an escape. The UTF-8
    // letter with bytes c3 a9 comes out as \xc3\xa9, and a line break as \x0a, which keeps an
    // entry on one line.
    std::string out = "\"";
    // The loop variable is unsigned on purpose: where plain char is signed, byte c3 would be
    // negative and would print as ffffffc3, too long for the buffer below.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    return out + "\"";
}

// %g keeps six significant digits, so 0.5 prints as 0.5 but 1234567 as 1.23457e+06. Two values
// that differ further down can print the same.
std::string Number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

const char* Flag(bool value) {
    return value ? "true" : "false";
}

// Bytes 0a and ff give "0a ff"; no bytes give an empty text.
std::string Hex(const uint8_t* bytes, size_t size) {
    std::string out;
    char pair[4];
    for (size_t i = 0; i < size; ++i) {
        // The space goes before each pair but the first, so nothing trails. The longest piece is a
        // space, two digits and the closing zero, which fills the four characters of the buffer
        // exactly.
        std::snprintf(pair, sizeof pair, i ? " %02x" : "%02x", bytes[i]);
        out += pair;
    }
    return out;
}

// A blob's size and bytes (the first 64; the rest are counted).
std::string Blob(const cMemoryStream& stream) {
    // The cast is there to call GetSize through a const reference; the stream's bytes are just
    // read. An empty stream gives "0 bytes" with no colon, 64 bytes are shown whole, and 100 bytes
    // give "100 bytes: ", the first 64 and " ...".
    const uint32_t size = const_cast<cMemoryStream&>(stream).GetSize();
    constexpr uint32_t kShown = 64;
    std::string out = std::to_string(size) + " bytes";
    if (size > 0)
        out += ": " + Hex(stream.GetData(), size < kShown ? size : kShown);
    if (size > kShown)
        out += " ...";
    return out;
}

class cDumper {
public:
    explicit cDumper(std::string& out) : m_out(out) {}

    // Two spaces per level, so depth 3 starts the text at column six. The depth must not be
    // negative, since the cast to size_t would turn it into a huge count.
    void Line(int depth, const std::string& text) {
        m_out.append(size_t(depth) * 2, ' ');
        m_out += text;
        m_out += '\n';
    }

    // The heading carries the count, so an empty list still shows as "name: 0". The entries are
    // numbered from zero, one level deeper.
    void Strings(int depth, const char* name, const std::vector<std::string>& list) {
        Line(depth, std::string(name) + ": " + std::to_string(list.size()));
        for (size_t i = 0; i < list.size(); ++i)
            Line(depth + 1, "[" + std::to_string(i) + "] " + Quoted(list[i]));
    }

    // Prints a node and then calls itself for each child. A child's name stands one level below
    // the "children" heading and its contents two levels below, so a child of a node at depth 3 is
    // named at depth 4 and described from depth 5. The recursion ends at nodes without children.
    void Node(int depth, const cAnimationStateNode& node) {
        Line(depth, "keyframe times: " + std::to_string(node.m_keyframeTimes.size()));
        for (const auto& [name, seconds] : node.m_keyframeTimes)
            Line(depth + 1, Quoted(name) + " " + Number(seconds));
        Line(depth, "visual times: " + std::to_string(node.m_visualTimes.size()));
        for (const auto& [name, seconds] : node.m_visualTimes)
            Line(depth + 1, Quoted(name) + " " + Number(seconds));
        Line(depth, "children: " + std::to_string(node.m_children.size()));
        for (const auto& [name, child] : node.m_children) {
            Line(depth + 1, Quoted(name));
            Node(depth + 2, child);
        }
    }

    // One location's record, at the depth the caller gives. Lists print their count first and then
    // their entries one level deeper, so an empty list can be told from a field that was left out
    // of the dump.
    void Record(int depth, const LocationFormProfile& record) {
        Line(depth, "m_commands: " + std::to_string(record.m_commands.size()));
        for (size_t i = 0; i < record.m_commands.size(); ++i) {
            const cRecordCommand& command = record.m_commands[i];
            // A command stays on one line however many arguments it has; with none, the line ends
            // at the word "arguments".
            std::string text = "[" + std::to_string(i) + "] object " + Quoted(command.m_object) + " code " +
                               std::to_string(static_cast<int32_t>(command.m_code)) + " time " +
                               Number(command.m_time) + " arguments";
            for (const std::string& argument : command.m_arguments)
                text += " " + Quoted(argument);
            Line(depth + 1, text);
        }
        Line(depth, "m_objectAliases: " + std::to_string(record.m_objectAliases.size()));
        for (const auto& [name, path] : record.m_objectAliases)
            Line(depth + 1, Quoted(name) + " -> " + Quoted(path));
        Line(depth, "m_variables: " + std::to_string(record.m_variables.size()));
        for (const auto& [name, value] : record.m_variables)
            Line(depth + 1, Quoted(name) + " = " + Quoted(value));
        Line(depth, "m_emitterStates: " + std::to_string(record.m_emitterStates.size()));
        for (const sEmitterState& emitter : record.m_emitterStates)
            Line(depth + 1, Quoted(emitter.m_path) + " " + Blob(emitter.m_state));
        Line(depth, "m_openSubLocation: " + Quoted(record.m_openSubLocation));
        Line(depth, "m_parentLocation: " + Quoted(record.m_parentLocation));
        Line(depth, "m_time: " + Number(record.m_time));
        Line(depth, "m_compactedSize: " + std::to_string(record.m_compactedSize));
        Line(depth, "m_threads: " + Blob(record.m_threads));
        Line(depth, "m_scriptState: " + Blob(record.m_scriptState));
        Line(depth, std::string("m_spiritsEnabled: ") + Flag(record.m_spiritsEnabled));
        Line(depth, "m_spirits: " + std::to_string(record.m_spirits.size()));
        for (const sSpiritCount& spirit : record.m_spirits)
            Line(depth + 1, Quoted(spirit.m_name) + " " + std::to_string(spirit.m_count));
        Line(depth, "m_animationStates:");
        Node(depth + 1, record.m_animationStates);
        char flags[16];
        // Printed as eight hex digits so that single bits can be read off: a value of 5 shows as
        // 0x00000005. That takes ten characters and the closing zero.
        std::snprintf(flags, sizeof flags, "0x%08x", record.m_mapFlags);
        Line(depth, std::string("m_mapFlags: ") + flags);
        Line(depth, "m_pendingEvents: " + std::to_string(record.m_pendingEvents.size()));
        for (const std::string& event : record.m_pendingEvents)
            Line(depth + 1, Quoted(event));
        Line(depth, "m_musicSource: " + Quoted(record.m_musicSource));
        Line(depth, "m_reservedEntries: " + std::to_string(record.m_reservedEntries.size()));
        for (const sReservedEntry& entry : record.m_reservedEntries)
            Line(depth + 1, Quoted(entry.m_name) + " " + Number(entry.m_first) + " " +
                                std::to_string(entry.m_flag) + " " + Number(entry.m_second));
    }

    // The top level of the dump. Fields start at depth 0 and list entries at depth 1, while a
    // location's name stands at depth 1 with its record below it at depth 2. A field added to the
    // profile does not appear in the text until a line for it is added here.
    void Profile(const cGameProfile& p) {
        Line(0, "m_inventory: " + std::to_string(p.m_inventory.size()));
        for (const sInventoryEntry& item : p.m_inventory)
            Line(1, Quoted(item.name) + " " + std::to_string(item.count));
        Line(0, "m_locations: " + std::to_string(p.m_locations.size()));
        for (const auto& [name, record] : p.m_locations) {
            Line(1, Quoted(name));
            Record(2, record);
        }
        Line(0, "m_aims: " + std::to_string(p.m_aims.size()));
        // The aim's text is wide and is turned into UTF-8 before quoting, so letters outside ASCII
        // show up as escaped UTF-8 bytes.
        for (const sAim& aim : p.m_aims)
            Line(1, "state " + std::to_string(aim.state) + " id " + Quoted(aim.id) + " text " +
                        Quoted(WideToUtf8String(aim.text)));
        Line(0, "m_helpShown: " + std::to_string(p.m_helpShown.size()));
        for (const auto& [id, shown] : p.m_helpShown)
            Line(1, Quoted(id) + " " + Flag(shown));
        Line(0, std::string("m_helpEnabled: ") + Flag(p.m_helpEnabled));
        Line(0, std::string("m_expertMode: ") + Flag(p.m_expertMode));
        Strings(0, "m_loopSounds", p.m_loopSounds);
        Strings(0, "m_activeAreas", p.m_activeAreas);
        Line(0, "m_reservedFlag: " + std::to_string(p.m_reservedFlag));
        Line(0, "m_hintCounter: " + std::to_string(p.m_hintCounter));
        Line(0, "m_ispyRecords: " + std::to_string(p.m_ispyRecords.size()));
        for (const cIspyRecord& record : p.m_ispyRecords) {
            Line(1, "list name " + Quoted(record.m_listName) + " control type " +
                        Quoted(record.m_controlType) + " opened " + Flag(record.m_opened));
            Line(2, "objects: " + std::to_string(record.m_objects.size()));
            for (const auto& [name, object] : record.m_objects)
                Line(3, Quoted(name) + " found " + Flag(object.found) + " interactive " +
                            Flag(object.interactive) + " position " + Number(object.position[0]) + " " +
                            Number(object.position[1]) + " " + Number(object.position[2]) + " location " +
                            Quoted(object.locationName));
        }
        Line(0, std::string("m_chapterFinished: ") + Flag(p.m_chapterFinished));
        Strings(0, "m_goalSets", p.m_goalSets);
        Line(0, "m_reservedNumbers: " + std::to_string(p.m_reservedNumbers.size()));
        for (int32_t number : p.m_reservedNumbers)
            Line(1, std::to_string(number));
        Strings(0, "m_reservedNames", p.m_reservedNames);
        Line(0, "m_reservedTriples: " + std::to_string(p.m_reservedTriples.size()));
        for (const sReservedTriple& triple : p.m_reservedTriples)
            Line(1, Quoted(triple.first) + " " + Quoted(triple.second) + " " + Quoted(triple.third));
        Strings(0, "m_diary", p.m_diary);
        Line(0, std::string("m_diaryOpen: ") + Flag(p.m_diaryOpen));
        // Each counter brings its own leading space, so 3 and 0 give "counters 3 0 main time ..."
        // without a separator to handle.
        std::string counters;
        for (int32_t counter : p.m_statistics.m_counters)
            counters += " " + std::to_string(counter);
        Line(0, "m_statistics: counters" + counters + " main time " + Number(p.m_statistics.m_mainTime) +
                    " bonus time " + Number(p.m_statistics.m_bonusTime));
        Line(0, "m_reservedMap: " + std::to_string(p.m_reservedMap.size()));
        for (const auto& [key, entry] : p.m_reservedMap)
            Line(1, Quoted(key) + " " + std::to_string(entry.first) + " " + std::to_string(entry.second) +
                        " " + Hex(entry.bytes.data(), entry.bytes.size()));
        // The current entry goes on the heading line and the list under it, with its own count at
        // depth 1 and its entries at depth 2.
        Line(0, "m_locationHistory: current " + Quoted(p.m_locationHistory.GetCurrent()));
        Strings(1, "earlier (oldest first)", p.m_locationHistory.GetList());
        Line(0, "m_musicState: " + Blob(p.m_musicState));
    }

private:
    // The caller's string, held by reference: the dumper appends to it, never clears it, and must
    // not outlive it.
    std::string& m_out;
};

}  // namespace

void DumpGameProfile(const cGameProfile& profile, std::string& out) {
    cDumper(out).Profile(profile);
}
