/*
 * Carries out the lookups and changes that game code makes on a player's profile. A variable path
 * is split into scope and name, and the scope picks a record in m_locations, so game flags and
 * hidden-object progress end up in the same map as the location records. GetVariable and
 * GetLocationProfile create what is missing, while the Find and Peek calls leave the profile as it
 * is. Reset brings the state of play to a known start and also serves the constructor; OnLoaded
 * passes the loaded state on to the installed handler.
 */
#include "game/state/GameProfile.h"

#include "core/Log.h"

#include <algorithm>

namespace {

cProfileLoadHandler* g_loadHandler = nullptr;

const std::string& EmptyText() {
    // Static because PeekVariable returns a reference, which must outlive the call.
    static const std::string kEmpty;
    return kEmpty;
}

// The scope and name of a variable path; no dot: the current location.
struct sVariablePath {
    std::string scope;
    std::string name;
};

// Only the first dot separates: "a.b.c" has it at index 1 and gives scope "a" and name "b.c". A
// plain "door" while the current location is "hall" gives "hall" and "door".
sVariablePath SplitPath(const std::string& path, const std::string& currentLocation) {
    const size_t dot = path.find('.');
    if (dot == std::string::npos)
        return {currentLocation, path};
    return {path.substr(0, dot), path.substr(dot + 1)};
}

// The flag getters compare with exactly "true", so other spellings written by hand would read as
// false.
const char* FlagText(bool flag) {
    return flag ? "true" : "false";
}

}  // namespace

void SetProfileLoadHandler(cProfileLoadHandler* handler) {
    g_loadHandler = handler;
}

cGameProfile::cGameProfile() {
    // Gives a new profile its standard scopes. A later load does not merge with them, because
    // reading the location map empties it first.
    Reset(false);
}

std::string& cGameProfile::GetVariable(const std::string& path) {
    const sVariablePath split = SplitPath(path, GetCurrentLocation());
    return m_locations[split.scope].m_variables[split.name];
}

const std::string& cGameProfile::PeekVariable(const std::string& path) const {
    const sVariablePath split = SplitPath(path, GetCurrentLocation());
    const LocationFormProfile* record = FindLocationProfile(split.scope);
    return record ? record->PeekVariable(split.name) : EmptyText();
}

bool cGameProfile::IsVxMode() {
    return GetVariable("global.vx_mode") == "true";
}

bool cGameProfile::IsGameFinished() const {
    return PeekVariable("global.game_finished") == "true";
}

bool cGameProfile::IsVxFinished() const {
    return PeekVariable("global.vx_finished") == "true";
}

bool cGameProfile::HasSysPanel() {
    LocationFormProfile* global = FindLocationProfile(kGlobalScope);
    if (!global)
        return false;
    const std::string& value = global->m_variables["__sys_panel"];
    return value == "1" || value == "true";
}

void cGameProfile::SetSysPanel(bool flag) {
    GetLocationProfile(kGlobalScope).m_variables["__sys_panel"] = FlagText(flag);
}

LocationFormProfile& cGameProfile::GetLocationProfile(const std::string& name) {
    return m_locations[name];
}

// Entries of a std::map do not move, so the pointer survives the adding of other records, but not
// a Reset.
LocationFormProfile* cGameProfile::FindLocationProfile(const std::string& name) {
    const auto found = m_locations.find(name);
    return found == m_locations.end() ? nullptr : &found->second;
}

const LocationFormProfile* cGameProfile::FindLocationProfile(const std::string& name) const {
    const auto found = m_locations.find(name);
    return found == m_locations.end() ? nullptr : &found->second;
}

void cGameProfile::GetLocationNames(std::vector<std::string>& out) const {
    out.clear();
    // The map is sorted by key, so the names come out in ascending order.
    for (const auto& entry : m_locations)
        out.push_back(entry.first);
}

void cGameProfile::SetCurrentLocation(const std::string& name) {
    if (name.empty()) {
        LOG_INFO("Empty location");
        return;
    }
    m_locationHistory.Push(name);
}

void cGameProfile::SaveScriptThreads(const std::string& location, cScriptThreadStore& store) {
    cMemoryStream& threads = GetLocationProfile(location).m_threads;
    threads.SetSize(0);
    store.WriteThreads(threads);
}

bool cGameProfile::LoadScriptThreads(const std::string& location, cScriptThreadStore& store) {
    LocationFormProfile* record = FindLocationProfile(location);
    if (!record)
        return false;
    // Earlier writes or reads leave the position further on; without the rewind a load would start
    // there.
    record->m_threads.Seek(0, eSeekOrigin::Start);
    return store.ReadThreads(record->m_threads);
}

void cGameProfile::ChangeInventoryCount(const std::string& name, int32_t delta) {
    // A loaded inventory is not checked for repeated names. The first match is changed here, and
    // it is also the one GetInventoryCount reports.
    const auto entry = std::find_if(m_inventory.begin(), m_inventory.end(),
                                    [&](const sInventoryEntry& item) { return item.name == name; });
    if (entry == m_inventory.end()) {
        // Taking away an item that is not held changes nothing and logs nothing.
        if (delta > 0)
            m_inventory.push_back({name, delta});
        return;
    }
    // Summed in 64 bits: a count near the limits must not wrap into a
    // positive number and stay.
    const int64_t count = int64_t(entry->count) + delta;
    // Holding 3, a delta of -3 gives 0 and -5 gives -2. Both go on to the erase, but only the
    // second is logged.
    if (count > 0) {
        // Holding 2147483647 and adding 1 stays at 2147483647.
        entry->count = static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
        return;
    }
    // Taking more than is held is a script fault; the item is gone either
    // way, so no negative count is kept to confuse later additions.
    if (count < 0)
        LOG_WARNING("inventory: dropped %lld of \"%s\" while holding %d", -static_cast<long long>(delta),
                    name.c_str(), entry->count);
    // Must come after the log line, which still reads the entry's count.
    m_inventory.erase(entry);
}

int32_t cGameProfile::GetInventoryCount(const std::string& name) const {
    for (const sInventoryEntry& item : m_inventory)
        if (item.name == name)
            return item.count;
    return 0;
}

// The pointer leads into a vector: adding or finishing any list can invalidate it, so look the
// record up again afterwards.
cIspyRecord* cGameProfile::FindIspy(const std::string& listName) {
    for (cIspyRecord& record : m_ispyRecords)
        if (record.m_listName == listName)
            return &record;
    return nullptr;
}

cIspyRecord& cGameProfile::AddIspyRecord(const std::string& listName, const std::string& controlType) {
    cIspyRecord record(listName);
    record.m_controlType = controlType;
    m_ispyRecords.push_back(std::move(record));
    LOG_INFO("Ispy \"%s\" started", listName.c_str());
    // The list name is the scope: "<list>.ispy_started".
    m_locations[listName].m_variables["ispy_started"] = "true";
    // Valid only until m_ispyRecords changes again, as the next append may move the records.
    return m_ispyRecords.back();
}

void cGameProfile::SetIspyFinished(const std::string& listName) {
    const auto record = std::find_if(m_ispyRecords.begin(), m_ispyRecords.end(),
                                     [&](const cIspyRecord& item) { return item.m_listName == listName; });
    // Leaving here also keeps the variable untouched, so finishing a list that was never started
    // creates no scope for it.
    if (record == m_ispyRecords.end())
        return;
    m_ispyRecords.erase(record);
    LOG_INFO("Ispy \"%s\" finished", listName.c_str());
    m_locations[listName].m_variables["ispy_started"] = "false";
}

bool cGameProfile::IsHelpShown(const std::string& helpId) const {
    const auto found = m_helpShown.find(helpId);
    // Being listed is not enough, since a save can store an id with the value false.
    return found != m_helpShown.end() && found->second;
}

bool cGameProfile::AddGoalSet(const std::string& id) {
    if (std::find(m_goalSets.begin(), m_goalSets.end(), id) != m_goalSets.end())
        return false;
    m_goalSets.push_back(id);
    return true;
}

void cGameProfile::RemoveGoalSet(const std::string& id) {
    // Loaded lists are taken as stored and may repeat an id, hence the removal of all matches
    // instead of the first.
    m_goalSets.erase(std::remove(m_goalSets.begin(), m_goalSets.end(), id), m_goalSets.end());
}

bool cGameProfile::AddDiaryEntry(const std::string& id) {
    if (std::find(m_diary.begin(), m_diary.end(), id) != m_diary.end())
        return false;
    m_diary.push_back(id);
    return true;
}

bool cGameProfile::AddAim(const std::string& id) {
    // Completed objectives count as listed too, so adding one again does not reopen it.
    for (const sAim& aim : m_aims)
        if (aim.id == id)
            return false;
    m_aims.push_back(sAim{sAim::kOpen, id, {}});
    return true;
}

bool cGameProfile::CompleteAim(const std::string& id) {
    for (sAim& aim : m_aims)
        if (aim.id == id) {
            // Completing an objective twice is harmless and returns true both times.
            aim.state = sAim::kCompleted;
            return true;
        }
    return false;
}

void cGameProfile::Reset(bool keepFinished) {
    // Both flags live in the "global" record, so they must be read before m_locations is cleared
    // below; afterwards they would read as false.
    const bool gameFinished = keepFinished && IsGameFinished();
    const bool vxFinished = keepFinished && IsVxFinished();

    m_locationHistory.Clear();
    m_inventory.clear();
    m_locations.clear();
    m_aims.clear();
    m_helpShown.clear();
    m_loopSounds.clear();
    m_reservedTriples.clear();
    m_reservedNumbers.clear();
    m_goalSets.clear();
    m_diary.clear();
    m_reservedMap.clear();
    m_diaryOpen = false;
    m_activeAreas.clear();
    m_hintCounter = kResetHintCounter;
    m_ispyRecords.clear();
    m_chapterFinished = false;
    // m_reservedNames, m_reservedFlag and m_musicState survive a reset.

    GetVariable("global.show_help") = "true";
    // The lookup itself recreates the record that the clear removed.
    GetLocationProfile(kMapScope).m_time = 0.0f;

    if (keepFinished) {
        // Written even when false. A new game leaves both variables out instead, and
        // PeekVariable's empty text then reads as not finished.
        GetVariable("global.game_finished") = FlagText(gameFinished);
        GetVariable("global.vx_finished") = FlagText(vxFinished);
        GetVariable("global.vx_mode") = "true";
        m_statistics.ResetHints();
    } else {
        m_helpEnabled = true;
        m_expertMode = false;
        // A new game drops all statistics, whereas the branch above calls only ResetHints and
        // leaves the help and expert switches alone.
        m_statistics = cStatisticsBlock();
        GetVariable("global.vx_mode") = "false";
    }
    GetVariable("gpanel.panel_visible") = "true";
    GetLocationProfile(kToyVaultScope).m_time = 0.0f;
}

void cGameProfile::OnLoaded() {
    if (!g_loadHandler)
        return;
    // Platforms other than the Mac (0) and the desktop (5) show the system cursor.
    const int platform = g_loadHandler->GetPlatform();
    // On platforms 0 and 5 the setting is left as it stands, not switched to "false".
    if (platform != 0 && platform != 5)
        g_loadHandler->SetSetting("system_cursor", "true");
    // IsVxMode creates the variable when a save lacks it; the empty text counts as false.
    g_loadHandler->UpdateExtraContentUnlock(IsVxMode());
}
