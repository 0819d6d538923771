#pragma once
// A fake location host and a scriptable command for the script core tests.

#include "game/script/Command.h"
#include "game/script/ObjectRef.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"

#include <deque>
#include <map>
#include <set>
#include <string>

// A location host whose answers the test sets.
class cFakeScriptHost : public cScriptHost {
public:
    eScriptFormState GetFormState() override { return formState; }
    bool WasPrimaryButtonPressed() override { return pressed; }
    std::string GetClickedPath() override { return clickedPath; }
    std::string GetSelectedItem() override { return selectedItem; }
    cGameObject* FindSceneObject(const std::string& path) override {
        const auto found = objects.find(path);
        return found == objects.end() ? nullptr : found->second;
    }

    eScriptFormState formState = eScriptFormState::Working;
    bool pressed = false;
    std::string clickedPath;
    std::string selectedItem;
    std::map<std::string, cGameObject*> objects;
};

// A world with a real profile and no forms on screen unless the test puts
// some there; installed for the lifetime of the object.
class cFakeScriptWorld : public cScriptWorld {
public:
    cFakeScriptWorld() { SetScriptWorld(this); }
    ~cFakeScriptWorld() override { SetScriptWorld(nullptr); }
    cFakeScriptWorld(const cFakeScriptWorld&) = delete;
    cFakeScriptWorld& operator=(const cFakeScriptWorld&) = delete;

    cGameProfile* GetProfile() override { return hasProfile ? &profile : nullptr; }
    cGameObject* GetTopLocationForm() override { return topForm; }
    cGameObject* FindOpenForm(const std::string& name) override {
        const auto found = openForms.find(name);
        return found == openForms.end() ? nullptr : found->second;
    }
    cGameObject* FindFormObject(cGameObject* form, const std::string& path) override {
        return FindChildByPath(path, form);
    }
    cGameObject* GetPanelForm() override { return panelForm; }
    cGameObject* GetMapForm() override { return mapForm; }
    void ResumeGameMusic() override { ++musicResumes; }
    void PlayDiaryUpdate() override { ++diaryUpdates; }
    bool IsPlaceName(const std::string& name) override {
        ++placeQuestions;
        return places.contains(name);
    }

    // The variable's text without creating anything.
    const std::string& Peek(const std::string& path) const { return profile.PeekVariable(path); }

    cGameProfile profile;
    bool hasProfile = true;
    cGameObject* topForm = nullptr;
    std::map<std::string, cGameObject*> openForms;
    cGameObject* panelForm = nullptr;
    cGameObject* mapForm = nullptr;
    // The places of the game, visited or not.
    std::set<std::string> places;
    int musicResumes = 0;
    int diaryUpdates = 0;
    // How often IsPlaceName was asked: once for each path resolved in full.
    int placeQuestions = 0;
};

// Answers Update with the queued codes, then with its last code; counts
// Start calls and the passes that reached Update.
class cScriptedCmd : public cCommand {
public:
    static constexpr const char* kKeyword = "scripted";

    explicit cScriptedCmd(eCommandCode code = eCommandCode::Done, std::string resultText = {}) {
        codes.push_back(code);
        m_resultText = std::move(resultText);
    }
    void Start() override { ++starts; }
    eCommandCode Update() override {
        ++updates;
        const eCommandCode code = codes.front();
        if (codes.size() > 1)
            codes.pop_front();
        return code;
    }
    const char* GetKeyword() const override { return kKeyword; }

    std::deque<eCommandCode> codes;
    int starts = 0;
    int updates = 0;
};
