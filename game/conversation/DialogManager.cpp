/*
 * Plays a conversation as a queue of phrases, each spoken by a window that belongs to its speaker.
 * StartDialog copies the topic's phrases, builds and shows the windows, and Update then runs three
 * phases: it waits for the windows to move in, shows one phrase after another, and sends the
 * windows out before FinishDialog clears up. HandleInput and Skip do not bring up the next phrase
 * themselves; they set m_continue, and Update acts on it. The shadow form shows the text for
 * windows without a text object of their own and carries the skip and continue prompts.
 */
#include "game/conversation/DialogManager.h"

#include "core/Log.h"
#include "core/TextConvert.h"
#include "engine/app/Input.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/ObjectAnimation.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "engine/sound/SoundPlayer.h"
#include "engine/sound/SoundResource.h"
#include "game/conversation/DialogShadowForm.h"
#include "game/logic/CursorRole.h"
#include "game/logic/FormsManager.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/GameScreenLinks.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/logic/SubLocationManager.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"

#include <algorithm>
#include <sstream>

namespace {

// A click area drawn fully transparent does not count.
constexpr float kVisibleAlpha = 0.0001f;

const char* const kWindowMoves[] = {"dialogue_stop", "dialogue_start", "move_out", "move_in"};

// Takes a comma-separated list and skips empty entries: "wave,,nod" calls f for "wave" and "nod".
// Blanks are not trimmed, so "wave, nod" would ask for " nod". A null object is allowed, because
// callers pass on a location that may not exist.
template <class F>
void ForEachListed(const std::string& list, cGameObject* object, F&& f) {
    if (!object)
        return;
    std::stringstream stream(list);
    std::string name;
    while (std::getline(stream, name, ','))
        if (!name.empty())
            f(object, name);
}

void PlayAnimationList(const std::string& list, cGameObject* object) {
    ForEachListed(list, object, SetAnimation);
}

void StopAnimationList(const std::string& list, cGameObject* object) {
    ForEachListed(list, object, [](cGameObject* target, const std::string& name) {
        target->GetKeyframeAnimator().Stop(name);
        target->GetVisualAnimator().Stop(name);
    });
}

void FinishAnimationList(const std::string& list, cGameObject* object) {
    ForEachListed(list, object, [](cGameObject* target, const std::string& name) {
        FinishObjectAnimation(target, name);
        target->GetKeyframeAnimator().Stop(name);
        target->GetVisualAnimator().Stop(name);
    });
}

// A text inside a speech cloud comes first. PrepareWindow then accepts just a direct child, while
// ShowNextPhrase searches the whole window; null means that the shadow form must show the text.
cGameObject* FindTextObject(cGameObject* window, bool anyDepth) {
    if (cGameObject* cloud = window->GetNode().FindByPath("cloud/text"))
        return cloud;
    return anyDepth ? window->GetNode().FindDescendant("text") : window->GetNode().FindByPath("text");
}

cLocationForm* ActiveLocation() {
    return GetInnermostLocation(GetRole<cScreenFlowRole>().GetTopLocation());
}

}  // namespace

cDialogManager::cDialogManager(cGameObject* parent, bool loadTable) : cGameForm(kObjectName, nullptr) {
    if (loadTable)
        m_table.Load();
    cObjectManager* objects = cObjectManager::GetActive();
    cGameObject* home = parent;
    if (parent)
        if (cGameObject* target = parent->GetNode().FindByPath("rt/target"))
            home = target;
    if (!home && objects)
        home = objects->GetRoot();
    GameMainForm* game = GetGameMainForm();
    if (game && game->GetFormsManager())
        m_shadow =
            dynamic_cast<DialogShadowForm*>(game->GetFormsManager()->FindForm(DialogShadowForm::kModel));
    if (!m_shadow) {
        m_shadow = new DialogShadowForm(DialogShadowForm::kModel, nullptr);
        cResourceRef<cSceneResource> model(DialogShadowForm::kModel);
        const cSceneNode* root = model ? model->GetRootNode() : nullptr;
        if (root)
            LoadObjectFromNode(*m_shadow, *root);
        else
            LOG_ERROR("dialogs: no model \"%s\"; texts without a speech cloud are not shown",
                      DialogShadowForm::kModel);
        if (objects)
            objects->QueueAttach(m_shadow, home, cDelegateHandle());
    }
    // Shown once in the tree, the manager takes requests at once.
    if (objects)
        objects->QueueAttach(this, home, MakeDelegate(this, &cDialogManager::OnAttached));
}

bool cDialogManager::OnAttached(cGameObject* /*object*/) {
    Show();
    return true;
}

cDialogManager::~cDialogManager() = default;

void cDialogManager::Show() {
    cGameForm::Show();
    cMatrix local = GetTransform().GetLocalMatrix();
    local.SetTranslation(0.0f, 0.0f, -1500.0f);
    GetTransform().SetLocalMatrix(local);
    m_continue = false;
    m_starting = false;
    m_currentWindow = nullptr;
    m_clickAreas.clear();
    m_currentTopic.clear();
    m_stepTimer = 0.0f;
    m_phraseCount = 0;
    if (!m_pendingDialog.empty() && !m_pendingTopic.empty()) {
        // Taken over and cleared before the call: if the manager were still not visible,
        // StartDialog would store the request again, and clearing afterwards would lose it. A
        // moved-from string need not be empty, hence the explicit clear.
        const std::string dialog = std::move(m_pendingDialog);
        const std::string topic = std::move(m_pendingTopic);
        m_pendingDialog.clear();
        m_pendingTopic.clear();
        StartDialog(dialog, topic);
    }
}

// The speaker windows are hidden but stay in m_windows; the next StartDialog finds them there and
// has Abort destroy them.
void cDialogManager::Close() {
    cGameForm::Close();
    HideDialogWindows();
    m_queue.clear();
}

// Makes a speaker's window once and reuses it until DestroySpeakerWindows. A speaker without a
// scene still gets an empty window, so the result is not null and the conversation goes on. It
// stays hidden until PrepareWindow shows it.
cGameForm* cDialogManager::GetSpeakerWindow(const std::string& name) {
    auto found = m_windows.find(name);
    if (found != m_windows.end() && found->second)
        return found->second;
    auto* window = new cGameForm(name, this);
    cResourceRef<cSceneResource> model(kWindowModelPrefix + name);
    if (const cSceneNode* root = model ? model->GetRootNode() : nullptr) {
        LoadObjectFromNode(*window, *root);
        window->LoadTextures();
    }
    window->GetProperties().SetVisible(false);
    m_windows[name] = window;
    return window;
}

void cDialogManager::StartDialog(const std::string& dialog, const std::string& topic) {
    if (!IsVisible()) {
        m_pendingDialog = dialog;
        m_pendingTopic = topic;
        return;
    }
    // Comes before the new state is set, since Abort empties the queue and the topic name.
    if (!m_windows.empty())
        Abort();
    GetRole<cInventoryRole>().ResetSelection();
    m_currentTopic = topic;
    const DialogTopic& entry = m_table.GetTopic(dialog, topic);
    m_queue = entry.m_phrases;
    m_scripted = entry.m_scripted;
    m_phraseCount = static_cast<int>(m_queue.size());
    if (m_queue.empty()) {
        LOG_WARNING("dialogs: the topic %s/%s has no phrases", dialog.c_str(), topic.c_str());
        m_currentTopic.clear();
    }
    // Gives every speaker one window, in the order of first appearance: phrases by A, B, A list
    // two windows. The loop does not run for an empty queue, so front() has a phrase to return.
    for (const DialogPhrase& phrase : m_queue) {
        cGameForm* window = GetSpeakerWindow(m_table.ResolveSpeaker(phrase.speaker));
        if (std::find(m_dialogWindows.begin(), m_dialogWindows.end(), window) != m_dialogWindows.end())
            continue;
        m_dialogWindows.push_back(window);
        PrepareWindow(window, m_queue.front());
    }
    m_starting = true;
    if (m_shadow) {
        m_shadow->ResetSkip();
        m_shadow->ShowClickToContinue(false);
        m_shadow->ShowSkip(false);
    }
    // Lets the first phrase appear without a click once the windows have moved in.
    m_continue = true;
}

// A window with a text object shows the phrase itself, and a click anywhere then continues;
// otherwise the shadow form takes the text.
void cDialogManager::ShowPhraseText(cGameObject* windowText, const std::u16string& text) {
    if (windowText) {
        windowText->GetProperties().SetByName("text", WideToUtf8String(text));
        if (m_shadow)
            m_shadow->HidePanels();
        m_clickAnywhere = true;
    } else if (m_shadow) {
        m_shadow->SetText(text);
    }
}

void cDialogManager::PrepareWindow(cGameForm* window, const DialogPhrase& first) {
    const bool heroine = window->GetName() == kHeroine;
    if (heroine) {
        if (m_shadow)
            m_shadow->SetMode(0);
        m_clickAnywhere = true;
    } else {
        GetRole<cGamePanelLink>().HideHint();
        if (cLocationForm* location = ActiveLocation())
            location->GetActiveAreaStars().Remove(cActiveAreaStars::kHintKey);
    }
    if (m_shadow) {
        m_shadow->Show();
        if (!heroine)
            SetAnimation(m_shadow->GetSkipButton(), "show_skip");
    }
    ShowPhraseText(FindTextObject(window, false), first.text);
    window->Show();
    SetAnimationVisualFirst(window, "move_in");
    SetAnimation(window, "main");
    m_firstSound = first.sound;
    // The "anim" property names the pose the window already carries, and it is put away here: for
    // "sad", ShowAnimationAt gets "sad_hide" with 1. Emptying the property then makes
    // ShowNextPhrase play the "_show" of the first phrase's pose.
    const std::string pose = window->GetProperties().GetByName("anim");
    if (!pose.empty()) {
        ShowAnimationAt(window, pose + "_hide", 1.0f);
        window->GetProperties().SetByName("anim", "");
    }
    m_singleAnim = first.single_anim;
}

void cDialogManager::Update(float dt) {
    GameMainForm* game = GetGameMainForm();
    if (game && game->IsPaused())
        return;
    m_stepTimer -= dt;
    cGameForm::Update(dt);
    if (m_starting) {
        // Assumes the start is over and takes that back if any window still moves. The first
        // phrase's sound starts at this point; the phrase itself follows at the next update, where
        // PlayPhraseSound sees the same name and does not start it again.
        m_starting = false;
        for (cGameForm* window : m_dialogWindows)
            for (const char* move : kWindowMoves)
                if (IsAnimationPlaying(window, move))
                    m_starting = true;
        if (!m_starting && !m_firstSound.empty()) {
            PlayPhraseSound(m_firstSound);
            m_firstSound.clear();
        }
    } else if (!m_queue.empty()) {
        if (!m_continue && m_currentWindow) {
            // The phrase on screen waits for the player.
        } else {
            ShowNextPhrase();
        }
    } else if (m_continue && HasPendingDialog()) {
        if (StepClosing())
            FinishDialog();
    }
    UpdateWindowState(dt);
}

void cDialogManager::ShowNextPhrase() {
    // Restarts the guard: HandleInput ignores presses until Update has counted this down below
    // zero, so the click that brought up a line does not take the line away as well.
    m_stepTimer = kClickGuard;
    const DialogPhrase phrase = m_queue.front();
    auto found = m_windows.find(m_table.ResolveSpeaker(phrase.speaker));
    if (found == m_windows.end() || !found->second) {
        // Its window went with an ended or aborted conversation.
        if (found != m_windows.end())
            m_windows.erase(found);
        m_queue.pop_front();
        return;
    }
    cGameForm* window = found->second;
    m_continue = false;
    if (window != m_currentWindow) {
        if (m_currentWindow)
            SetAnimationVisualFirst(m_currentWindow, "dialogue_stop");
        SetAnimationVisualFirst(window, "dialogue_start");
    }
    const std::string pose = window->GetProperties().GetByName("anim");
    // The "anim" property holds the pose on show. Going from "smile" to "sad" plays "smile_hide"
    // and "sad_show"; the same pose twice plays nothing.
    if (pose != phrase.anim) {
        if (!pose.empty())
            SetAnimation(window, pose + "_hide");
        if (!phrase.anim.empty()) {
            SetAnimation(window, phrase.anim + "_show");
            window->GetProperties().SetByName("anim", phrase.anim);
        }
    }
    PlayAnimationList(phrase.single_anim, window);
    if (cLocationForm* location = ActiveLocation()) {
        // Done even when the new phrase names none, so a location animation does not run on into
        // the next phrase.
        FinishAnimationList(m_locationAnim, location);
        m_locationAnim = phrase.location_anim;
        PlayAnimationList(m_locationAnim, location);
    }
    m_singleAnim = phrase.single_anim;
    m_currentWindow = window;
    m_clickAreas.clear();
    window->GetNode().CollectDescendantsNamed(m_clickAreas, "click");
    ShowPhraseText(FindTextObject(window, true), phrase.text);
    PlayPhraseSound(phrase.sound);
    m_queue.pop_front();
    // Which line is on screen, for reading a play back from the log.
    LOG_INFO("dialogs: %s: %s speaks, %zu more to come", m_currentTopic.c_str(), window->GetName().c_str(),
             m_queue.size());
    if (!m_skipShown && m_shadow) {
        m_shadow->ShowSkip(true);
        m_skipShown = true;
    }
    if (m_shadow && m_shadow->GetClickToContinue())
        SetAnimation(m_shadow->GetClickToContinue()->GetParent(), "appear");
}

bool cDialogManager::StepClosing() {
    bool allDone = true;
    for (cGameForm* window : m_dialogWindows) {
        bool moving = false;
        for (const char* move : kWindowMoves)
            moving = moving || IsAnimationPlaying(this, move);
        if (moving) {
            allDone = false;
        } else if (window->GetKeyframeAnimator().IsCurrent("dialogue_start")) {
            // A window that is still up steps back first; its "move_out" has to wait for a later
            // call, because this branch keeps the next one from running.
            SetAnimationVisualFirst(window, "dialogue_stop");
            if (m_shadow)
                m_shadow->HidePanels();
            allDone = false;
        } else if (!window->GetKeyframeAnimator().IsCurrent("move_out")) {
            SetAnimationVisualFirst(window, "move_out");
            // A window that has no "move_out" does not become current on it, and must not hold up
            // the end of the conversation.
            if (window->GetKeyframeAnimator().IsCurrent("move_out"))
                allDone = false;
        }
    }
    return allDone;
}

void cDialogManager::FinishDialog() {
    FinishLocationAnims();
    HideDialogWindows();
    if (m_shadow)
        m_shadow->Close();
    DestroySpeakerWindows();
    StopPhraseSound();
}

void cDialogManager::UpdateWindowState(float dt) {
    if ((!m_queue.empty() || HasPendingDialog()) && !IsHeroineSpeaking())
        m_stars.Clear();
    else
        m_stars.Update(dt);
    const cGameProfile* profile = GetScriptProfile();
    if (profile && !profile->m_expertMode)
        for (cGameObject* area : m_clickAreas)
            m_stars.Add(area);
    if (!m_currentWindow)
        return;
    if (m_currentWindow->GetName() == kHeroine) {
        if (m_shadow) {
            m_shadow->ShowSkip(false);
            m_shadow->ShowClickToContinue(false);
        }
        return;
    }
    if (m_currentWindow->GetState() != gfsWorking)
        return;
    // A visible click area takes the place of both prompts; over it the cursor is "hand", the name
    // HandleInput looks for before it shows "take".
    std::string cursor = "cursor";
    bool visibleArea = false;
    for (cGameObject* area : m_clickAreas) {
        if (!area->IsVisible() || area->GetTransform().GetWorldColor().a <= kVisibleAlpha)
            continue;
        visibleArea = true;
        if (IsMouseOverArea(area))
            cursor = "hand";
    }
    GetRole<cCursorRole>().RequestCursor(cursor);
    if (!m_shadow)
        return;
    const int queued = static_cast<int>(m_queue.size());
    m_shadow->ShowSkip(!visibleArea && (m_skipKeep <= 0 || queued >= m_skipKeep));
    m_shadow->ShowClickToContinue(!visibleArea && !m_continue && !m_starting);
}

bool cDialogManager::IsMouseOverArea(cGameObject* area) const {
    return area->HitTestModel();
}

// Returns false on every path, so the caller learns nothing of the press; its effect is
// m_continue, which Update reads.
bool cDialogManager::HandleInput() {
    if (m_stepTimer >= 0.0f && m_stepTimer <= kClickGuard)
        return false;
    if (!GetInput()->WentDown(kInputCodeMouseLeft))
        return false;
    bool onArea = false;
    for (cGameObject* area : m_clickAreas) {
        if (area->GetTransform().GetWorldColor().a <= kVisibleAlpha || !IsMouseOverArea(area))
            continue;
        onArea = true;
        if (GetRole<cCursorRole>().GetCurrentCursor() == "hand")
            GetRole<cCursorRole>().OverrideCursor("take", 0.5f);
    }
    // The game panel stays at hand while a conversation runs: a press on it
    // is the panel's (its buttons act or refuse), never a click anywhere
    // that takes the line away.
    if (onArea || (m_clickAnywhere && !GetRole<cGamePanelLink>().IsMouseOverPanel()))
        m_continue = true;
    return false;
}

// m_skipKeep is the number of final phrases a first skip must leave. With 5 queued and 2 to keep,
// three are dropped and the limit falls to 0, so a second skip clears the rest. With fewer than 2
// queued nothing happens, not even a continue.
void cDialogManager::Skip() {
    const int queued = static_cast<int>(m_queue.size());
    if (m_skipKeep <= 0) {
        m_queue.clear();
    } else {
        if (queued < m_skipKeep)
            return;
        for (int drop = queued - m_skipKeep; drop > 0; --drop)
            m_queue.pop_front();
        m_skipKeep = 0;
    }
    m_continue = true;
}

bool cDialogManager::AnyWindowVisible() const {
    return std::any_of(m_dialogWindows.begin(), m_dialogWindows.end(),
                       [](const cGameForm* window) { return window->IsVisible(); });
}

bool cDialogManager::HasPendingDialog() const {
    return !m_queue.empty() || AnyWindowVisible();
}

// A phrase leaves the queue as soon as it is shown, so an empty queue alone would be true while
// the last one is still being read; m_continue adds that the player has moved on.
bool cDialogManager::IsAtLastPhrase() const {
    return m_queue.empty() && m_continue && AnyWindowVisible();
}

bool cDialogManager::IsHeroineSpeaking() const {
    if (m_currentWindow)
        return m_currentWindow->GetName() == kHeroine;
    if (m_queue.empty())
        return false;
    auto found = m_windows.find(m_table.ResolveSpeaker(m_queue.front().speaker));
    return found != m_windows.end() && found->second && found->second->GetName() == kHeroine;
}

// True while the mouse is over a click area that is not fully transparent. Unlike
// IsMouseOverConversation it does not ask whether the area is visible or a conversation runs.
bool cDialogManager::IsWindowAnimating() const {
    for (cGameObject* area : m_clickAreas)
        if (area->GetTransform().GetWorldColor().a > kVisibleAlpha && IsMouseOverArea(area))
            return true;
    return false;
}

bool cDialogManager::IsMouseOverConversation() const {
    if (!HasPendingDialog())
        return false;
    for (cGameObject* area : m_clickAreas)
        if (area->IsVisible() && area->GetTransform().GetWorldColor().a > kVisibleAlpha &&
            IsMouseOverArea(area))
            return true;
    return m_shadow && m_shadow->IsMouseOverConversation();
}

void cDialogManager::SetShadowMode(int mode) {
    if (m_shadow)
        m_shadow->SetMode(mode);
}

void cDialogManager::CloseShadow() {
    if (m_shadow)
        m_shadow->Close();
}

// Hides at once, without the closing moves, and drops the pointers into the windows. The queue and
// m_windows are left to the caller.
void cDialogManager::HideDialogWindows() {
    for (cGameForm* window : m_dialogWindows)
        window->GetProperties().SetVisible(false);
    m_dialogWindows.clear();
    if (m_currentWindow)
        m_currentWindow->GetProperties().SetVisible(false);
    m_currentWindow = nullptr;
    m_clickAreas.clear();
    m_currentTopic.clear();
    m_phraseCount = 0;
}

void cDialogManager::FinishLocationAnims() {
    FinishAnimationList(m_locationAnim, ActiveLocation());
}

// Unlike EndDialog it leaves the shadow form and the phrase sound alone; StartDialog sets up the
// form anew right after, and the next phrase shown decides about the sound.
void cDialogManager::Abort() {
    FinishLocationAnims();
    HideDialogWindows();
    m_queue.clear();
    DestroySpeakerWindows();
}

void cDialogManager::EndDialog() {
    FinishLocationAnims();
    // Has to come before HideDialogWindows, which sets m_currentWindow to null.
    if (m_currentWindow)
        StopAnimationList(m_singleAnim, m_currentWindow);
    HideDialogWindows();
    if (m_shadow)
        m_shadow->Close();
    StopPhraseSound();
    DestroySpeakerWindows();
    // The queued phrases would find no window; dropping them one a frame
    // would hold off new requests meanwhile.
    m_queue.clear();
}

void cDialogManager::Reset() {
    // The place the conversation belonged to goes: its phrases go with it,
    // the one on screen and the queued ones alike. Kept, they would show in
    // the next place in a window no longer listed, which no click closes.
    HideDialogWindows();
    m_queue.clear();
    m_starting = false;
    m_firstSound.clear();
    StopPhraseSound();
    if (m_shadow)
        m_shadow->Close();
}

// A name that is already current is not started again, even if the sound has run out. An empty
// name just stops the current one.
void cDialogManager::PlayPhraseSound(const std::string& name) {
    if (name == m_currentSound)
        return;
    if (!m_currentSound.empty()) {
        cSoundHandle current(m_currentSound);
        if (current && GetSoundPlayer()->IsSoundPlaying(current))
            StopPhraseSound();
    }
    m_currentSound = name;
    if (name.empty())
        return;
    cSoundHandle sound(name);
    if (sound)
        GetSoundPlayer()->PlaySound(sound, false, 0.0f, 1.0f);
}

void cDialogManager::StopPhraseSound() {
    if (m_currentSound.empty())
        return;
    cSoundHandle sound(m_currentSound);
    if (sound)
        GetSoundPlayer()->StopSound(sound, 0.1f);
    m_currentSound.clear();
}

// The callers run HideDialogWindows first: m_dialogWindows, m_currentWindow and m_clickAreas point
// at these windows or their parts and would otherwise outlive them. The stars go before the
// windows for the same reason, as they were given the click areas.
void cDialogManager::DestroySpeakerWindows() {
    m_stars.RemoveAll();
    m_stars.Clear();
    for (auto& [name, window] : m_windows)
        if (window)
            window->DeleteLater();
    // DeleteLater puts the deletion off, so the map is emptied now to keep GetSpeakerWindow from
    // handing out a dying window.
    m_windows.clear();
}

void RegisterDialogManager() {
    SetDialogManagerFactory([](cGameObject* owner) -> cDialogRole* { return new cDialogManager(owner); });
}
