#pragma once
// A row of clickable tab objects, each switching to its page form: the
// diary's journal, map and goals, the extras' galleries. Only one page is
// active; a click on another enabled tab closes the active page ("deactivate"
// on its tab), shows the clicked one ("activate"), plays the click sound and
// calls the change handler with the new index. SetActiveTab does the same for
// the owner without the sound and the handler, and without animation puts
// the pages straight into their end states.
//
// Ownership: a scene object owned by the tree; the tabs and pages it lists
// belong to their own parents and must outlive the group (the owner makes
// all of them together). Main thread only.

#include "engine/scene/GeometryObject.h"

#include <functional>
#include <string>
#include <vector>

class cGameForm;

class cTabGroup : public cGeometryObject {
public:
    cTabGroup(const std::string& name, cGameObject* parent);

    // Ignored when either is null.
    void AddTab(cGameObject* tab, cGameForm* page);
    void SetActiveTab(int index, bool animate);
    // Shows (on) or closes the page of the tab and plays "activate" or
    // "deactivate" on the tab; without animate the page and the animation
    // jump to their ends. Nothing for -1 or an index past the tabs.
    void ActivateTab(int index, bool on, bool animate);
    void SetChangeHandler(std::function<void(int)> handler) { m_onChange = std::move(handler); }
    void SetClickSound(const std::string& sound) { m_clickSound = sound; }

    int GetActiveTab() const { return m_activeTab; }
    size_t GetTabCount() const { return m_tabs.size(); }
    cGameObject* GetTab(size_t index) const { return index < m_tabs.size() ? m_tabs[index].tab : nullptr; }
    cGameForm* GetPage(size_t index) const { return index < m_tabs.size() ? m_tabs[index].page : nullptr; }
    // The mouse ray hits one of the tab objects.
    bool IsMouseOverTab() const;

    bool HandleInput() override;

private:
    struct sTab {
        cGameObject* tab = nullptr;
        cGameForm* page = nullptr;
    };

    std::vector<sTab> m_tabs;
    int m_activeTab = -1;
    std::string m_clickSound;
    std::function<void(int)> m_onChange;
};

// One sound by name: not looped, no fade, volume 1. Nothing when the sound
// player or the sound is missing.
void PlayScreenSound(const std::string& name);
