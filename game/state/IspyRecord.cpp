/*
 * Saves and loads one hidden-object list: first the counted objects, then the list name, control
 * type and opened flag. Read must follow the field order of Write exactly, as the fields carry no
 * tags.
 */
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
    // The map iterates in name order, so equal records are written in the same sequence. The first
    // failed write ends the method.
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
    if (!ReadKeyedMap(in, m_objects, kMinObjectBytes, "hidden-object list", "hidden-object name",
                      "hidden-object entry", [&](sIspyObject& object) {
                          return in.ReadBool(object.found) && in.ReadBool(object.interactive) &&
                                 in.ReadFloat(object.position[0]) && in.ReadFloat(object.position[1]) &&
                                 in.ReadFloat(object.position[2]) && in.ReadString(object.locationName);
                      }))
        return false;
    // These go straight into the members, so a failure here leaves a record that is partly
    // replaced; after false its content should not be used.
    if (!in.ReadString(m_listName) || !in.ReadString(m_controlType) || !in.ReadBool(m_opened))
        return in.Fail("hidden-object record");
    return true;
}
