/*
 * Keeps one record per light and turns the marks of a pass into light states, in the order
 * ClearMarks, Mark, SwitchLights; the last follows the stored pointers and so needs each light
 * alive until its Remove.
 */
#include "engine/scene/SceneLightList.h"

#include "engine/graphics/Light.h"

#include <algorithm>

void cSceneLightList::Add(cLightState* light) {
    if (!light)
        return;
    for (const sRecord& record : m_records)
        if (record.light == light)
            return;
    // A new record starts unmarked, so a light added during a pass ends that pass off unless Mark
    // reaches it afterwards.
    m_records.push_back({light, false});
}

void cSceneLightList::Remove(cLightState* light) {
    m_records.erase(std::remove_if(m_records.begin(), m_records.end(),
                                   [light](const sRecord& record) { return record.light == light; }),
                    m_records.end());
}

void cSceneLightList::ClearMarks() {
    for (sRecord& record : m_records)
        record.marked = false;
}

void cSceneLightList::Mark(cLightState* light) {
    for (sRecord& record : m_records)
        if (record.light == light)
            record.marked = true;
}

void cSceneLightList::SwitchLights() {
    for (sRecord& record : m_records)
        if (!record.marked && record.light->IsEnabled())
            record.light->Disable();
    for (sRecord& record : m_records)
        if (record.marked)
            record.light->Enable();
}
