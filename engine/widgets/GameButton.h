#pragma once
// The base of the clickable button types ("button", "api_button",
// "anim_button", "button_text"): each frame it tests the mouse ray against
// the button's collision model, plays the hover ("select") and click sounds,
// fires "on_mouse_over", "on_mouse_out", "on_mouse_down", "on_mouse_up" and
// "on_click", and asks the type to show the look of the current state.
//
// States: the first that holds of disabled, pushed (the left button went
// down on the button and has neither been released nor left it), mouse over
// and normal. A click needs the press on the button and the release on it;
// leaving in between and coming back still clicks. A button that the input
// walk skips (hidden, disabled, under another modal form) keeps its look
// until it is enabled again.
//
// Variants: a button whose "variants" attribute is not 1 shows one of that
// many rows of looks, chosen by the game with SetCurrentVariant, and reports
// its first visible update and each click to the analytics sink
// (WidgetServices.h).
//
// Ownership: the type that derives owns the visual; the button holds one
// reference to each of its two sounds. Main thread only, like the tree.

#include "engine/scene/GameObject.h"
#include "engine/sound/SoundPlayer.h"

#include <string>

// The developer's outlines follow the object manager's show-shapes switch:
// debug mode 0 becomes 2 (the hit shape is drawn) while it is on, and 2
// goes back to 0 when it is off. Widgets call it after their update.
void FollowShowShapes(cGameObject& object);

// The look a button shows.
enum class eButtonLook { Normal = 0, MouseOver = 1, Pushed = 2, Disabled = 3 };

class cGameButton : public cGameObject {
public:
    // Analytics events of buttons with several variants.
    static constexpr int kClickReport = 2000000;
    static constexpr int kShownReport = 2000001;

    ~cGameButton() override;

    // Once per frame while visible and enabled: hover, press and click. True
    // when the button clicked in this frame (the input counts as taken).
    bool HandleInput() override;
    // Disabling forgets hover and press; every change refreshes the look.
    void OnEnabledChanged() override;
    // The object update; the debug outline follows the manager's show-shapes
    // switch; the first update in which the button is visible reads
    // "variants" and shows the look.
    void Update(float dt) override;

    // Fires "on_click" with the button; game code clicks by program here.
    virtual void Click();
    // Shows the look of the current state.
    virtual void UpdateStateVisual() = 0;

    bool IsHovered() const { return m_hover; }
    bool IsPressed() const { return m_pressed; }
    // The first that holds of disabled, pushed, mouse over and normal.
    eButtonLook GetLook() const;

    int GetVariantCount() const { return m_variantCount; }
    int GetCurrentVariant() const { return m_currentVariant; }
    // Chooses the row of looks; refuses (logged, false) a negative variant
    // and one at or past the count "variants" gives, and then keeps the
    // current one.
    bool SetCurrentVariant(int variant);

protected:
    // withSelectSound: "button_select" is the hover sound until "select_snd"
    // says otherwise; without it the button is silent on hover.
    cGameButton(const std::string& name, cGameObject* parent, bool withSelectSound);

private:
    // "variants" as a count: at least 1; not a number counts as 1.
    int ReadVariantCount();
    std::string VariantText() const;
    void SetClickSoundName(const std::string& name) { m_clickSound.SetByName(name); }
    void GetClickSoundName(std::string& out) const;
    void SetSelectSoundName(const std::string& name) { m_selectSound.SetByName(name); }
    void GetSelectSoundName(std::string& out) const;

    // The event ids, interned while the registry that gave them lives (it
    // outlives every object).
    int m_clickId;
    int m_mouseDownId;
    int m_mouseUpId;
    int m_mouseOverId;
    int m_mouseOutId;
    int m_variantCount = 1;
    int m_currentVariant = 0;
    bool m_hover = false;
    bool m_pressed = false;
    // Set by a press on the button, cleared by every release: a release over
    // the button clicks only after a press on it.
    bool m_armed = false;
    bool m_variantsRead = false;
    // Kept for the model's sake; the hit test is the same either way.
    bool m_checkModel = false;
    cSoundHandle m_clickSound;
    cSoundHandle m_selectSound;
};
