#include "game/main/FrameLimiter.h"

double cFrameLimiter::GetWait(double now, bool vsyncActive) const {
    if (vsyncActive)
        return 0;
    const double next = m_lastFrameEnd + kFrameSeconds;
    if (now < m_lastFrameEnd || now >= next)
        return 0;
    return next - now;
}
