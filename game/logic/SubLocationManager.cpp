#include "game/logic/SubLocationManager.h"

#include "core/Log.h"
#include "game/logic/GameLogic.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"

#include <algorithm>

namespace {

// Every close-up lies this far in front of the scene it belongs to, so its
// pictures cover the enclosing location's and win the pick.
constexpr float kCloseUpDepthStep = 150.0f;

bool IsInSubtree(const cGameObject* object, const cGameObject* root) {
    for (const cGameObject* walk = object; walk; walk = walk->GetParent())
        if (walk == root)
            return true;
    return false;
}

// Puts the close-up's scene one depth step in front of the scene at
// ownerDepth, and its own close-ups (made while its script was bound, before
// it was placed) in front of it in turn.
void PlaceInFront(cLocationForm& form, float ownerDepth) {
    cGameObject* root = form.GetSceneRoot();
    if (!root)
        return;
    UpdateWorldAll(&form);
    cMatrix world = root->GetTransform().GetWorldMatrix();
    world.m[14] = ownerDepth - kCloseUpDepthStep;
    root->GetTransform().SetWorldMatrix(world);
    UpdateWorldAll(&form);
    for (cLocationForm* nested : form.GetSubLocations().GetForms())
        PlaceInFront(*nested, world.m[14]);
}

}  // namespace

cSubLocationManager::cSubLocationManager(cLocationForm& owner) : m_owner(owner) {}

cLocationForm* cSubLocationManager::GetOrCreate(const std::string& name) {
    // A close-up of a location already in the chain would make the same one
    // again below itself, and its script, bound as it is made, would open it
    // once more: without end.
    for (const cLocationForm* above = &m_owner; above; above = above->GetParentLocation())
        if (above->GetName() == name) {
            LOG_ERROR(
                "close-up \"%s\" of location \"%s\" refused: \"%s\" is already open in the chain of "
                "close-ups",
                name.c_str(), m_owner.GetName().c_str(), name.c_str());
            return nullptr;
        }
    for (cLocationForm* form : m_forms)
        if (form->GetName() == name)
            return form;

    auto* form = new cLocationForm(m_owner, name);
    if (!form->HasScene() || !m_owner.GetSceneRoot()) {
        LOG_ERROR("close-up \"%s\" of location \"%s\" has no scene", name.c_str(), m_owner.GetName().c_str());
        // A form without a scene has no companions to drive: it must not be
        // shown or found again. Its parent's next update destroys it.
        m_forms.erase(std::remove(m_forms.begin(), m_forms.end(), form), m_forms.end());
        if (m_open == form)
            m_open = nullptr;
        form->GetProperties().SetVisible(false);
        if (form->GetParent())
            form->DeleteLater();
        else
            delete form;
        return nullptr;
    }

    PlaceInFront(*form, m_owner.GetSceneRoot()->GetTransform().GetWorldMatrix().m[14]);
    return form;
}

cLocationForm* cSubLocationManager::Open(cLocationForm* form) {
    if (!form) {
        LOG_ERROR("location \"%s\": no close-up to open", m_owner.GetName().c_str());
        return nullptr;
    }
    GetRole<cScreenFlowRole>().ClearTooltip();
    m_open = form;
    form->Show();
    return form;
}

void cSubLocationManager::SetOpen(cLocationForm* form) {
    m_open = form;
    if (form)
        form->GetProperties().SetVisible(true);
}

void cSubLocationManager::CloseOpen(bool cascade) {
    if (m_open && m_open->GetState() == gfsWorking) {
        cLocationForm* closing = m_open;
        // A cascading close is already walking up the chain: the closing
        // close-up must not start another walk of its own.
        const bool exitToRoot = closing->IsExitToRoot();
        if (cascade)
            closing->SetExitToRoot(false);
        closing->Close();
        if (cascade)
            closing->SetExitToRoot(exitToRoot);
        closing->GetProperties().SetVisible(false);
        m_open = nullptr;
        return;
    }
    if (m_owner.GetParentLocation() && m_owner.GetState() == gfsWorking)
        m_owner.Close();
}

bool cSubLocationManager::Update(float /*dt*/) {
    if (m_open && !m_open->IsVisible())
        m_open = nullptr;
    return true;
}

void cSubLocationManager::AddForm(cLocationForm* form) {
    if (form && std::find(m_forms.begin(), m_forms.end(), form) == m_forms.end())
        m_forms.push_back(form);
}

cLocationForm* cSubLocationManager::FindContaining(cGameObject* object) {
    if (!object || !IsInSubtree(object, &m_owner))
        return nullptr;
    for (cLocationForm* form : m_forms) {
        if (!IsInSubtree(object, form))
            continue;
        if (form->HasScene())
            if (cLocationForm* deeper = form->GetSubLocations().FindContaining(object))
                return deeper;
        return form;
    }
    return &m_owner;
}

cLocationForm* cSubLocationManager::FindByName(const std::string& name) {
    if (m_owner.GetName() == name)
        return &m_owner;
    for (cLocationForm* form : m_forms) {
        if (!form->HasScene()) {
            if (form->GetName() == name)
                return form;
            continue;
        }
        if (cLocationForm* found = form->GetSubLocations().FindByName(name))
            return found;
    }
    return nullptr;
}

void cSubLocationManager::StartFreshAll() {
    for (cLocationForm* form : m_forms)
        if (form->HasScene())
            form->GetLogic().StartFresh();
}

void cSubLocationManager::DetachAll() {
    for (cLocationForm* form : m_forms) {
        cGameObject* parent = form->GetParent();
        if (!parent)
            continue;
        m_detachedFrom.emplace_back(form, parent);
        form->GetNode().SetParent(nullptr, false);
    }
}

void cSubLocationManager::ReattachAll() {
    // A close-up may rest under its render target rather than the owner; it
    // goes back where it was taken from.
    for (const auto& [form, parent] : m_detachedFrom)
        if (std::find(m_forms.begin(), m_forms.end(), form) != m_forms.end() && !form->GetParent())
            form->GetNode().SetParent(parent, false);
    m_detachedFrom.clear();
}

void cSubLocationManager::SaveAll() {
    for (cLocationForm* form : m_forms)
        if (form->HasScene())
            form->SaveToProfile();
}

void cSubLocationManager::HideDisappearingChain() {
    for (cLocationForm* form = m_open; form;
         form = form->HasScene() ? form->GetSubLocations().GetOpen() : nullptr) {
        if (form->GetState() == gfsDisappear)
            form->GetProperties().SetVisible(false);
    }
}

cLocationForm* GetInnermostLocation(cLocationForm* form, int* depth) {
    int nested = 0;
    while (form && form->GetSubLocations().GetOpen()) {
        form = form->GetSubLocations().GetOpen();
        ++nested;
    }
    if (depth)
        *depth = nested;
    return form;
}
