#pragma once
// The close-ups of one location form (the scripts call them sub-locations):
// the close-up forms created so far and the one that is open.
//
// Close-ups nest: each is a location form with its own manager, so the open
// close-ups of the game screen form one chain from the top-level location
// down, and the innermost one is found by following GetOpen(). A close-up
// form stays alive after it closes; opening the same name again reuses the
// form and its state.
//
// Ownership: the owner location owns the manager; the close-up forms are
// children of the owner in the scene tree, which owns them. The manager only
// points at them. Main thread only.

#include <string>
#include <utility>
#include <vector>

class cGameObject;
class cLocationForm;

class cSubLocationManager {
public:
    explicit cSubLocationManager(cLocationForm& owner);
    cSubLocationManager(const cSubLocationManager&) = delete;
    cSubLocationManager& operator=(const cSubLocationManager&) = delete;

    // The close-up of that name, built on first use and placed 150 units in
    // front of the owner's scene. Null (logged) when it cannot be built, or
    // when the owner or a location above it has that name.
    cLocationForm* GetOrCreate(const std::string& name);
    // Makes form the open one and shows it; returns form.
    cLocationForm* Open(cLocationForm* form);
    // Makes form the open one and visible without showing it (a restored
    // save brings its state along).
    void SetOpen(cLocationForm* form);
    // Closes the open working close-up; without one, closes the owner when
    // it is itself a working close-up. cascade keeps the closing close-up
    // from also closing the chain above it.
    void CloseOpen(bool cascade);
    // Forgets the open close-up once it has become invisible.
    bool Update(float dt);
    // Registers a close-up form (its constructor calls this).
    void AddForm(cLocationForm* form);

    // The deepest form of this tree (owner or a close-up, in creation order)
    // whose subtree holds object; null when the owner does not hold it.
    cLocationForm* FindContaining(cGameObject* object);
    // The owner when its name matches, else the first match depth first.
    cLocationForm* FindByName(const std::string& name);

    void StartFreshAll();
    // Take every close-up out of the owner's children and put them back,
    // while the owner's objects are moved or saved.
    void DetachAll();
    void ReattachAll();
    void SaveAll();
    // Along the open chain, every disappearing close-up becomes invisible.
    void HideDisappearingChain();

    cLocationForm* GetOpen() const { return m_open; }
    const std::vector<cLocationForm*>& GetForms() const { return m_forms; }

private:
    cLocationForm& m_owner;
    std::vector<cLocationForm*> m_forms;
    cLocationForm* m_open = nullptr;
    // Between DetachAll and ReattachAll: each close-up taken out and the
    // parent it came from.
    std::vector<std::pair<cLocationForm*, cGameObject*>> m_detachedFrom;
};

// The innermost location the player sees: the deepest close-up open below
// the form, or the form itself when none is open (null for null). With
// depth, how many close-ups are open above the form.
cLocationForm* GetInnermostLocation(cLocationForm* form, int* depth = nullptr);
