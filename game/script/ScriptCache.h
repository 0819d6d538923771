#pragma once
// The process-wide cache of scenario scripts, by location name.
//
// A script is built from its XML resource the first time it is asked for,
// gets its saved state from the current profile, and stays with its flags
// and current state until the cache is cleared (the game clears it when it
// releases its locations, so the next profile's scripts are rebuilt).
// Leaving and entering a location again reuses its script unchanged.
//
// Main thread only (the hint manager reads scripts on the main thread too).

#include "core/Singleton.h"
#include "game/script/ScenarioScript.h"

#include <map>
#include <memory>
#include <string>

class cXmlDocument;

class cScriptCache : public cSingleton<cScriptCache> {
public:
    // The cached script; otherwise built from the "xml" resource of that
    // name and restored from the current profile. Null when there is no
    // such resource (logged as an error).
    cScenarioScript* GetScript(const std::string& name);
    // The same for a name that may have no script, such as a place the hint
    // search reaches that is not built yet: null without a log line.
    cScenarioScript* FindScript(const std::string& name);
    // Builds a script from a document already at hand (the headless runner,
    // the lint, tests), restores it from the current profile and caches it
    // under the name, replacing a cached one.
    cScenarioScript* AddScript(const std::string& name, const cXmlDocument& document);
    cScenarioScript* FindCachedScript(const std::string& name) const;
    void Clear();

private:
    // Null with missing set when there is no such resource.
    cScenarioScript* LoadScript(const std::string& name, bool& missing);

    std::map<std::string, std::unique_ptr<cScenarioScript>> m_scripts;
};
