#pragma once
// The screen form of one location, or, with a parent, of one of its
// close-ups (the scripts call them sub-locations).
//
// A location is a scene model plus a script. The form builds its scene from
// the compiled scene named after the location (the node "<name>/<name>", or
// the scene's root), owns the per-location companions (the game logic with
// the scenario manager, the delay manager with its timed fades, the
// close-ups, the close-up frame, the camera, the active-area stars, the
// scene objects the player can take) and drives them each frame.
// Its lasting state lives in the location's record of the current profile,
// never in the form: the record is attached to the scene root and replays
// the logged object commands when the location is built again.
//
// The form is the script host of its location: the scripts ask it for the
// form state, this frame's press and click, the selected item and scene
// objects. What lies around the location (the screen flow, panel, inventory,
// cursor, hidden-object lists, music) is reached in one hop through the
// installed roles (RoleSlot.h); what covers it (dialogs, diary, mini-games,
// forms, movie) through the overlays (Overlay.h).
//
// Ownership: the scene tree owns the form (and close-ups are children of
// their parent location); the form owns its companions. Main thread only.

#include "engine/resources/Resource.h"
#include "engine/widgets/GameForm.h"
#include "game/logic/ActiveAreaStars.h"
#include "game/logic/SelectableObjects.h"
#include "game/script/ScriptHost.h"
#include "game/logic/LocationCamera.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class cCharacter;
class cCharacterSet;
class cCloseUpFrame;
class cDelayManager;
class cFloatCurve;
class cGameLogic;
class cIspyEffectsManager;
class cLocationSoundManager;
class cModelTexturesAhead;

// The scene of a location about to be built, held with its pictures decoding
// on the decode pool: a switch starts it when the player asks to go, and the
// build frames later finds the pictures decoded instead of decoding them in
// the frame that shows the new place.
struct sLocationBuildAhead {
    sLocationBuildAhead();
    ~sLocationBuildAhead();
    // Sends the pictures decoded so far to the device, about byteBudget
    // bytes of them, so the frame that first draws the new place does not
    // upload them all; what is not sent by then goes up in that frame as
    // before. Main thread.
    void UploadDecodedPictures(uint64_t byteBudget) const;
    cResourceRef<cSceneResource> scene;
    std::unique_ptr<cModelTexturesAhead> pictures;
};
class cRenderTargetObject;
class cSubLocationManager;
struct cInventoryItemInfo;
class LocationFormProfile;

// The toy vault: a location that keeps its own music and arrival, and the
// profile scope of the same name.
inline constexpr const char* kToyVault = "toyvault";

class cLocationForm : public cGameForm, public cScriptHost {
public:
    static constexpr const char* kTypeName = "location_form";

    // A top-level location: the scene is loaded at once; Init follows when
    // the game loads the location's scenario.
    cLocationForm(const std::string& name, cGameObject* parent);
    // A close-up of parent: registers with the parent's sub-location
    // manager, loads its scene, then initialises itself.
    cLocationForm(cLocationForm& parent, const std::string& name);
    ~cLocationForm() override;

    // A location of that name can be built: a plain name whose scene is
    // among the mounted content. Asked before the player is sent there or a
    // saved place is resumed, so that nobody lands in an empty screen.
    static bool CanBuild(const std::string& name);

    // Null when the location has no scene to build (see sLocationBuildAhead).
    static std::unique_ptr<sLocationBuildAhead> StartBuildAhead(const std::string& name);

    // False (logged) when the scene is missing: the form is then empty and
    // must not be shown.
    bool LoadScene(const std::string& name);
    // Binds the record and the script and starts the logic; false (logged)
    // when the scene is missing or the script does not bind. A refused
    // location stays empty and is never run: the caller deletes it.
    bool Init();
    // Init has succeeded: the script is bound and the logic runs.
    bool IsInitialised() const { return m_initialised; }
    void StartLogic();

    const char* GetTypeName() const override { return kTypeName; }
    void OnPreInput() override;
    bool HandleInput() override;
    void Update(float dt) override;
    void Show() override;
    void Close() override;
    void SelectState(int state) override;
    bool IsAppearDone(float dt) override;
    bool IsDisappearDone(float dt) override;
    // A close-up's entries all sort as translucent (see the source).
    void CollectRenderables(RenderList& list, cViewTransform*& camera) override;

    // The host of the location's script.
    eScriptFormState GetFormState() override;
    bool WasPrimaryButtonPressed() override;
    std::string GetClickedPath() override;
    std::string GetSelectedItem() override;
    cGameObject* FindSceneObject(const std::string& path) override;

    // Lookups. FindObject resolves a script path relative to this location
    // (other scopes included); FindInSubtree follows direct children from
    // root; FindObjectsByName gives every scriptable object of a plain name,
    // or the one object of a dotted path.
    cGameObject* FindObject(const std::string& path);
    cGameObject* FindInSubtree(const std::string& path, cGameObject* root);
    void FindObjectsByName(const std::string& path, std::vector<cGameObject*>& out);
    // The dotted path of an object below the scene root; false outside.
    bool GetPath(cGameObject* object, std::string& path);

    void AddScriptableObject(cGameObject* object);
    void AddParentItem(const std::string& path);
    void ScanScriptable(cGameObject* object);

    // Moves the children (but the hidden layer, close-ups and keep) under the
    // hidden layer, or all of them back.
    void HideObjects(bool hide, const std::set<cGameObject*>& keep);
    void HideAllObjects(bool hide) { HideObjects(hide, {}); }
    void HideEnclosingObjects(bool hide);
    // Prepares the location for a save: threads, object and animation states.
    void SaveToProfile();

    void ResetCamera();
    void StartZoomTransition();
    void SetFullscreen(bool fullscreen) { m_fullscreen = fullscreen; }
    void SetLeaving(bool leaving);
    bool IsLeaving() const { return m_leaving; }
    void SetExitToRoot(bool exitToRoot) { m_exitToRoot = exitToRoot; }
    bool IsExitToRoot() const { return m_exitToRoot; }
    void SetCloseInstantly(bool instantly) { m_closeInstantly = instantly; }
    void StopLogic() { m_logicStopped = true; }
    bool IsIspyLocation() const;
    // Up through the parents while they are hidden-object scenes.
    cLocationForm* GetRootLocation();
    float GetTimeInLocation() const;
    // Input reached this working form and no close-up is open over it.
    bool IsInputActive();
    bool IsScriptBlocked();
    bool IsTopModal();
    // The character set of that name in this location, made on first use;
    // the character (when not null) joins it.
    cCharacterSet* GetOrCreateCharacterSet(const std::string& name, cCharacter* character);
    // A set that goes leaves the lookup.
    void ForgetCharacterSet(cCharacterSet* set);
    // The text of (section "default", group = location name, key = name).
    std::u16string GetTooltipText(const std::string& name) const;
    // Gives the player an item: it flies into the inventory from the centre
    // of the object clicked last (unless its style is "silent"); without
    // such an object it is added where it belongs at once.
    void AddInventoryItem(const cInventoryItemInfo& info);

    // Active areas: objects that move with the cursor and stay so across
    // saves. The path is read relative to this location, or as a full path
    // from the top-level location down (the form kept in the profile's list).
    // Adding puts the full path in the list (once) and hands the object to
    // the cursor; removing takes it out of both. An empty path on removal
    // names no object: the cursor then drops every object it moves. A path
    // that names nothing is logged and changes nothing else.
    bool AddActiveArea(const std::string& path);
    void RemoveActiveArea(const std::string& path);
    // The object's name after each ancestor's name and ".", up to (not
    // including) the top-level location form; false outside the location.
    bool GetActiveAreaPath(cGameObject* object, std::string& path);

    cLocationForm* GetParentLocation() const { return m_parentLocation; }
    LocationFormProfile* GetRecord() const { return m_profile; }
    cGameLogic& GetLogic() { return *m_logic; }
    cDelayManager& GetDelayManager() { return *m_delayManager; }
    cLocationSoundManager& GetLocationSounds() { return *m_soundManager; }
    cSubLocationManager& GetSubLocations() { return *m_subLocations; }
    cCloseUpFrame* GetCloseUpFrame() const { return m_closeUpFrame.get(); }
    cLocationCamera& GetCamera() { return m_camera; }
    cActiveAreaStars& GetActiveAreaStars() { return m_activeAreaStars; }
    // The hover effects of the scene's "ispyeffect" objects; a child of the
    // form, made with the scene.
    cIspyEffectsManager* GetIspyEffects() const { return m_ispyEffects; }
    cSelectableObjects& GetSelectableObjects() { return m_selectableObjects; }
    cGameObject* GetSceneRoot() const { return m_sceneRoot; }
    const std::vector<cGameObject*>& GetScriptableObjects() const { return m_scriptableObjects; }
    bool HasScene() const { return m_sceneRoot != nullptr; }

    // The zoom-in fade shared by every location form.
    static float GetZoomFadeTime();
    static const cFloatCurve& GetZoomFadeCurve();

private:
    void UpdateTransform(float dt);
    // Plays the animation on the form's subtree, on both animators.
    void PlayOnForm(const std::string& name, bool loop);
    // "skip_fade" = "true" on the form or on its scene root.
    bool IsFadeSkipped();
    // A close-up's render target: "rt" under a plain "rt_parent" under the
    // parent location, hidden until the close-up first appears.
    void BuildRenderTarget(cLocationForm& parent);
    // While it appears and disappears a close-up hangs under its render
    // target, which draws it (alpha as given); otherwise beside it, drawn
    // as usual, the target hidden.
    void DrawThroughRenderTarget(bool through, float alpha);
    // The location's own "frame.close" button (else "frame.frame.close").
    cGameObject* FindFrameCloseButton();
    // The hidden-object lists of this form and the chain of open close-ups
    // below it: finished ones are recorded, all are closed, fades end.
    void CloseIspyChain();
    // Every descendant whose name ends in "_inv" becomes invisible.
    void HideInventoryObjects(cGameObject* object);
    cLocationForm& GetTopLocation();
    cGameObject* FindActiveArea(const std::string& path);

    bool m_fullscreen = false;
    bool m_leaving = false;
    bool m_started = false;
    bool m_skipNextTime = false;
    cLocationForm* m_parentLocation = nullptr;
    LocationFormProfile* m_profile = nullptr;
    cRenderTargetObject* m_renderTarget = nullptr;
    std::unique_ptr<cDelayManager> m_delayManager;
    std::unique_ptr<cLocationSoundManager> m_soundManager;
    std::unique_ptr<cGameLogic> m_logic;
    std::unique_ptr<cSubLocationManager> m_subLocations;
    std::unique_ptr<cCloseUpFrame> m_closeUpFrame;
    cActiveAreaStars m_activeAreaStars;
    cLocationCamera m_camera;
    std::vector<cGameObject*> m_scriptableObjects;
    // The character sets by name. They live in the scene tree, which owns
    // them; each one leaves this lookup as it is destroyed.
    std::map<std::string, cCharacterSet*> m_characterSets;
    cGameObject* m_sceneRoot = nullptr;
    cGameObject* m_hiddenLayer = nullptr;
    cGameObject* m_frameCloseButton = nullptr;
    cIspyEffectsManager* m_ispyEffects = nullptr;
    bool m_exitToRoot = false;
    float m_zoomFade = 0.0f;
    bool m_inputThisFrame = false;
    bool m_closeInstantly = false;
    bool m_logicStopped = false;
    bool m_initialised = false;
    // Objects built from the scene model may point into it (clips, names):
    // the model stays loaded as long as the form.
    cResourceRef<cSceneResource> m_sceneModel;
    cSelectableObjects m_selectableObjects{*this};
    // The objects of this form handed to the cursor as active areas: the
    // cursor must let go of them before they die with the form.
    std::vector<cGameObject*> m_activeAreaObjects;
};

// The first of object and its ancestors whose type is "location_form".
cLocationForm* FindLocationForm(cGameObject* object);
