/*
 * Resolves dotted script paths to scene objects and builds such paths back from objects.
 * FindSceneObject tries the registered scriptable objects and then the scene tree; FindActiveArea
 * puts the script resolver before it and a search from the top-level location after it. An active
 * area is recorded as a full path in the profile and as a pointer in the form that holds the
 * object, and the cursor role is told last. Hiding moves scene nodes to the form's hidden layer,
 * and showing moves them back.
 */
#include "game/logic/LocationForm.h"

#include "core/Log.h"
#include "engine/scene/SceneTreeUtils.h"
#include "game/logic/CursorRole.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/GameLogic.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/SubLocationManager.h"
#include "game/script/ObjectRef.h"
#include "game/state/GameProfile.h"
#include "game/state/LocationRecord.h"

#include <algorithm>
#include <cstring>

// The location's objects as its scripts name them: found by path, made
// scriptable, parked out of sight, and kept as the cursor's active areas.

namespace {

// "door.handle.key" gives the head "door" and the rest "handle.key". Without a dot, find returns
// npos, so substr takes the whole path as the head and the rest is empty.
void SplitAtFirstDot(const std::string& path, std::string& head, std::string& rest) {
    const size_t dot = path.find('.');
    head = path.substr(0, dot);
    rest = dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

}  // namespace

cGameObject* cLocationForm::FindSceneObject(const std::string& path) {
    std::string head, rest;
    SplitAtFirstDot(path, head, rest);
    // The first registered object with the head's name decides the result. If the rest is not
    // found below it, the answer is that failed search: neither a second object of the same name
    // nor the scene root is tried.
    for (cGameObject* object : m_scriptableObjects) {
        if (object->GetName() == head)
            return rest.empty() ? object : FindInSubtree(rest, object);
    }
    return FindInSubtree(path, m_sceneRoot);
}

cGameObject* cLocationForm::FindInSubtree(const std::string& path, cGameObject* root) {
    return FindChildByPath(path, root);
}

cGameObject* cLocationForm::FindObject(const std::string& path) {
    cObjectRef ref;
    ref.Resolve(GetName(), path);
    return ref.m_object;
}

void cLocationForm::FindObjectsByName(const std::string& path, std::vector<cGameObject*>& out) {
    // A dotted path can add one object at most. A plain name collects all registered objects that
    // bear it, without searching the scene tree. Results are appended, so what the caller already
    // had in the vector stays.
    if (path.find('.') != std::string::npos) {
        if (cGameObject* object = FindObject(path))
            out.push_back(object);
        return;
    }
    for (cGameObject* object : m_scriptableObjects)
        if (object->GetName() == path)
            out.push_back(object);
}

bool cLocationForm::GetPath(cGameObject* object, std::string& path) {
    return ::GetPath(m_sceneRoot, object, path);
}

void cLocationForm::AddScriptableObject(cGameObject* object) {
    if (!object)
        return;
    // ScanScriptable looks for this same property, so the mark lets a later scan of the parent's
    // tree pick the object up again.
    object->GetProperties().SetByName("scriptable", "true");
    if (std::find(m_scriptableObjects.begin(), m_scriptableObjects.end(), object) ==
        m_scriptableObjects.end())
        m_scriptableObjects.push_back(object);
    m_logic->AddClickable(object);
    if (m_profile) {
        std::string path;
        if (!GetPath(object, path)) {
            LOG_INFO("KV_VERIFY FAILED: GetPath(obj, fullname)");
            path.clear();
        }
        // The key is the bare name, so of two objects with the same name the one registered last
        // keeps the alias. A failed path lookup stores an empty path.
        m_profile->m_objectAliases[object->GetName()] = path;
    }
}

void cLocationForm::AddParentItem(const std::string& path) {
    cGameObject* parent = path.empty() ? m_sceneRoot : FindSceneObject(path);
    if (!parent) {
        LOG_INFO("AddParentItem:: Object %s wasn't found", path.c_str());
        return;
    }
    for (cGameObject* child : parent->GetNode().GetChildren())
        AddScriptableObject(child);
}

void cLocationForm::ScanScriptable(cGameObject* object) {
    if (!object)
        return;
    // The walk goes below unmarked children too, so a scriptable object is found at any depth. The
    // object passed in is not tested itself.
    for (cGameObject* child : object->GetNode().GetChildren()) {
        if (child->GetProperties().GetByName("scriptable") == "true")
            AddScriptableObject(child);
        ScanScriptable(child);
    }
}

void cLocationForm::HideObjects(bool hide, const std::set<cGameObject*>& keep) {
    if (!m_hiddenLayer)
        return;
    if (hide) {
        // A copy: moving a child changes the list.
        const std::vector<cGameObject*> children = GetNode().GetChildren();
        for (cGameObject* child : children) {
            // The layer cannot become its own child, and nested location forms stay where they are
            // along with the objects the caller wants kept.
            if (child == m_hiddenLayer || keep.count(child) != 0 ||
                std::strcmp(child->GetTypeName(), kTypeName) == 0)
                continue;
            child->GetNode().SetParent(m_hiddenLayer, false);
        }
        return;
    }
    const std::vector<cGameObject*> parked = m_hiddenLayer->GetNode().GetChildren();
    for (cGameObject* child : parked)
        child->GetNode().SetParent(this, false);
}

void cLocationForm::HideEnclosingObjects(bool hide) {
    cLocationForm* top = this;
    while (top->m_parentLocation)
        top = top->m_parentLocation;
    // With a room, its open desk and the desk's open drawer, a call on the drawer changes the room
    // and the desk and stops before the drawer. The null test ends the walk if the open chain does
    // not lead to this form.
    for (cLocationForm* form = top; form && form != this; form = form->GetSubLocations().GetOpen())
        form->HideAllObjects(hide);
}

cLocationForm& cLocationForm::GetTopLocation() {
    cLocationForm* form = this;
    while (form->m_parentLocation)
        form = form->m_parentLocation;
    return *form;
}

bool cLocationForm::GetActiveAreaPath(cGameObject* object, std::string& path) {
    cLocationForm& top = GetTopLocation();
    std::string chain;
    // Names are put in front while climbing, and the top location's own name is left out: a "key"
    // inside a "drawer" directly below the top gives "drawer.key". The top location itself yields
    // an empty path and so false, as does an object outside its tree.
    for (cGameObject* node = object; node; node = node->GetParent()) {
        if (node == &top) {
            path = chain;
            return !path.empty();
        }
        chain = chain.empty() ? node->GetName() : node->GetName() + "." + chain;
    }
    return false;
}

cGameObject* cLocationForm::FindActiveArea(const std::string& path) {
    if (path.empty())
        return nullptr;
    // A script names the object as usual; the kept list names it from the
    // top-level location down, which also reaches into close-ups.
    if (cGameObject* object = FindObject(path))
        return object;
    if (cGameObject* object = FindSceneObject(path))
        return object;
    return FindInSubtree(path, &GetTopLocation());
}

bool cLocationForm::AddActiveArea(const std::string& path) {
    cGameObject* object = FindActiveArea(path);
    std::string full;
    if (!object || !GetActiveAreaPath(object, full)) {
        LOG_WARNING("location %s: no object \"%s\" to make an active area", GetName().c_str(), path.c_str());
        return false;
    }
    // The full path is compared, so two spellings that reach the same object make one entry.
    // Without a profile the area still works for the cursor but is not recorded.
    if (cGameProfile* profile = GetScriptProfile()) {
        std::vector<std::string>& areas = profile->m_activeAreas;
        if (std::find(areas.begin(), areas.end(), full) == areas.end())
            areas.push_back(full);
    }
    // The form that holds the object lets the cursor go of it when it dies.
    cLocationForm* holder = FindLocationForm(object);
    std::vector<cGameObject*>& held = (holder ? holder : this)->m_activeAreaObjects;
    if (std::find(held.begin(), held.end(), object) == held.end())
        held.push_back(object);
    GetRole<cCursorRole>().AddHotObject(object);
    return true;
}

void cLocationForm::RemoveActiveArea(const std::string& path) {
    cGameObject* object = FindActiveArea(path);
    std::string full;
    if (object && GetActiveAreaPath(object, full)) {
        if (cGameProfile* profile = GetScriptProfile())
            std::erase(profile->m_activeAreas, full);
        if (cLocationForm* holder = FindLocationForm(object))
            std::erase(holder->m_activeAreaObjects, object);
    } else if (!path.empty()) {
        // Not on screen: a kept full path still leaves the list.
        if (cGameProfile* profile = GetScriptProfile())
            std::erase(profile->m_activeAreas, path);
        LOG_WARNING("location %s: no active area \"%s\" on screen to remove", GetName().c_str(),
                    path.c_str());
        // Going on from here with a null object would make the cursor drop all its objects because
        // one path was not found. An empty path skips this branch and does reach that call.
        return;
    }
    // Without an object the cursor drops every object it moves.
    GetRole<cCursorRole>().RemoveHotObject(object);
}

cLocationForm* FindLocationForm(cGameObject* object) {
    // The search starts at the object itself, so a form is its own answer; otherwise the nearest
    // enclosing form wins. The cast relies on this type name belonging to location forms alone.
    for (cGameObject* node = object; node; node = node->GetParent())
        if (std::strcmp(node->GetTypeName(), cLocationForm::kTypeName) == 0)
            return static_cast<cLocationForm*>(node);
    return nullptr;
}
