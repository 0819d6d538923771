#include "engine/widgets/DialogForm.h"

#include "core/StringIdRegistry.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/SceneResource.h"
#include "engine/widgets/WidgetInput.h"
#include "platform/input/KeyCodes.h"

cDialogForm::cDialogForm(const std::string& name, const std::string& modelName) : cModalForm(name, nullptr) {
    cResourceRef<cSceneResource> model(modelName);
    if (model)
        if (const cSceneNode* root = model->GetRootNode())
            LoadObjectFromNode(*this, *root);
    // A dialog waits for its answer: "working" must not end on its own, also
    // where a model gives it a one-shot working clip.
    GetVisualAnimator().SetLoop("working", true);
    m_keepWorking = true;
}

bool cDialogForm::CanShow() const {
    const int state = GetState();
    return state == gfsNone || state == gfsDisappear || state == gfsClosed;
}

bool cDialogForm::IsAnswering() const {
    const int state = GetState();
    return state == gfsAppear || state == gfsWorking;
}

void cDialogForm::SetChildText(const std::string& path, const std::string& utf8) {
    if (cGameObject* child = GetNode().FindByPath(path))
        child->GetProperties().SetByName("text", utf8);
}

void cDialogForm::InvokeHandler(const char* eventName) {
    // A copy: the handler may set new handlers on this very dialog (show it
    // again with other ones).
    cDelegateHandle handler = GetEventHandler(StringId(eventName));
    if (handler)
        handler->Invoke(nullptr);
}

void cDialogForm::Present() {
    Reorder(false);
    Show();
}

bool cDialogForm::EnterWentDown() {
    return WidgetInputWentDown(kInputCodeEnter);
}

bool cDialogForm::EscapeWentDown() {
    return WidgetInputWentDown(InputCode(kInputKeyboard, kDikEscape));
}

std::u16string TrimDialogText(const std::u16string& text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && text[first] <= u' ')
        ++first;
    while (last > first && text[last - 1] <= u' ')
        --last;
    return text.substr(first, last - first);
}
