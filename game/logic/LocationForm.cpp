#include "engine/scene/SceneResource.h"
#include "engine/model/ModelTexturesAhead.h"
#include "engine/scene/GameObjectLoad.h"
#include "game/logic/CursorRole.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/IspyEffectsManager.h"
#include "game/logic/IspyListsRole.h"
#include "game/logic/LocationForm.h"

#include "engine/app/Input.h"
#include "core/Box.h"
#include "core/Log.h"
#include "core/Ray.h"
#include "engine/resources/TextManager.h"
#include "engine/widgets/LoaderThread.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/RenderTargetObject.h"
#include "engine/sound/SoundPlayer.h"
#include "engine/sound/SoundResource.h"
#include "game/logic/Character.h"
#include "game/logic/CharacterSet.h"
#include "game/logic/CloseUpFrame.h"
#include "game/logic/DelayManager.h"
#include "game/logic/DialogRole.h"
#include "game/logic/DiaryRole.h"
#include "game/logic/FormNavigator.h"
#include "game/logic/GameLogic.h"
#include "game/logic/GameScreenLinks.h"
#include "game/logic/InventoryItemInfo.h"
#include "game/logic/LightObject.h"
#include "game/logic/LocationSoundManager.h"
#include "game/logic/MusicRole.h"
#include "game/logic/Overlay.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/logic/SubLocationManager.h"
#include "game/logic/TutorialRole.h"
#include "game/state/AnimationStates.h"
#include "game/state/GameProfile.h"
#include "game/state/LocationRecord.h"
#include "engine/scene/SceneTreeUtils.h"

#include <algorithm>
#include <cstdio>

namespace {

// The view of every location: 1024 x 768 units around the origin, one unit
// deep. The scene is given the same extent, so zoom 1 shows it whole.
const cBox kViewBox(cVector3(-512.0f, -384.0f, 0.0f), cVector3(512.0f, 384.0f, 1.0f));

// The scene is flattened in depth so that its layers stay inside the view's
// depth range while keeping their order.
constexpr float kSceneDepthScale = 0.1f;

// The fade of a close-up at rest and during the zoom into a hidden-object
// scene, which stays transparent while the parent's camera closes in.
constexpr float kZoomFadeTime = 0.2f;
// A close-up's render target before its first fade: in front of its parent.
constexpr float kRenderTargetZ = -800.0f;
constexpr float kTransitionFadeTime = 1.5f;
// A top-level location takes this long to disappear.
constexpr float kTopLevelDisappearTime = 1.0f;
// The model animation of the navigator's "effect" form that a top-level
// location waits for as it goes.
constexpr const char* kTransitionDisappear = "disappear";

// DirectInput codes of the developer keys of a location.
constexpr int kKeyF6 = 0x40;
constexpr int kKeyF7 = 0x41;
constexpr int kKeyM = 0x32;

constexpr const char* kIspyMarker = "_ispy_";
constexpr const char* kDiaryWasVisible = "toyvault.__diary_was_visible";

float s_zoomFadeTime = kZoomFadeTime;
cFloatCurve s_zoomFadeCurve{{0.0f, 0.0f}, {kZoomFadeTime, kZoomFadeTime}};

// Names read from a save become resource names: a save edited by hand or
// damaged must not reach the file layer with separators or dots.
bool IsPlainResourceName(const std::string& name) {
    if (name.empty())
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

cGameObject* FindFrameClose(cLocationForm& form) {
    if (cGameObject* button = form.FindSceneObject("frame.close"))
        return button;
    return form.FindSceneObject("frame.frame.close");
}

}  // namespace

bool cLocationForm::CanBuild(const std::string& name) {
    return IsPlainResourceName(name) && cSceneResource::Registry().Find(name) != nullptr;
}

sLocationBuildAhead::sLocationBuildAhead() = default;
sLocationBuildAhead::~sLocationBuildAhead() = default;

void sLocationBuildAhead::UploadDecodedPictures(uint64_t byteBudget) const {
    if (pictures)
        pictures->UploadFinished(byteBudget);
}

std::unique_ptr<sLocationBuildAhead> cLocationForm::StartBuildAhead(const std::string& name) {
    auto ahead = std::make_unique<sLocationBuildAhead>();
    ahead->scene.SetByName(name);
    if (!ahead->scene)
        return nullptr;
    if (const cSceneNode* node = ahead->scene->FindNamedTopNode(name))
        ahead->pictures = DecodePicturesAhead(*node);
    return ahead;
}

cLocationForm::cLocationForm(const std::string& name, cGameObject* parent) : cGameForm(name, parent) {
    LoadScene(name);
}

cLocationForm::cLocationForm(cLocationForm& parent, const std::string& name)
    : cGameForm(name, &parent), m_parentLocation(&parent) {
    parent.GetSubLocations().AddForm(this);
    if (LoadScene(name)) {
        BuildRenderTarget(parent);
        Init();
    }
}

void cLocationForm::BuildRenderTarget(cLocationForm& parent) {
    // The close-up is drawn into it while it appears and disappears, so it
    // fades as one picture.
    auto* holder = new cGameObject("rt_parent", &parent);
    auto* target = new cRenderTargetObject("rt", holder);
    target->GetProperties().SetVisible(false);
    cMatrix place = cMatrix::Identity();
    place.SetTranslation(0.0f, 0.0f, kRenderTargetZ);
    target->GetTransform().SetLocalMatrix(place);
    m_renderTarget = target;
}

void cLocationForm::DrawThroughRenderTarget(bool through, float alpha) {
    if (!m_renderTarget)
        return;
    GetNode().SetParent(through ? m_renderTarget : m_renderTarget->GetParent(), false);
    m_renderTarget->SetForce(through);
    m_renderTarget->GetProperties().SetVisible(through);
    if (through)
        m_renderTarget->GetTransform().SetColor(1.0f, 1.0f, 1.0f, alpha);
}

cLocationForm::~cLocationForm() {
    if (!m_parentLocation) {
        m_subLocations->HideDisappearingChain();
        SaveToProfile();
    }
    if (m_profile)
        m_profile->Detach(this);
    m_profile = nullptr;
    // The cursor moves no object of this form once the form is gone; the
    // list in the profile keeps them for the next visit.
    for (cGameObject* object : m_activeAreaObjects)
        GetRole<cCursorRole>().RemoveHotObject(object);
    m_activeAreaObjects.clear();
    // The scene goes while the companions still live: puzzles leave the
    // logic's set and close-ups reach this form's managers as they are
    // destroyed. The base destructor would do it only after the members.
    while (GetNode().GetChildCount() > 0)
        delete GetNode().GetChildren().back();
    m_sceneRoot = nullptr;
    m_hiddenLayer = nullptr;
    m_frameCloseButton = nullptr;
    m_ispyEffects = nullptr;
    m_closeUpFrame.reset();
    m_subLocations.reset();
    m_logic.reset();
    m_soundManager.reset();
    m_delayManager.reset();
}

bool cLocationForm::LoadScene(const std::string& name) {
    GetProperties().SetByName("ignore", "true");
    m_fullscreen = false;
    // A location works until it is closed, whatever its animations do.
    m_keepWorking = true;
    if (!m_hiddenLayer) {
        m_hiddenLayer = new cGameObject("hidden", this);
        m_hiddenLayer->GetProperties().SetVisible(false);
    }
    m_camera.SetViewRect(kViewBox);
    m_camera.SetSceneBounds(kViewBox, cMatrix::Identity());
    m_renderTarget = nullptr;
    m_exitToRoot = false;
    m_leaving = false;
    m_closeInstantly = false;
    // The companions exist even for a location without a scene, so that
    // nothing that reaches the form finds them missing.
    if (!m_subLocations)
        m_subLocations = std::make_unique<cSubLocationManager>(*this);
    if (!m_logic)
        m_logic = std::make_unique<cGameLogic>(*this);
    if (!m_delayManager)
        m_delayManager = std::make_unique<cDelayManager>(this);
    if (!m_soundManager)
        m_soundManager = std::make_unique<cLocationSoundManager>(*this);

    bool loaded = false;
    m_sceneModel.SetByName(name);
    if (!m_sceneModel) {
        LOG_ERROR("missing location scene: %s", name.c_str());
    } else {
        const cSceneNode* node = m_sceneModel->FindNamedTopNode(name);
        if (!node)
            LOG_ERROR("location %s: its scene model holds no objects", name.c_str());
        cObjectManager* objects = node ? cObjectManager::GetActive() : nullptr;
        if (node && !objects)
            LOG_ERROR("location %s: no object manager to build the scene with", name.c_str());
        if (objects)
            m_sceneRoot = objects->CreateObjectFromNode(node, this);
        if (m_sceneRoot) {
            cMatrix local = m_sceneRoot->GetTransform().GetLocalMatrix();
            cMatrix flatten;
            flatten.SetScaleTranslation(cVector3(0.0f, 0.0f, 0.0f), cVector3(1.0f, 1.0f, kSceneDepthScale));
            m_sceneRoot->GetTransform().SetLocalMatrix(local * flatten);
            // Only what the scripts and the logic enable takes clicks.
            SetClickEnableTree(this, false);
            GetProperties().SetEnabled(true);
            m_selectableObjects.Collect(m_sceneRoot);
            loaded = true;
        } else if (node) {
            LOG_ERROR("location %s: the scene could not be built", name.c_str());
        }
    }
    // Made even without a scene, like the other companions.
    if (!m_ispyEffects)
        m_ispyEffects = new cIspyEffectsManager(this);
    m_started = false;
    m_skipNextTime = false;
    ResetCamera();
    SetSortRecursive(0);
    if (!loaded)
        m_sceneModel.Reset();
    return loaded;
}

bool cLocationForm::Init() {
    if (!m_sceneRoot) {
        LOG_ERROR("location %s: refused, it has no scene", GetName().c_str());
        return false;
    }
    if (cGameProfile* profile = GetScriptProfile()) {
        m_profile = &profile->GetLocationProfile(GetName());
        m_profile->Attach(this, m_sceneRoot);
        if (m_parentLocation)
            m_profile->m_parentLocation = m_parentLocation->GetName();
    }
    m_closeUpFrame = std::make_unique<cCloseUpFrame>(*this);
    AddParentItem("");
    ScanScriptable(m_sceneRoot);
    if (!m_logic->BindScript()) {
        LOG_ERROR("Can not load scenario for location \"%s\" - check the scenario.", GetName().c_str());
        return false;
    }
    m_initialised = true;
    StartLogic();
    m_started = false;
    m_skipNextTime = false;
    return true;
}

void cLocationForm::StartLogic() {
    if (!m_profile) {
        m_logic->StartFresh();
        return;
    }
    if (!m_logic->StartScript())
        return;
    m_profile->Restore(m_sceneRoot);
    // A mini-game form left over from before the restore would show over a
    // location that is not at that step any more.
    GetOverlay(eOverlay::Minigame).HideOverlay();
    const std::string& open = m_profile->m_openSubLocation;
    if (!open.empty()) {
        if (!IsPlainResourceName(open)) {
            LOG_ERROR("location %s: the saved open close-up \"%s\" is not a plain name; ignored",
                      GetName().c_str(), open.c_str());
        } else if (cLocationForm* form = m_subLocations->GetOrCreate(open)) {
            m_subLocations->SetOpen(form);
        }
    }
    UpdateWorldAll(this);
    Update(0.0f);
}

void cLocationForm::OnPreInput() {
    m_inputThisFrame = false;
}

bool cLocationForm::HandleInput() {
    const cInput* input = GetInput();
    const bool clicked = input->WentDown(kInputCodeMouseLeft);
    // A click the location does not take is logged with what held it back:
    // a player's "nothing happened" is then explained in the log. A location
    // with an open close-up leaves that to the close-up, which the click was
    // meant for, so one click makes one line.
    auto refuse = [&](const char* why) {
        if (clicked && !m_subLocations->GetOpen())
            LOG_INFO("location %s: a click was not taken (%s)", GetName().c_str(), why);
        return false;
    };
    if (GetState() != gfsWorking)
        return refuse("the location is not working");
    // The click that ended a load must not reach the new location.
    if (const cGameForm* loading = GetLoadingForm())
        if (loading->GetState() == gfsDisappear)
            return refuse("the loading form is closing");
    m_inputThisFrame = true;
    const bool f6 = input->WentDown(InputCode(kInputKeyboard, kKeyF6));
    const bool f7 = input->WentDown(InputCode(kInputKeyboard, kKeyF7));
    const bool m = input->WentDown(InputCode(kInputKeyboard, kKeyM));
    if ((f6 || f7 || m) && IsDeveloperMode()) {
        if (f6)
            StartZoomTransition();
        if (f7)
            ResetCamera();
        if (m)
            if (cGameProfile* profile = GetScriptProfile())
                profile->GetVariable("global.map_enabled") = "true";
    }
    m_logic->ClearPressed();
    cScreenFlowRole& flow = GetRole<cScreenFlowRole>();
    // The hovered light takes itself back in this walk; one no longer under
    // the mouse, or no longer reached by the input, goes out. A tutorial page
    // keeps the light it points at.
    if (!IsOverlayOpen(eOverlay::Tutorial))
        cLightObject::SetCurrent(nullptr);
    if (const char* blocked = flow.LogicBlockReason())
        return refuse(blocked);
    if (IsOverlayOpen(eOverlay::Movie))
        return refuse("a movie plays");
    if (!m_closeUpFrame || !m_closeUpFrame->HandleInput())
        m_logic->UpdateHover();
    return cGameObject::HandleInput();
}

void cLocationForm::Update(float dt) {
    cScreenFlowRole& flow = GetRole<cScreenFlowRole>();
    if (flow.IsSwitchingLocation())
        return;
    if (m_skipNextTime) {
        m_skipNextTime = false;
        dt = 0.0f;
    }
    if (!m_started) {
        // The first frame after the start may carry the loading time; the
        // one after it runs with none.
        m_started = true;
        m_skipNextTime = true;
    }
    const int state = GetState();
    if (state != gfsDisappear && state != gfsClosed) {
        if (m_profile)
            m_profile->m_time += dt;
        m_soundManager->Update(dt);
        m_delayManager->Update(dt);
        if (m_closeUpFrame)
            m_closeUpFrame->Update(dt);
        cLocationForm* root = GetRootLocation();
        cIspyListsRole& lists = GetRole<cIspyListsRole>();
        if (lists.IsListComplete(root->GetName(), true)) {
            if (cGameProfile* profile = GetScriptProfile())
                profile->SetIspyFinished(root->GetName());
            lists.StartList(this, true);
            Close();
        }
        if (!m_logicStopped && m_initialised)
            m_logic->Update(dt);
        // A dialog about to start holds the stars, unless the heroine speaks.
        if (!IsOverlayOpen(eOverlay::Dialog) || GetRole<cDialogRole>().IsHeroineSpeaking())
            m_activeAreaStars.Update(dt);
        m_subLocations->Update(dt);
    }
    UpdateTransform(dt);
    cGameForm::Update(dt);
    m_logic->ClearPressed();
    if (!IsOverlayOpen(eOverlay::Minigame) && m_frameCloseButton && m_frameCloseButton->IsEnabled() &&
        IsPickOnBounds(m_frameCloseButton) && !IsOverlayOpen(eOverlay::Forms))
        GetRole<cCursorRole>().RequestCursor("cursor");
}

void cLocationForm::UpdateTransform(float dt) {
    m_camera.Update(dt);
    cMatrix view = m_camera.GetViewMatrix();
    // A close-up hangs under its parent, whose camera would move it too:
    // the parent's view is taken out again, so a close-up keeps its own
    // view while the parent zooms behind it.
    if (m_parentLocation)
        view = view * m_parentLocation->GetCamera().GetInverseViewMatrix();
    const int state = GetState();
    if (m_parentLocation && m_renderTarget && (state == gfsAppear || state == gfsDisappear)) {
        m_renderTarget->GetTransform().SetLocalMatrix(view);
        GetTransform().SetLocalMatrix(cMatrix::Identity());
    } else {
        GetTransform().SetLocalMatrix(view);
    }
}

void cLocationForm::PlayOnForm(const std::string& name, bool loop) {
    GetVisualAnimator().Play(name);
    GetKeyframeAnimator().Play(name);
    if (loop) {
        GetVisualAnimator().SetLoop(name, true);
        GetKeyframeAnimator().SetLoop(name, true);
    }
}

bool cLocationForm::IsFadeSkipped() {
    // A scene file cannot reach the form itself: its root object carries
    // the flag for the close-up.
    if (GetProperties().GetByName("skip_fade") == "true")
        return true;
    return m_sceneRoot && m_sceneRoot->GetProperties().GetByName("skip_fade") == "true";
}

cGameObject* cLocationForm::FindFrameCloseButton() {
    return FindFrameClose(*this);
}

void cLocationForm::Show() {
    PlayOnForm("start", false);
    if (IsIspyLocation() && m_parentLocation && !m_parentLocation->IsIspyLocation())
        m_parentLocation->StartZoomTransition();
    else
        ResetCamera();
    if (GetName() == kToyVault) {
        const bool diaryOpen = IsOverlayOpen(eOverlay::Diary);
        if (diaryOpen)
            GetOverlay(eOverlay::Diary).CloseOverlay();
        if (cGameProfile* profile = GetScriptProfile())
            profile->GetVariable(kDiaryWasVisible) = diaryOpen ? "1" : "0";
    }
    if (GetRootLocation() == this)
        GetRole<cIspyListsRole>().StartList(this, false);
    if (!m_parentLocation) {
        GetRole<cGamePanelLink>().SetEnabled(true);
        GetRole<cTutorialRole>().OnLocationShown(true);
        if (GetName().rfind(kToyVault, 0) != 0)
            GetRole<cDiaryRole>().SetCurrentLocation(GetName());
    }
    cGameForm::Show();
    m_soundManager->Start();
    if (m_closeUpFrame)
        m_closeUpFrame->Disarm();
    if (cSoundResource* splash = FindResource<cSoundResource>("splash_screen_sounds")) {
        GetSoundPlayer()->StopSound(splash, 0.5f);
        splash->Release();
    }
    if (m_parentLocation)
        if (cGameObject* parentClose = FindFrameClose(*m_parentLocation))
            parentClose->GetProperties().SetEnabled(false);
    m_frameCloseButton = FindFrameCloseButton();
    if (m_frameCloseButton)
        m_frameCloseButton->GetProperties().SetEnabled(true);
    if (m_initialised)
        m_logic->OnShow();
    if (cLocationForm* open = m_subLocations->GetOpen()) {
        const bool disappearing = open->GetState() == gfsDisappear;
        open->Show();
        if (!disappearing)
            open->SelectState(gfsWorking);
    }
    // The scene may have changed while hidden: the effects are found anew.
    m_ispyEffects->Reset();
    m_ispyEffects->Collect(m_sceneRoot);
    m_logic->EnterPuzzles(*this);
    if (m_parentLocation)
        m_parentLocation->GetActiveAreaStars().Clear();
    GetRole<cMusicRole>().PlayLocationMusic(*this);
    if (IsIspyLocation())
        HideInventoryObjects(this);
}

void cLocationForm::HideInventoryObjects(cGameObject* object) {
    for (cGameObject* child : object->GetNode().GetChildren()) {
        if (child->GetName().ends_with("_inv"))
            child->GetProperties().SetVisible(false);
        else
            HideInventoryObjects(child);
    }
}

void cLocationForm::Close() {
    if (IsOverlayOpen(eOverlay::Minigame))
        GetOverlay(eOverlay::Minigame).CloseOverlay();
    if (m_profile) {
        const float position =
            std::max(GetVisualAnimator().GetTime("main"), GetKeyframeAnimator().GetTime("main"));
        char text[64];
        std::snprintf(text, sizeof text, "%f", static_cast<double>(position));
        m_profile->m_variables["__sys_main_pos"] = text;
    }
    m_selectableObjects.ClearSelection();
    if (GetState() == gfsDisappear)
        return;
    if (GetName() == kToyVault) {
        cGameProfile* profile = GetScriptProfile();
        if (profile && profile->PeekVariable(kDiaryWasVisible) == "1") {
            GetOverlay(eOverlay::Diary).OpenOverlay();
            profile->GetVariable(kDiaryWasVisible) = "0";
        }
    } else if (IsOverlayOpen(eOverlay::Diary)) {
        GetOverlay(eOverlay::Diary).CloseOverlay();
    }
    GetRole<cCursorRole>().EndClickPenalty();
    GetRole<cGamePanelLink>().HideHint();
    if (m_parentLocation)
        m_parentLocation->ResetCamera();
    cGameForm::Close();
    CloseIspyChain();
    m_logic->ClearSelection();
    m_soundManager->Stop();
    cMusicRole& music = GetRole<cMusicRole>();
    music.StopOneLocationSource();
    m_logic->LeavePuzzles(*this);
    if (m_parentLocation) {
        music.PlayLocationMusic(*m_parentLocation);
        if (m_renderTarget && m_exitToRoot)
            for (cLocationForm* ancestor = m_parentLocation; ancestor; ancestor = ancestor->m_parentLocation)
                ancestor->GetSubLocations().CloseOpen(true);
        if (cGameObject* parentClose = FindFrameClose(*m_parentLocation))
            parentClose->GetProperties().SetEnabled(true);
        m_parentLocation->GetActiveAreaStars().Clear();
    }
    // A hint may point into the location that goes; a close-up's parent
    // stays, so the manager is ready again at once.
    GetRole<cTutorialRole>().OnLocationClosed(m_parentLocation != nullptr);
    if (IsIspyLocation())
        m_subLocations->CloseOpen(false);
}

void cLocationForm::CloseIspyChain() {
    cIspyListsRole& lists = GetRole<cIspyListsRole>();
    for (cLocationForm* form = this; form; form = form->GetSubLocations().GetOpen()) {
        if (lists.IsListComplete(form->GetName(), true)) {
            if (cGameProfile* profile = GetScriptProfile())
                profile->SetIspyFinished(form->GetName());
            lists.StartList(form, true);
        }
        lists.CloseList(form);
        form->GetDelayManager().FinishAll();
    }
}

void cLocationForm::SelectState(int state) {
    if (state == GetState()) {
        UpdateTransform(0.0f);
        return;
    }
    if (m_closeInstantly) {
        m_closeInstantly = false;
        state = gfsClosed;
    }
    cGameForm::SelectState(state);
    switch (state) {
    case gfsAppear:
        PlayOnForm("main", true);
        PlayOnForm("hog_start", false);
        PlayOnForm("movie_main", true);
        if (m_profile)
            RestoreAnimationStates(m_sceneRoot, m_profile->m_animationStates);
        if (m_parentLocation)
            m_zoomFade = IsFadeSkipped() ? 0.0f : s_zoomFadeTime;
        else
            m_zoomFade = 0.0f;
        DrawThroughRenderTarget(true, m_zoomFade > 0.0f ? 0.0f : 1.0f);
        if (m_parentLocation)
            GetRole<cGamePanelLink>().SetPanelSort(0);
        break;
    case gfsDisappear:
        if (m_profile && m_sceneRoot) {
            m_profile->m_animationStates.Clear();
            RecordAnimationState(m_sceneRoot, m_profile->m_animationStates, "main");
        }
        if (m_parentLocation)
            m_zoomFade = s_zoomFadeTime;
        else
            m_zoomFade = kTopLevelDisappearTime;
        DrawThroughRenderTarget(true, 1.0f);
        if (m_fullscreen)
            HideEnclosingObjects(false);
        break;
    case gfsWorking:
        DrawThroughRenderTarget(false, 1.0f);
        PlayOnForm("main_not_looped", false);
        m_ispyEffects->StartEmitters();
        if (m_fullscreen)
            HideEnclosingObjects(true);
        break;
    case gfsClosed:
        DrawThroughRenderTarget(false, 1.0f);
        if (m_fullscreen)
            HideEnclosingObjects(false);
        // The hint's sparkles point at objects of a location no longer shown.
        m_activeAreaStars.Remove(cActiveAreaStars::kHintKey);
        break;
    default:
        break;
    }
    UpdateTransform(0.0f);
}

void cLocationForm::CollectRenderables(RenderList& list, cViewTransform*& camera) {
    const size_t first = list.size();
    cGameForm::CollectRenderables(list, camera);
    if (!m_parentLocation)
        return;
    // A close-up lies in front of its room, so it covers the room by being
    // drawn after it. Opaque entries are drawn before the translucent ones
    // of the same draw-order value whatever their depth: the close-up's
    // opaque backdrop would go down first and the room's translucent
    // pictures behind it over it, hidden only where the depth test rejects
    // them (and flat layers draw without it). Sorted as translucent, the
    // close-up's pictures take their places among the room's by depth
    // alone, after everything farther.
    for (size_t i = first; i < list.size(); ++i)
        list[i].key = 0;
}

bool cLocationForm::IsAppearDone(float dt) {
    // Without a render target there is nothing to fade: a close-up waits
    // only for its animations.
    if (m_parentLocation && m_renderTarget && m_zoomFade > 0.0f) {
        m_zoomFade -= dt;
        const float alpha =
            std::clamp(s_zoomFadeCurve.Evaluate(s_zoomFadeTime - m_zoomFade) / s_zoomFadeTime, 0.0f, 1.0f);
        m_renderTarget->GetTransform().SetColor(1.0f, 1.0f, 1.0f, alpha);
        if (m_zoomFade >= 0.0f)
            return false;
    }
    return cGameForm::IsAppearDone(dt);
}

bool cLocationForm::IsDisappearDone(float dt) {
    if (m_parentLocation) {
        m_zoomFade -= dt;
        if (m_renderTarget)
            m_renderTarget->GetTransform().SetColor(1.0f, 1.0f, 1.0f,
                                                    std::clamp(m_zoomFade / s_zoomFadeTime, 0.0f, 1.0f));
        return m_zoomFade < 0.0f && cGameForm::IsDisappearDone(dt);
    }
    // A top-level location goes with the screen transition over the
    // "effect" form that parents it: while that plays its "disappear", the
    // location stays, and it is done as soon as the transition has ended.
    if (cFormNavigator::IsCreated())
        if (cGameForm* effect = cFormNavigator::GetInstance()->GetEffectForm();
            effect && effect->GetVisualAnimator().IsPlaying(kTransitionDisappear)) {
            m_zoomFade = 0.0f;
            return false;
        }
    if (m_zoomFade > 0.0f)
        m_zoomFade -= dt;
    return m_zoomFade <= 0.0f;
}

eScriptFormState cLocationForm::GetFormState() {
    // The values of disappear and closed lie beyond Working, as the scripts
    // expect of every state they do not tell apart.
    return static_cast<eScriptFormState>(GetState());
}

bool cLocationForm::WasPrimaryButtonPressed() {
    return m_logic->IsPressed();
}

std::string cLocationForm::GetClickedPath() {
    return m_logic->GetClickPath();
}

std::string cLocationForm::GetSelectedItem() {
    return GetRole<cInventoryRole>().GetSelectedName();
}

void cLocationForm::SaveToProfile() {
    HideAllObjects(false);
    if (IsIspyLocation())
        m_subLocations->CloseOpen(false);
    if (m_profile) {
        cLocationForm* open = m_subLocations->GetOpen();
        m_profile->m_openSubLocation = open ? open->GetName() : std::string();
        if (m_parentLocation)
            m_profile->m_parentLocation = m_parentLocation->GetName();
    }
    if (m_initialised)
        m_logic->SaveThreads();
    m_subLocations->DetachAll();
    if (m_profile)
        m_profile->ClearState();
    m_subLocations->ReattachAll();
    m_subLocations->SaveAll();
}

void cLocationForm::ResetCamera() {
    m_camera.MoveTo(cVector3(0.0f, 0.0f, 0.0f), 1.0f, false);
    s_zoomFadeTime = kZoomFadeTime;
    s_zoomFadeCurve = cFloatCurve{{0.0f, 0.0f}, {kZoomFadeTime, kZoomFadeTime}};
    UpdateTransform(0.0f);
}

void cLocationForm::StartZoomTransition() {
    cGameObject* clicked = m_logic->GetLastClicked();
    if (!clicked)
        return;
    s_zoomFadeTime = kTransitionFadeTime;
    // The camera works in the location's own units: the clicked object's
    // world position is taken back through the form's present view.
    const cMatrix& world = clicked->GetTransform().GetWorldMatrix();
    const cMatrix& inverse = GetTransform().GetInverseWorld();
    cMatrix inLocation;
    cMatrix::Multiply(inLocation, world, inverse);
    const cVector3 point(inLocation(3, 0), inLocation(3, 1), 0.0f);
    m_camera.StartMove(point, cFloatCurve{{0.0f, 1.0f}, {0.5f, 1.7f}, {0.9f, 1.9f}, {1.5f, 2.0f}});
    // Transparent while the camera closes in, then fading in.
    s_zoomFadeCurve = cFloatCurve{{0.0f, 0.0f}, {0.8f, 0.0f}, {kTransitionFadeTime, kTransitionFadeTime}};
}

void cLocationForm::SetLeaving(bool leaving) {
    m_leaving = leaving;
    if (leaving)
        m_subLocations->CloseOpen(true);
}

bool cLocationForm::IsIspyLocation() const {
    return GetName().find(kIspyMarker) != std::string::npos;
}

cLocationForm* cLocationForm::GetRootLocation() {
    cLocationForm* form = this;
    while (form->m_parentLocation && form->m_parentLocation->IsIspyLocation())
        form = form->m_parentLocation;
    return form;
}

float cLocationForm::GetTimeInLocation() const {
    return m_profile ? m_profile->m_time : 0.0f;
}

bool cLocationForm::IsInputActive() {
    return m_inputThisFrame && GetState() == gfsWorking && !m_subLocations->GetOpen();
}

bool cLocationForm::IsScriptBlocked() {
    return m_subLocations->GetOpen() != nullptr || GetRole<cScreenFlowRole>().AreScriptsPaused();
}

bool cLocationForm::IsTopModal() {
    cObjectManager* objects = cObjectManager::GetActive();
    if (!objects)
        return true;
    cGameObject* top = objects->GetModalTop();
    return !top || top == this;
}

std::u16string cLocationForm::GetTooltipText(const std::string& name) const {
    return GetTextManager()->Lookup("default", GetName(), name);
}

void cLocationForm::AddInventoryItem(const cInventoryItemInfo& info) {
    cInventoryItemInfo item = info;
    item.transform = cMatrix();
    item.fly = false;
    if (cGameObject* source = m_logic->GetLastClicked()) {
        // The flight starts at the middle of the object's picture, not at its
        // origin (often a corner of the scene).
        item.transform = source->GetTransform().GetWorldMatrix();
        const cBox& bounds = source->GetTransform().GetLocalBounds();
        if (!bounds.IsEmpty())
            item.transform.PutTranslation(item.transform.GetTranslation() + bounds.GetCenter());
        item.fly = item.style != "silent";
    }
    GetRole<cInventoryRole>().AddItem(item);
}

float cLocationForm::GetZoomFadeTime() {
    return s_zoomFadeTime;
}

const cFloatCurve& cLocationForm::GetZoomFadeCurve() {
    return s_zoomFadeCurve;
}

cCharacterSet* cLocationForm::GetOrCreateCharacterSet(const std::string& name, cCharacter* character) {
    cCharacterSet*& set = m_characterSets[name];
    if (!set) {
        // The set takes the place of its first member, below the same
        // parent, so members that keep their local matrices stay where the
        // scene put them.
        cGameObject* parent = character && character->GetParent() ? character->GetParent() : this;
        set = new cCharacterSet(name, parent, this);
    }
    set->AddCharacter(character);
    return set;
}

void cLocationForm::ForgetCharacterSet(cCharacterSet* set) {
    for (auto it = m_characterSets.begin(); it != m_characterSets.end(); ++it) {
        if (it->second == set) {
            m_characterSets.erase(it);
            return;
        }
    }
}
