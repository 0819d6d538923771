/*
 * Finds scenario scripts by name and builds those not yet held. Both GetScript and FindScript go
 * through LoadScript, which tries the map first and passes a newly loaded document to AddScript.
 * The map owns the scripts, so a returned pointer is good only until its entry is replaced or the
 * map is cleared.
 */
#include "game/script/ScriptCache.h"

#include "core/Log.h"
#include "engine/resources/Resource.h"
#include "engine/resources/XmlResource.h"
#include "game/state/GameProfile.h"

cScenarioScript* cScriptCache::GetScript(const std::string& name) {
    bool missing = false;
    cScenarioScript* script = LoadScript(name, missing);
    if (missing)
        LOG_ERROR("script: no script resource '%s'", name.c_str());
    return script;
}

cScenarioScript* cScriptCache::FindScript(const std::string& name) {
    bool missing = false;
    return LoadScript(name, missing);
}

cScenarioScript* cScriptCache::LoadScript(const std::string& name, bool& missing) {
    missing = false;
    if (cScenarioScript* cached = FindCachedScript(name))
        return cached;
    // The reference keeps the document loaded only while the script is built
    // from it; the script keeps nothing of the document.
    cResourceRef<cXmlResource> resource(name);
    if (!resource) {
        missing = true;
        return nullptr;
    }
    return AddScript(name, resource->GetDocument());
}

cScenarioScript* cScriptCache::AddScript(const std::string& name, const cXmlDocument& document) {
    auto script = std::make_unique<cScenarioScript>();
    script->Build(document, name);
    // With no profile the script is cached just as Build left it. A failed LoadState returns
    // before the map is touched, so a script already cached under the name stays.
    if (cGameProfile* profile = GetScriptProfile()) {
        if (!script->LoadState(*profile))
            return nullptr;
    }
    cScenarioScript* added = script.get();
    // Assigning over an existing entry destroys the script held there.
    m_scripts[name] = std::move(script);
    return added;
}

cScenarioScript* cScriptCache::FindCachedScript(const std::string& name) const {
    const auto found = m_scripts.find(name);
    return found == m_scripts.end() ? nullptr : found->second.get();
}

void cScriptCache::Clear() {
    m_scripts.clear();
}
