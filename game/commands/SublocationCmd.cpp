/*
 * Opens a named close-up of the script's location, or closes the open one, and lets the script
 * wait for the result. ParseItem sorts the items into flags and a name, OnBind creates the
 * close-up ahead of time, Start opens or closes, and Update answers Wait while the close-up is
 * visible. A close with an empty name can take a detour: Start only sets a timer, and Update, once
 * that has run out, renames the command to the immediate form and calls Start again.
 */
#include "game/commands/SublocationCmd.h"

#include "engine/resources/Xml.h"
#include "engine/widgets/GameForm.h"
#include "engine/scene/ObjectManager.h"
#include "game/commands/CommandSupport.h"
#include "game/commands/DelayCmd.h"
#include "game/commands/ScriptSound.h"
#include "game/logic/DelayManager.h"
#include "game/logic/IspyListsRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/logic/SubLocationManager.h"
#include "game/script/HintNode.h"

namespace {

// The name of a command that closes at once.
const std::string kCloseNow = "!";

bool IsIspyName(const std::string& name) {
    return name.find("_ispy_") != std::string::npos;
}

}  // namespace

const char* cSublocationCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("sublocation");
    return keyword;
}

bool cSublocationCmd::ParseItem(const cXmlNode& item) {
    const std::string name = GetXmlAttribute(&item, "name", "");
    if (name == "instant_close") {
        m_instantClose = true;
    } else if (name == "no_fade") {
        m_noFade = true;
    } else if (name == "fullscreen") {
        m_fullscreen = true;
    } else if (!name.empty()) {
        // With several close-up names the last one wins, and it brings its own sound: without an
        // "arg" the sound goes back to "window".
        m_name = name;
        m_sound = GetXmlAttribute(&item, "arg", "window");
    }
    return true;
}

void cSublocationCmd::OnBind() {
    cLocationForm* location = FindScriptLocation(*this);
    if (!IsOpening() || !location)
        return;
    // Made now but shown later: its pictures need not load their textures
    // until it opens (Open asks for them).
    cObjectManager* objects = GetObjectManager();
    // The switch belongs to the shared object manager, so its former value is put back instead of
    // a plain true.
    const bool loadTextures = objects && objects->GetLoadModelTextures();
    if (objects)
        objects->SetLoadModelTextures(false);
    m_boundForm = location->GetSubLocations().GetOrCreate(m_name);
    if (objects)
        objects->SetLoadModelTextures(loadTextures);
    // Set although nothing is on screen yet: it makes Update look for the close-up by name instead
    // of taking whichever one is open.
    m_opened = true;
}

bool cSublocationCmd::ClosesAfterPause() const {
    // The keywords are compared as pointers, not as text, which relies on the delay command
    // returning the same pointer each time. A "!" is not empty and so never pauses.
    return m_name.empty() && m_parent && m_parent->GetKeyword() != cDelayCmd::Keyword();
}

void cSublocationCmd::StartCloseTimer(float seconds) {
    m_waitingTimer = true;
    cLocationForm* location = FindScriptLocation(*this);
    // Without a location there is nothing to close and no clock to wait on.
    m_timer = location ? location->GetDelayManager().AddTimer(seconds) : -1;
}

bool cSublocationCmd::IsCloseTimerDone() const {
    cLocationForm* location = FindScriptLocation(*this);
    return !location || location->GetDelayManager().IsTimerDone(m_timer);
}

void cSublocationCmd::Open(cLocationForm& location) {
    cSubLocationManager& closeUps = location.GetSubLocations();
    cLocationForm* form = closeUps.GetOrCreate(m_name);
    m_opened = true;
    if (!form || !form->HasScene())
        return;
    form->LoadTextures();
    form->SetFullscreen(m_fullscreen);
    cLocationForm* opened = closeUps.Open(form);
    if (m_noFade && opened)
        opened->SelectState(gfsWorking);
    if (!m_fullscreen)
        PlayScriptSound(m_sound);
    if (IsIspyName(m_name) && !location.IsIspyLocation())
        PlayScriptSound("i_spy_begin");
}

void cSublocationCmd::Start() {
    cLocationForm* location = FindScriptLocation(*this);
    if (IsOpening()) {
        if (GetRole<cScreenFlowRole>().IsPanelHidden()) {
            m_skipped = true;
            return;
        }
        m_skipped = false;
        if (!location)
            return;
        // A location on its way out opens nothing more.
        if (!location->IsLeaving())
            Open(*location);
        // The leaving mark is taken off in either case, so it holds back this one opening and not
        // the next.
        location->SetLeaving(false);
        return;
    }
    // A second Start during the pause must not begin the timer anew.
    if (m_waitingTimer)
        return;
    if (ClosesAfterPause()) {
        StartCloseTimer(kClosePause);
        return;
    }
    if (location) {
        location->SetCloseInstantly(m_noFade);
        location->GetSubLocations().CloseOpen(false);
    }
}

eCommandCode cSublocationCmd::Update() {
    if (m_skipped)
        return eCommandCode::NotExecuted;
    if (m_waitingTimer) {
        if (!m_name.empty() || !IsCloseTimerDone())
            return eCommandCode::Wait;
        // From now on this command closes at once.
        m_name = kCloseNow;
        // Both changes have to come before Start: a set m_waitingTimer would make it return early,
        // and an empty name would start another pause.
        m_waitingTimer = false;
        Start();
        return eCommandCode::Done;
    }
    if (!IsOpening() && ClosesAfterPause()) {
        // Resumed from a save while it paused: the timer did not survive.
        StartCloseTimer(kResumedClosePause);
        return eCommandCode::Wait;
    }
    if (m_instantClose)
        return eCommandCode::Done;
    cLocationForm* location = FindScriptLocation(*this);
    if (!location)
        return eCommandCode::Done;
    cSubLocationManager& closeUps = location->GetSubLocations();
    // A close-up that was never made or is already hidden counts as closed, so a failed opening
    // does not leave the script waiting.
    const cLocationForm* watched = m_opened ? closeUps.FindByName(m_name) : closeUps.GetOpen();
    return !watched || !watched->IsVisible() ? eCommandCode::Done : eCommandCode::Wait;
}

void cSublocationCmd::CollectHints(cHintNode& node) {
    if (!IsOpening()) {
        AddActionNode(node);
        return;
    }
    const sHintContext& context = GetHintContext();
    if (IsIspyName(GetLocationName()) && m_boundForm &&
        GetRole<cIspyListsRole>().IsObjectListed(m_boundForm->GetSceneRoot())) {
        // A close-up that is itself one of the things to find: opening it
        // counts as finding it.
        node.AppendChild(eHintKind::OpenSubLocAny, m_name, {}, {}, context.m_position);
        cHintNode& action = node.AppendChild(eHintKind::Action, m_name, {}, {}, context.m_position);
        CollectChildrenHints(action);
        return;
    }
    cHintNode& open = node.AppendChild(eHintKind::OpenSubLocAny, m_name, {}, {}, context.m_position);
    CollectChildrenHints(open);
}

void cSublocationCmd::CollectProcessing(std::vector<cCommand*>& list) {
    // m_boundForm is set only by OnBind for an opening command, so a close is never listed itself;
    // its children are asked in any case.
    if (m_processing && m_boundForm)
        list.push_back(this);
    for (const auto& child : m_children)
        child->CollectProcessing(list);
}
