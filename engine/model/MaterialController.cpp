/*
 * Builds the render pass of one scene material and later changes its textures, address modes and
 * texture offset. Construction walks the material's texture names, adds a stage for each name the
 * pass accepts, then lays the stored address modes and the texture operations over those stages.
 * Textures are looked up by name either there or later in BindTextures, which relies on stage i
 * still belonging to name i. Construction also notes which stages the scene gave an address mode,
 * and ClampUnaddressedStages goes by that note.
 */
#include "engine/model/MaterialController.h"

#include "core/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/image/TextureResource.h"
#include "engine/model/SceneData.h"

#include <algorithm>

namespace {

// The texture name of each stage of a material; empty when the material's
// range does not fit the scene (never for a loaded scene).
std::span<const uint32_t> TextureNames(const cSceneMesh& mesh, const cSceneMaterial& material) {
    if (!mesh.scene)
        return {};
    const auto& names = mesh.scene->GetArrays().textureNames;
    if (!material.textures.FitsIn(names.size()))
        return {};
    return SceneSlice(names, material.textures);
}

cTextureStageOps MaskStageOps() {
    // Colour as it is; alpha times the texture's.
    cTextureStageOps ops;
    ops.colorOp = GPU_TOP_SELECT_ARG1;
    ops.colorArg1 = GPU_TA_CURRENT;
    ops.alphaOp = GPU_TOP_MODULATE;
    ops.alphaArg1 = GPU_TA_TEXTURE;
    ops.alphaArg2 = GPU_TA_CURRENT;
    return ops;
}

// 0 is no address mode: a record kept only because a later stage has one.
bool IsAddressGiven(const cSceneStageAddress& stored) {
    return stored.addressU != 0 || stored.addressV != 0;
}

// Whatever is not the clamp value becomes wrap, 0 included. A record with U = 0 and V = clamp
// therefore wraps in U, clamps in V and still counts as given.
int AddressMode(uint32_t stored) {
    return stored == kSceneAddressClamp ? GPU_ADDRESS_CLAMP : GPU_ADDRESS_WRAP;
}

}  // namespace

cMaterialController::cMaterialController(const cSceneMesh& mesh, const cSceneMaterial& material,
                                         bool bindTexturesNow)
    : m_pass(std::make_shared<cRenderPass>()),
      m_startIndex(material.startIndex),
      m_triangleCount(material.triangleCount) {
    const cSceneData* scene = mesh.scene;
    // Stages filter as the graphics service's default says.
    const cSamplerState sampler = GetGraphics()->GetDefaultSamplerState();
    // Without a scene the name list is empty, so the loop body can use scene unchecked.
    for (uint32_t nameIndex : TextureNames(mesh, material)) {
        cRenderStage stage(sampler);
        const char* name = scene->GetName(nameIndex);
        // A nameless or missing texture still gets its stage: leaving it out would shift the later
        // stages against their names and address records.
        if (bindTexturesNow && name[0] != '\0')
            BindStageTexture(stage, name);
        // A pass takes eight stages; the pass logs the refusal of more.
        if (!m_pass->AddStage(stage))
            break;
    }

    std::vector<cRenderStage>& stages = m_pass->GetStages();
    if (scene && material.stageAddresses.FitsIn(scene->GetArrays().stageAddresses.size())) {
        auto addresses = SceneSlice(scene->GetArrays().stageAddresses, material.stageAddresses);
        // The two lists may differ in length. With three stages and one record, stages 1 and 2
        // keep the default sampler's address modes and their bits stay clear.
        const size_t count = std::min(addresses.size(), stages.size());
        for (size_t i = 0; i < count; ++i) {
            stages[i].SetAddressMode(AddressMode(addresses[i].addressU), AddressMode(addresses[i].addressV));
            if (IsAddressGiven(addresses[i]))
                m_addressedStages |= 1u << i;
        }
    }

    // Done after the stage loop so that the operations match the stages the pass really took, one
    // for each.
    std::vector<cTextureStageOps>& operations = m_pass->GetOperations();
    for (size_t i = 0; i < stages.size(); ++i)
        operations.push_back(i == 0 ? TextureTimesFactorOps() : MaskStageOps());
    m_pass->SetBlendMode(eBlendMode::Alpha);
}

bool cMaterialController::BindStageTexture(cRenderStage& stage, const char* name) {
    cResourceRef<cTextureResource> texture(name);
    if (!texture) {
        LOG_ERROR("texture missing: %s", name);
        return false;
    }
    stage.SetTextureResource(texture.Get());
    return true;
}

// Skips stages that already have a texture source, so a texture put in by SetStageTexture before
// this call is not replaced by the scene's. A name that is not found leaves its stage as it was.
void cMaterialController::BindTextures(const cSceneMesh& mesh, const cSceneMaterial& material) {
    if (!m_pass || !mesh.scene)
        return;
    std::vector<cRenderStage>& stages = m_pass->GetStages();
    auto names = TextureNames(mesh, material);
    // The pass may have refused some stages at construction, so there can be more names than
    // stages.
    const size_t count = std::min(names.size(), stages.size());
    for (size_t i = 0; i < count; ++i) {
        const char* name = mesh.scene->GetName(names[i]);
        if (!stages[i].GetTextureSource() && name[0] != '\0')
            BindStageTexture(stages[i], name);
    }
}

const cRenderStage* cMaterialController::Stage(int stage) const {
    // Read through the const pass: reading is no change to its revision.
    const cRenderPass* pass = m_pass.get();
    // The pointer returned below goes into the pass's stage vector, so use it at once and don't
    // keep it across changes to the stages.
    if (!pass || stage < 0 || static_cast<size_t>(stage) >= pass->GetStages().size())
        return nullptr;
    return &pass->GetStages()[stage];
}

void cMaterialController::SetStageTexture(int stage, cTextureSource* texture) {
    // The sign is tested before the cast, which would turn -1 into a huge index. Of the resource
    // and the direct texture one is passed as null here, so a stage draws from a single source.
    if (m_pass && stage >= 0)
        m_pass->SetStageTexture(static_cast<size_t>(stage), nullptr, texture);
}

void cMaterialController::SetStageResource(int stage, cTextureResource* resource) {
    if (m_pass && stage >= 0)
        m_pass->SetStageTexture(static_cast<size_t>(stage), resource, nullptr);
}

std::string cMaterialController::GetStageTextureName(int stage) const {
    const cRenderStage* target = Stage(stage);
    if (!target || !target->GetTextureResource())
        return {};
    return target->GetTextureResource()->GetName();
}

cDirectXTexture* cMaterialController::GetLayerTexture(unsigned stage) const {
    // Const for the same reason as in Stage: asking for a texture must not count as a change to
    // the pass.
    const cRenderPass* pass = m_pass.get();
    if (!pass || stage >= pass->GetStages().size())
        return nullptr;
    const cRenderStage& target = pass->GetStages()[stage];
    // A resource held by the stage is asked first; the direct source counts when there is none. A
    // source that is not a cDirectXTexture gives null through the cast.
    if (!target.GetTextureResource())
        return dynamic_cast<cDirectXTexture*>(target.GetTextureSource());
    auto* resource = dynamic_cast<cTextureResource*>(target.GetTextureResource());
    return resource ? resource->GetTexture() : nullptr;
}

void cMaterialController::GetTextureOffset(float& u, float& v) const {
    const cRenderStage* first = Stage(0);
    // The fourth row of the texture matrix holds the translation. Reading the first stage is
    // enough for an offset set through SetTextureOffset, which gives all stages the same one.
    u = first ? first->GetTextureMatrix()(3, 0) : 0.0f;
    v = first ? first->GetTextureMatrix()(3, 1) : 0.0f;
}

// Works on the shared pass, so the clamping also shows in the copies of this controller. With
// three stages and a mask of 2 (binary 010), stages 0 and 2 are clamped and stage 1 keeps its
// mode.
void cMaterialController::ClampUnaddressedStages() {
    if (!m_pass)
        return;
    std::vector<cRenderStage>& stages = m_pass->GetStages();
    for (size_t i = 0; i < stages.size(); ++i)
        if (!(m_addressedStages & (1u << i)))
            stages[i].SetAddressMode(GPU_ADDRESS_CLAMP, GPU_ADDRESS_CLAMP);
}

void cMaterialController::SetTextureOffset(float u, float v) {
    if (m_pass)
        m_pass->SetTextureOffset(u, v);
}
