#include "game/panel/ItemPicture.h"

#include "engine/graphics/RenderPass.h"
#include "engine/graphics/StateDescriptors.h"
#include "engine/model/ModelInstance.h"
#include "engine/model/SceneFormat.h"

cItemPicture::cItemPicture(const std::string& modelPath)
    : cGeometryObject(modelPath, nullptr), m_modelPath(modelPath) {
    if (!modelPath.empty())
        GetPicture().SetModel(modelPath);
}

const cSceneMesh* cItemPicture::GetMesh() const {
    // The visual hands its instance out only non-const; reading the mesh
    // changes nothing.
    return const_cast<cItemPicture*>(this)->GetPicture().GetModelInstance()->GetMesh();
}

bool cItemPicture::HasModel() const {
    return GetMesh() != nullptr;
}

cVector3 cItemPicture::GetModelCentre() const {
    const cSceneMesh* mesh = GetMesh();
    if (!mesh)
        return cVector3();
    return (mesh->boxMin + mesh->boxMax) * 0.5f;
}

void cItemPicture::DrawWith(const cMatrix& world, const cColor& colour, bool linearFilter) {
    if (!HasModel())
        return;
    if (linearFilter) {
        // Every pass, not only the first material's: a picture scaled by the
        // hover zoom would shimmer wherever a pass kept point sampling.
        for (cMaterialController& material : GetPicture().GetModelInstance()->GetMaterials())
            if (cRenderPass* pass = material.GetRenderPass().get())
                pass->SetFilter(eFilterKind::Linear);
    }
    // The picture has no parent, so its world matrix and colour are the ones
    // given; the visual draws with the world values.
    GetTransform().SetWorldMatrix(world);
    GetTransform().SetColor(colour);
    UpdateWorld(true, true);
    Render();
}

std::unique_ptr<cItemPicture> MakeItemPicture(const std::string& modelPath) {
    return std::make_unique<cItemPicture>(modelPath);
}
