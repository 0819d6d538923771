/*
 * Queues a scene object for attachment while it is being built, and on each update compares the
 * play-time bucket with the last one kept.
 */
#include "engine/profiles/PlayTimeReporter.h"

#include "engine/profiles/ReportEvent.h"
#include "engine/profiles/ReportingAPI.h"
#include "engine/scene/ObjectManager.h"

#include <string>

cPlayTimeReporter::cPlayTimeReporter(float storedSeconds)
    : cGameObject("reporting_api", nullptr),
      m_storedSeconds(storedSeconds),
      m_lastBucket(GetPlayTimeBucket(storedSeconds)) {
    if (cObjectManager* manager = cObjectManager::GetActive())
        manager->QueueAttach(this, manager->GetRoot(), cDelegateHandle());
}

void cPlayTimeReporter::Update(float dt) {
    cGameObject::Update(dt);
    const int32_t bucket = GetPlayTimeBucket(m_storedSeconds);
    if (m_lastBucket >= bucket)
        return;
    cReportEvent event(kPlayTimeEvent);
    event.SetParamValue(0, 0);
    // Has to come before the assignment below, which overwrites the bucket being left.
    event.SetParam("N", std::to_string(m_lastBucket));
    m_lastBucket = bucket;
}
