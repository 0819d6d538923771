#include "engine/app/Application.h"

#include <algorithm>

const char* GetOrientationName(int orientation) {
    switch (orientation) {
    case kOrientationLandscapeLeft:
        return "ORIENTATION_LANDSCAPE_LEFT";
    case kOrientationLandscapeRight:
        return "ORIENTATION_LANDSCAPE_RIGHT";
    case kOrientationPortraitBottom:
        return "ORIENTATION_PORTRAIT_BOTTOM";
    default:
        return "ORIENTATION_DISABLED";
    }
}

int cApplication::Run(cApplicationListener* listener) {
    m_running = true;
    m_active = true;
    m_listener = listener;
    int result = MessageLoop();
    m_activationHandlers.clear();
    m_listener = nullptr;
    return result;
}

void cApplication::Tick(double now) {
    if (!m_listener) {
        m_quitting = true;
        m_activationHandlers.clear();
        return;
    }
    if (now == 0.0)
        now = GetTime();
    if (m_resetTimer) {
        m_resetTimer = false;
        m_lastTime = now;
        m_carry = 0.0;
    }
    double raw = now - m_lastTime + m_carry;
    float dt = static_cast<float>(raw);
    if (dt >= 0.1f) {
        // One slow frame (a load, a dragged window) moves the game by a
        // tenth of a second at most; the rest is dropped, not carried.
        dt = 0.1f;
        m_carry = 0.0;
    } else if (dt < 0.0f) {
        // The clock never goes back: keep the old time and the carry.
        dt = 0.0f;
        now = m_lastTime;
    } else {
        // What the narrowing lost goes into the next frame, so the float
        // frame times add up to the elapsed time.
        m_carry = raw - static_cast<double>(dt);
    }
    m_lastTime = now;
    m_totalTime += dt;
    if (!m_listener->Update(dt)) {
        m_quitting = true;
        m_activationHandlers.clear();
    }
    m_listener->Render();
}

void cApplication::Idle() {
    if (!m_listener) {
        m_quitting = true;
        m_activationHandlers.clear();
        return;
    }
    m_listener->Idle();
    if (m_listener->IsReady())
        m_listener->Render();
}

void cApplication::AddListener(const cAppHandler& handler) {
    if (std::find(m_activationHandlers.begin(), m_activationHandlers.end(), handler) ==
        m_activationHandlers.end())
        m_activationHandlers.push_back(handler);
}

void cApplication::RemoveListener(const cAppHandler& handler) {
    auto found = std::find(m_activationHandlers.begin(), m_activationHandlers.end(), handler);
    if (found != m_activationHandlers.end())
        m_activationHandlers.erase(found);
}

bool cApplication::InvokeActivationHandlers(bool active) {
    // A snapshot: handlers may add, remove or (by quitting) clear entries.
    std::vector<cAppHandler> handlers = m_activationHandlers;
    for (const cAppHandler& handler : handlers) {
        if (m_quitting)
            return false;
        handler.Invoke(active ? 1 : 0);
    }
    return !m_quitting;
}

void cApplication::SetActive(bool active) {
    if (active == m_active)
        return;
    m_active = active;
    OnActivate();
    if (!m_running || m_quitting)
        return;
    if (InvokeActivationHandlers(active))
        m_resetTimer = true;
}

void cApplication::NotifyActivation(bool active) {
    m_active = active;
    InvokeActivationHandlers(active);
}

bool cApplication::IsListenerReady() const {
    return m_listener && m_listener->IsReady();
}

bool cApplication::Quit() {
    m_quitting = true;
    m_activationHandlers.clear();
    return true;
}

bool cApplication::QuitWithReason(int reason) {
    m_quitReason = reason;
    return Quit();
}

void cApplication::SetOrientation(int orientation) {
    m_orientation = orientation;
    if (!m_orientationHandler.IsEmpty())
        m_orientationHandler.Invoke(orientation);
}
