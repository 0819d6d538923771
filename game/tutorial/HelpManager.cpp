/*
 * Runs one tutorial hint at a time, from request to dismissal. RequestHelp goes straight to
 * ShowHelp, or parks the request until Update has counted m_quietUpdates down to zero. ShowHelp
 * checks the profile, fills the window and sets the state the other methods share: target, blink
 * object, delay and m_shown. Update then moves the window and pulses the blink object while
 * HandleInput watches for the dismissing press. Dismissing, hiding, skipping and closing go
 * through DropHint, which turns the target's light off and forgets both objects.
 */
#include "game/tutorial/HelpManager.h"

#include "core/Log.h"
#include "engine/app/Input.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "game/logic/GameScreenLinks.h"
#include "game/logic/LocationSoundOutput.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/panel/GamePanel.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"

namespace {

struct sHelpArrow {
    const char* kind;
    const char* path;
};
constexpr sHelpArrow kHelpArrows[] = {
    {"d", "arrow_d"}, {"lt", "arrow_lt"}, {"rt", "arrow_rt"}, {"dr", "arrow_dr"}};
constexpr const char* kHelpTextPath = "help_window/text_help";
constexpr const char* kSkipBoxName = "skiptutor";
constexpr const char* kHelpSound = "tutor";
// Under the window's own depth the help window stays in front of a deep
// target; otherwise it takes this fixed depth in front of the scene.
constexpr float kHelpDepth = -1000.0f;
constexpr float kHelpDepthAhead = 100.0f;

}  // namespace

cHelpManager::cHelpManager(cGameObject* owner)
    : cGameForm(kObjectName, nullptr), m_self(std::make_shared<cHelpManager*>(this)) {
    m_helpForm = new cGameForm(kHelpFormName, this);
    cResourceRef<cSceneResource> model(kModelName);
    if (model) {
        if (const cSceneNode* root = model->GetRootNode())
            LoadObjectFromNode(*m_helpForm, *root);
    } else {
        LOG_WARNING("help manager: no model \"%s\"; tutorial hints show no window", kModelName);
    }
    for (const sHelpArrow& arrow : kHelpArrows)
        m_arrows[arrow.kind] = m_helpForm->GetNode().FindByPath(arrow.path);
    HideArrows();
    m_helpForm->GetProperties().SetVisible(false);
    // The location's logic never takes the manager for a thing to click.
    GetProperties().SetByName("ignore", "true");
    cObjectManager* objects = cObjectManager::GetActive();
    if (!objects || !owner)
        return;
    // The attachment is queued, so the callback must not hold a bare this: if the manager is
    // destroyed first, lock() gives null and Publish is skipped.
    std::weak_ptr<cHelpManager*> self = m_self;
    objects->QueueAttach(this, owner, MakeDelegate([self](cGameObject*) {
                             if (const std::shared_ptr<cHelpManager*> alive = self.lock())
                                 (*alive)->Publish();
                             return true;
                         }));
}

cHelpManager::~cHelpManager() {
    m_self.reset();
    // Roles are taken back only if Publish ran; a manager that was never attached has none to give
    // up.
    if (m_published) {
        UninstallRole<cTutorialRole>(this);
        UnregisterOverlay(eOverlay::Tutorial, this);
    }
}

void cHelpManager::Publish() {
    // First among its siblings: the input walk reaches the manager before
    // the panel and the locations, which then take the dismissing click.
    Reorder(true);
    InstallRole<cTutorialRole>(this);
    RegisterOverlay(eOverlay::Tutorial, this);
    m_published = true;
}

cGameProfile* cHelpManager::GetProfile() {
    return GetScriptProfile();
}

cGameObject* cHelpManager::GetArrow(const std::string& kind) const {
    const auto found = m_arrows.find(kind);
    return found == m_arrows.end() ? nullptr : found->second;
}

void cHelpManager::HideArrows() {
    for (auto& [kind, arrow] : m_arrows)
        if (arrow)
            arrow->GetProperties().SetVisible(false);
}

void cHelpManager::Show() {
    m_helpForm->GetProperties().SetVisible(false);
    HideArrows();
    cGameForm::Show();
    SelectState(gfsWorking);
    m_shown = false;
}

void cHelpManager::Close() {
    // What a waiting request points at may go with the location.
    m_pending.reset();
    DropHint(true);
    m_helpForm->Close();
    SetModal(false);
    cGameForm::Close();
}

// Works on the direct children of m_target, not on the target itself, so callers set m_target
// before switching on and clear it after switching off.
void cHelpManager::SetTargetLight(bool on) {
    if (!m_target)
        return;
    for (cGameObject* child : m_target->GetNode().GetChildren())
        child->GetProperties().SetByName("light", on ? "true" : "false");
}

// The light goes out while m_target is still set, since SetTargetLight finds the children through
// it. m_helpId and m_arrowKind are kept, and hiding or animating the window is left to the caller.
void cHelpManager::DropHint(bool resetBlink) {
    SetTargetLight(false);
    if (m_blinkObject && resetBlink)
        m_blinkObject->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_blinkObject = nullptr;
    m_target = nullptr;
    m_shown = false;
}

// The profile is checked before anything changes, so a refused hint leaves the one on screen
// untouched. Without a profile no gate applies.
bool cHelpManager::ShowHelp(const std::string& kind, const std::string& id, cGameObject* target,
                            cGameObject* blink, bool force) {
    cGameProfile* profile = GetProfile();
    if (profile && profile->m_expertMode)
        return false;
    if (profile && !profile->m_helpEnabled && !force)
        return false;
    if (profile && !id.empty() && profile->IsHelpShown(id))
        return false;
    // A hint still up gives way: its light goes out with it.
    DropHint(true);
    // Each Update takes its dt off this: at 0.016 s a frame, 0.3 drops below zero on the
    // nineteenth update, and only then does HandleInput let a press dismiss the hint.
    m_delay = kClickDelay;
    m_helpId = id;
    m_arrowKind = kind;
    m_blinkObject = blink;
    m_blinkRising = false;
    HideArrows();
    m_target = target;
    if (target) {
        SetTargetLight(true);
        if (cGameObject* arrow = GetArrow(kind)) {
            arrow->GetProperties().SetVisible(true);
            if (cGameObject* text = arrow->GetNode().FindByPath(kHelpTextPath))
                text->GetProperties().SetByName("text_id", "help\\help_" + id);
            if (cGameObject* box = arrow->GetNode().FindDescendant(kSkipBoxName)) {
                box->GetProperties().SetByName("checked", "false");
                std::weak_ptr<cHelpManager*> self = m_self;
                box->SetEventHandler("on_click", MakeDelegate([self](cGameObject* sender) {
                                         const std::shared_ptr<cHelpManager*> alive = self.lock();
                                         return alive ? (*alive)->OnSkipTutorClick(sender) : false;
                                     }));
            }
        } else if (!kind.empty()) {
            LOG_WARNING("help manager: hint \"%s\" asks for the arrow \"%s\", which the help model lacks",
                        id.c_str(), kind.c_str());
        }
        PlaceAtTarget();
        m_helpForm->SetSortRecursive(0);
    }
    m_helpForm->Show();
    m_helpForm->GetProperties().SetVisible(true);
    SetAnimationVisualFirst(m_helpForm, "appear2");
    GetLocationSoundOutput().Play(kHelpSound, false, 0.0f, 1.0f);
    m_shown = true;
    GetRole<cScreenFlowRole>().ClearTooltip();
    LOG_INFO("help: hint \"%s\" shown (arrow \"%s\")", id.c_str(), kind.c_str());
    return true;
}

// Takes only the target's translation, so its rotation and scale do not reach the window. Smaller
// z is further in front: a target at z -50 puts the window at -1000, one at -1200 puts it at
// -1300.
void cHelpManager::PlaceAtTarget() {
    const cVector3 where = m_target->GetTransform().GetWorldMatrix().GetTranslation();
    const float z = where.z <= kHelpDepth ? where.z - kHelpDepthAhead : kHelpDepth;
    cMatrix world;
    world.SetTranslation(where.x, where.y, z);
    m_helpForm->GetTransform().SetWorldMatrix(world);
}

bool cHelpManager::IsInPanel(cGameObject* object) {
    const cGamePanel* panel = GetGamePanel();
    for (; object && panel; object = object->GetParent())
        if (object == panel)
            return true;
    return false;
}

// True means the request was dealt with, not that a hint appeared: ShowHelp's own answer is
// dropped, so an asker does not keep retrying a hint that the gate turns down.
bool cHelpManager::RequestHelp(const std::string& kind, const std::string& id, cGameObject* target,
                               cGameObject* blink, bool force) {
    if (m_quietUpdates == 0) {
        ShowHelp(kind, id, target, blink, force);
        return true;
    }
    if (m_pending)
        return false;
    m_pending = std::make_unique<sPendingHint>(sPendingHint{kind, id, target, blink, force});
    return true;
}

void cHelpManager::HideHelp() {
    m_helpForm->GetProperties().SetVisible(false);
    DropHint(false);
}

bool cHelpManager::OnSkipTutorClick(cGameObject* box) {
    if (!box)
        return false;
    // Unticking the box turns hints on again; ticking it also takes the current hint down. That
    // hint is not marked as shown, so it can return once hints are enabled.
    const bool checked = box->GetProperties().GetByName("checked") == "true";
    if (cGameProfile* profile = GetProfile())
        profile->m_helpEnabled = !checked;
    if (checked) {
        m_helpForm->GetProperties().SetVisible(false);
        DropHint(true);
    }
    return true;
}

cGameObject* cHelpManager::FindSkipBox() const {
    // The kind is stored even for a hint without a target, whose arrow stays hidden, so
    // HandleInput also checks that the box is visible.
    cGameObject* arrow = GetArrow(m_arrowKind);
    return arrow ? arrow->GetNode().FindDescendant(kSkipBoxName) : nullptr;
}

bool cHelpManager::HandleInput() {
    if (!m_shown || m_delay >= 0.0f || !cInput::IsCreated() ||
        !cInput::Instance()->WentDown(kInputCodeMouseLeft))
        return cGameForm::HandleInput();
    // The box takes its own click.
    if (cGameObject* box = FindSkipBox(); box && box->IsVisible() && box->HitTestOwnModel())
        return cGameForm::HandleInput();
    // With a blink object, a press elsewhere leaves the hint up, and m_shown goes on telling
    // others to hold back.
    if (m_blinkObject && !m_blinkObject->HitTestOwnModel())
        return cGameForm::HandleInput();
    // Only dismissal records the id. A hint that is hidden, skipped, closed or replaced stays
    // unrecorded and may show again.
    if (cGameProfile* profile = GetProfile(); profile && !m_helpId.empty())
        profile->SetHelpShown(m_helpId);
    SetModal(false);
    m_helpForm->Close();
    SetAnimationVisualFirst(m_helpForm, "disappear2");
    LOG_INFO("help: hint \"%s\" dismissed", m_helpId.c_str());
    DropHint(true);
    // A press that dismisses while the count is 41 stores 42. IsHintPress later in that walk
    // compares with 41 + 1 and matches; after the update it compares with 43 and does not.
    if (const cObjectManager* objects = cObjectManager::GetActive())
        m_dismissWalk = objects->GetUpdateCount() + 1;
    // This frame's update, then the scripts' pass that takes the click; a
    // hint they ask for shows at the next frame's update.
    m_quietUpdates = 2;
    // Not taken: the walk goes on to the panel and the location, which held
    // back while the hint was up and now take this same click, once.
    return cGameForm::HandleInput();
}

bool cHelpManager::IsHintPress() {
    if (m_shown)
        return true;
    // The count moves on with the update after each walk.
    const cObjectManager* objects = cObjectManager::GetActive();
    return objects && m_dismissWalk == objects->GetUpdateCount() + 1;
}

void cHelpManager::Update(float dt) {
    cGameForm::Update(dt);
    m_delay -= dt;
    if (m_quietUpdates > 0 && --m_quietUpdates == 0 && m_pending) {
        // The request leaves m_pending before ShowHelp runs, and the local owner keeps its strings
        // alive for the references passed.
        const std::unique_ptr<sPendingHint> pending = std::move(m_pending);
        ShowHelp(pending->kind, pending->id, pending->target, pending->blink, pending->force);
    }
    if (m_shown && m_target) {
        // The window goes with its target (the panel slides), and a panel
        // the hint points into stays raised while the hint is up.
        PlaceAtTarget();
        if (IsInPanel(m_target))
            GetRole<cGamePanelLink>().ShowPanel(true);
    }
    if (!m_blinkObject)
        return;
    const cColor& colour = m_blinkObject->GetTransform().GetWorldColor();
    // Falling from 0.45 with a dt of 0.1 gives 0.35, which is clamped to 0.4 and turns the pulse
    // upward; the way back to 1.0 then takes 0.6 seconds.
    float alpha = colour.a + (m_blinkRising ? dt : -dt);
    if (alpha >= kBlinkHigh) {
        alpha = kBlinkHigh;
        m_blinkRising = false;
    } else if (alpha <= kBlinkLow) {
        alpha = kBlinkLow;
        m_blinkRising = true;
    }
    m_blinkObject->GetTransform().SetColor(colour.r, colour.g, colour.b, alpha);
}

void cHelpManager::OnLocationShown(bool topLevel) {
    if (topLevel)
        Show();
}

// Close runs for a zoom as well, so the manager keeps no pointer into the closed location; Show
// then makes it ready for the next hint.
void cHelpManager::OnLocationClosed(bool zoomIn) {
    Close();
    if (zoomIn)
        Show();
}

void InstallHelpManager() {
    SetTutorialFactory([](cGameObject* parent) -> cGameObject* { return new cHelpManager(parent); });
}
