/*
 * Drives one duplicated library emitter through its start delay, its run and its end. Restart arms
 * it, Update counts the time and starts the library once the delay has passed, and the library's
 * answer to a step ends it. Times are seconds here and milliseconds in the library.
 */
#include "engine/particles/MagicEmitterInstance.h"

#include "engine/particles/MagicEmitterResource.h"
#include "engine/particles/MagicLock.h"

#include <algorithm>
#include <cmath>

void cMagicEmitterInstance::Create(cMagicEmitterResource& resource, const std::string& name) {
    cMagicLockGuard lock;
    HM_EMITTER source = resource.GetEmitter(name);
    if (!source)
        return;
    Destroy();
    m_handle = Magic_DuplicateEmitter(source);
    Magic_SetEmitterPositionMode(m_handle, 0);
    Magic_SetEmitterDirectionMode(m_handle, 0);
}

void cMagicEmitterInstance::Destroy() {
    cMagicLockGuard lock;
    if (m_handle)
        Magic_UnloadEmitter(m_handle);
    // Zeroed so that a second call, such as the destructor's after an explicit Destroy, unloads
    // nothing.
    m_handle = 0;
}

void cMagicEmitterInstance::Restart() {
    m_elapsed = 0.0f;
    m_active = true;
    if (m_delay == 0.0f) {
        Magic_Restart(m_handle);
        m_running = true;
    }
}

void cMagicEmitterInstance::Stop() {
    m_active = m_running = false;
    Magic_Stop(m_handle);
}

void cMagicEmitterInstance::Update(float dt) {
    if (!m_active)
        return;
    m_elapsed += dt;
    if (m_running) {
        m_active = m_running = Magic_Update(m_handle, double(dt) * 1000.0);
    } else if (m_elapsed >= m_delay) {
        // The step that crosses the delay only starts the effect. With a delay of 0.5 and steps of
        // 0.2, the third step (0.6) restarts it and the fourth is the first to reach Magic_Update.
        Magic_Restart(m_handle);
        m_running = true;
    }
}

bool cMagicEmitterInstance::InInterval() const {
    if (!m_active)
        return false;
    return !m_running || Magic_InInterval(m_handle);
}

float cMagicEmitterInstance::GetDuration() const {
    return float(Magic_GetDuration(m_handle) / 1000.0) + m_delay;
}

void cMagicEmitterInstance::SetPosition(float t) {
    m_elapsed = t;
    // With a delay of 0.5, t = 2 gives the library 1500 ms, and t = 0.3 gives 0.
    Magic_SetPosition(m_handle, double(std::max(0.0f, t - m_delay)) * 1000.0);
}

void cMagicEmitterInstance::Interrupt(bool on) {
    if (!m_active)
        return;
    if (m_running)
        Magic_SetInterrupt(m_handle, on);
    else if (on)
        Stop();
}

void cMagicEmitterInstance::SetTransform(const cMatrix& m) {
    // The library's y axis points the other way; the visual mirrors the vertices back when it
    // draws.
    sMagicPosition position{m.m[12], -m.m[13]};
    Magic_SetEmitterPosition(m_handle, &position);
    float angle = std::atan2(m.m[1], m.m[5]) * 57.2957763671875f;
    Magic_SetEmitterDirection(m_handle, &angle);
}
