#pragma once
// The "spirits" list control: a hidden-object scene played with the spirits
// inventory on the game panel's "spirits_panel". The control lists no
// objects itself (clicks find nothing through it); it switches the panel and
// the inventory when the scene opens and closes. The scene is complete only
// once the control is finished: when its location closes or its record goes.
//
// A game panel without "spirits_panel" is logged; the control then has no
// panel and the manager refuses it. Main thread only.

#include "game/panel/IspyControl.h"

#include <string>

class cLocationForm;

class SpiritsIspyControl : public cIspyControl {
public:
    static constexpr const char* kTypeName = "spirits";
    static constexpr const char* kPanelName = "spirits_panel";

    SpiritsIspyControl(const std::string& listName, cIspyControlHost* manager);

    const char* GetTypeName() const override { return kTypeName; }
    // False from Open until Finish; neither strict nor the record counts.
    bool IsComplete(bool /*strict*/) override { return m_complete; }
    void Open() override;
    // The held spirit is dropped, the panel's own inventory is current again
    // and the inventory sub-panel returns.
    void Finish() override;
    // The location's spirits inventory becomes current and is restored from
    // the profile.
    void Bind(cLocationForm* location) override;

    cLocationForm* GetLocation() const { return m_location; }

private:
    cGameObject* m_spiritsPanel = nullptr;
    cLocationForm* m_location = nullptr;
    bool m_complete = false;
};
