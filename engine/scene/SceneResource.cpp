/*
 * Fills one scene model from whichever source the resource has and writes it out again as a
 * compiled blob. Load chooses the route: a declared source goes through LoadDeclared to
 * LoadFromNode, a loose file is parsed and compiled, and a pack entry is mapped. Failures to read,
 * parse, look up or map end in Refuse, which installs an empty model, so code that walks the model
 * after a failed load finds no nodes instead of a null pointer.
 */
#include "engine/scene/SceneResource.h"

#include "core/Log.h"
#include "core/MemoryStream.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/Xml.h"
#include "engine/scene/SceneCompiler.h"
#include "engine/scene/SceneModelReader.h"
#include "engine/scene/SceneModelWriter.h"

cSceneResource::~cSceneResource() = default;

void cSceneResource::Refuse() {
    m_model = std::make_unique<cSceneModel>();
}

bool cSceneResource::Load() {
    cResourceSource& source = GetSource();
    // A declared source carries a file path too, that of its resource list, so this test has to
    // come first; otherwise the whole list would be compiled as if it were the model.
    if (source.IsDeclared())
        return LoadDeclared();
    cMemoryStream data;
    if (!source.Read(data, GetName())) {
        LOG_ERROR("scene model \"%s\": its data could not be read; it stays empty", GetName().c_str());
        Refuse();
        return false;
    }
    if (!source.GetFilePath().empty()) {
        // The parser logs what is wrong, naming the file, line and column.
        cXmlDocument document;
        if (!document.Load(data, source.GetFilePath())) {
            Refuse();
            return false;
        }
        m_model = CompileSceneModel(document.GetRoot(), GetName(), source.GetFilePath());
        return true;
    }
    m_model = MapSceneModel(std::span<const uint8_t>(data.GetData(), data.GetSize()), GetName());
    if (!m_model) {
        Refuse();
        return false;
    }
    return true;
}

bool cSceneResource::LoadDeclared() {
    // The element of this name in the resource list the source names.
    const std::string& listPath = GetSource().GetFilePath();
    cXmlDocument document;
    if (!document.LoadFile(listPath)) {
        Refuse();
        return false;
    }
    for (cXmlNode* child = document.GetRoot().GetFirstChild(); child; child = child->GetNext()) {
        const cXmlNode* name = child->FindAttribute("name");
        // The first direct child with a matching name is taken whatever its tag; a later duplicate
        // is never reached.
        if (name && name->GetValue() == GetName()) {
            LoadFromNode(*child);
            return true;
        }
    }
    LOG_ERROR("scene model \"%s\": resource list %s no longer declares it; it stays empty", GetName().c_str(),
              listPath.c_str());
    Refuse();
    return false;
}

bool cSceneResource::Unload() {
    if (GetSource().HasStream() || !GetSource().GetFilePath().empty())
        m_model.reset();
    return true;
}

void cSceneResource::Save(cStream& stream) {
    if (m_model) {
        WriteSceneModel(stream, *m_model, GetName().c_str());
        return;
    }
    if (GetSource().GetFilePath().empty()) {
        cResource::Save(stream);
        return;
    }
    LOG_ERROR("scene model \"%s\": saved before it was loaded; an empty model is written", GetName().c_str());
    // The empty model is local, so m_model stays null and the resource still counts as unloaded.
    cSceneModel empty;
    WriteSceneModel(stream, empty, GetName().c_str());
}

void cSceneResource::LoadFromNode(cXmlNode& node) {
    std::string source = GetSource().GetFilePath();
    // The label handed to the compiler: resource door in list ui.xml gives ui.xml (resource
    // "door"), and without a path it is the bare name.
    source = source.empty() ? GetName() : source + " (resource \"" + GetName() + "\")";
    m_model = CompileSceneModel(node, GetName(), source);
}

void RegisterSceneResourceType() {
    cResourceManager* manager = GetResourceManager();
    manager->RegisterType("scene_resource",
                          [](const std::string& name, const cResourceSource& source) -> cResource* {
                              return new cSceneResource(name, source);
                          });
    manager->RegisterExtension("rscene", "scene_resource");
}
