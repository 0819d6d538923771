#pragma once
// The form behind the players' menu and the save-slot menu: a short list of
// unique names shown in the numbered text rows ("user_text_0",
// "user_text_1", ...) of a list window, one selected row, the buttons
// "create", "rename", "delete" and "ok" of that window, and the dialogs that
// go with them: a new name, a new name for the selected one, the question
// before a delete, and the question whether to quit when the first name is
// cancelled. The form keeps only the shown copy of the names; what a name
// stands for is the derived form's business, through Create, Rename,
// Select and Delete.
//
// A class template over its form base: the players' menu puts it on
// cModalForm, the paged save-slot list on cPagedListWindow. The base needs
// a (name, parent) constructor.
//
// The dialogs are the standard ones (StandardDialogs.h), which call their
// handlers with no object; the buttons call theirs with the button. So a
// name entry opened by a button starts empty (or with the selected name, to
// rename), and one opened again by a dialog (after a name conflict, or
// after "no" to quitting) starts with what was typed before.
//
// Ownership: the window, rows and buttons belong to the tree; the form only
// points at them. Init may run on a loader thread inside the derived form's
// constructor, before the form is attached; everything else runs on the
// main thread.

#include "engine/menus/UserListDialogs.h"
#include "engine/resources/TextManager.h"
#include "engine/scene/GameObject.h"
#include "engine/sound/SoundHandle.h"
// The click sound is released with the form.
#include "engine/sound/SoundResource.h"
#include "engine/widgets/WidgetSound.h"

#include "core/TextConvert.h"

#include <algorithm>
#include <string>
#include <vector>

template <class tFormBase>
class cUserListForm : public tFormBase {
public:
    static constexpr const char* kRowPrefix = "user_text_";

    cUserListForm(const std::string& name, cGameObject* parent) : tFormBase(name, parent) {}
    ~cUserListForm() override = default;

    // Binds the form to its list window once (later calls are ignored):
    // the buttons, the rows, the names and the row clicks. A null window
    // leaves the form without a list.
    void Init(cGameObject* window, const std::vector<std::u16string>& names, const std::u16string& selected,
              bool createMode);
    // The names in display order and the selected one (empty: none).
    void SetNames(const std::vector<std::u16string>& names, const std::u16string& selected);
    // Writes the names into the rows and sets the buttons' states.
    void RefreshRows();

    const std::vector<std::u16string>& GetNames() const { return m_names; }
    const std::u16string& GetSelected() const { return m_selected; }
    cGameObject* GetWindow() const { return m_window; }
    const std::vector<cGameObject*>& GetRows() const { return m_rows; }
    cGameObject* GetCreateButton() const { return m_createButton; }
    cGameObject* GetRenameButton() const { return m_renameButton; }
    bool IsCreateMode() const { return m_createMode; }

    // Buttons and rows (the sender is the button or row), and the dialogs'
    // handlers (no sender).
    bool OnRowClick(cGameObject* row);
    bool AskNewName(cGameObject* sender);
    bool AskRename(cGameObject* sender);
    bool AskDelete(cGameObject* sender);
    bool OnOk(cGameObject* sender);
    bool OnNewNameAccepted(cGameObject* sender);
    bool OnNewNameCancelled(cGameObject* sender);
    bool OnRenameAccepted(cGameObject* sender);
    bool OnDeleteConfirmed(cGameObject* sender);

    // The new-name entry may be cancelled while the list is empty.
    bool m_allowCancelWithoutNames = true;
    // Played on row clicks, when a dialog of the form opens and on "ok".
    cSoundHandle m_clickSound;

protected:
    // A name not empty and not yet listed (exact comparison).
    virtual bool CanCreate(const std::u16string& name);
    // The old name is listed and the new one may be created.
    virtual bool CanRename(const std::u16string& oldName, const std::u16string& newName);
    // The window's rows "user_text_0", "user_text_1", ... up to the first
    // missing number; the count of names is for forms that page.
    virtual void CollectRows(size_t nameCount);
    // What the names stand for; nothing here.
    virtual void Create(const std::u16string& /*name*/) {}
    virtual void Rename(const std::u16string& /*oldName*/, const std::u16string& /*newName*/) {}
    virtual void Select(const std::u16string& /*name*/) {}
    virtual void Delete(const std::u16string& /*name*/) {}
    // Called for every row before its text is written; the name is empty
    // for a row without one.
    virtual void DecorateRow(const std::u16string& /*name*/, cGameObject* /*row*/) {}

    cGameObject* m_window = nullptr;
    // A paged list leaves the rows of pages not yet built null.
    std::vector<cGameObject*> m_rows;
    // In a list without create mode and without a "rename" button, the
    // create button renames.
    cGameObject* m_renameButton = nullptr;
    cGameObject* m_deleteButton = nullptr;
    bool m_createMode = true;
    cGameObject* m_createButton = nullptr;
    std::vector<std::u16string> m_names;
    std::u16string m_selected;

private:
    void BindButtons();
    bool IsListed(const std::u16string& name) const {
        return std::find(m_names.begin(), m_names.end(), name) != m_names.end();
    }
    template <class tMethod>
    cDelegateHandle Handler(tMethod method) {
        return MakeDelegate(this, method);
    }
};

template <class tFormBase>
void cUserListForm<tFormBase>::Init(cGameObject* window, const std::vector<std::u16string>& names,
                                    const std::u16string& selected, bool createMode) {
    if (m_window)
        return;
    m_window = window;
    m_createMode = createMode;
    if (!m_window)
        return;
    BindButtons();
    CollectRows(names.size());
    SetNames(names, selected);
    for (cGameObject* row : m_rows)
        if (row)
            row->SetEventHandler("on_click", Handler(&cUserListForm::OnRowClick));
}

template <class tFormBase>
void cUserListForm<tFormBase>::BindButtons() {
    cObjectNode& node = m_window->GetNode();
    m_createButton = node.FindChild("create");
    m_renameButton = node.FindChild("rename");
    m_deleteButton = node.FindChild("delete");
    cGameObject* ok = node.FindChild("ok");
    if (m_createMode && m_createButton) {
        m_createButton->SetEventHandler("on_click", Handler(&cUserListForm::AskNewName));
        // Its pictures are needed the moment the list fills up or empties.
        m_createButton->LoadTextures();
    }
    if (!m_createMode && !m_renameButton && m_createButton) {
        m_renameButton = m_createButton;
        const auto& children = m_createButton->GetNode().GetChildren();
        if (!children.empty())
            children.front()->GetProperties().SetByName("text_id", "rename");
    }
    if (m_renameButton)
        m_renameButton->SetEventHandler("on_click", Handler(&cUserListForm::AskRename));
    if (m_deleteButton)
        m_deleteButton->SetEventHandler("on_click", Handler(&cUserListForm::AskDelete));
    if (ok)
        ok->SetEventHandler("on_click", Handler(&cUserListForm::OnOk));
}

template <class tFormBase>
void cUserListForm<tFormBase>::CollectRows(size_t /*nameCount*/) {
    m_rows.clear();
    if (m_window)
        m_window->GetNode().CollectNumberedChildren(m_rows, kRowPrefix, 0);
}

template <class tFormBase>
void cUserListForm<tFormBase>::SetNames(const std::vector<std::u16string>& names,
                                        const std::u16string& selected) {
    m_names = names;
    m_selected = selected;
    RefreshRows();
}

template <class tFormBase>
void cUserListForm<tFormBase>::RefreshRows() {
    const size_t shown = std::min(m_names.size(), m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i) {
        cGameObject* row = m_rows[i];
        // A row of a page not yet built gets its text when it is.
        if (!row)
            continue;
        cPropertyTable& properties = row->GetProperties();
        if (i < shown) {
            DecorateRow(m_names[i], row);
            properties.SetByName("text", WideToUtf8(ReorderRightToLeft(m_names[i])));
            properties.SetEnabled(true);
            properties.SetByName("checked",
                                 !m_selected.empty() && m_selected == m_names[i] ? "true" : "false");
        } else {
            DecorateRow(std::u16string(), row);
            properties.SetByName("text", "");
            properties.SetEnabled(false);
        }
    }
    if (m_createMode && m_createButton)
        m_createButton->GetProperties().SetEnabled(m_names.size() < m_rows.size());
    if (m_deleteButton)
        m_deleteButton->GetProperties().SetEnabled(!m_names.empty());
    if (m_renameButton)
        m_renameButton->GetProperties().SetEnabled(!m_names.empty());
}

template <class tFormBase>
bool cUserListForm<tFormBase>::CanCreate(const std::u16string& name) {
    return !name.empty() && !IsListed(name);
}

template <class tFormBase>
bool cUserListForm<tFormBase>::CanRename(const std::u16string& oldName, const std::u16string& newName) {
    return IsListed(oldName) && CanCreate(newName);
}

template <class tFormBase>
bool cUserListForm<tFormBase>::OnRowClick(cGameObject* row) {
    PlayWidgetSound(m_clickSound);
    const auto found = std::find(m_rows.begin(), m_rows.end(), row);
    const size_t index = static_cast<size_t>(found - m_rows.begin());
    if (found != m_rows.end() && index < m_names.size()) {
        m_selected = m_names[index];
        RefreshRows();
    }
    return true;
}

template <class tFormBase>
bool cUserListForm<tFormBase>::AskNewName(cGameObject* sender) {
    // A dialog reopens the entry with what was typed; a button starts afresh.
    const std::string initial = sender ? std::string() : GetNameEntryValue();
    PlayWidgetSound(m_clickSound);
    ShowNameEntry(initial, Handler(&cUserListForm::OnNewNameAccepted),
                  Handler(&cUserListForm::OnNewNameCancelled));
    SetNameEntryCancelEnabled(m_allowCancelWithoutNames || !m_names.empty());
    return true;
}

template <class tFormBase>
bool cUserListForm<tFormBase>::OnNewNameAccepted(cGameObject*) {
    std::u16string name = Utf8ToWideString(GetNameEntryValue());
    if (name.empty()) {
        if (!m_names.empty())
            return true;
        // The very first name may be left to the game.
        name = UserListText("player");
        if (name.empty())
            name = u"Player";
    }
    if (!CanCreate(name)) {
        ShowNameConflict(Handler(&cUserListForm::AskNewName));
        return true;
    }
    m_selected = name;
    m_names.push_back(name);
    RefreshRows();
    Create(name);
    return true;
}

template <class tFormBase>
bool cUserListForm<tFormBase>::OnNewNameCancelled(cGameObject*) {
    if (!m_names.empty())
        return true;
    // "no" opens the entry again with what was typed.
    AskQuitGame(Handler(&cUserListForm::AskNewName));
    return true;
}

template <class tFormBase>
bool cUserListForm<tFormBase>::AskRename(cGameObject* sender) {
    const std::string initial = sender ? WideToUtf8(m_selected) : GetNameEntryValue();
    PlayWidgetSound(m_clickSound);
    ShowNameEntry(initial, Handler(&cUserListForm::OnRenameAccepted), cDelegateHandle());
    return true;
}

template <class tFormBase>
bool cUserListForm<tFormBase>::OnRenameAccepted(cGameObject*) {
    const std::u16string newName = Utf8ToWideString(GetNameEntryValue());
    if (newName == m_selected)
        return true;
    if (!CanRename(m_selected, newName)) {
        ShowNameConflict(Handler(&cUserListForm::AskRename));
        return true;
    }
    const auto entry = std::find(m_names.begin(), m_names.end(), m_selected);
    if (entry == m_names.end())
        return true;
    const std::u16string oldName = m_selected;
    *entry = newName;
    Rename(oldName, newName);
    m_selected = newName;
    RefreshRows();
    return true;
}

template <class tFormBase>
bool cUserListForm<tFormBase>::AskDelete(cGameObject*) {
    PlayWidgetSound(m_clickSound);
    ShowDeleteQuestion(m_selected, Handler(&cUserListForm::OnDeleteConfirmed));
    return true;
}

template <class tFormBase>
bool cUserListForm<tFormBase>::OnDeleteConfirmed(cGameObject*) {
    const auto entry = std::find(m_names.begin(), m_names.end(), m_selected);
    if (entry == m_names.end())
        return true;
    const std::u16string deleted = m_selected;
    const size_t index = static_cast<size_t>(entry - m_names.begin());
    Delete(deleted);
    // The next name takes the place; after the last, the one before it.
    if (index + 1 < m_names.size())
        m_selected = m_names[index + 1];
    else if (index > 0)
        m_selected = m_names[index - 1];
    else
        m_selected.clear();
    m_names.erase(m_names.begin() + static_cast<std::ptrdiff_t>(index));
    if (m_names.empty() && m_createMode)
        AskNewName(this);
    RefreshRows();
    return true;
}

template <class tFormBase>
bool cUserListForm<tFormBase>::OnOk(cGameObject*) {
    PlayWidgetSound(m_clickSound);
    Select(m_selected);
    return true;
}
