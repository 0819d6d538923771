#pragma once
// The object manager: owns the object tree (the root and the "camera" object
// below it), the type registry, the deferred-attach queue through which
// objects built on loader threads enter the tree, and the modal stack; walks
// the tree once per frame for input and for update.
//
// Threads and locks: the manager's lock is the object-tree lock
// (GetObjectTreeLock, recursive). DispatchInput and Update hold it for the
// whole walk, QueueAttach and CancelAttach for the queue, so a loader thread
// that queues an attach waits for the end of the frame's update and never
// sees a half-updated tree. The modal stack is main-thread only and takes no
// lock. The string-id registry's lock is taken inside this one, never the
// other way round.

#include "core/Singleton.h"
#include "engine/scene/Delegate.h"
#include "engine/scene/RenderList.h"
#include "engine/scene/SceneLightList.h"
#include "engine/scene/ScreenView.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class cCameraObject;
class cFactoryRegistry;
class cGameObject;
struct cSceneNode;

class cObjectManager : public cSingleton<cObjectManager> {
public:
    cObjectManager();
    // Objects still queued are destroyed without being attached, then the
    // whole tree goes with the root.
    ~cObjectManager() override;

    // The manager whose tree is alive: set once the root exists, cleared
    // after the destructor has destroyed the tree; null otherwise. The tree's
    // objects call it directly for the modal stack and when they are
    // destroyed; without it there is no modal stack and no attach queue.
    static cObjectManager* GetActive();

    // Holds the scene types from the start (RegisterSceneTypes); the widget
    // and game types are registered here at start-up.
    cFactoryRegistry& GetRegistry() { return *m_registry; }

    // A null node gives a plain object named "empty" under the parent, not
    // loaded. Otherwise the node's type keyword picks the creator (null when
    // unknown, nothing loaded) and the object is loaded from the node. The
    // node's own condition, visible and enable flags are left to whoever
    // loads its parent.
    cGameObject* CreateObjectFromNode(const cSceneNode* node, cGameObject* parent);
    // The same under the caller's name; a null node gives null.
    cGameObject* CreateNamedObjectFromNode(const cSceneNode* node, const std::string& name,
                                           cGameObject* parent);

    // The frame's input walk: every reachable object gets OnPreInput; while
    // the modal stack is not empty only the top object's subtree handles
    // input. Objects read the input devices themselves.
    void DispatchInput();
    // Queued attaches (those queued during this call wait for the next
    // frame), the tree's update, world values, then the purge of detached
    // objects marked for deletion. Main thread, once per frame.
    void Update(float dt);
    // How many updates have run.
    uint64_t GetUpdateCount() const { return m_updates; }

    // The render step's draw of the whole tree, inside the graphics frame.
    // The manager's lock is not taken (see ScreenView.h).
    void Render();
    // Collects, sorts and draws one subtree into the caller's list (pass it
    // empty), starting the walk with the given camera; render targets,
    // screen cameras and fades draw their subtrees through it.
    void RenderSubtree(cGameObject* root, RenderList& list, cViewTransform* camera);

    // Moves the object under newParent at the next Update, then calls the
    // handler with the object. A null object only runs the handler on the
    // main thread; a null parent detaches the object. Ignored once shutdown
    // has begun. Any thread.
    void QueueAttach(cGameObject* object, cGameObject* newParent, cDelegateHandle handler);
    // Drops every queued entry naming the object as object or as new parent
    // (its handler is not called). Objects call it as they are destroyed.
    void CancelAttach(cGameObject* object);
    size_t GetQueuedAttachCount() const;

    // Removes the first occurrence of the object from the modal stack and,
    // with push, puts it on top. Main thread only; ignored during shutdown.
    void SetModal(cGameObject* object, bool push);
    // Null when the stack is empty.
    cGameObject* GetModalTop() const { return m_modalStack.empty() ? nullptr : m_modalStack.back(); }
    const std::vector<cGameObject*>& GetModalStack() const { return m_modalStack; }

    // Written from the mouse by camera objects before input is handled.
    void SetPickRay(float originX, float originY, float originZ, float directionX, float directionY,
                    float directionZ);
    // Origin x, y, z then direction x, y, z, in world space.
    const float* GetPickRay() const { return m_pickRay; }

    void Lock();
    void Unlock();

    cGameObject* GetRoot() const { return m_root.get(); }
    cGameObject* GetCamera() const;
    // The same object as the camera it is: its view transform is the screen
    // mapping orthographic cameras copy.
    cCameraObject* GetCameraObject() const { return m_camera; }

    // Scene-light objects register their lights here; the draw switches them.
    cSceneLightList& GetSceneLights() { return m_sceneLights; }

    bool GetShowShapes() const { return m_showShapes; }
    void SetShowShapes(bool show) { m_showShapes = show; }
    bool GetLoadModelTextures() const { return m_loadModelTextures; }
    void SetLoadModelTextures(bool load) { m_loadModelTextures = load; }
    bool GetCulling() const { return m_culling; }
    void SetCulling(bool culling) { m_culling = culling; }

    // Which children of a model are built ("must_be" / "must_not_be"). Off:
    // the program takes the fixed-function path. The start-up sequence
    // copies the graphics switch here; this library does not see it.
    bool IsEffectPathOn() const { return m_effectPathOn; }
    void SetEffectPathOn(bool on) { m_effectPathOn = on; }

private:
    struct sAttachEntry {
        cGameObject* object = nullptr;
        cGameObject* parent = nullptr;
        cDelegateHandle handler;
        // Set by CancelAttach on an entry Update has already taken out.
        bool cancelled = false;
    };

    // Only a dying object calls this: it leaves the modal stack and every
    // attach-queue entry that names it as object or as new parent.
    friend class cGameObject;
    void ObjectDestroyed(cGameObject* object);

    float m_pickRay[6] = {};
    // The screen view keeps a reference to the light list: lights first.
    cSceneLightList m_sceneLights;
    cScreenView m_screenView{m_sceneLights};
    // Held apart so that this header does without the registry's <functional>.
    std::unique_ptr<cFactoryRegistry> m_registry;
    std::vector<sAttachEntry> m_attachQueue;
    // The entries the running Update took out, so that an object destroyed
    // by a handler or an update is not attached afterwards.
    std::vector<sAttachEntry>* m_attaching = nullptr;
    std::unique_ptr<cGameObject> m_root;
    cCameraObject* m_camera = nullptr;
    std::vector<cGameObject*> m_modalStack;
    bool m_loadModelTextures = true;
    bool m_culling = false;
    bool m_showShapes = false;
    bool m_effectPathOn = false;
    // Cleared first by the destructor; QueueAttach and SetModal then do nothing.
    uint64_t m_updates = 0;
    std::atomic<bool> m_alive{false};
};

inline cObjectManager* GetObjectManager() {
    return cObjectManager::Get();
}
