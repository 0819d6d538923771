#pragma once
// The textures of the models a screen is about to build, decoded ahead in
// parallel (cTextureResource::DecodeAhead): the pictures of every material
// of each model named, each name "resource.object" as cModelInstance::
// SetModel takes it. The gscene resources named are loaded here and stay
// held while this object lives, so the models built meanwhile find them
// loaded; the textures are then taken by the models' own references.
//
// Threads: the thread that builds the models (a loader thread or the main
// thread).

#include "engine/model/GSceneResource.h"
#include "engine/resources/Resource.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

class cModelTexturesAhead {
public:
    explicit cModelTexturesAhead(std::span<const std::string> models);

    // How many textures were handed to the decode pool.
    size_t GetHandedCount() const { return m_handed; }
    // Sends the textures finished so far to the device, up to about
    // byteBudget bytes (UploadTexturesAhead), so a screen built later does
    // not upload them all in its first frame. The bytes sent. Main thread.
    uint64_t UploadFinished(uint64_t byteBudget) const;

private:
    std::vector<std::unique_ptr<cResourceRef<cGSceneResource>>> m_scenes;
    std::vector<std::string> m_textures;
    size_t m_handed = 0;
};

// The texture names of the materials of one mesh of a scene, once each,
// added to names when not there yet.
void AddMeshTextureNames(const cSceneData& scene, const cSceneMesh& mesh, std::vector<std::string>& names);
