#pragma once
// What the scripts ask of the game around them.
//
// The script core sits below the location runtime, the panel and the diary,
// so it reaches them only through two narrow interfaces that those layers
// implement:
//  - cScriptHost, one per running location: its form state, the player's
//    press and click of this frame, the selected inventory item and its
//    scene objects. The location's game logic implements it.
//  - cScriptWorld, one per process: the current profile (variables, location
//    records, saved script state) and the forms on screen that object paths
//    name. Start-up installs it (SetScriptWorld); tests and the headless
//    runner install their own.
// Location time and pending events are not asked of either: they live in
// the location's record of the current profile, which the runtime advances.
// Called on the main thread only, like the scripts.

#include <string>

class cGameObject;
class cGameProfile;
class cScenarioManager;

// The location form's states that the scenario manager tells apart; the
// runtime's other states (leaving, closed) only need to differ from these.
enum class eScriptFormState : int {
    None = 0,
    Appearing = 1,
    Working = 2,
};

class cScriptHost {
public:
    virtual ~cScriptHost() = default;

    virtual eScriptFormState GetFormState() = 0;
    // The primary mouse button went down in this frame (after the system's
    // button swap), wherever the pointer is.
    virtual bool WasPrimaryButtonPressed() = 0;
    // The object path clicked in this frame, "" when there was no click.
    virtual std::string GetClickedPath() = 0;
    // The inventory item the player holds, "" for none.
    virtual std::string GetSelectedItem() = 0;
    // An object of the location's scene by dotted path (aliases applied);
    // null when it does not exist.
    virtual cGameObject* FindSceneObject(const std::string& path) = 0;
};

class cScriptWorld {
public:
    virtual ~cScriptWorld() = default;

    // The profile being played; null before one is loaded.
    virtual cGameProfile* GetProfile() = 0;
    // The location form on top of the game screen; null when none is open.
    virtual cGameObject* GetTopLocationForm() = 0;
    // The form named so in the sub-location tree of the top location form
    // (the top form itself included); null when it is not open.
    virtual cGameObject* FindOpenForm(const std::string& name) = 0;
    // An object of an open form by dotted path, the way the form finds its
    // own objects (aliases applied); null when it does not exist.
    virtual cGameObject* FindFormObject(cGameObject* form, const std::string& path) = 0;
    // The game panel's form and the diary's locations map form; null while
    // they do not exist.
    virtual cGameObject* GetPanelForm() = 0;
    virtual cGameObject* GetMapForm() = 0;
    // The name is a place of the game (a location or close-up with a
    // script), visited or not: a path that starts with it names that
    // place's variables even before the profile has a record of it. A world
    // that cannot tell answers false.
    virtual bool IsPlaceName(const std::string& /*name*/) { return false; }
    // Reactions to two variables that scripts set: the "music" switch lets
    // the game music play again, a map that becomes enabled plays the panel's
    // diary-update animation. The music direction and the panel implement
    // them; a world without them ignores both.
    virtual void ResumeGameMusic() {}
    virtual void PlayDiaryUpdate() {}
};

// Null uninstalls; the world must outlive its installation.
void SetScriptWorld(cScriptWorld* world);
// The installed world; null when none is.
cScriptWorld* GetScriptWorld();
// The current profile of the installed world; null without either.
cGameProfile* GetScriptProfile();

// What a tree knows of the script that owns it: the location name (the
// default scope of object paths), the host of the location it is bound to
// and that location's scenario manager (both null while unbound). Owned by
// the script; every command of its trees points at it.
struct sScriptBinding {
    std::string locationName;
    cScriptHost* host = nullptr;
    cScenarioManager* manager = nullptr;
};
