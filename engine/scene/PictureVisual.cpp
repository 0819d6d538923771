/*
 * Draws one model instance with its owner's world matrix and colour, and turns text attributes
 * into render state on the instance's materials. SetModel puts the mesh in place, then writes the
 * blend state into its materials and the mesh's box into the owner's transform; the textures may
 * stay unbound until the first Render. Animation calls go to the instance's controller, looked up
 * anew on each call, and are skipped when there is none.
 */
#include "engine/scene/PictureVisual.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/StateDescriptors.h"
#include "engine/graphics/Texture.h"
#include "engine/model/AnimationController.h"
#include "engine/model/ModelInstance.h"
#include "engine/model/SceneFormat.h"
#include "engine/scene/DebugShapeRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/PropertyTableBindings.h"
#include "core/StringIdRegistry.h"

namespace {

// Clips fade in and out over this many seconds.
constexpr float kFadeSeconds = 0.3f;

}  // namespace

cPictureVisual::cPictureVisual(bool bindAtOnce) : m_bindAtOnce(bindAtOnce) {}

// The owner is still used here, so it must be alive when its visual is destroyed. The geometry is
// cleared only if it is this visual's own holder; geometry that something else has set since then
// stays in place.
cPictureVisual::~cPictureVisual() {
    // The owner's pick geometry must not outlive the instance it points at.
    if (m_owner && m_owner->GetTransform().GetCollisionRef().GetGeometry() == &m_holder)
        m_owner->GetTransform().GetCollisionRef().SetGeometry(nullptr);
}

cAnimationController* cPictureVisual::Controller() const {
    return Instance().GetAnimationController();
}

// A false result tells the caller that the id is not one of this visual's attributes.
bool cPictureVisual::SetAttribute(int id, const std::string& value) {
    switch (id) {
    case ID_SHADER:
        // Effects are drawn only on the effect path, which this build keeps
        // off; the name is kept for when the effect resources exist.
        m_shader = value;
        return true;
    case ID_FILTER:
        // The text "true" selects linear as well, and whatever matches none of the three words,
        // the empty text included, falls back to point.
        if (value == "true" || value == "linear")
            m_filter = ePictureFilter::Linear;
        else if (value == "anisotropic")
            m_filter = ePictureFilter::Anisotropic;
        else
            m_filter = ePictureFilter::Point;
        ApplyFilter();
        return true;
    case ID_MODEL:
        SetModel(value);
        return true;
    case ID_INTENSIVE:
        m_intensive = ParseFlagText(value);
        ApplyBlendState();
        return true;
    case ID_ALPHA_BLEND:
        m_alphaBlend = ParseFlagText(value);
        ApplyBlendState();
        return true;
    default:
        return false;
    }
}

// The clip plays once, at full weight, under the fixed key kClipKey; Resume uses the same key and
// so reaches the clip started here.
void cPictureVisual::Play(const std::string& name) {
    if (cAnimationController* controller = Controller()) {
        cAnimationPlayParams params;
        params.weight = 1.0f;
        params.clipName = name;
        params.fadeIn = kFadeSeconds;
        params.fadeOut = kFadeSeconds;
        params.loop = false;
        controller->Play(kClipKey, params);
    }
}

void cPictureVisual::Resume() {
    if (cAnimationController* controller = Controller())
        controller->Resume(kClipKey);
}

void cPictureVisual::SetDirection(bool forward) {
    if (cAnimationController* controller = Controller())
        controller->m_forward = forward;
}

void cPictureVisual::SetProgress(float fraction) {
    if (cAnimationController* controller = Controller())
        controller->Seek(GetLength() * fraction);
}

bool cPictureVisual::IsCurrent(const std::string& name) const {
    cAnimationController* controller = Controller();
    return controller && controller->m_clipName == name;
}

void cPictureVisual::SetOwner(cGameObject* owner) {
    cVisual::SetOwner(owner);
    if (owner)
        owner->GetTransform().GetCollisionRef().SetGeometry(&m_holder);
}

bool cPictureVisual::IsLoadPending() const {
    return !Instance().AreTexturesBound();
}

std::string cPictureVisual::GetCurrentName() const {
    cAnimationController* controller = Controller();
    return controller ? controller->m_clipName : std::string();
}

bool cPictureVisual::IsForward() const {
    cAnimationController* controller = Controller();
    // A picture without a controller counts as running forward.
    return !controller || controller->m_forward;
}

cModelInstance* cPictureVisual::GetModelInstance() {
    return &Instance();
}

// There is a single instance, so the alternative one is the same object as the main one.
cModelInstance* cPictureVisual::GetAltModelInstance() {
    return &Instance();
}

void cPictureVisual::Render() {
    cModelInstance& instance = Instance();
    if (!instance.GetMesh() || !m_owner)
        return;
    if (!instance.AreTexturesBound())
        LoadTextures();

    cGraphics* graphics = GetGraphics();
    // Depth writing is shared graphics state: it is saved here and put back after the draw, so
    // that this object's choice does not leak into the next one.
    const bool depthWrite = graphics->GetDepthWrite();
    // In this mode only objects flagged opaque write depth, so a translucent picture does not hide
    // what is drawn behind it later.
    if (graphics->IsDepthWriteByObject())
        graphics->SetDepthWrite(m_owner->GetProperties().HasFlag(PF_OPAQUE));

    const cObjectTransform& transform = m_owner->GetTransform();
    if (m_owner->GetDebugMode() == 1)
        DrawDebugFill();
    // This has to come after the debug fill, which leaves its own shifted matrix set in the
    // graphics service.
    graphics->SetWorldMatrix(transform.GetWorldMatrix());
    instance.Draw(transform.GetWorldColor());

    graphics->SetDepthWrite(depthWrite);
}

void cPictureVisual::DrawDebugFill() {
    cModelInstance& instance = Instance();
    std::vector<cMaterialController>& materials = instance.GetMaterials();
    // The fill borrows the first stage of the first material, so an instance without materials,
    // without a pass or without stages gets no fill.
    cRenderPass* pass = materials.empty() ? nullptr : materials.front().GetRenderPass().get();
    if (!pass || pass->GetStages().empty())
        return;
    cDirectXTexture* white = GetDebugShapeRenderer()->GetWhiteTexture();
    if (!white)
        return;
    // The copy holds its own reference to the texture resource, so taking
    // the resource out of the stage for one draw cannot unload it.
    cRenderStage& stage = pass->GetStages().front();
    // The whole stage is copied, not just its texture, so the single assignment after the draw
    // restores everything changed in between.
    const cRenderStage saved = stage;
    stage.SetTextureResource(nullptr);
    stage.SetTexture(white);
    // One unit behind the picture: the picture draws over the fill, and
    // where its texture is transparent the fill still shows the shape.
    cMatrix world = m_owner->GetTransform().GetWorldMatrix();
    // Row 3 holds the translation, so this moves z alone: an object at z 5 has its fill at z 6.
    // Only the local copy of the matrix changes.
    world(3, 2) += 1.0f;
    GetGraphics()->SetWorldMatrix(world);
    cColor tint = GetDebugColour(m_owner);
    tint.a = 0.5f;
    instance.Draw(tint);
    stage = saved;
}

// Without a mesh the owner gets a default box, so the bounds of an earlier model do not linger.
void cPictureVisual::UpdateBounds() {
    if (!m_owner)
        return;
    const cSceneMesh* mesh = Instance().GetMesh();
    m_owner->GetTransform().SetLocalBounds(mesh ? cBox(mesh->boxMin, mesh->boxMax) : cBox());
}

void cPictureVisual::SetModel(const std::string& name) {
    const cObjectManager* manager = cObjectManager::GetActive();
    // Either the constructor's choice or the active manager's setting is enough to bind textures
    // now; with no active manager only the constructor's choice counts.
    const bool bindNow = m_bindAtOnce || (manager && manager->GetLoadModelTextures());
    cModelInstance& instance = Instance();
    instance.SetModel(name, bindNow);
    const cSceneMesh* mesh = instance.GetMesh();
    if (m_owner && mesh && mesh->animationKind == GSCENE_ANIMATION_SKINNED)
        m_owner->GetProperties().SetFlag(PF_DEFAULT, true);
    // The blend flags belong to the visual and outlast a change of model, so they are written
    // again into the materials the instance has now. Attributes may therefore arrive before or
    // after the model.
    ApplyBlendState();
    UpdateBounds();
}

void cPictureVisual::SetTextureOffset(float u, float v) {
    Instance().SetTextureOffset(u, v);
}

void cPictureVisual::LoadTextures() {
    Instance().BindMaterialTextures();
}

// Both flags are combined into one state, so a change to either has to call this again. For a
// source of 0.8 at alpha 0.5 over a background of 0.6, plain blending gives 0.4 + 0.3 = 0.7 and
// intensive gives 0.4 + 0.6 = 1.0. With alpha_blend off, intensive has no effect.
void cPictureVisual::ApplyBlendState() {
    cBlendState blend;
    blend.enabled = m_alphaBlend;
    if (m_alphaBlend) {
        blend.operation = GPU_BLENDOP_ADD;
        blend.source = GPU_BLEND_SRC_ALPHA;
        blend.destination = m_intensive ? GPU_BLEND_ONE : GPU_BLEND_INV_SRC_ALPHA;
    }
    const cBlendState* shared = InternBlendState(blend);
    for (cMaterialController& material : Instance().GetMaterials()) {
        if (cRenderPass* pass = material.GetRenderPass().get())
            pass->SetBlendState(shared);
    }
}

// Only the first material's pass takes the filter; an instance with no materials, or whose first
// one has no pass, is left alone.
void cPictureVisual::ApplyFilter() {
    std::vector<cMaterialController>& materials = Instance().GetMaterials();
    if (materials.empty() || !materials.front().GetRenderPass())
        return;
    const eFilterKind kind = m_filter == ePictureFilter::Linear        ? eFilterKind::Linear
                             : m_filter == ePictureFilter::Anisotropic ? eFilterKind::Best
                                                                       : eFilterKind::Point;
    materials.front().GetRenderPass()->SetFilter(kind);
}
