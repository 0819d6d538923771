#pragma once
// The "radio" object: one of the radios among its siblings is on. A click
// on an unchecked radio checks it; checking a radio (by click or by writing
// "checked" or "radio") writes "radio" = "false" to every other child of
// its parent, which unchecks the radios among them. Every radio whose flag
// changes fires "on_click" with itself, the one unchecked by a sibling too.
// Main thread only.

#include "engine/widgets/CheckControl.h"

class cGameRadio : public cCheckControl {
public:
    cGameRadio(const std::string& name, cGameObject* parent);

    const char* GetTypeName() const override { return "radio"; }
    void SetChecked(bool checked) override;

protected:
    // A checked radio ignores presses: clicking it again changes nothing.
    bool TakesPress() const override { return !IsChecked(); }
    void OnReleased() override { SetChecked(true); }
};
