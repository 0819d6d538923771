#pragma once
// What the cursor manager (CursorManager.h) needs from the game panel that
// owns it. Apart from the manager's header so that the panel's header, which
// implements it, need not include the manager, its tooltip and text mesh.

#include <string>

class cCursorPanelHooks {
public:
    virtual ~cCursorPanelHooks() = default;
    // The panel's menu is open: the penalty animation is hidden under it.
    virtual bool IsMenuOpen() const = 0;
    // An open close-up shows large items at full size.
    virtual bool IsCloseUpOpen() const = 0;
    virtual void PlayEffect(const std::string& name) = 0;
};
