#pragma once
// The scene object: a named node of the object tree with a property table,
// a transform with colour, an optional visual, a draw-order value, two
// subtree animators and event handlers. Everything on screen derives from it.
//
// Ownership: a parent owns its children and destroys them with itself, last
// child first. Detached objects belong to whoever made them, until attached
// or marked with DeleteLater (then the end-of-frame purge destroys them).
//
// Threads: the tree is used on the main thread. Detached subtrees may be
// built on a loader thread; DeleteLater may be called from any thread. The
// object-tree lock (GetObjectTreeLock) is the object manager's lock: it is
// held around the per-frame input walk and update, and by DeleteLater and
// the purge. The string-id registry's lock is taken inside it, never the
// other way round.

#include "engine/scene/Animator.h"
#include "engine/scene/Delegate.h"
#include "engine/scene/ObjectNode.h"
#include "engine/scene/ObjectTransform.h"
#include "engine/scene/PropertyTable.h"
#include "engine/scene/RenderList.h"

#include <map>
#include <string>

class cCriticalSection;
class cViewTransform;
class cVisual;

class cGameObject {
public:
    cGameObject(const std::string& name, cGameObject* parent);
    cGameObject(const cGameObject&) = delete;
    cGameObject& operator=(const cGameObject&) = delete;

    // Overridable operations, in the order every object type keeps.
    // Built-in attribute ids ("sort" ... "collision"); false when not taken.
    virtual bool SetAttribute(int id, const std::string& value);
    virtual bool GetAttribute(int id, std::string& out);
    virtual void OnLoaded() {}
    virtual void OnPreInput() {}
    // Fires "on_input"; true shuts the subtree out of this frame's input.
    virtual bool HandleInput();
    virtual void OnEnabledChanged() {}
    virtual void SetModel(const std::string& modelName);
    virtual void OnParentChanged() {}
    virtual const char* GetTypeName() const { return "object"; }
    // Fires "on_delete", leaves the tree, the modal stack and the attach
    // queue, then destroys the children from the last to the first.
    virtual ~cGameObject();
    virtual void Render();
    // Appends this object and its visible subtree to the render list, pre-
    // order. The camera variable is shared by the whole walk: a camera
    // object stores its view transform there and stays current for all
    // that is collected after it. Called only for visible objects.
    virtual void CollectRenderables(RenderList& list, cViewTransform*& camera);
    virtual void Update(float dt);
    virtual void Draw();
    virtual void LoadTextures();
    virtual void ReloadResources();

    // Events. Names are interned in the string-id registry; a new handler
    // replaces (and releases) the one stored under the same name.
    void SetEventHandler(const std::string& eventName, cDelegateHandle handler);
    // Adds a handler behind the one already stored under the name: the
    // earlier handler runs first, then this one, both with the object. For
    // code that binds its own handler to a widget whose type bound one that
    // must still run (a button's own click handling, then the game's). The
    // pair is one handler from then on (GetEventHandler gives the pair;
    // SetEventHandler replaces both). Without an earlier handler this is
    // SetEventHandler; an empty handler changes nothing, and neither does a
    // handler already in the chain (the same operation on the same target),
    // so binding a widget each time it is shown keeps one link.
    void ChainEventHandler(const std::string& eventName, cDelegateHandle handler);
    void FireEvent(const std::string& eventName);
    void FireEventId(int id);
    cDelegateHandle GetEventHandler(int id) const;

    // Marks the object; its parent's next Update destroys it. A detached
    // object is destroyed by the end-of-frame purge instead.
    void DeleteLater();
    bool IsDeleteLater() const { return m_deleteLater; }

    void SetModal(bool modal);
    void Reorder(bool toFront);
    void SetSortRecursive(int sort);
    int GetSort() const { return m_sort; }
    void SetSort(int sort) { m_sort = sort; }

    // Brings world matrix, world colour and the in-tree flags up to date,
    // top down; the flags force recomputation of this subtree.
    void UpdateWorld(bool matrixChanged, bool colourChanged);
    // The input walk; modalActive is true while the modal stack is not empty.
    void ProcessInput(bool modalActive);

    // The object manager's pick ray in this object's space: origin, then the
    // direction (not normalised), both through the inverse world matrix. All
    // zero without a manager. Every hit test starts here.
    void GetLocalPickRay(float out[6]);
    // The pick ray hits this object's collision model or, failing that, that
    // of a visible and enabled child (children in order, depth first).
    bool HitTestModel();
    // The pick ray hits this object's own collision model; children aside.
    bool HitTestOwnModel();
    // The sort key of this object's render entry: kOpaqueRenderKey while it
    // is flagged opaque and its world colour is solid, else 0.
    uint32_t GetRenderKey() const;

    void SetDebugMode(int mode) { m_debugMode = mode; }
    int GetDebugMode() const { return m_debugMode; }

    const std::string& GetName() const { return m_name; }
    cObjectNode& GetNode() { return m_node; }
    const cObjectNode& GetNode() const { return m_node; }
    cGameObject* GetParent() const { return m_node.GetParent(); }
    cPropertyTable& GetProperties() { return m_properties; }
    const cPropertyTable& GetProperties() const { return m_properties; }
    cObjectTransform& GetTransform() { return m_transform; }
    const cObjectTransform& GetTransform() const { return m_transform; }
    cVisualAnimator& GetVisualAnimator() { return m_visualAnimator; }
    const cVisualAnimator& GetVisualAnimator() const { return m_visualAnimator; }
    cKeyframeAnimator& GetKeyframeAnimator() { return m_keyframeAnimator; }
    const cKeyframeAnimator& GetKeyframeAnimator() const { return m_keyframeAnimator; }
    bool IsVisible() const { return m_properties.IsVisible(); }
    bool IsEnabled() const { return m_properties.IsEnabled(); }

    // The drawable, owned by the subclass that sets it; its animation side
    // is what the visual animator drives.
    cVisual* GetVisual() const { return m_visual; }
    cAnimatedVisual* GetAnimatedVisual() const { return m_animatedVisual; }

protected:
    // The collection walk with the choice of whether this object itself
    // enters the list (besides debug mode, which always lets it in): the
    // transparency cut, culling and the walk over the visible children stay
    // the same for every type that narrows the choice.
    void CollectSelfAndChildren(RenderList& list, cViewTransform*& camera, bool drawsItself);

    // Puts the subclass's visual in the slot (null empties it) and makes this
    // object its owner; the visual drives the object's visual animations.
    void SetVisual(cVisual* visual);
    // An animation side without a drawable, for objects whose animations
    // are not drawn.
    void SetVisual(cVisual* visual, cAnimatedVisual* animations) {
        m_visual = visual;
        m_animatedVisual = animations;
    }

private:
    friend class cObjectNode;
    // Hands the object to the end-of-frame purge.
    void QueueDetachedDelete();

    // Declaration order matters: the node is the first member.
    cObjectNode m_node;
    // Cleared by every change of the children vector; walks over the
    // children stop when a handler changed it under them.
    bool m_childrenUnchanged = true;
    std::string m_name;
    int m_debugMode = 0;
    std::map<int, cDelegateHandle> m_handlers;
    cPropertyTable m_properties;
    cObjectTransform m_transform;
    cVisual* m_visual = nullptr;
    cAnimatedVisual* m_animatedVisual = nullptr;
    int m_sort = 0;
    cVisualAnimator m_visualAnimator;
    cKeyframeAnimator m_keyframeAnimator;
    bool m_deleteLater = false;
};

// The object manager's lock; see the top of this file.
cCriticalSection& GetObjectTreeLock();

// The process-wide input-consumed flag: cleared by the manager at the start
// of each input dispatch, set by a widget that takes a press; the input walk
// stops visiting a parent's remaining children once it is set.
void SetInputConsumed(bool consumed);

// Destroys every object that was marked with DeleteLater while it had no
// parent and still has none (no parent's update would ever reach it). The
// object manager calls this at the end of each frame's update, under its
// lock. Returns the number destroyed.
int PurgeDetachedDeletes();
// Objects waiting for the purge.
size_t GetDetachedDeleteCount();

// The object shortcuts.
inline void UpdateWorldAll(cGameObject* object) {
    if (object)
        object->UpdateWorld(true, true);
}
// "click_enable" reads exactly "true".
bool IsClickEnabled(cGameObject* object);
// As HitTestModel, but a child is tried only while its world alpha is above
// 0.0001 and its "transparent" attribute is not "true": what the player can
// see and click through is not under the mouse. False for null.
bool IsMouseOverObject(cGameObject* object);
// Hands the object's local colour to its visual when that is a mesh visual
// (the render-target kinds embed one), which tints its picture with it;
// other visuals and null are left alone.
void ApplyColourToEmbeddedVisual(cGameObject* object);
