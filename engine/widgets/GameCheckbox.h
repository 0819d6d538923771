#pragma once
// The "checkbox" object: on or off, toggled by a click on its bounding box
// or by writing "checked"; fires "on_click" with itself on every change.
// Main thread only.

#include "engine/widgets/CheckControl.h"

class cGameCheckbox : public cCheckControl {
public:
    cGameCheckbox(const std::string& name, cGameObject* parent) : cCheckControl(name, parent) {}

    const char* GetTypeName() const override { return "checkbox"; }

protected:
    bool TakesPress() const override { return true; }
    void OnReleased() override { SetChecked(!IsChecked()); }
};
