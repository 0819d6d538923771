/*
 * Paces frames by measuring each wait from the previous frame's recorded end.
 */
#include "game/main/FrameLimiter.h"

double cFrameLimiter::GetWait(double now, bool vsyncActive) const {
    if (vsyncActive)
        return 0;
    const double next = m_lastFrameEnd + kFrameSeconds;
    if (now < m_lastFrameEnd || now >= next)
        return 0;
    return next - now;
}

void cFrameLimiter::FrameEnded(double now) {
    const double due = m_lastFrameEnd + kFrameSeconds;
    // After an end at 1.0, 1.018 is stored as about 1.0167, but 1.02 stays.
    m_lastFrameEnd = now >= due && now < due + kOversleep ? due : now;
}
