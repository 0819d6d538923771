#pragma once
// The depth of a close-up seen through a jalousie ("hc_l4_4_jalousie"):
// three layers of the location, "back", "box" and "foreground", follow the
// pointer by small fractions of its place in the location form's space,
// the nearer layer moving more. The layers are looked up on the first
// entry, each with the local matrix it had then as its rest; a missing
// layer is left out. It is a puzzle object, so it registers with its
// location's logic, but it takes no click, offers no hint and saves no
// state of its own. The layers belong to the location's tree.
// Main thread only.

#include "game/logic/HardcodeObject.h"

#include <vector>

class HcL4Jalousie : public cHardcodeObject {
public:
    static constexpr const char* kTypeName = "hc_l4_4_jalousie";

    struct sLayer {
        cGameObject* object = nullptr;
        float factor = 0.0f;
        cMatrix rest;
    };

    using cHardcodeObject::cHardcodeObject;

    const char* GetTypeName() const override { return kTypeName; }
    // Moves every layer to its rest plus its factor times the pointer.
    bool HandleInput() override;
    // Looks the layers up, once.
    void OnEnter() override;

    const std::vector<sLayer>& GetLayers() const { return m_layers; }
    bool IsSetUp() const { return m_setUp; }

private:
    std::vector<sLayer> m_layers;
    bool m_setUp = false;
};
