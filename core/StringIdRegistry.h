#pragma once
// Names of attributes, events, object types and settings turned into small
// integers once, then compared and stored as integers. Ids are handed out in
// the order names are first seen and differ from run to run: never store them.

#include "core/Singleton.h"

#include <map>
#include <mutex>
#include <string>

// The thirteen built-in names, fixed to the ids 0 to 12 from the start so
// that no other name can take one of them.
enum eFixedId {
    ID_SORT = 0,
    ID_VISIBLE = 1,
    ID_OPAQUE = 2,
    ID_LIGHT_REC = 3,
    ID_COLLISION = 4,
    ID_3D = 5,
    ID_SHADER = 6,
    ID_FILTER = 7,
    ID_MODEL = 8,
    ID_INTENSIVE = 9,
    ID_ALPHA_BLEND = 10,
    ID_ON_DELETE = 11,
    ID_ON_INPUT = 12,
    FIXED_ID_COUNT = 13
};

extern const char* const kFixedIdNames[FIXED_ID_COUNT];

class cStringIdRegistry : public cSingleton<cStringIdRegistry> {
public:
    cStringIdRegistry();
    ~cStringIdRegistry() override = default;

    // The id of the name; a new name gets the number of entries the map holds
    // with it included, so ids never repeat.
    int GetId(const std::string& name);
    // Fixes the id of a name (creating its entry); later interning keeps it.
    void SetId(const std::string& name, int id);
    // The id when the name is known, else -1; never adds the name.
    int FindId(const std::string& name) const;
    size_t GetCount() const;

private:
    std::map<std::string, int> m_ids;
    mutable std::mutex m_lock;
};

cStringIdRegistry* GetStringIdRegistry();

// Shorthand for interning a name.
inline int StringId(const std::string& name) {
    return GetStringIdRegistry()->GetId(name);
}
