#pragma once
// The resource type "scene_resource" (file extension "rscene"): one compiled
// scene model. A loose file holds the XML source (SceneCompiler.h) and is
// compiled on load; a "scene_resource" element of a resource list is
// compiled from its children; a pack entry holds the compiled blob
// (SceneModel.h) and is read without parsing. Packs always get the compiled
// form: the pack writer loads a model before saving it.

#include "engine/resources/Resource.h"
#include "engine/scene/SceneModel.h"

#include <memory>
#include <string>
#include <string_view>

class cSceneResource : public cRegisteredResource<cSceneResource> {
public:
    cSceneResource(std::string name, cResourceSource source)
        : cRegisteredResource(std::move(name), std::move(source)) {}
    ~cSceneResource() override;

    // Reads and compiles (loose XML) or maps (pack blob) the model. Data that
    // cannot be read, parsed or trusted is logged once and leaves an empty
    // model (no nodes); the result is then false.
    bool Load() override;
    // Frees the model when it came from a source (pack entry or file); a model
    // given by LoadFromNode to a resource without one stays.
    bool Unload() override;
    // Writes the compiled blob. Without a model, a pack entry's bytes (already
    // a blob) are copied; a loose source writes an empty model, since its
    // bytes are XML text that no reader of packs would take.
    void Save(cStream& stream) override;
    // Compiles the children of the element into the model, replacing the one
    // held before.
    void LoadFromNode(cXmlNode& node) override;
    // A loose source is XML text: it must be compiled before it is packed.
    bool CanSaveUnloaded() const override { return false; }
    const char* GetTypeName() const override { return "scene_resource"; }

    // The model; null while unloaded (empty after a failed load).
    const cSceneModel* GetModel() const { return m_model.get(); }
    // Node 0, or null without a model or nodes.
    const cSceneNode* GetRootNode() const { return m_model ? m_model->GetRootNode() : nullptr; }
    // cSceneModel::FindNode on the model; null without one.
    const cSceneNode* FindNode(std::string_view path, const cSceneNode* start = nullptr) const {
        return m_model ? m_model->FindNode(path, start) : nullptr;
    }
    // The top-level node named like `name` ("name/name"), where a model built
    // for one object keeps its tree, else the root; null without a model.
    const cSceneNode* FindNamedTopNode(const std::string& name) const {
        const cSceneNode* node = FindNode(name + "/" + name);
        return node ? node : GetRootNode();
    }

    // Replaces the model (null to drop it).
    void SetModel(std::unique_ptr<cSceneModel> model) { m_model = std::move(model); }

private:
    bool LoadDeclared();
    void Refuse();

    std::unique_ptr<cSceneModel> m_model;
};

// Registers the resource type "scene_resource" and maps the extension
// "rscene" to it. The object manager calls it at start-up; safe to repeat.
void RegisterSceneResourceType();
