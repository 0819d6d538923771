/*
 * Runs one list of objects to be found in the scene. What must survive lives in a profile record
 * matched by control type and list name, while the entries tie the list to scene objects.
 * PickObject chooses the entry under the pointer and OnFound marks it in the record and hides it.
 * The record's presence also steers closing: as long as it exists, the control doesn't report
 * itself closed.
 */
#include "game/panel/IspyControl.h"

#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/LocationForm.h"
#include "game/logic/LocationSoundOutput.h"
#include "game/logic/SubLocationManager.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"

#include <algorithm>

namespace {

constexpr const char* kOpenAnimation = "ispy_open";
constexpr const char* kCloseAnimation = "ispy_close";
constexpr const char* kFinishSound = "i_spy_finish";
// The depth of "nothing found yet": behind everything of a scene.
constexpr float kFarDepth = 10000.0f;

}  // namespace

// World space makes objects under different parents comparable; PickObject takes the smaller value
// as the nearer one.
float IspyWorldDepth(cGameObject* object) {
    return object->GetTransform().GetWorldMatrix().GetTranslation().z;
}

void PlayIspySound(const std::string& name) {
    GetLocationSoundOutput().Play(name, false, 0.0f, 1.0f);
}

cIspyControl::cIspyControl(const std::string& listName, cIspyControlHost* manager)
    : m_manager(manager), m_listName(listName) {}

cIspyControl::~cIspyControl() = default;

// Looked up afresh on each call, because the pointer leads into the profile's own array and
// doesn't survive records being added or erased there. Null without a profile or a matching
// record.
cIspyRecord* cIspyControl::GetRecord() const {
    cGameProfile* profile = GetScriptProfile();
    if (!profile)
        return nullptr;
    for (cIspyRecord& record : profile->m_ispyRecords) {
        if (record.m_controlType == GetTypeName() && record.m_listName == m_listName)
            return &record;
    }
    return nullptr;
}

// A missing record counts as complete, and so does one that lists no objects.
bool cIspyControl::IsComplete(bool /*strict*/) {
    const cIspyRecord* record = GetRecord();
    if (!record)
        return true;
    return std::all_of(record->m_objects.begin(), record->m_objects.end(),
                       [](const auto& entry) { return entry.second.found; });
}

void cIspyControl::MarkFound(const cIspyItemVisual& item) {
    if (cIspyRecord* record = GetRecord())
        record->m_objects[item.GetName()].found = true;
}

void cIspyControl::Open() {
    m_finished = false;
    if (cIspyRecord* record = GetRecord())
        record->m_opened = true;
    if (m_panel)
        SetAnimation(m_panel, kOpenAnimation);
}

// With a record still in the profile this only marks it as not opened. The closing animation and
// sound need the record gone first, and they don't start again while that animation is running.
void cIspyControl::Finish() {
    m_finished = true;
    if (cIspyRecord* record = GetRecord())
        record->m_opened = false;
    if (!IsClosed())
        return;
    if (m_panel)
        SetAnimation(m_panel, kCloseAnimation);
    PlayIspySound(kFinishSound);
}

bool cIspyControl::AddEntry(const cIspyItemVisual& item) {
    if (!item.GetObject() || std::find(m_entries.begin(), m_entries.end(), item) != m_entries.end())
        return false;
    m_entries.push_back(item);
    return true;
}

// The entry stays in m_entries; the found flag is what makes IsObjectListed pass over it. Hide
// works on a copy because the item arrives const.
void cIspyControl::OnFound(const cIspyItemVisual& item) {
    if (m_manager)
        m_manager->PlayFindSound();
    MarkFound(item);
    cIspyItemVisual hidden = item;
    hidden.Hide();
    if (m_manager)
        m_manager->SetFoundThisPass();
}

bool cIspyControl::IsClosed() const {
    if (!m_finished || GetRecord())
        return false;
    if (!m_panel)
        return true;
    return !m_panel->GetVisualAnimator().IsPlaying(kCloseAnimation) &&
           !m_panel->GetKeyframeAnimator().IsPlaying(kCloseAnimation);
}

// The nearest location form up the parent chain decides; forms further up aren't asked. An object
// under no form is never behind a close-up.
bool cIspyControl::IsBehindCloseUp(cGameObject* object) {
    for (cGameObject* at = object; at; at = at->GetParent()) {
        if (std::string(at->GetTypeName()) == cLocationForm::kTypeName)
            return static_cast<cLocationForm*>(at)->GetSubLocations().GetOpen() != nullptr;
    }
    return false;
}

// The hit goes in and out, so a pick made earlier competes with this list's entries: against a hit
// at depth 40, an entry at 25 replaces it and another at 40 doesn't. True can therefore mean that
// the incoming hit stood. A hidden or absent panel returns false and leaves the hit as it was.
bool cIspyControl::PickObject(cIspyItemVisual& hit) {
    if (!m_panel || !m_panel->IsVisible())
        return false;
    float best = hit.GetObject() ? IspyWorldDepth(hit.GetObject()) : kFarDepth;
    for (const cIspyItemVisual& entry : m_entries) {
        cGameObject* object = entry.GetObject();
        if (!object || !IsClickEnabled(object) || !object->GetProperties().IsVisibleInTree() ||
            !object->HitTestModel())
            continue;
        if (IsBehindCloseUp(object))
            continue;
        const float depth = IspyWorldDepth(object);
        // Depth counts only once there is a hit; the first entry that passes the other tests is
        // taken at any depth.
        if (hit.GetObject() && !(depth < best))
            continue;
        // Objects marked manual are found by scripts and puzzles only.
        if (object->GetProperties().GetByName("manual") == "true")
            continue;
        hit = entry;
        best = depth;
    }
    return hit.GetObject() != nullptr;
}

// During a tutorial its target takes precedence, and the result is true even when that target is
// null and no hint appears. Otherwise the first usable entry in the order of adding gets the hint.
bool cIspyControl::ShowHint() {
    cGameObject* target = nullptr;
    if (m_manager && m_manager->IsTutorialShowing()) {
        target = m_manager->GetTutorialTarget();
    } else {
        for (const cIspyItemVisual& entry : m_entries) {
            cGameObject* object = entry.GetObject();
            if (object && object->GetProperties().IsVisibleInTree() &&
                object->GetProperties().IsEnabledInTree() && IsClickEnabled(object) &&
                !IsBehindCloseUp(object)) {
                target = object;
                break;
            }
        }
        if (!target)
            return false;
    }
    if (m_manager && target)
        m_manager->ShowHintOn(kHintOnObject, GetPictureCentre(target), "");
    return true;
}

// Marks the whole record found without sounds and without hiding objects; with no entries left,
// PickObject has nothing to offer.
void cIspyControl::FindAll() {
    m_entries.clear();
    if (cIspyRecord* record = GetRecord()) {
        for (auto& entry : record->m_objects)
            entry.second.found = true;
    }
}

void cIspyControl::DropRecord() {
    m_entries.clear();
    cGameProfile* profile = GetScriptProfile();
    const cIspyRecord* record = GetRecord();
    if (!profile || !record)
        return;
    auto& records = profile->m_ispyRecords;
    // GetRecord points into this same array, so the difference is the index: a record in third
    // place gives 2 and erases begin() + 2.
    records.erase(records.begin() + (record - records.data()));
}

// Null asks whether any entry is still to be found. Otherwise the object must be an unfound
// entry's own object or one of its ancestors, so a group counts as listed while something inside
// it is missing.
bool cIspyControl::IsObjectListed(cGameObject* object) const {
    const cIspyRecord* record = GetRecord();
    if (!record)
        return false;
    for (const cIspyItemVisual& entry : m_entries) {
        const auto listed = record->m_objects.find(entry.GetName());
        if (listed == record->m_objects.end() || listed->second.found)
            continue;
        if (!object)
            return true;
        for (cGameObject* at = entry.GetObject(); at; at = at->GetParent()) {
            if (at == object)
                return true;
        }
    }
    return false;
}
