/*
 * Shows the profile's journal entries as spreads of two half-pages and turns them with the arrows.
 * The free functions do the index arithmetic from the entry count alone. ShowPage is where a turn
 * happens: it sets the arrows, makes missing half-pages, hides the old spread and shows the new
 * one. HandleInput and Show both go through it. The entries are read from the profile on each
 * call, so a journal that has grown is picked up the next time a spread is shown.
 */
#include "game/diary/DiaryPage.h"

#include "engine/app/Input.h"
#include "engine/scene/FormModel.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/SceneResource.h"
#include "game/logic/CursorRole.h"
#include "game/logic/RoleSlot.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"

#include <algorithm>

namespace {

const std::vector<std::string>& JournalEntries() {
    // The empty list is static because the function returns a reference, which must stay valid
    // when there is no profile.
    static const std::vector<std::string> kNone;
    const cGameProfile* profile = GetScriptProfile();
    return profile ? profile->m_diary : kNone;
}

// A disabled arrow stays in its place, faint, so the pages keep their look.
constexpr float kDisabledArrowAlpha = 0.3f;

void EnableArrow(cGameObject* arrow, bool enabled) {
    if (!arrow)
        return;
    arrow->GetProperties().SetEnabled(enabled);
    arrow->GetTransform().SetColor(1.0f, 1.0f, 1.0f, enabled ? 1.0f : kDisabledArrowAlpha);
}

}  // namespace

int JournalSpreadCount(int entries) {
    // Halves are rounded up, so 5 entries give 2 + 1 = 3 spreads; a negative count is taken as 0.
    return std::max(entries, 0) / 2 + std::max(entries, 0) % 2;
}

int JournalLastSpread(int entries) {
    return std::max(JournalSpreadCount(entries) - 1, 0);
}

sJournalSpread JournalSpreadAt(int entries, int spread) {
    sJournalSpread view;
    const int pages = JournalSpreadCount(entries);
    // The arrows are worked out before the range check, so a spread outside the journal still gets
    // them: with 5 entries, spread -1 has next enabled and prev disabled.
    view.prevEnabled = spread > 0;
    view.nextEnabled = spread + 1 < pages;
    if (spread < 0 || spread >= pages)
        return view;
    view.left = 2 * spread;
    // With 5 entries, spread 2 has left 4, and right would be 5, which is past the end, so it
    // becomes -1.
    view.right = 2 * spread + 1 < entries ? 2 * spread + 1 : -1;
    return view;
}

cDiaryPage::cDiaryPage(const std::string& name, cGameObject* parent) : cFadeForm(name, parent) {
    cResourceRef<cSceneResource> model(kModelName);
    if (const cSceneNode* root = model ? model->GetRootNode() : nullptr)
        LoadObjectFromNode(*this, *root);
    m_next = GetNode().FindChild("next");
    m_prev = GetNode().FindChild("prev");
    m_pageNumber = GetNode().FindByPath("scroll/page");
    m_pageLeft = GetNode().FindChild("page_left");
    m_pageRight = GetNode().FindChild("page_right");
}

cFadeForm* cDiaryPage::GetHalfPage(int spread, int half) const {
    // A spread that exists in the journal may not have a slot yet, since m_spreads grows only in
    // ShowPage; that also gives null.
    if (spread < 0 || static_cast<size_t>(spread) >= m_spreads.size() || half < 0 || half > 1)
        return nullptr;
    return m_spreads[static_cast<size_t>(spread)].halves[static_cast<size_t>(half)];
}

bool cDiaryPage::IsSpreadFading(int spread) const {
    for (int half = 0; half < 2; ++half)
        if (const cFadeForm* page = GetHalfPage(spread, half))
            if (page->GetState() == gfsAppear || page->GetState() == gfsDisappear)
                return true;
    return false;
}

cFadeForm* cDiaryPage::MakeHalfPage(int spread, int half, const std::string& modelName) {
    auto* page = new cFadeForm("page", this);
    LoadFormModel(*page, modelName);
    if (cGameObject* anchor = half == 0 ? m_pageLeft : m_pageRight) {
        cMatrix local = anchor->GetTransform().GetLocalMatrix();
        cVector3 at = local.GetTranslation();
        // Later spreads lie a little nearer, so that two pages never fight
        // over the same depth while they cross-fade.
        at.z -= static_cast<float>(2 * spread) * kPageStep;
        local.PutTranslation(at);
        page->GetTransform().SetLocalMatrix(local);
    }
    page->GetProperties().SetVisible(false);
    return page;
}

void cDiaryPage::SetHalfState(cFadeForm* page, bool show, bool animated) {
    if (!page)
        return;
    if (animated) {
        if (show)
            page->Show();
        else if (page->GetState() != gfsNone && page->GetState() != gfsClosed)
            page->Close();
        return;
    }
    page->SelectState(show ? gfsWorking : gfsNone);
}

void cDiaryPage::ShowPage(int spread, bool animated) {
    // After an animated turn m_spread is the incoming spread, so quick clicks are dropped until
    // its half-pages have finished appearing.
    if (IsSpreadFading(m_spread))
        return;
    const std::vector<std::string>& entries = JournalEntries();
    const int count = static_cast<int>(entries.size());
    const sJournalSpread view = JournalSpreadAt(count, spread);
    EnableArrow(m_prev, view.prevEnabled);
    EnableArrow(m_next, view.nextEnabled);
    const int pages = JournalSpreadCount(count);
    if (spread < 0 || spread >= pages)
        return;
    // The list only grows, so half-pages already made keep their index.
    if (m_spreads.size() < static_cast<size_t>(pages))
        m_spreads.resize(static_cast<size_t>(pages));
    if (m_pageNumber)
        m_pageNumber->GetProperties().SetByName("text", std::to_string(spread + 1));
    sDiarySpread& shown = m_spreads[static_cast<size_t>(spread)];
    const int entryOf[2] = {view.left, view.right};
    // Only empty slots are filled. When a journal grows from 5 to 6 entries, showing spread 2
    // again adds its right half and keeps the left one.
    for (int half = 0; half < 2; ++half)
        if (!shown.halves[static_cast<size_t>(half)] && entryOf[half] >= 0)
            shown.halves[static_cast<size_t>(half)] =
                MakeHalfPage(spread, half, entries[static_cast<size_t>(entryOf[half])]);
    // Showing the current spread again must not hide it first. The old spread is found through
    // m_spread, which is why that is updated last.
    if (spread != m_spread)
        for (int half = 0; half < 2; ++half)
            SetHalfState(GetHalfPage(m_spread, half), false, animated);
    for (cFadeForm* page : shown.halves)
        SetHalfState(page, true, animated);
    m_spread = spread;
}

void cDiaryPage::Show() {
    ShowPage(m_spread, false);
    cFadeForm::Show();
}

void cDiaryPage::Close() {
    const int state = GetState();
    if (state != gfsAppear && state != gfsWorking)
        return;
    cGameForm::Close();
    // Clearing the slot matters as much as the deletion: ShowPage makes a half-page only where the
    // slot is null, and would otherwise reuse a pointer to a deleted object.
    for (sDiarySpread& spread : m_spreads)
        for (cFadeForm*& page : spread.halves)
            if (page && page->GetState() != gfsWorking) {
                page->DeleteLater();
                page = nullptr;
            }
}

bool cDiaryPage::HandleInput() {
    cGameObject* hovered = nullptr;
    for (cGameObject* arrow : {m_next, m_prev})
        if (arrow && arrow->IsVisible() && arrow->HitTestModel())
            hovered = arrow;
    // A disabled arrow takes neither the click nor the finger cursor. As ShowPage disables the
    // arrows at both ends, a click cannot ask for a spread before the first or after the last.
    if (hovered && hovered->IsEnabled()) {
        const cInput* input = GetInput();
        if (input && input->WentDown(kInputCodeMouseLeft))
            ShowPage(hovered == m_next ? m_spread + 1 : m_spread - 1, true);
        GetRole<cCursorRole>().RequestCursor("finger");
    }
    return cFadeForm::HandleInput();
}
