#include "game/state/IspyRecord.h"

#include "core/BinaryEncoding.h"
#include "game/state/GamePartEncoding.h"

namespace {

// Name length, two flags, three floats, location length.
constexpr size_t kMinObjectBytes = 4 + 2 + 12 + 4;

}  // namespace

cIspyRecord::cIspyRecord(const std::string& listName) : m_listName(listName), m_controlType("text") {}

bool cIspyRecord::Write(cStream& stream) const {
    if (!WriteCount(stream, m_objects.size()))
        return false;
    for (const auto& [name, object] : m_objects) {
        if (!WriteString(stream, name) || !WriteBool(stream, object.found) ||
            !WriteBool(stream, object.interactive))
            return false;
        for (float coordinate : object.position)
            if (!WriteFloat(stream, coordinate))
                return false;
        if (!WriteString(stream, object.locationName))
            return false;
    }
    return WriteString(stream, m_listName) && WriteString(stream, m_controlType) &&
           WriteBool(stream, m_opened);
}

bool cIspyRecord::Read(cBinaryReader& in) {
    m_objects.clear();
    uint32_t count = 0;
    if (!ReadCount(in, count, kMinObjectBytes, "hidden-object list"))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        std::string name;
        if (!in.ReadString(name))
            return in.Fail("hidden-object name");
        // A repeated name fills the same entry: the later one wins.
        sIspyObject& object = m_objects[name];
        if (!in.ReadBool(object.found) || !in.ReadBool(object.interactive) ||
            !in.ReadFloat(object.position[0]) || !in.ReadFloat(object.position[1]) ||
            !in.ReadFloat(object.position[2]) || !in.ReadString(object.locationName))
            return in.Fail("hidden-object entry");
    }
    if (!in.ReadString(m_listName) || !in.ReadString(m_controlType) || !in.ReadBool(m_opened))
        return in.Fail("hidden-object record");
    return true;
}
