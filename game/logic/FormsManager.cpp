/*
 * Looks up pop-up forms by name and opens, closes or creates them, answering null or false when a
 * name is unknown. Public calls go through FindForm, which sends the movie name to its own slot
 * and the rest to the list, while adding checks the list alone. Both hold plain pointers that
 * Clear drops, so calling any lookup after the forms are deleted but before Clear would read freed
 * memory.
 */
#include "game/logic/FormsManager.h"

#include "core/Log.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "game/logic/CutScene.h"
#include "game/logic/GameLogic.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/logic/SimpleForm.h"

#include <algorithm>

namespace {

// The maker is one function-local static shared by every manager: it is constructed on first use,
// so it can be installed before a manager exists, and it stays when one is destroyed.
FormsManager::MovieFormMaker& MovieMaker() {
    static FormsManager::MovieFormMaker maker;
    return maker;
}

// Null counts as not open, so callers pass the movie slot or a lookup result without checking it
// first.
bool IsInOpenState(const cGameForm* form) {
    if (!form)
        return false;
    const int state = form->GetState();
    return state == gfsAppear || state == gfsWorking || state == gfsDisappear;
}

}  // namespace

FormsManager::~FormsManager() {
    UnregisterOverlay(eOverlay::Forms, this);
}

void FormsManager::SetMovieFormMaker(MovieFormMaker maker) {
    MovieMaker() = std::move(maker);
}

cGameForm* FormsManager::FindListed(const std::string& name) const {
    for (cGameForm* form : m_forms)
        if (form->GetName() == name)
            return form;
    return nullptr;
}

cGameForm* FormsManager::FindForm(const std::string& name) const {
    // The movie form keeps its own slot: a listed form under that name is
    // never the one meant.
    if (name == kMovieFormName)
        return m_movieForm;
    return FindListed(name);
}

cGameForm* FormsManager::ShowForm(const std::string& name) {
    cGameForm* form = FindForm(name);
    if (!form)
        return nullptr;
    const int state = form->GetState();
    if (state != gfsAppear && state != gfsWorking) {
        // The press is cleared only when the form is really shown; a form caught disappearing also
        // takes this path and is shown again.
        if (cLocationForm* location = GetRole<cScreenFlowRole>().GetTopLocation())
            location->GetLogic().ClearPressed();
        form->Show();
    }
    return form;
}

void FormsManager::CloseForm(const std::string& name) {
    cGameForm* form = FindForm(name);
    if (form && form->GetState() != gfsDisappear && form->IsVisible())
        form->Close();
}

bool FormsManager::IsFormOpen(const std::string& name) const {
    return IsInOpenState(FindForm(name));
}

bool FormsManager::IsFormOnTop(const std::string& name) const {
    cGameForm* form = FindForm(name);
    if (!form)
        return false;
    if (form->GetState() == gfsAppear)
        return true;
    cObjectManager* manager = cObjectManager::GetActive();
    if (!manager)
        return false;
    // Membership anywhere in the stack is enough, so a form with another modal one above it still
    // counts.
    const std::vector<cGameObject*>& stack = manager->GetModalStack();
    return std::find(stack.begin(), stack.end(), form) != stack.end();
}

bool FormsManager::IsAnyFormOpen() const {
    if (IsInOpenState(m_movieForm))
        return true;
    return std::any_of(m_forms.begin(), m_forms.end(), IsInOpenState);
}

bool FormsManager::IsCutSceneOpen() const {
    if (IsOpenCutScene(m_movieForm))
        return true;
    return std::any_of(m_forms.begin(), m_forms.end(), IsOpenCutScene);
}

void FormsManager::AddForm(cGameForm* form) {
    if (form && !FindListed(form->GetName()))
        m_forms.push_back(form);
}

cGameForm* FormsManager::AddSimpleForm(const std::string& name) {
    if (cGameForm* listed = FindListed(name))
        return listed;
    cLocationForm* location = GetRole<cScreenFlowRole>().GetTopLocation();
    if (!location) {
        LOG_ERROR("FormsManager: form %s needs a current location", name.c_str());
        return nullptr;
    }
    const cSceneNode* root = nullptr;
    cResourceRef<cSceneResource> model(name);
    if (model)
        root = model->GetRootNode();
    if (!root) {
        LOG_ERROR("FormsManager: no scene model %s for the form", name.c_str());
        return nullptr;
    }
    // Allocated only after the location and the model are known to exist, so a failed call leaves
    // nothing behind. The form is listed after loading, so a lookup by name during the load does
    // not find it.
    auto* form = new cSimpleForm(name, location);
    LoadObjectFromNode(*form, *root);
    m_forms.push_back(form);
    return form;
}

cGameForm* FormsManager::GetMovieForm(bool create) {
    if (m_movieForm || !create)
        return m_movieForm;
    if (!MovieMaker()) {
        LOG_WARNING("FormsManager: no movie form can be made: no movie player is installed");
        return nullptr;
    }
    cLocationForm* location = GetRole<cScreenFlowRole>().GetTopLocation();
    if (!location) {
        LOG_ERROR("FormsManager: the movie form needs a current location");
        return nullptr;
    }
    // A maker that returns null leaves the slot empty, so the next call with create set tries
    // again.
    m_movieForm = MovieMaker()(kMovieFormName, location);
    return m_movieForm;
}

void FormsManager::FinishDisappearingForms() {
    for (cGameForm* form : m_forms)
        if (form->GetState() == gfsDisappear)
            form->SelectState(gfsClosed);
}

void FormsManager::Clear() {
    m_forms.clear();
    m_movieForm = nullptr;
}
