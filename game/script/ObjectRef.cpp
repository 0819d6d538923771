#include "game/script/ObjectRef.h"

#include "core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"

#include <cstring>

namespace {

// "parent" is the only head that recurses without looking at the screen
// alone: a record whose parent location names itself would walk the same
// name again for every "parent." of a path. Real nesting (a close-up in a
// close-up in a location) stays far below this.
constexpr int kMaxParentDepth = 16;

constexpr const char* kPanelScope = "gpanel";
constexpr const char* kParentScope = "parent";
constexpr const char* kHiddenPanelParent = "hide_panel_parent";
constexpr const char* kLocationFormType = "location_form";

void SplitAtFirstDot(const std::string& path, std::string& head, std::string& tail) {
    const size_t dot = path.find('.');
    if (dot == std::string::npos) {
        head = path;
        tail.clear();
        return;
    }
    head = path.substr(0, dot);
    tail = path.substr(dot + 1);
}

// The nearest scene ancestor of the form that is a location form; null
// when the form hangs under none.
cGameObject* FindEnclosingLocationForm(cGameObject* form) {
    for (cGameObject* node = form->GetParent(); node; node = node->GetParent()) {
        if (std::strcmp(node->GetTypeName(), kLocationFormType) == 0)
            return node;
    }
    return nullptr;
}

void ResolveInLocationsAt(cObjectRef& ref, const std::string& defaultScope, const std::string& path,
                          int depth) {
    SplitAtFirstDot(path, ref.m_scope, ref.m_rest);
    cScriptWorld* world = GetScriptWorld();
    cGameProfile* profile = GetScriptProfile();
    const bool screenHasLocation = world && world->GetTopLocationForm();

    if (ref.m_scope == kParentScope) {
        if (depth >= kMaxParentDepth) {
            LOG_ERROR("script: object path '%s' climbs more than %d parents from '%s'; left unresolved",
                      path.c_str(), kMaxParentDepth, defaultScope.c_str());
            return;
        }
        // Copied: the recursion overwrites m_rest.
        const std::string tail = ref.m_rest;
        cGameObject* asking = screenHasLocation ? world->FindOpenForm(defaultScope) : nullptr;
        if (asking) {
            if (cGameObject* enclosing = FindEnclosingLocationForm(asking))
                ResolveInLocationsAt(ref, enclosing->GetName(), tail, depth + 1);
            return;
        }
        if (const LocationFormProfile* record =
                profile ? profile->FindLocationProfile(defaultScope) : nullptr) {
            const std::string parentLocation = record->m_parentLocation;
            ResolveInLocationsAt(ref, parentLocation, tail, depth + 1);
        }
        return;
    }

    if (cGameObject* form = screenHasLocation ? world->FindOpenForm(ref.m_scope) : nullptr) {
        ref.m_object = world->FindFormObject(form, ref.m_rest);
        ref.m_form = form;
        return;
    }
    if (profile && profile->FindLocationProfile(ref.m_scope))
        return;  // a recorded scope that is not on screen: its variables only
    // A place not visited yet: its variables too, or a value written for it
    // would land in the asking location under a dotted name.
    if (world && world->IsPlaceName(ref.m_scope))
        return;
    // Neither open nor recorded: the whole path, dots included, is a name in
    // the asking location.
    ref.m_scope = defaultScope;
    ref.m_rest = path;
    if (cGameObject* form = screenHasLocation ? world->FindOpenForm(defaultScope) : nullptr) {
        ref.m_object = world->FindFormObject(form, path);
        ref.m_form = form;
    }
}

}  // namespace

void cObjectRef::Resolve(const std::string& defaultScope, const std::string& path) {
    m_object = nullptr;
    m_form = nullptr;
    m_record = nullptr;
    m_outsideLocation = false;
    SplitAtFirstDot(path, m_scope, m_rest);

    cScriptWorld* world = GetScriptWorld();
    cGameProfile* profile = GetScriptProfile();
    cGameObject* mapForm = world ? world->GetMapForm() : nullptr;
    if (m_scope == kPanelScope) {
        if (cGameObject* panel = world ? world->GetPanelForm() : nullptr) {
            m_object = FindChildByPath(m_rest, panel);
            // While the panel is hidden its objects hang one level lower.
            if (!m_object) {
                if (cGameObject* hidden = panel->GetNode().FindChild(kHiddenPanelParent))
                    m_object = FindChildByPath(m_rest, hidden);
            }
        }
        m_form = world ? world->GetTopLocationForm() : nullptr;
        m_outsideLocation = true;
    } else if (mapForm && m_scope == mapForm->GetName()) {
        m_object = FindChildByPath(m_rest, mapForm);
        m_form = world->GetTopLocationForm();
        // The map keeps its variables even before the player first opens it.
        if (profile)
            profile->GetLocationProfile(m_scope);
        m_outsideLocation = true;
    } else {
        ResolveInLocations(defaultScope, path);
    }
    m_record = profile ? profile->FindLocationProfile(m_scope) : nullptr;
}

void cObjectRef::ResolveInLocations(const std::string& defaultScope, const std::string& path) {
    ResolveInLocationsAt(*this, defaultScope, path, 0);
}

cGameObject* FindChildByPath(const std::string& path, cGameObject* root) {
    if (!root || path.empty())
        return nullptr;
    cGameObject* node = root;
    size_t start = 0;
    while (node) {
        const size_t dot = path.find('.', start);
        const size_t stop = dot == std::string::npos ? path.size() : dot;
        // First child of that name: a later namesake is never tried.
        node = node->GetNode().FindChild(path.substr(start, stop - start));
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return node;
}
