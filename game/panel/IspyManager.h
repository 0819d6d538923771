#pragma once
// The hidden-object manager: the game panel's one service for the lists of a
// hidden-object scene. It keeps one list control per shown list (made by the
// record's control type: "text", "single_text" or "spirits"), keeps them in
// line with the profile's records as the scene's locations show and close,
// turns a click on a listed object into a find (with its sound and effect),
// answers the hint button and tells the location form when a list is done.
//
// Ownership: the game panel owns the manager (made in its constructor,
// deleted in its destructor); the manager owns its controls. The found
// effects are children of location forms and die with them; the manager only
// watches them. The panel installs the manager as the hidden-object lists role
// (game/logic/IspyListsRole.h) while it is published. Main thread only.

#include "core/Vector.h"
#include "engine/resources/Resource.h"
#include "engine/scene/SceneResource.h"
#include "game/logic/IspyListsRole.h"
#include "game/panel/IspyControl.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class cGamePanel;
class cIspyManager;
class cIspyRecord;
class cLocationForm;

// Control type name to creator. A name registered again uses the new creator
// from then on; an unknown name makes no control.
class cIspyControlFactory {
public:
    using Creator =
        std::function<std::unique_ptr<cIspyControl>(const std::string& listName, cIspyManager* manager)>;

    // The creator's index.
    int Register(const std::string& typeName, Creator creator);
    // -1 for an unknown name.
    int FindIndex(const std::string& typeName) const;
    // Null for an index outside the table.
    std::unique_ptr<cIspyControl> Create(int index, const std::string& listName, cIspyManager* manager) const;

private:
    std::vector<Creator> m_creators;
    std::unordered_map<std::string, int> m_indexes;
};

class cIspyManager : public cIspyControlHost, public cIspyListsRole {
public:
    static constexpr const char* kFindSound = "i_spy_find";
    static constexpr const char* kFoundEffectModel = "ispy_item_found";
    static constexpr const char* kFoundEffectAnimation = "ispy";
    // Found effects lie in front of the scene, each newer one nearer.
    static constexpr float kFoundEffectDepth = -850.0f;
    static constexpr float kFoundEffectStep = 10.0f;
    // The panel waits this long before it shows a list started by a script.
    static constexpr float kPanelDelay = 0.7f;

    // owner may be null (a manager without a panel shows no list).
    explicit cIspyManager(cGamePanel* owner);
    ~cIspyManager() override;
    cIspyManager(const cIspyManager&) = delete;
    cIspyManager& operator=(const cIspyManager&) = delete;

    // Brings the controls in line with the profile: controls whose record
    // has gone are finished and deleted; the list of the location's root
    // (hidden-object) location is opened, its panel switching after
    // kPanelDelay when delayed; every control is bound to that root. A
    // location without an open list shows the inventory.
    void StartList(cLocationForm* location, bool delayed) override;
    void StartListNow(cLocationForm* location) { StartList(location, false); }
    // The location's own list (not its root's) is finished and deleted, its
    // record kept; the running found effects go. A list left before it is
    // complete lowers its panel as a completed one does.
    void CloseList(cLocationForm* location) override;
    // Ends finished found effects; deletes controls once they are closed.
    void Update(float seconds);
    // Once per frame with the object the logic found under the mouse;
    // pressed: the left button went down in this frame. F3 finds every
    // object of every list in developer mode. True when the pass found an
    // object.
    bool HandleClick(cGameObject* hovered, bool pressed) override;
    bool IsListComplete(const std::string& listName, bool strict) const override;
    bool ShowHint();
    // Listed and not yet found (null: any such object).
    bool IsObjectListed(cGameObject* object) const override;
    // The flying pictures go back at once (the location they belong to goes).
    void StopAllFlights() override;
    bool HasControls() const override { return !m_controls.empty(); }
    // The latest click pass found an object.
    bool WasFoundThisPass() const { return m_foundThisPass; }

    const std::vector<std::unique_ptr<cIspyControl>>& GetControls() const { return m_controls; }
    const std::vector<cGameObject*>& GetEffects() const { return m_effects; }
    const cIspyControlFactory& GetFactory() const { return m_factory; }

    // cIspyControlHost.
    cGameObject* GetPanelRoot() override;
    void SwitchPanel(ePanelType type, float fadeSeconds, float delaySeconds) override;
    ePanelType GetShownPanelType() const override;
    void PlayFindSound() override;
    void SetFoundThisPass() override { m_foundThisPass = true; }
    // Handed to the panel's hint button when there is one; kept and logged.
    void ShowHintOn(eHintShowMode mode, const cVector3& position, const std::string& itemName) override;
    // The tutorial hint on screen (TutorialRole.h).
    cGameObject* GetTutorialTarget() override;
    bool IsTutorialShowing() override;
    cInventoryManagerBase* GetInventoryManager() override;
    cInventoryManagerBase* UseSpiritsInventory(cLocationForm* location, bool use) override;

private:
    // Null (logged) for an unknown type or a control without its panel.
    cIspyControl* CreateControl(const cIspyRecord& record);
    cIspyControl* FindControl(const cIspyRecord& record) const;
    void RemoveControl(cIspyControl* control);
    // A list panel (text or spirits) that no open list holds goes back to
    // the inventory: the panel's mode belongs to the list, and the list to
    // the location that opened it.
    void LowerListPanel();
    void ClearEffects();
    void HandleClickAt(cGameObject* hovered);
    void SpawnFoundEffect(cGameObject* parent, const cVector3& position);
    // An inventory item hangs at the cursor.
    bool IsItemHeld();

    cGamePanel* m_owner;
    cIspyControlFactory m_factory;
    std::vector<std::unique_ptr<cIspyControl>> m_controls;
    std::vector<cGameObject*> m_effects;
    cResourceRef<cSceneResource> m_foundEffectModel;
    bool m_foundThisPass = false;
};
