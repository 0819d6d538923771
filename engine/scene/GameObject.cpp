#include "engine/scene/GameObject.h"

#include "core/Log.h"
#include "core/StringIdRegistry.h"
#include "core/Sync.h"
#include "engine/graphics/ViewTransform.h"
#include "engine/model/ModelInstance.h"
#include "engine/scene/DebugShapeRenderer.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/Visual.h"

#include <algorithm>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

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

// Two handlers run as one: the earlier first, then the later, both with the
// object; the result tells whether either took the event. Its own kind, so
// that a chain can be asked whether a handler is already in it.
class cChainedDelegate : public cDelegate {
public:
    cChainedDelegate(cDelegateHandle first, cDelegateHandle second)
        : m_first(std::move(first)), m_second(std::move(second)) {}

    const void* GetTarget() const override { return nullptr; }
    const std::type_info& GetKind() const override { return typeid(cChainedDelegate); }
    bool Invoke(cGameObject* object) override {
        const bool firstResult = m_first->Invoke(object);
        const bool secondResult = m_second->Invoke(object);
        return firstResult || secondResult;
    }
    bool IsSameOperation(const cDelegate& other) const override { return &other == this; }

    // The handler is one of the chain's links (the same operation on the
    // same target counts as the same handler).
    static bool Holds(const cDelegateHandle& chain, const cDelegateHandle& handler) {
        if (chain == handler)
            return true;
        const auto* pair = dynamic_cast<const cChainedDelegate*>(chain.Get());
        return pair && (Holds(pair->m_first, handler) || Holds(pair->m_second, handler));
    }

private:
    cDelegateHandle m_first;
    cDelegateHandle m_second;
};

}  // namespace

cCriticalSection& GetObjectTreeLock() {
    static cCriticalSection lock;
    return lock;
}

void SetInputConsumed(bool consumed) {
    g_inputConsumed = consumed;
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
    : m_node(this), m_name(name), m_properties(this), m_visualAnimator(this), m_keyframeAnimator(this) {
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
    case ID_OPAQUE: {
        const bool opaque = ParseFlagText(value);
        m_properties.SetFlag(PF_OPAQUE, opaque);
        // An opaque pass draws without blending while its colour is solid.
        if (cModelInstance* instance = m_visual ? m_visual->GetModelInstance() : nullptr) {
            for (cMaterialController& material : instance->GetMaterials()) {
                if (cRenderPass* pass = material.GetRenderPass().get()) {
                    const uint8_t flags = pass->GetFlags();
                    pass->SetFlags(opaque ? uint8_t(flags | kPassOpaqueWhenSolid)
                                          : uint8_t(flags & ~kPassOpaqueWhenSolid));
                }
            }
        }
        return true;
    }
    case ID_LIGHT_REC:
        m_properties.SetFlag(PF_LIGHT_REC, ParseFlagText(value));
        return true;
    case ID_COLLISION:
        m_transform.SetCollisionModel(value);
        return true;
    default:
        // Other ids belong to the visual's attribute setter.
        return m_visual && m_visual->SetAttribute(id, value);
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
        return id != ID_COLLISION && m_visual && m_visual->GetAttribute(id, out);
    }
}

bool cGameObject::HandleInput() {
    FireEventId(ID_ON_INPUT);
    return false;
}

void cGameObject::SetModel(const std::string& modelName) {
    if (m_visual)
        m_visual->SetModel(modelName);
}

void cGameObject::SetVisual(cVisual* visual) {
    m_visual = visual;
    m_animatedVisual = visual;
    if (visual)
        visual->SetOwner(this);
}

void cGameObject::GetLocalPickRay(float out[6]) {
    const cObjectManager* manager = cObjectManager::GetActive();
    if (!manager) {
        for (int i = 0; i < 6; ++i)
            out[i] = 0.0f;
        return;
    }
    const float* ray = manager->GetPickRay();
    const cVector3 origin(ray[0], ray[1], ray[2]);
    const cVector3 end = origin + cVector3(ray[3], ray[4], ray[5]);
    const cMatrix& inverse = m_transform.GetInverseWorld();
    const cVector3 localOrigin = Vec3Transform(origin, inverse);
    const cVector3 localEnd = Vec3Transform(end, inverse);
    out[0] = localOrigin.x;
    out[1] = localOrigin.y;
    out[2] = localOrigin.z;
    out[3] = localEnd.x - localOrigin.x;
    out[4] = localEnd.y - localOrigin.y;
    out[5] = localEnd.z - localOrigin.z;
}

bool cGameObject::HitTestOwnModel() {
    float ray[6];
    GetLocalPickRay(ray);
    return m_transform.GetCollisionRef().HitTest(
        sRay(cVector3(ray[0], ray[1], ray[2]), cVector3(ray[3], ray[4], ray[5])));
}

uint32_t cGameObject::GetRenderKey() const {
    const bool opaque = m_properties.HasFlag(PF_OPAQUE) && m_transform.GetWorldColor().a == 1.0f;
    return opaque ? kOpaqueRenderKey : 0u;
}

namespace {

// Visible and enabled children are tried depth first; with skipSeeThrough
// also only those the player can see and cannot click through.
bool HitsTree(cGameObject& object, bool skipSeeThrough) {
    if (object.HitTestOwnModel())
        return true;
    for (cGameObject* child : object.GetNode().GetChildren()) {
        if (!child->IsVisible() || !child->IsEnabled())
            continue;
        if (skipSeeThrough && (child->GetTransform().GetWorldColor().a <= kInvisibleAlpha ||
                               child->GetProperties().GetByName("transparent") == "true"))
            continue;
        if (HitsTree(*child, skipSeeThrough))
            return true;
    }
    return false;
}

}  // namespace

bool cGameObject::HitTestModel() {
    return HitsTree(*this, false);
}

bool IsMouseOverObject(cGameObject* object) {
    return object && HitsTree(*object, true);
}

void ApplyColourToEmbeddedVisual(cGameObject* object) {
    cVisual* visual = object ? object->GetVisual() : nullptr;
    if (!visual)
        return;
    const cColor& colour = object->GetTransform().GetLocalColor();
    visual->SetColour(colour.r, colour.g, colour.b, colour.a);
}

void cGameObject::Render() {
    if (m_visual)
        m_visual->Render();
    if (m_debugMode == 2) {
        const cBox& bounds = m_transform.GetLocalBounds();
        GetDebugShapeRenderer()->Draw(bounds.m_min.x, bounds.m_min.y, bounds.m_min.z, bounds.m_max.x,
                                      bounds.m_max.y, m_transform.GetWorldMatrix(), this);
    }
}

void cGameObject::CollectRenderables(RenderList& list, cViewTransform*& camera) {
    CollectSelfAndChildren(list, camera, m_visual || m_properties.HasFlag(PF_ALWAYS_COLLECT));
}

void cGameObject::CollectSelfAndChildren(RenderList& list, cViewTransform*& camera, bool drawsItself) {
    const cColor& colour = m_transform.GetWorldColor();
    // A fully transparent object hides its whole subtree: world colour is
    // the minimum along the path, so nothing below could show either.
    if (colour.a <= kInvisibleAlpha && m_debugMode == 0)
        return;

    if (drawsItself || m_debugMode != 0) {
        bool inside = true;
        const cObjectManager* manager = cObjectManager::GetActive();
        if (camera && manager && manager->GetCulling()) {
            if (m_transform.AreBoundsDirty())
                m_transform.UpdateBounds();
            // An object that draws what it places itself (a pointer's
            // picture, a flight) has no extent of its own to judge.
            const cBox& bounds = m_transform.GetWorldBounds();
            inside = (bounds.IsEmpty() && m_properties.HasFlag(PF_ALWAYS_COLLECT)) ||
                     camera->GetFrustum().IntersectsBox(bounds);
        }
        // An object outside the frustum is not drawn, but its children may
        // still be inside it.
        if (inside)
            list.push_back({this, camera, GetRenderKey()});
    }

    for (size_t i = 0; i < m_node.m_children.size(); ++i) {
        cGameObject* child = m_node.m_children[i];
        if (child->IsVisible())
            child->CollectRenderables(list, camera);
    }
}

void cGameObject::Update(float dt) {
    if (m_visual)
        m_visual->Update(dt);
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
    if (m_visual)
        m_visual->LoadTextures();
    for (size_t i = 0; i < m_node.m_children.size(); ++i)
        m_node.m_children[i]->LoadTextures();
}

void cGameObject::ReloadResources() {
    // Children are not visited: the caller walks what it reloads.
    if (m_visual)
        m_visual->ReloadResources();
}

void cGameObject::SetEventHandler(const std::string& eventName, cDelegateHandle handler) {
    m_handlers[StringId(eventName)] = handler;
}

void cGameObject::ChainEventHandler(const std::string& eventName, cDelegateHandle handler) {
    if (handler.IsEmpty())
        return;
    cDelegateHandle& stored = m_handlers[StringId(eventName)];
    if (stored.IsEmpty()) {
        stored = std::move(handler);
        return;
    }
    // Code that binds its handler each time a widget is shown must not make
    // one click run it once per showing.
    if (cChainedDelegate::Holds(stored, handler))
        return;
    // The pair holds both handles, so either half lives as long as the pair.
    stored = cDelegateHandle(new cChainedDelegate(stored, std::move(handler)));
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
    const int id = StringId("click_enable");
    if (!object)
        return false;
    std::string value;
    object->GetProperties().Get(id, value);
    return value == "true";
}
