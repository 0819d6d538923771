/*
 * Takes a mini-game screen from loading its model to closing it. Show makes the form the active
 * mini-game and gives it the game panel, Update keeps it in front of the camera and watches for
 * the end, and HandleInput passes control to the derived game's board. A non-empty m_result is the
 * one mark of an ended game: once it is set, input stops and Update may call Close, which hands
 * the panel back and resigns the active role. The game screen, its panel and its location are
 * looked up afresh at each use, and the steps that need them are skipped when they are absent.
 */
#include "game/minigames/HardcodeForm.h"

#include "core/Log.h"
#include "core/MathUtils.h"
#include "engine/resources/TextManager.h"
#include "engine/scene/FormModel.h"
#include "engine/sound/SoundPlayer.h"
#include "engine/widgets/CursorSystem.h"
#include "game/logic/CursorRole.h"
#include "game/logic/DialogRole.h"
#include "game/logic/DiaryRole.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/HintRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/Overlay.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/panel/GamePanel.h"
#include "game/panel/HintMascot.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameStatistics.h"

namespace {

constexpr const char* kDefaultCursor = "cursor";
constexpr const char* kHeroine = "heroine";

// The game panel of a running game screen; null without one.
cGamePanel* GamePanelOfScreen() {
    // The panel is only handed out while the game screen exists, so code holding a non-null panel
    // may use GetGameMainForm() without checking it again.
    return GetGameMainForm() ? GetGamePanel() : nullptr;
}

cLocationForm* CurrentLocation() {
    const GameMainForm* game = GetGameMainForm();
    return game ? game->GetLocationForm() : nullptr;
}

// Picks the plain id only if the text manager has a non-empty text for it; with no manager or no
// text, the "vx\" id is returned unchecked.
std::string DescriptionTextId(const std::string& name) {
    const std::string id = "minigames\\" + name;
    if (const TextManager* texts = GetTextManager(); texts && !texts->GetText(id).empty())
        return id;
    return "vx\\minigames\\" + name;
}

}  // namespace

cHardcodeForm::cHardcodeForm(const std::string& name, cGameObject* parent) : cFadeForm(name, parent) {
    SetFadeMode(true);
    // The missing model itself is logged by the loader; this line says what
    // it means for the game.
    if (!LoadFormModel(*this, name))
        LOG_WARNING("mini-game %s: the form is empty; a game finds no board", name.c_str());
    // Translation comes first, scale second: a model depth of 100 units shrinks to 1, so the
    // board's layers stay in order but close together.
    m_placement.SetScaleTranslation(cVector3(0.0f, 0.0f, kPlacementDepth),
                                    cVector3(1.0f, 1.0f, kPlacementDepthScale));
    // Outside a location this matrix stays in force, because Update replaces it only when there is
    // a camera to follow.
    GetTransform().SetLocalMatrix(m_placement);
    m_descriptionTextId = DescriptionTextId(name);
}

cHardcodeForm::~cHardcodeForm() {
    ResignActive();
}

// Reached from both Close and the destructor, so it must bear running twice. The active pointer is
// cleared only if it still names this form, which leaves a mini-game shown since then in place.
void cHardcodeForm::ResignActive() {
    if (GetActiveMinigame() == this)
        SetActiveMinigame(nullptr);
    UninstallRole<cMinigameRole>(this);
}

// One name is started on both animators, which is why IsWinAnimationPlaying has to ask both before
// the form may close.
void cHardcodeForm::PlayOnSubtree(const std::string& name) {
    GetKeyframeAnimator().Play(name);
    GetVisualAnimator().Play(name);
}

void cHardcodeForm::Show() {
    if (IsFinished()) {
        LOG_INFO("mini-game %s: finished (\"%s\"); not shown again", GetName().c_str(), m_result.c_str());
        return;
    }
    SetActiveMinigame(this);
    InstallRole<cMinigameRole>(this);
    if (cCursorSystem* cursors = GetCursorSystem())
        cursors->SetCursor(kDefaultCursor);
    GetTransform().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    PlayOnSubtree("start");
    cFadeForm::Show();
    PlayOnSubtree("main");
    cGamePanel* panel = GamePanelOfScreen();
    // Everything below needs the game screen; without one the form is already shown and active at
    // this point.
    if (!panel)
        return;
    panel->SwitchPanel(PANEL_TYPE_MINIGAME, kPanelFadeSeconds, 0.0f);
    panel->SetMinigameText(m_descriptionTextId);
    GetRole<cHintRole>().StartReload();
    if (GamePanelMascot* mascot = panel->GetMascot())
        mascot->Reset();
    panel->ShowHouseButton(false);
    GetGameMainForm()->SetPanelVisible(true, false);
}

// The covered location is hidden only once the form works, with this form spared because it may be
// among the objects hidden. On disappearing the hiding is undone and the pointer dropped, so later
// state changes leave that location alone.
void cHardcodeForm::SelectState(int state) {
    if (m_coveredLocation) {
        if (state == gfsWorking) {
            m_coveredLocation->HideObjects(true, {this});
        } else if (state == gfsDisappear) {
            m_coveredLocation->HideAllObjects(false);
            m_coveredLocation = nullptr;
        }
    }
    cFadeForm::SelectState(state);
}

bool cHardcodeForm::IsAppearDone(float dt) {
    if (!CurrentLocation())
        return cFadeForm::IsAppearDone(dt);
    RunDownFade(dt);
    // Elapsed time runs from 0 up to kFadeDuration. The curve's value is divided by that same
    // duration, so a value of half kFadeDuration gives an alpha of 0.5, and the clamp holds
    // overshoots within 0 to 1.
    const float elapsed = kFadeDuration - GetFadeTimeLeft();
    const float alpha =
        Clamp(0.0f, 1.0f, cLocationForm::GetZoomFadeCurve().Evaluate(elapsed) / kFadeDuration);
    if (GetFadeTimeLeft() > 0.0f) {
        SetFadeAlpha(alpha);
        SetFormAlpha(1.0f);
        return false;
    }
    // The working state shows the form at full opacity.
    return cGameForm::IsAppearDone(dt);
}

bool cHardcodeForm::TakesInput() const {
    return !IsFinished() && GetProperties().IsEnabled() && !IsOverlayOpen(eOverlay::Diary);
}

bool cHardcodeForm::HandleInput() {
    if (TakesInput()) {
        SetCursor(HandleBoardInput());
    } else {
        // This comes on every suspended pass, not just the first, so an override must do no harm
        // when nothing is held any more.
        if (!IsFinished())
            OnInputSuspended();
        SetCursor("");
    }
    return cFadeForm::HandleInput();
}

bool cHardcodeForm::IsWinAnimationPlaying() const {
    for (const std::string& name : m_winAnimations)
        if (GetKeyframeAnimator().IsPlaying(name) || GetVisualAnimator().IsPlaying(name))
            return true;
    return false;
}

void cHardcodeForm::Update(float dt) {
    // The camera may move at any time, so the matrix is rebuilt each frame from the unchanged
    // m_placement rather than from the last result, which would pile the movements up.
    if (cLocationForm* location = CurrentLocation())
        GetTransform().SetLocalMatrix(
            FollowCamera(location->GetCamera().GetInverseViewMatrix(), m_placement));
    // Only a form still on screen closes: one already fading out would start
    // its fade again every frame.
    const bool onScreen = GetState() == gfsAppear || GetState() == gfsWorking;
    if (onScreen && !m_result.empty() && !IsWinAnimationPlaying() && CanFinish())
        if (const cGamePanel* panel = GamePanelOfScreen())
            if (EndEffectAllowsClose(panel->IsEndEffectPlaying(), panel->GetEndEffectProgress()))
                Close();
    cFadeForm::Update(dt);
}

void cHardcodeForm::WinWith(const std::string& result) {
    // One end per game: a board found solved again, or an end of another
    // kind after the first, counts no second win.
    if (IsFinished())
        return;
    // Set before the effects start, so IsFinished already holds and input is off while they play.
    // The text must not be empty, or the game would still count as running.
    m_result = result;
    if (cGamePanel* panel = GamePanelOfScreen())
        panel->PlayEndEffect();
    PlayWin();
    // Without a script profile the win still plays out but is not counted.
    if (GetScriptProfile())
        GetGameStatistics()->Increment(eStatCounter::MinigamesWon);
}

void cHardcodeForm::Skip() {
    // The result is set before OnSkip so that a game can replace it there through SetResult; the
    // other way round, "win" would overwrite the game's own text.
    m_result = kWinResult;
    OnSkip();
    if (cGamePanel* panel = GamePanelOfScreen())
        panel->PlayEndEffect();
    PlayWin();
}

// A form on screen is still closed by Update afterwards, since Update looks only at the result and
// at effects that were never started here.
void cHardcodeForm::FinishQuietly() {
    m_result = kWinResult;
}

void cHardcodeForm::PlayWin() {
    for (const std::string& name : m_winAnimations)
        PlayOnSubtree(name);
    PlaySound(m_winSound);
    if (m_hidePanel && GetGameMainForm())
        GetGameMainForm()->SetPanelVisible(false, false);
}

void cHardcodeForm::SetWinAnimation(const std::string& name) {
    // Replaces the whole list; a game with several win animations fills m_winAnimations itself,
    // and the close then waits for all of them.
    m_winAnimations.assign(1, name);
}

void cHardcodeForm::Close() {
    if (cLocationForm* location = CurrentLocation())
        location->ResetCamera();
    cFadeForm::Close();
    if (cGamePanel* panel = GamePanelOfScreen()) {
        if (m_hidePanel)
            GetGameMainForm()->SetPanelVisible(true, false);
        panel->SwitchPanel(PANEL_TYPE_INVENTORY, kPanelFadeSeconds, 0.0f);
        panel->ShowHouseButton(true);
        if (GamePanelMascot* mascot = panel->GetMascot())
            mascot->Unlock();
    }
    // Outside the panel block, so the active role is given up even when there is no panel to
    // restore.
    ResignActive();
}

void cHardcodeForm::PlaySound(const cSoundHandle& sound) {
    if (!sound)
        return;
    if (cSoundPlayer* player = GetSoundPlayer())
        player->PlaySound(sound, false, 0.0f, 1.0f);
}

void cHardcodeForm::StopSound(const cSoundHandle& sound) {
    if (!sound)
        return;
    if (cSoundPlayer* player = GetSoundPlayer())
        player->StopSound(sound, 0.0f);
}

void cHardcodeForm::SetCursor(const std::string& name) {
    if (cGamePanel* panel = GamePanelOfScreen()) {
        // With a panel, an empty name makes no request at all; only the engine cursor below needs
        // a name for the plain pointer.
        if (!IsMouseOverObject(panel) && !name.empty())
            GetRole<cCursorRole>().RequestCursor(name);
        return;
    }
    if (cCursorSystem* cursors = GetCursorSystem())
        cursors->SetCursor(name.empty() ? kDefaultCursor : name);
}

void cHardcodeForm::Say(const std::string& dialog, const std::string& topic) {
    if (!GetGameMainForm())
        return;
    cDialogRole& dialogs = GetRole<cDialogRole>();
    dialogs.AddQuestion(dialog, kHeroine, topic);
    dialogs.StartDialog(dialog, topic);
    GetRole<cScreenFlowRole>().ClearTooltip();
}

void cHardcodeForm::SayAndHide(const std::string& dialog, const std::string& topic) {
    GameMainForm* game = GetGameMainForm();
    if (!game)
        return;
    game->StartDialog(dialog, topic);
    // Disabling the form makes TakesInput false, so HandleInput suspends the board; this class
    // does not enable it again by itself.
    GetProperties().SetEnabled(false);
    SetModal(false);
}
