#include "engine/scene/ScreenView.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/ViewTransform.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneLightList.h"
#include "engine/scene/TargetPass.h"

cScreenView::cScreenView(cSceneLightList& lights) : m_lights(lights) {
    m_list.reserve(kReservedEntries);
}

void cScreenView::Render(cGameObject* root) {
    m_list.clear();
    cGraphics* graphics = GetGraphics();
    m_lighting = graphics->GetLighting();
    m_lights.ClearMarks();
    ClearTargetPasses();
    DrawList(root, m_list, nullptr);
    graphics->SetLighting(m_lighting);
}

void cScreenView::DrawList(cGameObject* root, RenderList& list, cViewTransform* camera) {
    if (!root)
        return;
    // The walk enters only visible children; the root itself is collected
    // as given, so that a caller may draw a subtree the frame's draw hides.
    cViewTransform* current = camera;
    const size_t passes = TargetPassMark();
    root->CollectRenderables(list, current);

    m_lights.SwitchLights();
    SortRenderList(list);
    // Targets first: nothing below samples a target still to be drawn.
    RunTargetPasses(passes);

    cGraphics* graphics = GetGraphics();
    const bool anyLight = cLightState::GetEnabledCount() > 0;
    bool lighting = graphics->GetLighting();
    const cViewTransform* applied = nullptr;
    for (const sRenderEntry& entry : list) {
        if (entry.camera && entry.camera != applied) {
            entry.camera->Apply();
            applied = entry.camera;
        }
        // With lighting off for the frame nothing is lit; otherwise an
        // object is lit when it asks for it and a light shines. A light_rec
        // entry that meets lighting already on leaves it on.
        const bool lightRec = entry.object->GetProperties().HasFlag(PF_LIGHT_REC);
        if (m_lighting && lightRec != lighting) {
            const bool wanted = lightRec && anyLight;
            if (wanted != lighting) {
                lighting = wanted;
                graphics->SetLighting(lighting);
            }
        }
        entry.object->Render();
    }
}
