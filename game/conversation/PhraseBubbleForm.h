#pragma once
// The phrase bubble: a small modal speech bubble with the speaker's portrait
// and one localised line, closed by its close button. The dialog command
// shows speech this way when a dialog item names a speaker and a text id:
// the game main form fills the one bubble ("phrase_bubble_form") with
// ShowPhrase, shows it and waits until it has closed.
//
// The model "bubble_window" supplies the parts by name: the first
// descendant "text" (gets the line's text id), the first descendant
// "close" (its click closes the bubble) and, under the first descendant
// "circle", every direct child named "portrait_" + speaker. Missing parts
// are logged; the bubble still opens and closes (without a close button the
// player cannot close it).
//
// Ownership: queued for attachment under the parent given; the tree owns it
// from the next update on. Main thread only.

#include "engine/widgets/ModalForm.h"
#include "game/logic/PhraseBubble.h"

#include <map>
#include <string>

class PhraseBubbleForm : public cModalForm, public cPhraseBubble {
public:
    static constexpr const char* kModel = "bubble_window";
    static constexpr const char* kPortraitPrefix = "portrait_";

    PhraseBubbleForm(const std::string& name, cGameObject* parent);

    // Shows the speaker's portrait alone (none for a speaker without one,
    // the match is case-sensitive) and the text of the id.
    void ShowPhrase(const std::string& speaker, const std::string& textId);
    // The modal show, with the ordinary pointer over the bubble.
    void Show() override;
    // The close button's click: closes unless the bubble already goes.
    bool OnCloseClick(cGameObject* clicked);

    // The game screen's bubble (PhraseBubble.h): ShowPhrase, then Show.
    void ShowBubble(const std::string& speaker, const std::string& textId) override;
    bool IsBubbleShown() const override;
    cGameObject* GetBubbleObject() override { return this; }

    const std::map<std::string, cGameObject*>& GetPortraits() const { return m_portraits; }
    cGameObject* GetTextObject() const { return m_textObject; }
    cGameObject* GetCloseButton() const { return m_closeButton; }

private:
    std::map<std::string, cGameObject*> m_portraits;
    cGameObject* m_textObject = nullptr;
    cGameObject* m_closeButton = nullptr;
};

// Start-up: the game screen makes its phrase bubble with this form.
void RegisterPhraseBubble();
