#pragma once
// A full-screen text card that a script shows in place of a movie (model
// "fake", its text object "fake_text"): while it is up the music is
// stopped; a click closes it and the music resumes. The script that shows
// it waits while IsOpen and deletes it afterwards.
//
// Ownership: the tree owns it (made under the current location form).
// Main thread only.

#include "game/screens/FadeForm.h"

#include <string>

class cFakeForm : public cFadeForm {
public:
    static constexpr const char* kModelName = "fake";

    cFakeForm(const std::string& name, cGameObject* parent);

    bool HandleInput() override;
    void Show() override;
    void Close() override;

    // The localised text of the id; nothing without the text object.
    void SetText(const std::string& textId);
    // Appear, working or disappear.
    bool IsOpen() const;
    // Neither none nor closed.
    bool IsShown() const;

private:
    cGameObject* m_text = nullptr;
};
