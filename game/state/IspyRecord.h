#pragma once
// The saved state of one hidden-object list: which listed objects the player
// has found, which list control shows it and whether a control has it open.
// The game profile keeps one record per open list; the hidden-object manager
// and its list controls change it through the profile.
//
// Value type; main thread only, like the profile that owns it.

#include "core/BinaryReader.h"
#include "core/Stream.h"

#include <map>
#include <string>

// One listed object.
struct sIspyObject {
    bool found = false;
    // Listed as an interactive item: the text control prints it in another font.
    bool interactive = false;
    // Written as zero by the ispy command and read by nothing; kept so a
    // saved value survives a load and a save.
    float position[3] = {0, 0, 0};
    // The location whose script listed the object (named in "not found" logs).
    std::string locationName;

    bool operator==(const sIspyObject&) const = default;
};

class cIspyRecord {
public:
    // An empty list shown by the "text" control, not opened.
    explicit cIspyRecord(const std::string& listName = std::string());

    // Objects, list name, control type, opened flag.
    bool Write(cStream& stream) const;
    // Replaces every field by the stored one; false (reader failed) on a short
    // or lying input.
    bool Read(cBinaryReader& in);

    bool operator==(const cIspyRecord&) const = default;

    // Ordered by byte-wise comparison of the object names.
    std::map<std::string, sIspyObject> m_objects;
    // The outermost hidden-object location, which owns the list.
    std::string m_listName;
    // "text", "single_text" or "spirits".
    std::string m_controlType;
    bool m_opened = false;
};
