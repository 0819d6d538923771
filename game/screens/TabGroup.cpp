/*
 * Turns a left click into a page switch: HandleInput hit-tests the tabs, SetActiveTab closes the
 * old page before showing the new one, and ActivateTab does one half of that switch. They share
 * m_activeTab, which starts at -1 and names no page until the first SetActiveTab.
 */
#include "game/screens/TabGroup.h"

#include "engine/app/Input.h"
#include "engine/scene/Animator.h"
#include "engine/scene/ObjectAnimation.h"
#include "engine/sound/SoundHandle.h"
#include "engine/sound/SoundPlayer.h"
#include "engine/widgets/GameForm.h"

namespace {

constexpr const char* kActivate = "activate";
constexpr const char* kDeactivate = "deactivate";

}  // namespace

void PlayScreenSound(const std::string& name) {
    if (name.empty())
        return;
    cSoundPlayer* player = GetSoundPlayer();
    cSoundHandle sound(name);
    if (player && sound)
        player->PlaySound(sound, false, 0.0f, 1.0f);
}

cTabGroup::cTabGroup(const std::string& name, cGameObject* parent) : cGeometryObject(name, parent) {}

void cTabGroup::AddTab(cGameObject* tab, cGameForm* page) {
    if (tab && page)
        m_tabs.push_back({tab, page});
}

void cTabGroup::SetActiveTab(int index, bool animate) {
    // On the first call m_activeTab is -1, so the range check in ActivateTab makes this half do
    // nothing.
    ActivateTab(m_activeTab, false, animate);
    ActivateTab(index, true, animate);
    // Stored without a range check: SetActiveTab(-1, ...) closes the current page and leaves none
    // active.
    m_activeTab = index;
}

void cTabGroup::ActivateTab(int index, bool on, bool animate) {
    if (index < 0 || static_cast<size_t>(index) >= m_tabs.size())
        return;
    const sTab& tab = m_tabs[static_cast<size_t>(index)];
    const char* clip = on ? kActivate : kDeactivate;
    if (on)
        tab.page->Show();
    else
        tab.page->Close();
    SetAnimation(tab.tab, clip);
    if (!animate) {
        tab.page->SelectState(on ? gfsWorking : gfsNone);
        FinishObjectAnimation(tab.tab, clip);
    }
}

bool cTabGroup::IsMouseOverTab() const {
    for (const sTab& tab : m_tabs)
        if (tab.tab->IsVisible() && tab.tab->HitTestModel())
            return true;
    return false;
}

bool cTabGroup::HandleInput() {
    const cInput* input = GetInput();
    if (input && input->WentDown(kInputCodeMouseLeft)) {
        for (size_t i = 0; i < m_tabs.size(); ++i) {
            cGameObject* tab = m_tabs[i].tab;
            // Skipping the active tab keeps a click on it from closing and reopening its own page.
            if (static_cast<int>(i) == m_activeTab || !tab->IsEnabled() || !tab->HitTestModel())
                continue;
            PlayScreenSound(m_clickSound);
            SetActiveTab(static_cast<int>(i), true);
            // m_activeTab is already updated here, so GetActiveTab agrees with the index the
            // handler receives.
            if (m_onChange)
                m_onChange(m_activeTab);
            // One click switches once at most: where tabs overlap, the one added first wins.
            break;
        }
    }
    return cGeometryObject::HandleInput();
}
