#include "engine/scene/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/StringIdRegistry.h"
#include "engine/graphics/ViewTransform.h"
#include "engine/scene/ObjectManager.h"

#include <algorithm>
#include <vector>

namespace {

// World alpha at or below this draws nothing; such objects and their
// subtrees are not collected (unless in debug mode).
constexpr float kInvisibleAlpha = 0.0001f;

// Main thread only, like the walks that read it.
bool g_inputConsumed = false;
// Objects marked with DeleteLater while detached; guarded by the tree lock.
std::vector<cGameObject*>& DetachedDeletes() {
    static std::vector<cGameObject*> objects;
    return objects;
}

void ForgetDetachedDelete(cGameObject* object) {
    auto& objects = DetachedDeletes();
    objects.erase(std::remove(objects.begin(), objects.end(), object), objects.end());
}

void NoteDetachedDelete(cGameObject* object) {
    auto& objects = DetachedDeletes();
    if (std::find(objects.begin(), objects.end(), object) == objects.end())
        objects.push_back(object);
}

}  // namespace

cCriticalSection& GetObjectTreeLock() {
    static cCriticalSection lock;
    return lock;
}

void SetInputConsumed(bool consumed) {
    g_inputConsumed = consumed;
}

bool IsInputConsumed() {
    return g_inputConsumed;
}

int PurgeDetachedDeletes() {
    int destroyed = 0;
    cLockGuard guard(GetObjectTreeLock());
    // One at a time: an "on_delete" handler may destroy or mark other
    // waiting objects, and each destructor takes itself off the list.
    auto& objects = DetachedDeletes();
    while (!objects.empty()) {
        cGameObject* object = objects.back();
        objects.pop_back();
        // Attached again since it was marked: its new parent's update
        // destroys it.
        if (object->GetParent())
            continue;
        delete object;
        ++destroyed;
    }
    return destroyed;
}

size_t GetDetachedDeleteCount() {
    cLockGuard guard(GetObjectTreeLock());
    return DetachedDeletes().size();
}

cGameObject::cGameObject(const std::string& name, cGameObject* parent)
    : m_node(this),
      m_name(name),
      m_properties(this),
      m_visualAnimator(this),
      m_keyframeAnimator(this) {
    if (parent)
        m_node.SetParent(parent, false);
    UpdateWorld(true, true);
}

cGameObject::~cGameObject() {
    FireEventId(ID_ON_DELETE);
    {
        cLockGuard guard(GetObjectTreeLock());
        m_deleteLater = false;
        ForgetDetachedDelete(this);
    }
    m_node.SetParent(nullptr, false);
    // Off the modal stack and out of every queued attach that names it.
    if (cObjectManager* manager = cObjectManager::GetActive())
        manager->ObjectDestroyed(this);
    m_keyframeAnimator.Release();
    // Children go while this object is still whole, so their "on_delete"
    // handlers may look at their parent. Each one takes itself out of the
    // vector as it goes.
    while (!m_node.m_children.empty()) {
        cGameObject* child = m_node.m_children.back();
        delete child;
        // A child whose destructor did not unlink it (never the case for
        // our own types) must not be deleted twice.
        if (!m_node.m_children.empty() && m_node.m_children.back() == child)
            m_node.m_children.pop_back();
    }
}

bool cGameObject::SetAttribute(int id, const std::string& value) {
    switch (id) {
    case ID_SORT:
        m_sort = ParseIntText(value);
        return true;
    case ID_VISIBLE:
        m_properties.SetVisible(ParseFlagText(value));
        return true;
    case ID_OPAQUE:
        // The opaque bit of the visual's render passes follows with the
        // visuals.
        m_properties.SetFlag(PF_OPAQUE, ParseFlagText(value));
        return true;
    case ID_LIGHT_REC:
        m_properties.SetFlag(PF_LIGHT_REC, ParseFlagText(value));
        return true;
    case ID_COLLISION:
        m_transform.SetCollisionModel(value);
        return true;
    default:
        // Other ids belong to the visual's attribute setter.
        return false;
    }
}

bool cGameObject::GetAttribute(int id, std::string& out) {
    switch (id) {
    case ID_SORT:
        out = FormatIntText(m_sort);
        return true;
    case ID_VISIBLE:
        out = FormatFlagText(m_properties.IsVisible());
        return true;
    case ID_OPAQUE:
        out = FormatFlagText(m_properties.HasFlag(PF_OPAQUE));
        return true;
    case ID_LIGHT_REC:
        out = FormatFlagText(m_properties.HasFlag(PF_LIGHT_REC));
        return true;
    default:
        // "collision" is write-only; others belong to the visual.
        return false;
    }
}

bool cGameObject::HandleInput() {
    FireEventId(ID_ON_INPUT);
    return false;
}

void cGameObject::SetModel(const std::string&) {
    // Handed to the visual's set-model operation once visuals exist.
}

void cGameObject::Render() {
    // Draws the visual (and the debug shape in debug mode 2) once visuals
    // exist.
}

void cGameObject::CollectRenderables(RenderList& list, cViewTransform*& camera) {
    const cColor& colour = m_transform.GetWorldColor();
    // A fully transparent object hides its whole subtree: world colour is
    // the minimum along the path, so nothing below could show either.
    if (colour.a <= kInvisibleAlpha && m_debugMode == 0)
        return;

    if (m_visual || m_properties.HasFlag(PF_ALWAYS_COLLECT) || m_debugMode != 0) {
        bool inside = true;
        const cObjectManager* manager = cObjectManager::GetActive();
        if (camera && manager && manager->GetCulling()) {
            if (m_transform.AreBoundsDirty())
                m_transform.UpdateBounds();
            inside = camera->GetFrustum().IntersectsBox(m_transform.GetWorldBounds());
        }
        // An object outside the frustum is not drawn, but its children may
        // still be inside it.
        if (inside) {
            const bool opaque = m_properties.HasFlag(PF_OPAQUE) && colour.a == 1.0f;
            list.push_back({this, camera, opaque ? kOpaqueRenderKey : 0u});
        }
    }

    for (size_t i = 0; i < m_node.m_children.size(); ++i) {
        cGameObject* child = m_node.m_children[i];
        if (child->IsVisible())
            child->CollectRenderables(list, camera);
    }
}

void cGameObject::Update(float dt) {
    if (cKeyframeClipPlayer* player = m_keyframeAnimator.GetPlayer())
        if (player->IsPlaying())
            player->Update(dt);

    m_childrenUnchanged = true;
    auto& children = m_node.m_children;
    size_t i = 0;
    while (i < children.size()) {
        cGameObject* child = children[i];
        if (child->m_deleteLater) {
            // Erased directly (not through RemoveChild) so the walk goes on
            // with the child that moves into this place.
            children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
            delete child;
            continue;
        }
        if (child->IsVisible()) {
            child->Update(dt);
            if (!m_childrenUnchanged)
                return;
        }
        ++i;
    }
}

void cGameObject::Draw() {
    if (!IsVisible())
        return;
    Render();
    for (size_t i = 0; i < m_node.m_children.size(); ++i) {
        cGameObject* child = m_node.m_children[i];
        if (child->IsVisible())
            child->Draw();
    }
}

void cGameObject::LoadTextures() {
    for (size_t i = 0; i < m_node.m_children.size(); ++i)
        m_node.m_children[i]->LoadTextures();
}

void cGameObject::ReloadResources() {
    // Reloads the visual's resources once visuals exist; children are not
    // visited.
}

void cGameObject::SetEventHandler(const std::string& eventName, cDelegateHandle handler) {
    m_handlers[StringId(eventName)] = handler;
}

void cGameObject::FireEvent(const std::string& eventName) {
    FireEventId(StringId(eventName));
}

void cGameObject::FireEventId(int id) {
    auto found = m_handlers.find(id);
    if (found == m_handlers.end() || found->second.IsEmpty())
        return;
    // A copy keeps the delegate alive should the handler replace itself.
    cDelegateHandle handler = found->second;
    handler->Invoke(this);
}

cDelegateHandle cGameObject::GetEventHandler(int id) const {
    auto found = m_handlers.find(id);
    return found == m_handlers.end() ? cDelegateHandle() : found->second;
}

void cGameObject::DeleteLater() {
    cLockGuard guard(GetObjectTreeLock());
    m_deleteLater = true;
    if (!GetParent())
        NoteDetachedDelete(this);
}

void cGameObject::QueueDetachedDelete() {
    cLockGuard guard(GetObjectTreeLock());
    NoteDetachedDelete(this);
}

void cGameObject::SetModal(bool modal) {
    if (cObjectManager* manager = cObjectManager::GetActive())
        manager->SetModal(this, modal);
}

void cGameObject::Reorder(bool toFront) {
    if (cGameObject* parent = GetParent())
        parent->m_node.MoveChild(this, toFront);
}

void cGameObject::SetSortRecursive(int sort) {
    m_sort = sort;
    for (cGameObject* child : m_node.m_children)
        child->SetSortRecursive(sort);
}

void cGameObject::UpdateWorld(bool matrixChanged, bool colourChanged) {
    m_transform.UpdateWorldMatrix(matrixChanged);
    m_transform.UpdateWorldColour(colourChanged);
    const cGameObject* parent = GetParent();
    bool visible = m_properties.IsVisible() && (!parent || parent->m_properties.IsVisibleInTree());
    bool enabled = m_properties.IsEnabled() && (!parent || parent->m_properties.IsEnabledInTree());
    m_properties.SetInTree(visible, enabled);
    for (size_t i = 0; i < m_node.m_children.size(); ++i)
        m_node.m_children[i]->UpdateWorld(matrixChanged, colourChanged);
}

void cGameObject::ProcessInput(bool modalActive) {
    OnPreInput();
    // Children are walked in modal mode (handling nothing) unless this
    // object handled input and let it through.
    bool pass = true;
    const cObjectManager* manager = cObjectManager::GetActive();
    if (!modalActive || (manager && manager->GetModalTop() == this))
        pass = HandleInput();

    m_childrenUnchanged = true;
    auto& children = m_node.m_children;
    for (size_t i = 0; i < children.size(); ++i) {
        if (g_inputConsumed)
            return;
        cGameObject* child = children[i];
        if (child->IsVisible() && child->IsEnabled()) {
            child->ProcessInput(pass);
            if (!m_childrenUnchanged)
                return;
        }
    }
}

bool IsClickEnabled(cGameObject* object) {
    static const int id = StringId("click_enable");
    if (!object)
        return false;
    std::string value;
    object->GetProperties().Get(id, value);
    return value == "true";
}
