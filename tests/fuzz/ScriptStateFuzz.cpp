// Feeds arbitrary bytes to a location's saved script state and script
// threads, as a damaged or foreign profile would hold them, and runs the
// script from there: restoring must accept or discard them without crashing,
// reading out of bounds or leaving a thread that points nowhere, and the
// frames run afterwards must be safe. What the manager writes back must read
// back.
//
// Input: one byte of switches (variables the script waits for, the form
// state), two bytes (little-endian) of script-state length, the script-state
// bytes, then the threads bytes.

#include "core/MemoryStream.h"
#include "engine/resources/Xml.h"
#include "game/script/ScenarioManager.h"
#include "game/script/ScenarioScript.h"
#include "game/script/ScriptCache.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"
#include "tests/game/script/ScriptRunCommands.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Nested branches, a named thread, a call into a waiting state, a switch to
// a missing state and a stop request: every way a thread can stand or end.
const char* const kScript = R"(<script>
<state name="startup">
  <test_mark id="a">
    <test_thread name="t">
      <test_wait id="w1" until="global.go1"><test_mark id="b"/></test_wait>
      <test_call name="sub"><test_mark id="c"/></test_call>
    </test_thread>
    <test_wait id="w2" until="global.go2"><test_state name="missing"/></test_wait>
  </test_mark>
  <test_wait id="w3" until="global.go3"><test_stop/></test_wait>
  <test_call name="absent"/>
</state>
<state name="sub">
  <test_wait id="s1" until="global.go1"><test_call name="sub2"/></test_wait>
</state>
<state name="sub2"><test_wait id="s2" until="global.go2"/></state>
<state name="on_run"><test_wait id="r" until="global.go3"/></state>
<state name="other"><test_state name="startup"/></state>
</script>)";

class cFuzzHost : public cScriptHost {
public:
    eScriptFormState GetFormState() override { return formState; }
    bool WasPrimaryButtonPressed() override { return false; }
    std::string GetClickedPath() override { return {}; }
    std::string GetSelectedItem() override { return {}; }
    cGameObject* FindSceneObject(const std::string&) override { return nullptr; }

    eScriptFormState formState = eScriptFormState::Working;
};

class cFuzzWorld : public cScriptWorld {
public:
    cGameProfile* GetProfile() override { return profile.get(); }
    cGameObject* GetTopLocationForm() override { return nullptr; }
    cGameObject* FindOpenForm(const std::string&) override { return nullptr; }
    cGameObject* FindFormObject(cGameObject*, const std::string&) override { return nullptr; }
    cGameObject* GetPanelForm() override { return nullptr; }
    cGameObject* GetMapForm() override { return nullptr; }

    std::unique_ptr<cGameProfile> profile;
};

cFuzzWorld& World() {
    static cFuzzWorld world;
    return world;
}

const cXmlDocument& Script() {
    static const cXmlDocument& document = *[] {
        auto* parsed = new cXmlDocument();
        if (!parsed->LoadFromMemory(kScript, std::char_traits<char>::length(kScript), "fuzz script"))
            std::abort();
        return parsed;
    }();
    return document;
}

void Check(bool condition) {
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("GAME_LOG_QUIET", "1", 0);
    RegisterTestCommands();
    SetScriptWorld(&World());
    Script();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3)
        return 0;
    const uint8_t switches = data[0];
    const size_t stateSize = std::min<size_t>(size - 3, data[1] | (size_t(data[2]) << 8));
    const uint8_t* stateBytes = data + 3;
    const uint8_t* threadBytes = stateBytes + stateSize;
    const size_t threadSize = size - 3 - stateSize;

    TestTrace().clear();
    World().profile = std::make_unique<cGameProfile>();
    cGameProfile& profile = *World().profile;
    for (int bit = 0; bit < 3; ++bit) {
        if (switches & (1 << bit))
            profile.GetVariable("global.go" + std::to_string(bit + 1)) = "true";
    }
    LocationFormProfile& record = profile.GetLocationProfile("hall");
    record.m_scriptState.Write(stateBytes, static_cast<uint32_t>(stateSize));
    record.m_threads.Write(threadBytes, static_cast<uint32_t>(threadSize));

    cScriptCache* cache = cScriptCache::Get();
    cache->Clear();
    Check(cache->AddScript("hall", Script()) != nullptr);
    cFuzzHost host;
    {
        cScenarioManager manager(host, "hall");
        Check(manager.BindScript());
        manager.Start(&profile);
        for (int frame = 0; frame < 4; ++frame) {
            host.formState = static_cast<eScriptFormState>((switches >> (3 + frame)) & 3);
            manager.RunOnRun();
            manager.Update();
        }

        // What the manager writes it must read back, and the script state it
        // saved must fit a fresh build of the same script.
        cMemoryStream threads;
        Check(manager.WriteThreads(threads));
        threads.Seek(0, eSeekOrigin::Start);
        Check(manager.ReadThreads(threads));
        manager.Update();
    }
    cScenarioScript fresh;
    fresh.Build(Script(), "hall");
    Check(fresh.LoadState(profile));
    Check(record.m_scriptState.GetSize() > 0);

    cache->Clear();
    World().profile.reset();
    TestTrace().clear();
    return 0;
}
