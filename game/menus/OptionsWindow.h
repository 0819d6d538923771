#pragma once
// The game's options window (model "options"): the engine's options window
// (volumes, screen mode, cursor kind, quality, its buttons and links) with
// the choice between casual and expert play, two check boxes kept in line
// by the window and stored in the current player's profile as its
// expert-mode flag. Each Show reads the choice back from the profile;
// without a current player the boxes stay as they are and nothing is
// stored.
//
// The main menu and the in-game menu hold it in a child-form slot. The
// constructor may run on a loader thread (it touches only its subtree);
// the rest runs on the main thread.

#include "engine/menus/GameOptions.h"

#include <string>

class cOptionsWindow : public cGameOptions {
public:
    static constexpr const char* kModelName = "options";

    explicit cOptionsWindow(const std::string& name, cGameObject* parent = nullptr);

    void Show() override;

    void SetExpertMode(bool expert);
    // "show_lines" or "hide_lines" posed at its end at once.
    void SetLinesShown(bool show);

    cGameObject* GetCasualButton() const { return m_casualButton; }
    cGameObject* GetExpertButton() const { return m_expertButton; }

private:
    bool OnModeClick(cGameObject* sender);

    cGameObject* m_casualButton = nullptr;
    cGameObject* m_expertButton = nullptr;
    bool m_applying = false;
};
