#pragma once
// The object type registry: type keywords ("object", "button", ...) mapped to
// the creators that build objects of that type. Scene models name the type
// of each node by keyword; the object manager and the model loader create
// objects only through here.
//
// Registration happens at start-up on the main thread, before any loader
// thread creates objects, so lookups take no lock.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class cGameObject;

// Allocates an object of one type under the parent (null: detached).
using cObjectCreator = std::function<cGameObject*(const std::string& name, cGameObject* parent)>;

class cFactoryRegistry {
public:
    // Appends the creator and points the keyword at it. A keyword registered
    // again uses the new creator from then on (the old one keeps its index).
    // Returns the creator's index.
    int AddObjectType(const std::string& keyword, cObjectCreator creator);
    // The usual creator: a T constructed with (name, parent).
    template <class T>
    int AddObjectType(const std::string& keyword) {
        return AddObjectType(keyword, [](const std::string& name, cGameObject* parent) -> cGameObject* {
            return new T(name, parent);
        });
    }

    // The creator index of the keyword, -1 when unknown.
    int FindIndex(const std::string& keyword) const;
    // Calls the creator of that index; an index outside the list gives null
    // (there is no fallback type: an unknown keyword creates nothing).
    cGameObject* Create(int index, const std::string& name, cGameObject* parent) const;
    // FindIndex then Create.
    cGameObject* CreateByKeyword(const std::string& keyword, const std::string& name,
                                 cGameObject* parent) const {
        return Create(FindIndex(keyword), name, parent);
    }

    size_t GetCreatorCount() const { return m_creators.size(); }

private:
    std::vector<cObjectCreator> m_creators;
    std::unordered_map<std::string, int> m_indexes;
    // Stays off: with it an unknown keyword would make a plain object.
    bool m_fallback = false;
};
