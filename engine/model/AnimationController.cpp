/*
 * Looks up a clip by name in the owner's mesh and copies its record, so derived controllers can
 * change their copy without touching the scene.
 */
#include "engine/model/AnimationController.h"

#include "engine/model/ModelInstance.h"
#include "engine/model/SceneData.h"

cAnimationController::cAnimationController(cModelInstance* owner) : m_owner(owner) {}

bool cAnimationController::FindClip(const std::string& name) {
    const cSceneMesh* mesh = m_owner ? m_owner->GetMesh() : nullptr;
    if (!mesh || !mesh->scene)
        return false;
    const cSceneData& scene = *mesh->scene;
    const auto& clips = scene.GetArrays().clips;
    // A range reaching outside the scene's clip array counts as no match.
    if (!mesh->clips.FitsIn(clips.size()))
        return false;
    for (const sSceneMeshClip& clip : SceneSlice(clips, mesh->clips)) {
        if (name == scene.GetName(clip.name)) {
            m_clip = clip;
            return true;
        }
    }
    return false;
}
