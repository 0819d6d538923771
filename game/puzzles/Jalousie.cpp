#include "game/puzzles/Jalousie.h"

#include "engine/scene/FormQueries.h"
#include "game/logic/LocationForm.h"

namespace {

// The layers, farthest first, and how much of the pointer's move each takes.
constexpr struct {
    const char* name;
    float factor;
} kJalousieLayers[] = {{"back", 0.01f}, {"box", 0.04f}, {"foreground", 0.1f}};

}  // namespace

void HcL4Jalousie::OnEnter() {
    if (m_setUp || !m_location)
        return;
    m_layers.clear();
    for (const auto& layer : kJalousieLayers) {
        if (cGameObject* object = m_location->GetNode().FindDescendant(layer.name))
            m_layers.push_back({object, layer.factor, object->GetTransform().GetLocalMatrix()});
    }
    m_setUp = true;
}

bool HcL4Jalousie::HandleInput() {
    if (!m_location || m_layers.empty())
        return false;
    const cVector3 pointer = PointerIn(*m_location);
    for (const sLayer& layer : m_layers) {
        cMatrix moved = layer.rest;
        moved.m[12] += layer.factor * pointer.x;
        moved.m[13] += layer.factor * pointer.y;
        layer.object->GetTransform().SetLocalMatrix(moved);
    }
    // The input goes on to the objects behind.
    return false;
}
