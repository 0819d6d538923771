/*
 * Answers the scripts' questions about the running game by passing each one to whoever holds the
 * answer: the current profile, the game screen, the panel or the diary. GetShownLocation is the
 * common starting point of the location lookups, so the top form and the search by name agree on
 * what is on screen.
 */
#include "game/main/GameScriptWorld.h"

#include "core/Log.h"
#include "game/logic/DiaryRole.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/LocationForm.h"
#include "game/logic/SubLocationManager.h"
#include "game/main/ProfileStartup.h"
#include "game/panel/GamePanel.h"
#include "game/script/ObjectRef.h"
#include "game/script/ScriptCache.h"

cGameScriptWorld::cGameScriptWorld() {
    SetScriptWorld(this);
    SetProfileSaveHook(this);
}

cGameScriptWorld::~cGameScriptWorld() {
    // Each hook is cleared only while it still points here, so a world installed later stays in
    // place when this one goes.
    if (GetProfileSaveHook() == this)
        SetProfileSaveHook(nullptr);
    if (GetScriptWorld() == this)
        SetScriptWorld(nullptr);
}

cGameProfile* cGameScriptWorld::GetProfile() {
    if (cGameProfile* current = GetCurrentGameProfile())
        return current;
    return &m_profile;
}

bool cGameScriptWorld::SaveCurrentProfile() {
    // Counted before the early returns, so a call without a current player or with a failed save
    // counts too.
    ++m_saveCount;
    if (!GetCurrentGameProfile()) {
        LOG_INFO("cGameScriptWorld: nothing saved: no player is current");
        return true;
    }
    // Mid-play: the files go to disk on the writer's worker, so the frame of
    // the location switch does not wait for the disk.
    if (!SaveProfiles(eProfileWrite::InBackground))
        return false;
    LOG_INFO("cGameScriptWorld: profile of the current player saved");
    return true;
}

cLocationForm* cGameScriptWorld::GetShownLocation() const {
    if (m_topLocation)
        return m_topLocation;
    const GameMainForm* screen = GetGameMainForm();
    return screen ? screen->GetLocationForm() : nullptr;
}

cGameObject* cGameScriptWorld::GetTopLocationForm() {
    return GetShownLocation();
}

cGameObject* cGameScriptWorld::FindOpenForm(const std::string& name) {
    // Follows the chain of open close-ups from the outside in: with a desk open over a room and a
    // drawer over the desk, the order is room, desk, drawer. The outermost match wins, and no
    // shown location gives null.
    for (cLocationForm* form = GetShownLocation(); form; form = form->GetSubLocations().GetOpen())
        if (form->GetName() == name)
            return form;
    return nullptr;
}

cGameObject* cGameScriptWorld::FindFormObject(cGameObject* form, const std::string& path) {
    if (auto* location = dynamic_cast<cLocationForm*>(form))
        return location->FindSceneObject(path);
    return FindChildByPath(path, form);
}

cGameObject* cGameScriptWorld::GetPanelForm() {
    return GetGamePanel();
}

bool cGameScriptWorld::IsPlaceName(const std::string& name) {
    if (name.empty())
        return false;
    const auto known = m_places.find(name);
    if (known != m_places.end())
        return known->second;
    // The script cache keeps what it builds; the hint search builds the
    // scripts of places not visited yet the same way.
    const bool place = cScriptCache::Get()->FindScript(name) != nullptr;
    // A miss is kept as well: a name that had no script when first asked stays false for the life
    // of this world.
    m_places.emplace(name, place);
    return place;
}

cGameObject* cGameScriptWorld::GetMapForm() {
    return GetRole<cDiaryRole>().GetMapForm();
}

void cGameScriptWorld::PlayDiaryUpdate() {
    if (cGamePanel* panel = GetGamePanel())
        cGamePanel::PlayDiaryUpdate(panel);
}
