#pragma once
// The resource type "gscene" (file extension "gscene"): one binary scene of
// 3D models, held as a cSceneData while the resource is loaded. A file that
// cannot be read or is damaged leaves the resource loaded without scene data
// (one logged error); users test GetSceneData() for null.
//
// Packs keep the file as it is, or, while the process-wide byte-swap flag is
// set, converted field by field for a big-endian reader (SceneConvert.h).

#include "engine/model/SceneData.h"
#include "engine/resources/Resource.h"

#include <memory>
#include <string>

class cGSceneResource : public cRegisteredResource<cGSceneResource> {
public:
    cGSceneResource(std::string name, cResourceSource source);
    ~cGSceneResource() override;

    // Reads the bytes and builds new scene data, which replaces the held one.
    // False (the resource then holds none) when the bytes cannot be read or
    // the file is refused.
    bool Load() override;
    // Deletes the scene data; true.
    bool Unload() override;
    // Without the byte-swap flag the stored bytes unchanged; with it the
    // bytes converted by ConvertSceneFile. A file the converter refuses is
    // logged and nothing is written for it.
    void Save(cStream& stream) override;
    void LoadFromNode(cXmlNode& node) override { (void)node; }
    const char* GetTypeName() const override { return "gscene"; }

    // The scene data; null while unloaded or after a refused file.
    cSceneData* GetSceneData() const { return m_scene.get(); }

private:
    std::unique_ptr<cSceneData> m_scene;
};

// The registered gscene resource of that name with one reference added for
// the caller (who releases it); null for an empty or unknown name. Loads the
// resource on its first reference.
inline cGSceneResource* FindGSceneResource(const std::string& name) {
    return FindResource<cGSceneResource>(name);
}

// Registers the type "gscene" with its creator and maps the extension
// "gscene" to it. Safe to repeat (a later registration replaces the creator).
void RegisterGSceneResourceType();
