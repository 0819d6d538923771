/*
 * Turns the button's look and variant into a texture offset for its picture, and decides whether
 * the button itself is drawn.
 */
#include "engine/widgets/PictureButton.h"

#include "engine/model/ModelInstance.h"

cPictureButton::cPictureButton(const std::string& name, cGameObject* parent)
    : cGameButton(name, parent, true) {
    SetVisual(&m_picture);
}

cPictureButton::~cPictureButton() {
    // The visual dies before the base; nothing may reach it through the slot.
    SetVisual(nullptr);
}

void cPictureButton::CollectRenderables(RenderList& list, cViewTransform*& camera) {
    cVisual* visual = GetVisual();
    cModelInstance* instance = visual ? visual->GetModelInstance() : nullptr;
    // A visual without a model instance counts as drawable; one with an instance needs at least
    // one material.
    const bool drawsItself = visual && (!instance || !instance->GetMaterials().empty());
    CollectSelfAndChildren(list, camera, drawsItself);
}

void cPictureButton::UpdateStateVisual() {
    const bool oneVariant = GetVariantCount() == 1;
    // Top edge of the variant's row: variant 1 of 4 gives 0.25, and a single variant with index 0
    // gives 0. The casts matter, as an integer division would drop the fraction.
    const float row = static_cast<float>(GetCurrentVariant()) / static_cast<float>(GetVariantCount());
    float u = 0.0f, v = 0.0f;
    switch (GetLook()) {
    case eButtonLook::Disabled:
        if (!oneVariant)
            return;
        u = 0.5f;
        v = 0.5f;
        break;
    case eButtonLook::Pushed:
        if (!oneVariant)
            return;
        v = 0.5f;
        break;
    case eButtonLook::MouseOver:
        u = 0.5f;
        v = row;
        break;
    case eButtonLook::Normal:
        v = row;
        break;
    }
    m_offsetU = u;
    m_offsetV = v;
    m_picture.SetTextureOffset(u, v);
}
