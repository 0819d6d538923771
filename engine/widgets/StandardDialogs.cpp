/*
 * Keeps one pointer per dialog and routes each show request to the box behind it. Create fills the
 * empty slots, and a delete handler on each form clears its slot again. Requests by id look up
 * their texts first and then join the wide-text functions, which convert to UTF-8 and call the
 * box. The two sound names are remembered here, so they can be applied both to standing dialogs
 * and to new ones.
 */
#include "engine/widgets/StandardDialogs.h"

#include "core/TextConvert.h"
#include "engine/resources/TextManager.h"
#include "engine/widgets/EditBoxDialog.h"
#include "engine/widgets/MessageBoxOk.h"
#include "engine/widgets/MessageBoxYesNo.h"
#include "engine/scene/ObjectManager.h"
#include "engine/sound/SoundResource.h"

namespace {

cMessageBoxOk* g_okBox = nullptr;
cMessageBoxYesNo* g_yesNoBox = nullptr;
cEditBoxDialog* g_editBox = nullptr;
// Kept for dialogs created after the sounds were set.
std::string g_openSoundName;
std::string g_closeSoundName;

// Sets both sounds from the remembered names, so changing one name also reapplies the other
// unchanged.
void ApplySounds(cGameForm* form) {
    form->m_openSound.SetByName(g_openSoundName);
    form->m_closeSound.SetByName(g_closeSoundName);
}

// Makes the dialog, points the slot at it until it is destroyed and queues
// it under the camera.
template <class T>
void CreateDialog(T*& slot, cObjectManager* manager) {
    if (slot)
        return;
    T* form = new T();
    slot = form;
    // Chained: whatever else watches the dialog's end still runs.
    form->ChainEventHandler("on_delete", MakeDelegate([&slot, form](cGameObject*) {
                                // The handler holds the slot by reference, which works because the
                                // slots are globals. The comparison keeps a dying form from
                                // clearing a slot that already points at another one.
                                if (slot == form)
                                    slot = nullptr;
                                return true;
                            }));
    ApplySounds(form);
    // The attach is only queued, so the slot is filled and the sounds are set before the form
    // joins the tree.
    manager->QueueAttach(form, manager->GetCamera(), cDelegateHandle());
}

// Each slot is tested just before its own action, so a dialog destroyed by an earlier action is
// skipped. The casts let one action serve three different classes.
template <class T>
void ForEachDialog(T action) {
    if (g_okBox)
        action(static_cast<cGameForm*>(g_okBox));
    if (g_yesNoBox)
        action(static_cast<cGameForm*>(g_yesNoBox));
    if (g_editBox)
        action(static_cast<cGameForm*>(g_editBox));
}

}  // namespace

void cStandardDialogs::Create() {
    cObjectManager* manager = GetObjectManager();
    CreateDialog(g_okBox, manager);
    CreateDialog(g_yesNoBox, manager);
    CreateDialog(g_editBox, manager);
}

cMessageBoxOk* cStandardDialogs::GetOkBox() {
    return g_okBox;
}

cMessageBoxYesNo* cStandardDialogs::GetYesNoBox() {
    return g_yesNoBox;
}

cEditBoxDialog* cStandardDialogs::GetEditBox() {
    return g_editBox;
}

bool cStandardDialogs::OkById(const std::string& titleId, const std::string& textId) {
    return OkByIdWithHandler(titleId, textId, cDelegateHandle());
}

bool cStandardDialogs::OkByIdWithHandler(const std::string& titleId, const std::string& textId,
                                         cDelegateHandle onOk) {
    const TextManager* texts = GetTextManager();
    // Both texts are looked up before the box is asked, even when it then refuses the request.
    return ShowOkDialogWithHandler(texts->GetText(titleId), texts->GetText(textId), std::move(onOk));
}

bool cStandardDialogs::YesNoById(const std::string& titleId, const std::string& textId, cDelegateHandle onYes,
                                 cDelegateHandle onNo) {
    const TextManager* texts = GetTextManager();
    return ShowYesNoDialog(texts->GetText(titleId), texts->GetText(textId), std::move(onYes),
                           std::move(onNo));
}

cStandardDialogs& cStandardDialogs::Ok(const std::u16string& title, const std::u16string& text) {
    // The bool result is dropped in favour of chaining; a caller that must know whether the box
    // was shown uses ShowOkDialog itself.
    ShowOkDialog(title, text);
    return *this;
}

cStandardDialogs& cStandardDialogs::Edit(const std::u16string& title, const std::u16string& text,
                                         const std::string& value, cDelegateHandle onAccept,
                                         cDelegateHandle onCancel, cDelegateHandle onEdit) {
    ShowEditDialog(title, text, value, std::move(onAccept), std::move(onCancel), std::move(onEdit));
    return *this;
}

void cStandardDialogs::SetOpenSound(const std::string& soundName) {
    g_openSoundName = soundName;
    ForEachDialog([](cGameForm* form) { ApplySounds(form); });
}

void cStandardDialogs::SetCloseSound(const std::string& soundName) {
    g_closeSoundName = soundName;
    ForEachDialog([](cGameForm* form) { ApplySounds(form); });
}

void cStandardDialogs::CloseAll() {
    // Closes the forms directly and so goes past the boxes' Answer, the place where their handlers
    // are run.
    ForEachDialog([](cGameForm* form) {
        if (form->IsVisible())
            form->Close();
    });
}

bool ShowOkDialog(const std::u16string& title, const std::u16string& text) {
    return ShowOkDialogWithHandler(title, text, cDelegateHandle());
}

bool ShowOkDialogWithHandler(const std::u16string& title, const std::u16string& text, cDelegateHandle onOk) {
    // Without a box the && ends here with false, before any text is converted.
    return g_okBox && g_okBox->ShowMessage(WideToUtf8String(title), WideToUtf8String(text), std::move(onOk));
}

bool ShowYesNoDialog(const std::u16string& title, const std::u16string& text, cDelegateHandle onYes,
                     cDelegateHandle onNo) {
    return g_yesNoBox && g_yesNoBox->ShowQuestion(WideToUtf8String(title), WideToUtf8String(text),
                                                  std::move(onYes), std::move(onNo));
}

bool ShowEditDialog(const std::u16string& title, const std::u16string& text, const std::string& value,
                    cDelegateHandle onAccept, cDelegateHandle onCancel, cDelegateHandle onEdit) {
    // Only title and text are converted; the value is handed on as it stands.
    return g_editBox && g_editBox->ShowEdit(WideToUtf8String(title), WideToUtf8String(text), value,
                                            std::move(onAccept), std::move(onCancel), std::move(onEdit));
}
