#pragma once
// The lights of the scene: every scene-light object registers its light
// here for its lifetime, and marks it each frame in which the collection
// walk reaches it. After the walk the draw switches the marked lights on
// and every other one off, so a light shines exactly in the frames in
// which its object is visible.
//
// The list holds plain pointers; the light objects own their lights and
// take them out again before they go. Owned by the object manager. Main
// thread only, no lock.

#include <cstddef>
#include <vector>

class cLightState;

class cSceneLightList {
public:
    // A light already listed is not listed twice; null is ignored.
    void Add(cLightState* light);
    void Remove(cLightState* light);
    size_t GetCount() const { return m_records.size(); }

    // The start of a collection pass: no light is marked.
    void ClearMarks();
    // A listed light's object was collected this pass; unlisted lights are
    // ignored.
    void Mark(cLightState* light);

    // The end of a collection pass. Unmarked lights holding a device slot
    // are switched off first, so that their slots are free for the marked
    // ones; the marked lights are then switched on in list order, as many
    // as the device has slots for.
    void SwitchLights();

private:
    struct sRecord {
        cLightState* light = nullptr;
        bool marked = false;
    };
    std::vector<sRecord> m_records;
};
