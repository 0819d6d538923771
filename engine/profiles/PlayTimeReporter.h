#pragma once
// The scene object "reporting_api": each frame it works out the play-time
// bucket (GetPlayTimeBucket) and, when the player has moved into a higher
// one, reports event 1000008 with the bucket just left as "N". The
// reporting singleton makes one per process, with the stored play time of
// that moment, and queues it under the root through the object manager's
// deferred attach; from then on the object tree owns it.
//
// Main thread (the object manager's update).

#include "engine/scene/GameObject.h"

#include <cstdint>

class cPlayTimeReporter : public cGameObject {
public:
    static constexpr int32_t kPlayTimeEvent = 1000008;

    // Queues itself under the root of the running object manager; without
    // one it stays detached and belongs to the caller.
    explicit cPlayTimeReporter(float storedSeconds);

    void Update(float dt) override;

    int32_t GetLastBucket() const { return m_lastBucket; }

private:
    float m_storedSeconds = 0.0f;
    int32_t m_lastBucket = 0;
};
