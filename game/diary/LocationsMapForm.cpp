/*
 * Draws the diary's map from flags kept per location in the profile. Build turns the model's named
 * objects into records once, in the constructor. After that SetCurrentLocation writes the visited
 * and revealed flags, MarkHintTargets rewrites the hint flag, and UpdateMarks only reads the flags
 * to show or hide pictures. HandleInput works apart from the flags and feeds the tooltip from the
 * record under the pointer.
 */
#include "game/diary/LocationsMapForm.h"

#include "core/Log.h"
#include "engine/profiles/ProfileManager.h"
#include "engine/resources/TextManager.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "game/diary/LocationsMapWalk.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/GameScreenLinks.h"
#include "game/logic/HintManager.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"

namespace {

constexpr const char* kBlockPrefix = "l_block_";
constexpr const char* kLocationPrefix = "location_";
constexpr const char* kVxLocationPrefix = "vx_location_";

bool StartsWith(const std::string& text, const char* prefix) {
    // Searching backwards from position 0 can match only at the very start, so "vx_location_hall"
    // does not count as beginning with "location_".
    return text.rfind(prefix, 0) == 0;
}

void SetShown(cGameObject* object, bool shown) {
    if (object)
        object->GetProperties().SetVisible(shown);
}

// The direct children whose names begin with the prefix, in child order.
void CollectChildrenStarting(const cGameObject& parent, const char* prefix, std::vector<cGameObject*>& out) {
    for (cGameObject* child : parent.GetNode().GetChildren())
        if (StartsWith(child->GetName(), prefix))
            out.push_back(child);
}

// A location the profile has no record of counts as flags 0: neither visited nor revealed.
uint32_t PeekFlags(cGameProfile& profile, const std::string& name) {
    const LocationFormProfile* record = profile.FindLocationProfile(name);
    return record ? record->m_mapFlags : 0;
}

}  // namespace

// The act and fill marks exclude each other, and both need the visit: flags 5 give location and
// act, 7 give location and fill, 6 give location alone.
sMapMarks MapMarksFor(uint32_t flags) {
    sMapMarks marks;
    marks.location = (flags & kMapRevealed) != 0;
    const bool visited = (flags & kMapVisited) != 0;
    const bool target = (flags & kMapHintTarget) != 0;
    marks.act = visited && !target;
    marks.fill = visited && target;
    return marks;
}

std::string MapLocationKey(const std::string& objectName) {
    if (StartsWith(objectName, kVxLocationPrefix))
        return objectName.substr(std::char_traits<char>::length(kVxLocationPrefix));
    if (StartsWith(objectName, kLocationPrefix))
        return objectName.substr(std::char_traits<char>::length(kLocationPrefix));
    return {};
}

cLocationsMapForm::cLocationsMapForm(const std::string& name, cGameObject* parent) : cFadeForm(name, parent) {
    Build();
}

void cLocationsMapForm::Build() {
    cResourceRef<cSceneResource> model(GetName());
    if (const cSceneNode* root = model ? model->GetRootNode() : nullptr) {
        // The map's pictures bind their textures when first drawn, not while
        // the diary is built.
        cObjectManager* objects = cObjectManager::GetActive();
        // The old setting is kept and put back after the load; otherwise texture loading would
        // stay off for later loads too.
        const bool bindAtOnce = objects && objects->GetLoadModelTextures();
        if (objects)
            objects->SetLoadModelTextures(false);
        LoadObjectFromNode(*this, *root);
        if (objects)
            objects->SetLoadModelTextures(bindAtOnce);
    } else {
        LOG_WARNING("locations map: no model \"%s\"; the map is empty", GetName().c_str());
    }
    m_locations.clear();
    std::vector<cGameObject*> blocks;
    CollectChildrenStarting(*this, kBlockPrefix, blocks);
    for (cGameObject* block : blocks) {
        std::vector<cGameObject*> places;
        CollectChildrenStarting(*block, kLocationPrefix, places);
        CollectChildrenStarting(*block, kVxLocationPrefix, places);
        for (cGameObject* place : places) {
            // For "vx_location_attic" the key is "attic", the text id "vx/map/map_attic" and the
            // visited mark "act_attic". The marks are searched in the whole form, not just in the
            // block, and a missing one stays null, which SetShown and HandleInput accept.
            sMapLocation record;
            const std::string key = MapLocationKey(place->GetName());
            const bool vx = StartsWith(place->GetName(), kVxLocationPrefix);
            record.m_name = key;
            record.m_block = block->GetName();
            record.m_textId = (vx ? "vx/map/map_" : "map_") + key;
            record.m_actMark = GetNode().FindDescendant("act_" + key);
            record.m_fillMark = GetNode().FindDescendant("fill_" + key);
            record.m_currentMark = GetNode().FindDescendant("i_" + key);
            record.m_hitArea = GetNode().FindDescendant("c_map_" + key);
            record.m_locationObject = place;
            m_locations.push_back(record);
        }
    }
    std::vector<cGameObject*> currentMarks;
    CollectChildrenStarting(*this, "i_", currentMarks);
    for (cGameObject* mark : currentMarks)
        SetShown(mark, false);
}

const cLocationsMapForm::sMapLocation* cLocationsMapForm::FindLocation(const std::string& name) const {
    for (const sMapLocation& record : m_locations)
        if (record.m_name == name)
            return &record;
    return nullptr;
}

// The name is stored even when the map lacks it; UpdateMarks then finds no match and shows no "i_"
// mark.
void cLocationsMapForm::SetCurrentLocation(const std::string& name) {
    m_currentLocation = name;
    const sMapLocation* record = FindLocation(name);
    cGameProfile* profile = GetScriptProfile();
    if (!record || !profile)
        return;
    // The flags are read before the visit is added. On the first visit to a block a location goes
    // from 0 to 1 and, through the loop, to 5, while its neighbours go from 0 to 4; entering a
    // neighbour later makes it 5 and stops at the revealed test.
    const uint32_t old = PeekFlags(*profile, name);
    profile->GetLocationProfile(name).m_mapFlags = old | kMapVisited;
    if (old & kMapRevealed)
        return;
    for (const sMapLocation& other : m_locations)
        if (other.m_block == record->m_block)
            profile->GetLocationProfile(other.m_name).m_mapFlags |= kMapRevealed;
}

void cLocationsMapForm::MarkHintTargets() {
    const GameMainForm* game = GetGameMainForm();
    cLocationForm* location = game ? game->GetLocationForm() : nullptr;
    if (!location) {
        // Nothing to search from: no location is marked as a target.
        MarkHintTargets(nullptr);
        return;
    }
    cLocationsGraph graph;
    cGameHintManager(location).BuildGraph(graph);
    MarkHintTargets(&graph);
}

void cLocationsMapForm::MarkHintTargets(const cLocationsGraph* graph) {
    cGameProfile* profile = GetScriptProfile();
    if (!profile)
        return;
    // Cleared on every record first, so a location with nothing left to do loses its mark: 7
    // becomes 5, with visited and revealed untouched.
    for (const sMapLocation& record : m_locations)
        profile->GetLocationProfile(record.m_name).m_mapFlags &= ~kMapHintTarget;
    if (!graph)
        return;
    const auto isLocation = [this](const std::string& name) { return FindLocation(name) != nullptr; };
    for (const std::string& name : FindHintTargets(*graph, isLocation))
        profile->GetLocationProfile(name).m_mapFlags |= kMapHintTarget;
}

void cLocationsMapForm::UpdateMarks() {
    cGameProfile* profile = GetScriptProfile();
    for (const sMapLocation& record : m_locations) {
        // Without a profile every location, act and fill picture is hidden; the current mark
        // depends only on the name.
        const uint32_t flags = profile ? PeekFlags(*profile, record.m_name) : 0;
        const sMapMarks marks = MapMarksFor(flags);
        SetShown(record.m_locationObject, marks.location);
        SetShown(record.m_actMark, marks.act);
        SetShown(record.m_fillMark, marks.fill);
        SetShown(record.m_currentMark, record.m_name == m_currentLocation);
    }
}

void cLocationsMapForm::Show() {
    // The hint flags must be fresh before UpdateMarks reads them, and the pictures set before the
    // form appears.
    MarkHintTargets();
    UpdateMarks();
    cFadeForm::Show();
    if (cGameObject* parent = GetParent())
        SetAnimation(parent, "map_show");
}

void cLocationsMapForm::Close() {
    const int state = GetState();
    // A call in any other state leaves the form and its parent alone, so "map_hide" is not started
    // again for a map already on its way out.
    if (state != gfsAppear && state != gfsWorking)
        return;
    cGameForm::Close();
    if (cGameObject* parent = GetParent())
        SetAnimation(parent, "map_hide");
}

bool cLocationsMapForm::HandleInput() {
    // Points into m_locations; where hit areas overlap, the first record in list order wins.
    const std::string* hovered = nullptr;
    for (const sMapLocation& record : m_locations) {
        cGameObject* area = record.m_hitArea;
        if (area && area->IsVisible() && area->GetProperties().IsVisibleInTree() && area->HitTestOwnModel()) {
            hovered = &record.m_textId;
            break;
        }
    }
    // The title is looked up when the pointer moves to another location,
    // not in every frame it rests there.
    if (!hovered) {
        m_tooltipTextId.clear();
        m_tooltipText.clear();
    } else if (*hovered != m_tooltipTextId) {
        m_tooltipTextId = *hovered;
        m_tooltipText =
            TextManager::IsCreated() ? GetTextManager()->GetText(m_tooltipTextId) : std::u16string();
    }
    GameMainForm* game = GetGameMainForm();
    if (!game || !HasRole<cGamePanelLink>())
        return false;
    // Sent at each call, the empty text included, so leaving the last location also takes its
    // title away.
    game->SetTooltip(m_tooltipText);
    return false;
}
