#pragma once
// Short star effects over active areas, one after another, and timed effects
// that others hand over (the hint button's sparkles over hinted objects).
//
// A star is built from the scene model "active_area_star" as a child of its
// area object and plays its "effect" once. Stars wait in a queue so that
// each starts only after the one before it has played and a random pause of
// 0.5 to 1.5 s: a screen full of areas twinkles one at a time instead of all
// at once. A timed effect waits for its delay, plays its animation once and
// goes.
//
// Ownership: star and effect objects live in the scene tree; this class only
// decides when they go (DeleteLater). While it holds an object it owns that
// object's "on_delete" handler, so an object that dies with its area (a
// window closed, a location deleted) leaves the lists instead of dangling.
// The location form and the dialog manager each own one. Main thread only.

#include "engine/resources/Resource.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class cGameObject;
class cSceneResource;

// An effect handed over to be played and then deleted. With an empty
// animation name it lasts while its object plays anything.
struct cTimedEffect {
    cGameObject* m_object = nullptr;
    int32_t m_key = -1;
    // Seconds before the animation starts.
    float m_delay = 0.0f;
    std::string m_animation;
};

class cActiveAreaStars {
public:
    static constexpr const char* kStarModel = "active_area_star";
    static constexpr const char* kStarAnimation = "effect";
    // The key of the hint button's effects; the animation it gives them.
    static constexpr int32_t kHintKey = 1;
    static constexpr const char* kHintAnimation = "hint";

    // Takes a reference to the star model; without it no star is ever made,
    // while timed effects still work.
    cActiveAreaStars();
    // Lets go of the objects still held without deleting them: they belong
    // to the tree.
    ~cActiveAreaStars();
    cActiveAreaStars(const cActiveAreaStars&) = delete;
    cActiveAreaStars& operator=(const cActiveAreaStars&) = delete;

    // Queues a star over the area; nothing when one already waits there.
    void Add(cGameObject* area);
    void AddTimedEffect(const cTimedEffect& effect);
    void Update(float dt);
    // Stars only: the waiting ones and the playing ones are deleted.
    void Clear();
    // The timed effects of that key are deleted.
    void Remove(int32_t key);
    void RemoveAll();

    size_t GetQueuedCount() const { return m_queue.size(); }
    size_t GetRunningCount() const { return m_running.size(); }
    const std::vector<cTimedEffect>& GetTimedEffects() const { return m_effects; }
    float GetClock() const { return m_clock; }

private:
    struct sQueuedStar {
        float m_start = 0.0f;
        cGameObject* m_star = nullptr;
        cGameObject* m_area = nullptr;
    };

    void Hold(cGameObject* object);
    // Gives the object back to the tree to be destroyed.
    void Release(cGameObject* object);
    // "on_delete" of a held object: it leaves every list.
    bool OnObjectDeleted(cGameObject* object);

    cResourceRef<cSceneResource> m_starModel;
    // The newest at the front; start times grow towards it.
    std::deque<sQueuedStar> m_queue;
    float m_clock = 0.0f;
    std::vector<cTimedEffect> m_effects;
    std::vector<cGameObject*> m_running;
};
