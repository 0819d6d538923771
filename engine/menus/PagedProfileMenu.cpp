/*
 * Feeds the paged user list with the profile manager's save slots and sends the list's rename,
 * delete and select actions back to it. The constructor loads the scene model, finds the list
 * window in it and lays out the pages from the slot names of that moment; each Show reads the
 * names again into those pages. Without a started manager the list is empty and the actions change
 * nothing, though selecting still closes the menu.
 */
#include "engine/menus/PagedProfileMenu.h"

#include "core/Log.h"
#include "engine/profiles/ProfileManager.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/ObjectManager.h"

namespace {

// The save slots of a started manager; an empty list without one (tools
// and tests) or while the slots are off.
std::vector<std::u16string> SaveSlotNames() {
    std::vector<std::u16string> names;
    cProfileManager* profiles = FindProfileManager();
    if (profiles && profiles->IsInitialised())
        profiles->GetSaveSlotNames(names);
    return names;
}

cProfileManager* StartedManager() {
    cProfileManager* profiles = FindProfileManager();
    return profiles && profiles->IsInitialised() ? profiles : nullptr;
}

}  // namespace

cPagedProfileMenu::cPagedProfileMenu(const std::string& name, cGameObject* parent)
    : cPagedUserListForm(name, parent) {
    m_model.SetByName(kModelName);
    if (const cSceneNode* root = m_model ? m_model->GetRootNode() : nullptr)
        LoadObjectFromNode(*this, *root);
    else
        LOG_ERROR("cPagedProfileMenu: no scene model %s; the menu has no list", kModelName);
    GetVisualAnimator().SetLoop("working", true);
    if (cGameObject* window = GetNode().FindDescendant(kWindowName)) {
        const std::vector<std::u16string> names = SaveSlotNames();
        const std::u16string selected = names.empty() ? std::u16string() : names.front();
        // The pages are laid out once, from the count of names given here: 25 names in a window of
        // 10 rows give (25 + 9) / 10 = 3 pages.
        InitWithTemplate(window, names, selected, m_model->FindNode(kTemplatePath));
        // Slots are made in the game, never here: a create button that does
        // not serve as the rename button would offer nothing.
        if (m_createButton && m_createButton != m_renameButton)
            m_createButton->GetProperties().SetVisible(false);
    }
    if (cObjectManager* objects = cObjectManager::GetActive())
        objects->QueueAttach(this, objects->GetRoot(), cDelegateHandle());
}

cPagedProfileMenu::~cPagedProfileMenu() = default;

// Page 0's rows come here from within the constructor, through InitWithTemplate, so an override in
// a class derived from this one would not run for them.
void cPagedProfileMenu::PrepareRow(cGameObject* row) {
    row->GetProperties().SetByName("replaceMissingCharacters", "true");
}

void cPagedProfileMenu::Show() {
    const std::vector<std::u16string> names = SaveSlotNames();
    // Set before the base Show, which fills the pages in view.
    SetNames(names, names.empty() ? std::u16string() : names.front());
    cPagedUserListForm::Show();
}

void cPagedProfileMenu::Rename(const std::u16string& oldName, const std::u16string& newName) {
    if (cProfileManager* profiles = StartedManager())
        profiles->RenameSlot(oldName, newName);
}

void cPagedProfileMenu::Delete(const std::u16string& name) {
    if (cProfileManager* profiles = StartedManager())
        profiles->DeleteSlot(name);
}

void cPagedProfileMenu::Select(const std::u16string& name) {
    cProfileManager* profiles = StartedManager();
    // An empty name, as from an empty list, loads nothing; the menu closes all the same.
    if (!name.empty() && profiles)
        profiles->LoadFromSlot(name);
    Close();
}
