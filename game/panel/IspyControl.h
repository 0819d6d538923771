#pragma once
// The base of the controls that show one hidden-object list on the game
// panel. It knows the list's name and finds its record in the profile, keeps
// the listed objects still to be found as item visuals, decides which listed
// object lies under the mouse, marks objects found, opens and closes the
// list's panel with its animations and points the hint at a listed object.
// The derived controls ("text", "single_text", "spirits") choose the panel and
// how the list is shown.
//
// The control reaches the game panel, the sounds of a find and the hint
// through its host, the hidden-object manager that owns it. Main thread only.

#include "core/Vector.h"
#include "game/logic/HintShowMode.h"
#include "game/panel/IspyItemVisual.h"

#include <string>
#include <vector>

class cGameObject;
class cInventoryManagerBase;
class cIspyRecord;
class cLocationForm;
enum ePanelType : int;  // GamePanel.h

// What a list control asks of the manager that owns it.
class cIspyControlHost {
public:
    virtual ~cIspyControlHost() = default;
    // The game panel's object tree, which holds the list panels; null without a panel.
    virtual cGameObject* GetPanelRoot() = 0;
    virtual void SwitchPanel(ePanelType type, float fadeSeconds, float delaySeconds) = 0;
    // The panel type shown; the inventory without a panel.
    virtual ePanelType GetShownPanelType() const = 0;
    // One of the find sounds, at random.
    virtual void PlayFindSound() = 0;
    // The current click pass found an object.
    virtual void SetFoundThisPass() = 0;
    // The hint button points at a world position (kHintOnObject: an object of the scene).
    virtual void ShowHintOn(eHintShowMode mode, const cVector3& position, const std::string& itemName) = 0;
    // The target of the tutorial page that is shown; null while none is.
    virtual cGameObject* GetTutorialTarget() { return nullptr; }
    virtual bool IsTutorialShowing() { return false; }
    // The panel's current inventory; null without a panel.
    virtual cInventoryManagerBase* GetInventoryManager() { return nullptr; }
    // With use, the spirits inventory of the location becomes the panel's
    // current inventory; without, the panel's own again. Answers the current
    // inventory afterwards (null without a panel).
    virtual cInventoryManagerBase* UseSpiritsInventory(cLocationForm* /*location*/, bool /*use*/) {
        return nullptr;
    }
};

class cIspyControl {
public:
    static constexpr const char* kTypeName = "ispy_control";
    // The hint mode for an object of the scene.
    static constexpr eHintShowMode kHintOnObject = smSpot;

    cIspyControl(const std::string& listName, cIspyControlHost* manager);
    virtual ~cIspyControl();
    cIspyControl(const cIspyControl&) = delete;
    cIspyControl& operator=(const cIspyControl&) = delete;

    virtual const char* GetTypeName() const { return kTypeName; }
    // True without a record, else when every object of the record is found.
    virtual bool IsComplete(bool strict);
    // The record's entry of the item's object is found (added when missing).
    virtual void MarkFound(const cIspyItemVisual& item);
    // The record is opened and the panel plays "ispy_open".
    virtual void Open();
    // The record is no longer opened; once the record is gone too, the panel
    // plays "ispy_close" and "i_spy_finish" sounds.
    virtual void Finish();
    virtual void Update(float /*seconds*/) {}
    // Once per click pass, before the hit tests.
    virtual void PreClick() {}
    virtual void StopFlights() {}
    // Binds the list to the objects of the hidden-object location.
    virtual void Bind(cLocationForm* /*location*/) {}
    // Appends the item unless it has no object or its object is listed; true when appended.
    virtual bool AddEntry(const cIspyItemVisual& item);

    // A find: sound, MarkFound, the item hidden (its found picture shown).
    void OnFound(const cIspyItemVisual& item);
    // The profile's first record of this list name and type; null when none.
    cIspyRecord* GetRecord() const;
    // Finished, its record gone and the close animation over. A control
    // without a panel counts as closed once finished and without a record.
    bool IsClosed() const;
    // The click test: hit holds the nearest listed object found so far (by
    // earlier controls); a nearer one of this list replaces it. True when hit
    // has an object. A hidden or missing panel finds nothing.
    bool PickObject(cIspyItemVisual& hit);
    // Points the hint at the tutorial's target, else at the first listed
    // object the player could click; false when there is none.
    bool ShowHint();
    // Every object of the record is found at once.
    void FindAll();
    // Forgets the entries and removes the record from the profile.
    void DropRecord();
    // The object is a listed object not yet found, or an ancestor of one;
    // null asks whether any such object is listed.
    bool IsObjectListed(cGameObject* object) const;

    const std::string& GetListName() const { return m_listName; }
    cGameObject* GetPanel() const { return m_panel; }
    void SetPanelDelay(float seconds) { m_panelDelay = seconds; }
    float GetPanelDelay() const { return m_panelDelay; }
    const std::vector<cIspyItemVisual>& GetEntries() const { return m_entries; }
    bool IsFinished() const { return m_finished; }

protected:
    // The nearest location form above the object shows an open close-up.
    static bool IsBehindCloseUp(cGameObject* object);

    cIspyControlHost* m_manager;
    cGameObject* m_panel = nullptr;
    float m_panelDelay = 0.0f;
    std::vector<cIspyItemVisual> m_entries;
    std::string m_listName;
    bool m_finished = false;
};

// Plays a named sound once at full volume.
void PlayIspySound(const std::string& name);

// How far into the scene an object lies (its world z): nearer is smaller.
float IspyWorldDepth(cGameObject* object);
