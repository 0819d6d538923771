/*
 * Turns subtitle text files into a list of timed lines. Load reads the source into memory, and
 * Parse walks it entry by entry: a number line, a time line, then text up to a blank line. The
 * joined text serves as the key for the text manager, whose answer is stored with the times in
 * seconds. An empty line where a number, time or first text line is due ends parsing, and the
 * entries read so far are kept.
 */
#include "engine/video/SubtitleResource.h"

#include "core/Log.h"
#include "core/MemoryStream.h"
#include "core/NumberText.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/TextManager.h"

#include <string_view>

namespace {

// Splits a time line field by field. A field runs from the cursor to its
// separator; a separator that is missing gives 0 and leaves the cursor, so
// every later field reads from the same place.
class cTimeLineCursor {
public:
    explicit cTimeLineCursor(std::string_view line) : m_line(line) {}

    int Field(std::string_view separator) {
        const size_t at = m_line.find(separator, m_cursor);
        if (at == std::string_view::npos)
            return 0;
        const int value = ReadLeadingInt(m_line.substr(m_cursor, at - m_cursor));
        m_cursor = at + separator.size();
        return value;
    }
    int Rest() const { return ReadLeadingInt(m_line.substr(m_cursor)); }

private:
    std::string_view m_line;
    size_t m_cursor = 0;
};

// Computed in double: hours come from untrusted text and may be huge.
float Seconds(int hours, int minutes, int seconds, int milliseconds) {
    // 00:01:05,250 becomes 60 + 5 + 0.25 = 65.25. In 32-bit integers the hours term would already
    // overflow at 596524 hours.
    return static_cast<float>(hours * 3600.0 + minutes * 60.0 + seconds + milliseconds / 1000.0);
}

}  // namespace

bool cSubtitleResource::Load() {
    cMemoryStream data;
    if (!GetSource().Read(data, GetName())) {
        LOG_ERROR("subtitles \"%s\": the file could not be read", GetName().c_str());
        return false;
    }
    Parse(data);
    return true;
}

std::string cSubtitleResource::ReadLine(cStream& stream) {
    std::string line;
    char byte = 0;
    // A blank line and the end of the stream both give an empty string. Dropping '\r' makes blank
    // lines in files with Windows line ends empty too.
    while (stream.Read(&byte, 1) == 1 && byte != '\n') {
        if (byte != '\r')
            line += byte;
    }
    return line;
}

void cSubtitleResource::Parse(cStream& stream) {
    m_items.clear();
    uint8_t bom[3] = {};
    if (stream.Read(bom, 3) < 3)
        return;
    // Without a byte order mark these three bytes belong to the first entry, so the stream steps
    // back over them.
    if (bom[0] != 0xEF || bom[1] != 0xBB || bom[2] != 0xBF)
        stream.Seek(-3, eSeekOrigin::Current);
    const TextManager* texts = GetTextManager();
    while (!stream.IsEof()) {
        if (ReadLine(stream).empty())  // the entry number
            return;
        const std::string timeLine = ReadLine(stream);
        if (timeLine.empty())
            return;
        // The calls must follow the order of the fields in the line, as each one moves the cursor
        // past its separator.
        cTimeLineCursor cursor(timeLine);
        const int startHours = cursor.Field(":");
        const int startMinutes = cursor.Field(":");
        const int startSeconds = cursor.Field(",");
        const int startMilliseconds = cursor.Field(" --> ");
        const int endHours = cursor.Field(":");
        const int endMinutes = cursor.Field(":");
        const int endSeconds = cursor.Field(",");
        const int endMilliseconds = cursor.Rest();

        std::string key = ReadLine(stream);
        if (key.empty())
            return;
        while (!stream.IsEof()) {
            const std::string line = ReadLine(stream);
            // This takes the one blank line between entries; a second one would be read as an
            // empty number and end the parse.
            if (line.empty())
                break;
            key += '\n';
            key += line;
        }
        m_items.push_back({Seconds(startHours, startMinutes, startSeconds, startMilliseconds),
                           Seconds(endHours, endMinutes, endSeconds, endMilliseconds), texts->GetText(key)});
    }
}

void RegisterSubtitleResourceType() {
    cResourceManager* manager = GetResourceManager();
    // Both calls must use the same spelling of the type name, because the extension is tied to the
    // type by it.
    manager->RegisterType("subtilte",
                          [](const std::string& name, const cResourceSource& source) -> cResource* {
                              return new cSubtitleResource(name, source);
                          });
    manager->RegisterExtension("srt", "subtilte");
}
