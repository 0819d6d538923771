/*
 * Opens the attached joysticks through SDL and turns their axes and buttons into frames on the
 * game's scale. Open fills a list that Poll, Read and GetCount work from, and Close empties it. A
 * joystick's index is its place in that list, not SDL's device number, so a device that fails to
 * open leaves no gap.
 */
#include "platform/input/JoystickDevices.h"

#include "core/Log.h"

#include <SDL.h>

#include <cmath>
#include <vector>

struct cJoystickDevices::sImpl {
    bool subsystemStarted = false;
    std::vector<SDL_Joystick*> joysticks;
};

cJoystickDevices::cJoystickDevices() : m_impl(std::make_unique<sImpl>()) {}

cJoystickDevices::~cJoystickDevices() {
    Close();
}

int cJoystickDevices::Open() {
    // Lets Open be called again to pick up newly attached devices without leaking the handles or
    // the subsystem start.
    Close();
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        LOG_WARNING("Joysticks are not available: %s", SDL_GetError());
        return 0;
    }
    m_impl->subsystemStarted = true;
    const int attached = SDL_NumJoysticks();
    for (int i = 0; i < attached && static_cast<int>(m_impl->joysticks.size()) < kMaxJoysticks; ++i) {
        SDL_Joystick* joystick = SDL_JoystickOpen(i);
        if (!joystick) {
            LOG_WARNING("Joystick %d could not be opened: %s", i, SDL_GetError());
            continue;
        }
        LOG_INFO("Joystick %d: %s", static_cast<int>(m_impl->joysticks.size()) + 1,
                 SDL_JoystickName(joystick) ? SDL_JoystickName(joystick) : "");
        m_impl->joysticks.push_back(joystick);
    }
    return GetCount();
}

void cJoystickDevices::Close() {
    // Handles are closed before the subsystem that owns them is shut down. A second Close finds an
    // empty list and a cleared flag and does nothing.
    for (SDL_Joystick* joystick : m_impl->joysticks)
        SDL_JoystickClose(joystick);
    m_impl->joysticks.clear();
    if (m_impl->subsystemStarted) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        m_impl->subsystemStarted = false;
    }
}

int cJoystickDevices::GetCount() const {
    return static_cast<int>(m_impl->joysticks.size());
}

void cJoystickDevices::Poll() {
    if (!m_impl->joysticks.empty())
        SDL_JoystickUpdate();
}

bool cJoystickDevices::Read(int index, sJoystickFrame& out) const {
    // Cleared first, so a false return leaves centred axes and no buttons down, and buttons the
    // device lacks read 0.
    out = sJoystickFrame();
    if (index < 0 || index >= GetCount())
        return false;
    SDL_Joystick* joystick = m_impl->joysticks[static_cast<size_t>(index)];
    if (!SDL_JoystickGetAttached(joystick))
        return false;
    if (SDL_JoystickNumAxes(joystick) > 0)
        out.x = ScaleAxis(SDL_JoystickGetAxis(joystick, 0));
    if (SDL_JoystickNumAxes(joystick) > 1)
        out.y = ScaleAxis(SDL_JoystickGetAxis(joystick, 1));
    const int buttons = std::min(SDL_JoystickNumButtons(joystick), kButtonCount);
    for (int b = 0; b < buttons; ++b)
        out.buttons[static_cast<size_t>(b)] = SDL_JoystickGetButton(joystick, b) ? 0x80 : 0;
    return true;
}

float cJoystickDevices::ScaleAxis(int value) {
    // -32768 and 32767 are both full travel.
    const float full = value < 0 ? 32768.0f : 32767.0f;
    const float travel = std::min(std::fabs(static_cast<float>(value)) / full, 1.0f);
    if (travel <= kDeadZone)
        return 0.0f;
    // Half travel, 16384, gives (0.5 - 0.1) / 0.9 * 10 = 4.44, rounded to 4. Rounding widens the
    // dead zone: the first step, 1, needs about 0.145 of the travel.
    const float scaled = std::round((travel - kDeadZone) / (1.0f - kDeadZone) * kAxisRange);
    return value < 0 ? -scaled : scaled;
}
