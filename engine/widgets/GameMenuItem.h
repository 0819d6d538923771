#pragma once
// The "menu_item" object: one entry of a radio menu, shown as a text by its
// embedded text visual ("alignment", "text_id", "font_id", "text" and
// "replaceMissingCharacters" go to it). A click (press and release over the
// item's bounds) checks it, which unchecks every other child of its parent
// through their "menu_select" attribute, and fires "on_click". The checked
// mark is a separate object shown while the item is checked: the child
// "selection", else the sibling named after the item with "_selection"
// appended; an item without one just keeps its flag. Items play no sounds
// and never take the input from the objects after them.
//
// Ownership: the object owns its visual; the selection object belongs to
// the tree and is looked up when needed. Main thread only.

#include "engine/scene/AnimatedTextVisual.h"
#include "engine/scene/GameObject.h"

class cGameMenuItem : public cGameObject {
public:
    cGameMenuItem(const std::string& name, cGameObject* parent);
    ~cGameMenuItem() override;

    const char* GetTypeName() const override { return "menu_item"; }
    // The selection object shows the checked flag.
    void OnLoaded() override;
    // Hover, press and the click; always false.
    bool HandleInput() override;
    // The object update; the outlines follow the show-shapes switch.
    void Update(float dt) override;

    // "checked" and "menu_select". Checking unchecks the siblings.
    void SetChecked(bool checked);
    bool IsChecked() const { return m_checked; }
    bool IsHovered() const { return m_hover; }
    bool IsPressed() const { return m_pressed; }
    // Null when the item has none.
    cGameObject* FindSelection() const;

    cAnimatedTextVisual& GetTextVisual() { return m_text; }

private:
    void ShowSelection();

    cAnimatedTextVisual m_text;
    int m_clickId;
    bool m_hover = false;
    bool m_pressed = false;
    bool m_checked = false;
};
