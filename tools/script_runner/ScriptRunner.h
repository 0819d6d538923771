#pragma once
// The headless script runner: one location's scenario script stepped frame
// by frame without a window, a scene or the game around it.
//
// The runner is the script world itself (its own profile; no forms on
// screen) and plays the location's host: the location is always working,
// and the input entries of a frame set that frame's press, click path,
// selected item and pending events. It loads <folder>/<location>.xml into
// the script cache, starts the scenario manager as the game does (saved
// threads, else "startup"), and per frame advances the location's time in
// its record and runs one Update. After each frame with input and at the end
// it reports the variables, the threads and the current state's hints (the
// hint tree only when it changed since the report before).
//
// Saving in the middle goes the game's whole way: the threads and script
// state are written into the profile, the profile into bytes; the manager
// and the script cache are dropped, the profile is read back from the bytes
// and the script is loaded and started again from it, so a script that
// resumes where it was shows it by not running "startup" a second time.
//
// One runner at a time: it installs itself as the script world and uses the
// process-wide script cache. The command table must be installed before the
// first runner starts (the tool does it in main). Main thread only.

#include "tools/script_runner/SilentSoundOutput.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"
#include "tools/script_runner/RunnerInput.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class cScenarioManager;

struct sRunnerOptions {
    std::string folder;
    std::string location;
    // Frames to step; 0 steps 60, or up to the last frame named by the input
    // or the save when that is later.
    int frames = 0;
    double frameSeconds = 1.0 / 60.0;
    std::vector<sInputEvent> input;
    // The frame after whose Update the game is saved and reloaded; 0: never.
    int saveAt = 0;
    // At the end, the hint graph searched from this location and the step
    // the hint button would show; "": none.
    std::string hintsFrom;
};

class cScriptRunner : public cScriptWorld {
public:
    explicit cScriptRunner(sRunnerOptions options);
    ~cScriptRunner() override;
    cScriptRunner(const cScriptRunner&) = delete;
    cScriptRunner& operator=(const cScriptRunner&) = delete;

    // Loads and starts the script, then steps every frame; the report goes
    // to out. False with error when the script cannot be loaded, bound or
    // reloaded after the save.
    bool Run(std::string& out, std::string& error);

    // The steps of Run, for callers that look between frames.
    bool Start(std::string& out, std::string& error);
    bool StepFrame(std::string& out, std::string& error);
    int GetFramesToRun() const;
    int GetFrame() const { return m_frame; }
    cScenarioManager* GetManager() const { return m_manager.get(); }
    cGameProfile& GetGameProfile() { return m_profile; }

    // The world the scripts see.
    cGameProfile* GetProfile() override { return &m_profile; }
    cGameObject* GetTopLocationForm() override { return nullptr; }
    cGameObject* FindOpenForm(const std::string&) override { return nullptr; }
    cGameObject* FindFormObject(cGameObject*, const std::string&) override { return nullptr; }
    cGameObject* GetPanelForm() override { return nullptr; }
    cGameObject* GetMapForm() override { return nullptr; }
    // The scripts of the folder are the places.
    bool IsPlaceName(const std::string& name) override;

private:
    cSilentSoundOutput m_speakers;
    // The location as the scripts see it: always working, no scene objects.
    class cHost : public cScriptHost {
    public:
        eScriptFormState GetFormState() override { return eScriptFormState::Working; }
        bool WasPrimaryButtonPressed() override { return pressed; }
        std::string GetClickedPath() override { return clickedPath; }
        std::string GetSelectedItem() override { return selectedItem; }
        cGameObject* FindSceneObject(const std::string&) override { return nullptr; }

        bool pressed = false;
        std::string clickedPath;
        std::string selectedItem;
    };

    bool LoadScript(std::string& error);
    bool SaveAndReload(std::string& error);
    void Report(const std::string& heading, std::string& out);

    sRunnerOptions m_options;
    cGameProfile m_profile;
    cHost m_host;
    std::unique_ptr<cScenarioManager> m_manager;
    int m_frame = 0;
    size_t m_nextInput = 0;
    std::string m_lastHints;  // the hint tree as last reported
    // The places: the names of the folder's scripts, listed once when first
    // asked (a script may name thousands of variables, each asked about).
    std::unordered_set<std::string> m_places;
    bool m_placesListed = false;
};
