#pragma once
// The registry of the models that hold the item pictures. Each registered
// model is a gscene resource whose objects are the pictures, named after the
// items; an item's picture lives in the first registered model, in byte-wise
// order of the model names, that has an object of its name. A large picture,
// where there is one, is the object named after the item followed by "_b".
// Start-up registers "inventory" and "inventory_vx".
//
// One process-wide instance (GetInventoryModels), made on first use and
// dropped at shut-down with the other singletons. Main thread only.

#include "core/Singleton.h"
#include "engine/model/ModelInstance.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The suffix of an item's large picture.
inline constexpr const char* kLargePictureSuffix = "_b";

class cInventoryModels : public cSingleton<cInventoryModels> {
public:
    // Makes sure the resource manager exists first, so that it outlives the
    // references held here.
    cInventoryModels();
    ~cInventoryModels() override;

    // Loads the gscene of that name and holds it under the name, replacing
    // an earlier one; nothing (and no message) when it does not exist. A
    // model whose file was refused is not held: it stays unreadable until an
    // Add of it loads.
    void Add(const std::string& modelName);
    // The name of the first model that has an object of that name; empty
    // when none has.
    std::string FindModelOf(const std::string& name) const;
    // FindModelOf(name) + "." + name, or empty.
    std::string GetPath(const std::string& name) const;
    bool Contains(const std::string& name) const { return !GetPath(name).empty(); }
    // A model is held and every model added was read whole, so a name that
    // none has is truly no item of this game. Not so when a model could not
    // be read: its items are unknown, not gone.
    bool KnowsEveryItem() const { return !m_models.empty() && m_unreadable.empty(); }
    // Appends every object name of every model, in model order and object
    // order, except the large pictures ("_b").
    void ListItems(std::vector<std::string>& names) const;
    // Forgets every model (shut-down, tests).
    void Clear();

private:
    std::map<std::string, std::unique_ptr<cGSceneHandle>> m_models;
    std::set<std::string> m_unreadable;
};

cInventoryModels& GetInventoryModels();
