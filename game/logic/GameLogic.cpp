#include "game/logic/GameHelpers.h"
#include "game/logic/CursorRole.h"
#include "game/logic/GameLogic.h"

#include "engine/app/Win32Application.h"
#include "core/Log.h"
#include "core/Random.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/widgets/WidgetSound.h"
#include "engine/sound/SoundPlayer.h"
#include "game/logic/CloseUpFrame.h"
#include "game/logic/DelayManager.h"
#include "game/logic/DialogRole.h"
#include "game/logic/GameScreenLinks.h"
#include "game/logic/HardcodeObject.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/IspyListsRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/Overlay.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/logic/SubLocationManager.h"
#include "game/logic/WeightedPick.h"
#include "game/script/Command.h"
#include "game/script/ObjectRef.h"
#include "game/script/ScenarioScript.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"

#include <cstdio>
#include <vector>

namespace {

// A hidden-object scene penalises this many clicks on nothing within the
// window; fewer are ordinary searching.
constexpr size_t kMissClickLimit = 5;
constexpr float kMissClickWindow = 2.0f;
// After a show the press that opened the location must not pick a cursor
// for an object the player has not looked at yet.
constexpr float kCursorDelayAfterShow = 0.5f;
// An object this transparent is not there for the player.
constexpr float kVisibleAlpha = 0.0001f;
constexpr int kWrongClickPhraseCount = 7;
// The idle interval varies by this much either way, so idle animations do
// not come like clockwork.
constexpr float kIdleIntervalSpread = 0.2f;

float GetApplicationTime() {
    return cWin32Application::IsCreated() ? static_cast<float>(GetApplication()->GetTotalTime()) : 0.0f;
}

bool HasSubLocationOpen(cLocationForm& location) {
    return location.GetSubLocations().GetOpen() != nullptr;
}

cGameObject* GetCloseUpBackground(cLocationForm& location) {
    cCloseUpFrame* frame = location.GetCloseUpFrame();
    return frame ? frame->GetBackground() : nullptr;
}

float GetWorldZ(cGameObject* object) {
    return object->GetTransform().GetWorldMatrix().GetTranslation().z;
}

// A use, or a click that leads somewhere, speaks for the object it names;
// every other node only groups the nodes below it.
bool IsExamined(const cHintNode& node) {
    return node.m_kind == eHintKind::Use || (node.m_kind == eHintKind::Click && node.GetChildCount() > 0);
}

}  // namespace

cGameLogic::cGameLogic(cLocationForm& location)
    : m_location(location), m_scenario(location, location.GetName()) {}

cGameLogic::~cGameLogic() {
    // The puzzles outlive the logic inside the form's scene tree; they must
    // not reach back into it.
    const std::set<cHardcodeObject*> puzzles = m_puzzles;
    m_puzzles.clear();
    for (cHardcodeObject* puzzle : puzzles)
        puzzle->ForgetLocation();
}

void cGameLogic::UpdateHover() {
    m_clickPath.clear();
    // The open diary covers the location: it takes no hover and no click,
    // and the diary's map keeps the tooltip it sets.
    if (HasSubLocationOpen(m_location) || IsOverlayOpen(eOverlay::Diary))
        return;
    m_hoverPath.clear();
    m_pressed = LeftButtonWentDown();
    m_pressReported = false;
    // The conversation's panel, buttons and windows lie over the scene,
    // which stays playable while the heroine speaks: a click on them is the
    // conversation's, and nothing below them is hovered or clicked.
    if (GetRole<cDialogRole>().IsMouseOverConversation()) {
        m_hoveredPuzzle = nullptr;
        GetRole<cScreenFlowRole>().ClearTooltip();
        return;
    }

    cGameObject* best = nullptr;
    for (cGameObject* root : m_clickables)
        TestClickable(root, best);

    cScreenFlowRole& flow = GetRole<cScreenFlowRole>();
    m_hoveredPuzzle = nullptr;
    if (!IsOverlayOpen(eOverlay::Diary)) {
        for (cHardcodeObject* puzzle : m_puzzles) {
            if (!puzzle->IsClickEnabled() || !puzzle->GetProperties().IsVisibleInTree())
                continue;
            if (best && !(GetWorldZ(puzzle) < GetWorldZ(best)))
                continue;
            if (puzzle->IsMouseOver()) {
                best = puzzle;
                m_hoveredPuzzle = puzzle;
            }
        }
    }

    cGameObject* background = GetCloseUpBackground(m_location);
    if (m_hoveredPuzzle)
        m_hoveredPuzzle->HandleMouse();
    else if (!best && background && background->HitTestModel())
        best = background;

    const bool ispyFound = GetRole<cIspyListsRole>().HandleClick(best, m_pressed);
    if (m_pressed) {
        const bool validTarget = best && best->GetName() != "back" && IsClickEnabled(best) &&
                                 best->GetProperties().IsVisibleInTree() &&
                                 best->GetTransform().GetWorldColor().a > kVisibleAlpha;
        if (GetRole<cGamePanelLink>().IsMouseOverPanel() || ispyFound || validTarget)
            m_missClicks.clear();
        else if (GetRole<cIspyListsRole>().HasControls() && RegisterMissClick(GetApplicationTime())) {
            GetRole<cInventoryRole>().ResetSelection();
            GetRole<cCursorRole>().StartClickPenalty();
        }
    }

    if (ispyFound)
        return;
    cGameProfile* profile = GetScriptProfile();
    if (profile && profile->HasSysPanel() && GetRole<cInventoryRole>().WasClicked())
        return;

    // An item used on empty space in a location is used on its background,
    // where the script can answer it.
    if (m_pressed && !best && GetRole<cInventoryRole>().HasSelectedItem() && !m_location.GetParentLocation())
        best = background;
    // Nothing under the mouse: the caption of what it left goes.
    if (!best) {
        flow.ClearTooltip();
        return;
    }

    if (GetRole<cGamePanelLink>().IsMouseOverInventoryPanel())
        flow.ClearTooltip();
    else
        flow.SetTooltip(m_location.GetTooltipText(best->GetName()));

    std::string path;
    GetScriptPath(best, path);
    if (!path.empty() && path.back() == '.')
        path.pop_back();
    if (IsClickEnabled(best) || best == background)
        m_hoverPath = path;
    if (m_pressed && !GetRole<cGamePanelLink>().IsMouseOverPanel()) {
        m_clickPath = path;
        m_clickOnPuzzle = best == m_hoveredPuzzle;
        m_lastClickPath = path;
        m_lastClicked = best;
        if (IsDeveloperMode())
            LOG_INFO("last clicked object: %s", path.c_str());
    }
}

void cGameLogic::TestClickable(cGameObject* object, cGameObject*& best) {
    if (!object)
        return;
    // A puzzle hovers itself, after the ordinary objects; its parts belong
    // to it.
    if (auto* puzzle = dynamic_cast<cHardcodeObject*>(object); puzzle && m_puzzles.count(puzzle))
        return;
    if ((!best || GetWorldZ(object) < GetWorldZ(best)) && object->GetProperties().IsVisibleInTree() &&
        IsClickEnabled(object) && !m_location.GetDelayManager().IsFadingOut(object) &&
        object->HitTestOwnModel())
        best = object;
    for (cGameObject* child : object->GetNode().GetChildren())
        TestClickable(child, best);
}

void cGameLogic::GetScriptPath(cGameObject* object, std::string& path) {
    if (!object)
        return;
    if (object->GetProperties().GetByName("scriptable") != "true")
        GetScriptPath(object->GetParent(), path);
    path += object->GetName();
    path += '.';
}

void cGameLogic::AddClickable(cGameObject* object) {
    if (!object)
        return;
    // A puzzle registered here hovers itself and keeps the look its scene
    // gives it: as a clickable root the fresh start would log it hidden
    // (it has no tooltip), and a hidden puzzle is never hovered. Its click
    // enable is the fresh start's own puzzle step.
    if (auto* puzzle = dynamic_cast<cHardcodeObject*>(object); puzzle && m_puzzles.count(puzzle))
        return;
    if (m_location.IsIspyLocation() || object->GetProperties().GetByName("ignore") != "true")
        m_clickables.push_back(object);
}

bool cGameLogic::RegisterMissClick(float now) {
    m_missClicks.push_back(now);
    while (!m_missClicks.empty() && m_missClicks.front() <= now - kMissClickWindow)
        m_missClicks.pop_front();
    return m_missClicks.size() >= kMissClickLimit;
}

void cGameLogic::ProcessClick() {
    // A command that makes the location update again must not see this
    // frame's click twice, nor lose it under the running pass.
    if (m_processing)
        return;
    m_processing = true;
    // A click the scripts never saw was not a wrong one: the player clicked
    // while the location was paused or covered.
    const bool scriptsRan = !m_location.IsScriptBlocked();
    if (scriptsRan) {
        m_clickConsumed = false;
        m_scenario.Update();
    }
    if (!scriptsRan && !m_clickPath.empty())
        LOG_INFO("location %s: a click on %s was not taken (its scripts are paused)",
                 m_location.GetName().c_str(), m_clickPath.c_str());
    if (scriptsRan && !m_clickConsumed && !m_clickOnPuzzle && !m_clickPath.empty() &&
        GetRole<cInventoryRole>().HasSelectedItem())
        PlayWrongClickReaction();
    m_clickPath.clear();
    m_clickOnPuzzle = false;
    m_processing = false;
}

void cGameLogic::PlayWrongClickReaction() {
    // A missing sound resource plays nothing (and the handle stays empty).
    const cSoundHandle sound("button_click");
    PlayWidgetSound(sound);
    char topic[16];
    std::snprintf(topic, sizeof topic, "wrong%d", 1 + Random() % kWrongClickPhraseCount);
    cScreenFlowRole& flow = GetRole<cScreenFlowRole>();
    flow.SayHeroinePhrase("special", topic);
    flow.ClearTooltip();
}

void cGameLogic::Update(float dt) {
    cScreenFlowRole& flow = GetRole<cScreenFlowRole>();
    const bool menuOpen = GetRole<cGamePanelLink>().IsMenuOpen();
    if (!menuOpen)
        ProcessClick();

    const bool subLocationOpen = HasSubLocationOpen(m_location);
    if (!subLocationOpen && !IsOverlayOpen(eOverlay::Minigame) && !IsOverlayOpen(eOverlay::Diary) &&
        !IsOverlayOpen(eOverlay::StrategyGuide)) {
        if (menuOpen)
            ClearHoveredPath();

        ClearHintSearchContext();
        m_hints.Clear();
        if (cScenarioScript* script = m_scenario.GetScript())
            if (cCommand* state = script->GetCurrentState())
                state->CollectHints(m_hints);
        m_lensHover = false;

        // The stars mark where a step waits; an expert finds them alone,
        // and a dialog about to start has the player's attention.
        const cGameProfile* profile = GetScriptProfile();
        if (!(profile && profile->m_expertMode) && !IsOverlayOpen(eOverlay::Dialog)) {
            std::set<std::string> excluded;
            CollectDisabledActiveAreas(m_hints, excluded);
            ShowActiveAreas(m_hints, excluded);
        }

        std::string cursor;
        if (m_hoveredPuzzle)
            m_hoveredPuzzle->GetCursorName(cursor);
        else
            GetCursorFromHint(m_hints, cursor);

        m_cursorDelay -= dt;
        if (m_location.IsInputActive() && m_cursorDelay < 0.0f && !flow.IsLogicBlocked() &&
            m_location.IsTopModal() && !GetRole<cGamePanelLink>().IsMouseOverPanel()) {
            cCloseUpFrame* frame = m_location.GetCloseUpFrame();
            cLocationForm* parent = m_location.GetParentLocation();
            if (IsOverlayOpen(eOverlay::Dialog))
                cursor.clear();
            else if (IsOverlayOpen(eOverlay::Movie))
                cursor.clear();
            else if (frame && !frame->IsPointerInside() && GetRole<cIspyListsRole>().HasControls() &&
                     (!parent || !parent->IsIspyLocation()))
                cursor = "down";
            GetRole<cCursorRole>().RequestCursor(cursor);
        }
    }

    if (menuOpen)
        return;
    m_idleTimer -= dt;
    if (m_idleTimer >= 0.0f || m_idleAnimations.empty())
        return;
    m_idleTimer =
        m_idleBaseInterval * (1.0f - kIdleIntervalSpread + 2.0f * kIdleIntervalSpread * RandomUnit());
    const sIdleAnimation& picked =
        PickByWeight(m_idleAnimations, m_idleTotalWeight,
                     [](const sIdleAnimation& animation) { return animation.weight; });
    SetAnimation(&m_location, picked.name);
}

void cGameLogic::OnShow() {
    m_cursorDelay = kCursorDelayAfterShow;
    m_lensHover = false;
    m_clickPath.clear();
    m_pressed = false;
    if (HasSubLocationOpen(m_location))
        return;
    RaiseEvent("on_show");
    m_scenario.RunOnRun();
    m_scenario.Update();
}

void cGameLogic::GetCursorFromHint(const cHintNode& node, std::string& cursor) {
    if (!IsExamined(node)) {
        for (const cHintNode& child : node.GetChildren())
            GetCursorFromHint(child, cursor);
        return;
    }
    if (m_hoverPath != node.m_target)
        return;
    cInventoryRole& inventory = GetRole<cInventoryRole>();
    if (HasHintKind(node, eHintKind::OpenSubLocAny)) {
        cursor = "lens";
        m_lensHover = true;
    } else if (HasHintKind(node, eHintKind::Pickup) || HasHintKind(node, eHintKind::TakeAndApply)) {
        // Taking the item the player already holds offers nothing.
        const cHintNode* take = FindHintNode(node, eHintKind::TakeAndApply);
        if (take && inventory.HasSelectedItem() && take->m_target == inventory.GetSelectedName())
            return;
        cursor = "hand";
    } else if (HasHintKind(node, eHintKind::SwitchLocation)) {
        cursor = "down";
    } else {
        cursor = inventory.HasSelectedItem() ? "hand" : "finger";
    }
    if (const cHintNode* own = FindHintNode(node, eHintKind::Cursor))
        cursor = own->m_target;
}

void cGameLogic::CollectDisabledActiveAreas(const cHintNode& node, std::set<std::string>& names) const {
    if (IsExamined(node)) {
        if (const cHintNode* found = FindDisablingNode(node))
            names.insert(found->m_target.empty() ? node.m_target : found->m_target);
        return;
    }
    if ((node.m_kind == eHintKind::DisableHint || node.m_kind == eHintKind::DisableActive) &&
        !node.m_target.empty())
        names.insert(node.m_target);
    for (const cHintNode& child : node.GetChildren())
        CollectDisabledActiveAreas(child, names);
}

void cGameLogic::ShowActiveAreas(const cHintNode& node, const std::set<std::string>& excluded) {
    if (!IsExamined(node) || excluded.count(node.m_target) || HasHintKind(node, eHintKind::SwitchLocation)) {
        for (const cHintNode& child : node.GetChildren())
            ShowActiveAreas(child, excluded);
        return;
    }
    std::vector<cGameObject*> areas;
    m_location.FindObjectsByName(node.m_target, areas);
    for (cGameObject* area : areas)
        m_location.GetActiveAreaStars().Add(area);
}

const cHintNode* cGameLogic::FindHintNode(const cHintNode& node, eHintKind kind) {
    if (node.m_kind == kind)
        return &node;
    for (const cHintNode& child : node.GetChildren())
        if (const cHintNode* found = FindHintNode(child, kind))
            return found;
    return nullptr;
}

const cHintNode* cGameLogic::FindDisablingNode(const cHintNode& node) {
    if (node.m_kind == eHintKind::DisableHint || node.m_kind == eHintKind::DisableActive ||
        (node.m_kind == eHintKind::OpenSubLocAny && node.m_target.find("ispy") != std::string::npos))
        return &node;
    for (const cHintNode& child : node.GetChildren())
        if (const cHintNode* found = FindDisablingNode(child))
            return found;
    return nullptr;
}

void cGameLogic::StartFresh() {
    cGameProfile* profile = GetScriptProfile();
    if (profile)
        profile->GetVariable(m_location.GetName() + ".ispy_started") = "false";

    // The scene's own flags become the logged state, so a rebuilt scene and
    // the scripts' record queries agree from the first frame on.
    if (LocationFormProfile* record = m_location.GetRecord()) {
        const bool ispy = m_location.IsIspyLocation();
        std::string path;
        for (cGameObject* root : m_clickables) {
            path.clear();
            if (!m_location.GetPath(root, path))
                continue;
            cPropertyTable& properties = root->GetProperties();
            if (properties.GetByName("__selectable_item_csr") != "true") {
                const bool tooltip = properties.GetByName("tooltip") == "true";
                record->AddBoolCommand(eRecordCode::ClickEnable, path, tooltip);
                record->AddBoolCommand(eRecordCode::Visible, path, tooltip || ispy);
            }
            record->AddFloatCommand(eRecordCode::Alpha, path, 1.0f);
        }
        for (cHardcodeObject* puzzle : m_puzzles) {
            path.clear();
            if (m_location.GetPath(puzzle, path))
                record->AddBoolCommand(eRecordCode::ClickEnable, path, true);
        }
    }

    for (cLocationForm* closeUp : m_location.GetSubLocations().GetForms())
        if (closeUp)
            closeUp->GetLogic().StartFresh();

    if (!m_location.GetParentLocation())
        SetAnimation(&m_location, "start");
    m_location.GetDelayManager().FinishAll();
    m_scenario.Restart("startup");
}

bool cGameLogic::StartScript() {
    cGameProfile* profile = GetScriptProfile();
    if (profile && profile->LoadScriptThreads(m_location.GetName(), m_scenario))
        return true;
    StartFresh();
    return false;
}

void cGameLogic::SaveThreads() {
    if (cGameProfile* profile = GetScriptProfile())
        profile->SaveScriptThreads(m_location.GetName(), m_scenario);
}

void cGameLogic::RaiseEvent(const std::string& name) {
    if (name.empty())
        return;
    cObjectRef ref;
    ref.Resolve(m_location.GetName(), name);
    if (ref.m_record)
        ref.m_record->AddEvent(ref.m_rest);
}

void cGameLogic::SelectObject(const std::string& path) {
    if (!path.empty()) {
        cGameObject* object = m_location.FindObject(path);
        if (!object) {
            LOG_WARNING("location %s: no object '%s' to stand for the selected item",
                        m_location.GetName().c_str(), path.c_str());
            return;
        }
        // The inventory lets go of what it held first: that lets go of this
        // logic's selection too, which must not take the new object with it.
        // The taken object's picture hangs at the cursor.
        GetRole<cInventoryRole>().SelectByName(object->GetName(), true);
        // The object in the scene is what the player now holds: it leaves the
        // scene's picture while held.
        m_selected = object;
        const cColor& colour = object->GetTransform().GetLocalColor();
        object->GetTransform().SetColor(colour.r, colour.g, colour.b, 0.0f);
        m_selectedPath = path;
        return;
    }
    for (cLocationForm* form = &m_location; form; form = form->GetSubLocations().GetOpen()) {
        form->GetSelectableObjects().ClearSelection();
        cGameLogic& logic = form->GetLogic();
        if (logic.m_selected) {
            const cColor& colour = logic.m_selected->GetTransform().GetLocalColor();
            logic.m_selected->GetTransform().SetColor(colour.r, colour.g, colour.b, 1.0f);
        }
        logic.m_selected = nullptr;
        logic.m_selectedPath.clear();
    }
}

void cGameLogic::RemovePuzzle(cHardcodeObject* puzzle) {
    m_puzzles.erase(puzzle);
    if (m_hoveredPuzzle == puzzle)
        m_hoveredPuzzle = nullptr;
}

void cGameLogic::EnterPuzzles(cLocationForm& location) {
    for (cHardcodeObject* puzzle : m_puzzles)
        if (puzzle->GetLocation() == &location)
            puzzle->OnEnter();
}

void cGameLogic::LeavePuzzles(cLocationForm& location) {
    for (cHardcodeObject* puzzle : m_puzzles) {
        if (puzzle->GetLocation() != &location)
            continue;
        puzzle->OnLeave();
        puzzle->SaveStateVariable();
    }
    m_scenario.InterruptAll();
}

bool cGameLogic::ShowPuzzleHint() {
    for (cHardcodeObject* puzzle : m_puzzles)
        if (puzzle->GetProperties().IsVisibleInTree() && puzzle->IsClickEnabled() && puzzle->ShowHint())
            return true;
    return false;
}

void cGameLogic::AddRandomAnimation(const std::string& name, float weight) {
    m_idleAnimations.push_back({name, weight});
    m_idleTotalWeight += weight;
}
