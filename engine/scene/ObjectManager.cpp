#include "engine/scene/ObjectManager.h"

#include "core/Log.h"
#include "core/StringIdRegistry.h"
#include "core/Sync.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/CameraObject.h"
#include "engine/scene/FactoryRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneResource.h"
#include "engine/scene/SceneTypes.h"

#include <algorithm>

// Lock order: the object-tree lock, then the string-id registry's lock.

namespace {

// The manager the tree's objects talk to; set while it is alive.
cObjectManager* g_manager = nullptr;

}  // namespace

cObjectManager::cObjectManager() : m_registry(std::make_unique<cFactoryRegistry>()) {
    // Services first made here would be destroyed before the tree, whose
    // objects still intern names and release resources as they go.
    const bool hadIds = cStringIdRegistry::IsCreated();
    const bool hadResources = cResourceManager::IsCreated();

    m_root = std::make_unique<cGameObject>("root", nullptr);

    // The registry locks itself. The tree lock is not taken here: this runs
    // under the singleton creation lock, and code under the tree lock may
    // create other services, so holding both would invert their order.
    cStringIdRegistry* ids = GetStringIdRegistry();
    for (int id = 0; id < FIXED_ID_COUNT; ++id)
        ids->SetId(kFixedIdNames[id], id);

    RegisterSceneTypes(*m_registry);
    RegisterSceneResourceType();
    if (!hadIds)
        SingletoneBase::MoveBefore(GetStringIdRegistry(), this);
    if (!hadResources)
        SingletoneBase::MoveBefore(GetResourceManager(), this);

    g_manager = this;
    m_alive = true;

    // Forms, dialogs and the cursor model hang below the camera.
    m_camera = new cCameraObject("camera", m_root.get());
}

cObjectManager::~cObjectManager() {
    m_alive = false;
    {
        cLockGuard guard(GetObjectTreeLock());
        // Last entry first. Each object's destructor (and its children's)
        // drops the other entries that name it, as object or as parent, so
        // nothing destroyed here is reached again.
        while (!m_attachQueue.empty()) {
            cGameObject* object = m_attachQueue.back().object;
            m_attachQueue.pop_back();
            delete object;
        }
    }
    m_modalStack.clear();
    m_camera = nullptr;
    m_root.reset();
    PurgeDetachedDeletes();
    g_manager = nullptr;
}

cGameObject* cObjectManager::GetCamera() const {
    return m_camera;
}

cObjectManager* cObjectManager::GetActive() {
    return g_manager;
}

void cObjectManager::Render() {
    m_screenView.Render(m_root.get());
}

void cObjectManager::RenderSubtree(cGameObject* root, RenderList& list, cViewTransform* camera) {
    m_screenView.DrawList(root, list, camera);
}

cGameObject* cObjectManager::CreateObjectFromNode(const cSceneNode* node, cGameObject* parent) {
    if (!node)
        return new cGameObject("empty", parent);
    return CreateNamedObjectFromNode(node, node->GetName(), parent);
}

cGameObject* cObjectManager::CreateNamedObjectFromNode(const cSceneNode* node, const std::string& name,
                                                       cGameObject* parent) {
    if (!node)
        return nullptr;
    cGameObject* object = m_registry->Create(m_registry->FindIndex(node->GetType()), name, parent);
    if (object)
        LoadObjectFromNode(*object, *node);
    return object;
}

void cObjectManager::DispatchInput() {
    cLockGuard guard(GetObjectTreeLock());
    SetInputConsumed(false);
    m_root->ProcessInput(!m_modalStack.empty());
}

void cObjectManager::Update(float dt) {
    cLockGuard guard(GetObjectTreeLock());
    if (!m_attachQueue.empty()) {
        // Taken out whole: entries queued by the handlers below wait for the
        // next frame.
        std::vector<sAttachEntry> taken;
        taken.swap(m_attachQueue);
        m_attaching = &taken;
        for (size_t i = 0; i < taken.size(); ++i) {
            if (taken[i].cancelled)
                continue;
            // The local matrix stays: the object takes its place relative to
            // its new parent.
            if (taken[i].object)
                taken[i].object->GetNode().SetParent(taken[i].parent, false);
            // Copied: the handler may queue or cancel entries.
            cDelegateHandle handler = taken[i].handler;
            if (handler && !taken[i].cancelled)
                handler->Invoke(taken[i].object);
        }
        m_attaching = nullptr;
    }
    ++m_updates;
    m_root->Update(dt);
    m_root->UpdateWorld(false, false);
    PurgeDetachedDeletes();
}

void cObjectManager::QueueAttach(cGameObject* object, cGameObject* newParent, cDelegateHandle handler) {
    if (!m_alive)
        return;
    cLockGuard guard(GetObjectTreeLock());
    m_attachQueue.push_back({object, newParent, std::move(handler), false});
}

void cObjectManager::CancelAttach(cGameObject* object) {
    if (!object)
        return;
    cLockGuard guard(GetObjectTreeLock());
    auto names = [object](const sAttachEntry& entry) {
        return entry.object == object || entry.parent == object;
    };
    m_attachQueue.erase(std::remove_if(m_attachQueue.begin(), m_attachQueue.end(), names),
                        m_attachQueue.end());
    if (m_attaching) {
        for (sAttachEntry& entry : *m_attaching) {
            if (names(entry)) {
                entry.cancelled = true;
                entry.object = nullptr;
                entry.parent = nullptr;
            }
        }
    }
}

size_t cObjectManager::GetQueuedAttachCount() const {
    cLockGuard guard(GetObjectTreeLock());
    return m_attachQueue.size();
}

void cObjectManager::SetModal(cGameObject* object, bool push) {
    if (!m_alive)
        return;
    auto found = std::find(m_modalStack.begin(), m_modalStack.end(), object);
    if (found != m_modalStack.end())
        m_modalStack.erase(found);
    if (push)
        m_modalStack.push_back(object);
}

void cObjectManager::ObjectDestroyed(cGameObject* object) {
    // Every occurrence: a stale pointer left on the stack would be the top
    // the input walk asks about.
    m_modalStack.erase(std::remove(m_modalStack.begin(), m_modalStack.end(), object), m_modalStack.end());
    CancelAttach(object);
}

void cObjectManager::SetPickRay(float originX, float originY, float originZ, float directionX,
                                float directionY, float directionZ) {
    m_pickRay[0] = originX;
    m_pickRay[1] = originY;
    m_pickRay[2] = originZ;
    m_pickRay[3] = directionX;
    m_pickRay[4] = directionY;
    m_pickRay[5] = directionZ;
}

void cObjectManager::Lock() {
    GetObjectTreeLock().Enter();
}

void cObjectManager::Unlock() {
    GetObjectTreeLock().Leave();
}
