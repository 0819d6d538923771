#pragma once
// The slot strip of an inventory: it owns no objects; it hands out free slot
// objects, stands them at the slot positions in filling order and slides
// them (250 units a second on the panel's plane) when items appear,
// disappear, close up or merge. Positions are the slots' local matrices as
// they stood when SetSlots ran; objects move by writing their local matrices
// directly, without clips, so many can slide at once.
//
// A mover's state: 1 appearing (its animation plays), 2 resting, 3
// disappearing, 4 finished (hidden, handed to the slot-emptied handler and
// back to the pool at its next step), 5 heading back to its own position, 6
// heading for a target (finished on arrival).
//
// Main thread only. The slot objects belong to the panel's tree and must
// outlive the strip's use of them.

#include "core/Matrix.h"

#include <functional>
#include <string>
#include <vector>

class cGameObject;

class cInventorySlotStrip {
public:
    static constexpr float kSlideSpeed = 250.0f;

    enum eMoverState : int {
        msAppearing = 1,
        msResting = 2,
        msDisappearing = 3,
        msFinished = 4,
        msReturning = 5,
        msMerging = 6,
    };

    struct sMover {
        int slotIndex = 0;
        cGameObject* target = nullptr;
        int state = msAppearing;
        std::string animation;
        cGameObject* object = nullptr;
        // Handed back in this pass; removed when the pass is over.
        bool done = false;
    };

    // The pool becomes the list, the positions their local matrices; every
    // mover is dropped.
    void SetSlots(const std::vector<cGameObject*>& slots);
    // The next free slot object, shown at the next position with the
    // animation started; a disappearing one is cut short when the pool is
    // empty. Null when none is free.
    cGameObject* AddItem(const std::string& appearAnimation);
    void StartDisappear(cGameObject* object, const std::string& animation);
    // Null sends the object back to its own position.
    void Retarget(cGameObject* object, cGameObject* target);
    void Update(float dt);
    // Every mover's object hidden and back in the pool.
    void Reset();

    // The number of movers changed in an Update.
    std::function<void()> m_countChangedHandler;
    // The last merging mover has arrived.
    std::function<void()> m_settledHandler;
    // A slot object has finished disappearing.
    std::function<void(cGameObject*)> m_slotEmptiedHandler;

    const std::vector<sMover>& GetMovers() const { return m_movers; }
    const std::vector<cGameObject*>& GetPool() const { return m_pool; }
    const std::vector<cMatrix>& GetPositions() const { return m_positions; }
    bool IsRetargeting() const { return m_retargeting; }

private:
    // One mover's move and state change; index is its place in this pass.
    void Step(size_t mover, int index, float speed);
    void ReturnToPool(cGameObject* object);

    std::vector<cGameObject*> m_pool;
    std::vector<cMatrix> m_positions;
    std::vector<sMover> m_movers;
    bool m_retargeting = false;
};
