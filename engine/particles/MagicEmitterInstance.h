#pragma once
// A magic emitter's private copy of a "ptc" resource's emitter and its play
// state: inactive; active and waiting for its start delay; active and running
// until the library reports the end or Stop is called. Interrupting a running
// effect lets its particles die out; interrupting one that still waits stops
// it at once.
//
// Create and Destroy take cMagicLock; the other calls expect the caller to
// hold it. Main thread only.

#include "core/Matrix.h"
#include "platform/particles/MagicApi.h"

class cMagicEmitterResource;

class cMagicEmitterInstance {
public:
    ~cMagicEmitterInstance() { Destroy(); }

    // Duplicates the resource's emitter of that name (or its first); a
    // duplicate made before is unloaded first. Without one nothing changes.
    void Create(cMagicEmitterResource& resource, const std::string& name);
    void Destroy();

    void Restart();
    void Stop();
    void Update(float dt);
    bool InInterval() const;
    // Seconds: the effect's cycle plus the delay.
    float GetDuration() const;
    float GetElapsed() const { return m_elapsed; }
    // Seconds since the restart; inside the delay the library starts at 0.
    void SetPosition(float t);
    void Interrupt(bool on);
    void SetTransform(const cMatrix& m);

    void SetDelay(float seconds) { m_delay = seconds; }
    float GetDelay() const { return m_delay; }
    bool IsActive() const { return m_active; }
    bool IsRunning() const { return m_running; }
    HM_EMITTER GetHandle() const { return m_handle; }

private:
    bool m_active = false;
    bool m_running = false;
    float m_delay = 0.0f;
    float m_elapsed = 0.0f;
    HM_EMITTER m_handle = 0;
};
