#include "engine/profiles/ProfileManager.h"

#include "engine/profiles/ProfileFileWriter.h"

#include "core/File.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/MemoryStream.h"
#include "core/TextConvert.h"
#include "engine/profiles/CheckedFile.h"
#include "engine/profiles/ProfileFileWriter.h"
#include "engine/profiles/ProfileIndex.h"
#include "engine/profiles/ReportingAPI.h"
#include "engine/profiles/CheatSettings.h"
#include "engine/profiles/PlayerNotice.h"
#include "engine/resources/Config.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// The index is small: names and the common record's blocks.
constexpr uint32_t kIndexReserve = 10240;
// Reported when the current profile stops being current.
constexpr int32_t kProfileSwitchToken = 1000038;

constexpr const char* kDamagedSuffix = ".damaged";
constexpr const char* kStaleSuffix = ".stale";

// Managers alive, oldest first; the newest is the one served. A tool or test
// that makes its own manager is served while it lives, and the accessor
// never hands out one that is gone.
std::vector<cProfileManager*>& LiveManagers() {
    static std::vector<cProfileManager*> managers;
    return managers;
}

// Stands in for a common record the game did not give: it has no data of
// its own, so only the listener blocks are stored.
class cBlocksOnlyRecord : public cSaveRecord {
public:
    bool WriteData(cStream& /*stream*/) override { return true; }
    bool ReadData(cStream& /*stream*/, int32_t /*dataVersion*/) override { return true; }
};

std::string Label(const std::u16string& name) {
    return WideToUtf8String(name);
}

std::string WithSeparator(const std::string& folder) {
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\')
        return folder;
    return folder + "/";
}

// Keeps a file the game is about to give up on (damaged, or in the way)
// under another name, so no player's bytes are ever destroyed by accident.
// A name too long to take the suffix loses its last characters first. False
// (logged) when the file is still in its place.
bool SetAside(const std::string& path, const char* suffix) {
    if (!PathExists(path))
        return true;
    const size_t nameStart = path.find_last_of("/\\") + 1;
    const size_t room = kMaxPlayerFileName - std::strlen(suffix);
    const std::string kept =
        path.substr(0, nameStart) + path.substr(nameStart, std::min(path.size() - nameStart, room)) + suffix;
    if (MoveFileUtf8(path, kept)) {
        LOG_WARNING("the player file %s is kept as %s", path.c_str(), kept.c_str());
        return true;
    }
    LOG_ERROR("could not keep the player file %s as %s", path.c_str(), kept.c_str());
    return false;
}

// The save slots are a developer's tool.
bool DeveloperModeOn() {
    return cCheatSettings::IsCreated() && cCheatSettings::Instance()->IsCheatMode();
}

}  // namespace

cProfileManager::cProfileManager() {
    std::lock_guard<std::recursive_mutex> lock(CreationLock());
    LiveManagers().push_back(this);
}

cProfileManager::~cProfileManager() {
    m_current.reset();
    std::lock_guard<std::recursive_mutex> lock(CreationLock());
    std::vector<cProfileManager*>& managers = LiveManagers();
    managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
}

void cProfileManager::Init(cProfileCreator creator, cSaveRecord* commonRecord, int32_t indexVersion,
                           int32_t gameDataVersion) {
    m_creator = std::move(creator);
    m_commonRecord = commonRecord;
    m_indexVersion = indexVersion;
    m_gameDataVersion = gameDataVersion;
    m_initialised = true;
    CreateProfileListeners();
    if (m_listeners.HasCommonListeners() && !m_commonRecord) {
        m_ownCommonRecord = std::make_unique<cBlocksOnlyRecord>();
        m_commonRecord = m_ownCommonRecord.get();
        m_listeners.Reset(std::u16string());
    }
    LoadIndex();
    if (DeveloperModeOn() && !m_slotsEnabled)
        EnableSaveSlots();
}

bool cProfileManager::EnableSaveSlots() {
    if (!CreateFolderTree(GetSaveSlotsDirectory()))
        LOG_ERROR("could not create the save-slot folder %s", GetSaveSlotsDirectory().c_str());
    BringOverFormerSlots();
    m_slotsEnabled = LoadSlotIndex();
    return m_slotsEnabled;
}

void cProfileManager::BringOverFormerSlots() {
    if (m_slotDirectoryGiven && !m_formerSlotDirectoryGiven)
        return;
    const std::string& former = GetFormerSaveSlotsDirectory();
    const std::string& current = GetSaveSlotsDirectory();
    if (former == current || PathExists(SlotIndexPath()) || !PathExists(former + kSlotIndexFile))
        return;
    // The index goes last: a copy cut short leaves none, so the next start
    // tries again; the former folder stays as it was.
    cDirectoryListing listing(former + "*", false);
    bool copied = true;
    for (const cDirectoryEntry& entry : listing.GetFiles()) {
        if (entry.m_fileName == kSlotIndexFile || PathExists(current + entry.m_fileName))
            continue;
        if (!CopyFileUtf8(former + entry.m_fileName, current + entry.m_fileName)) {
            LOG_ERROR("could not copy the save slot %s%s to %s", former.c_str(), entry.m_fileName.c_str(),
                      current.c_str());
            copied = false;
        }
    }
    if (copied && CopyFileUtf8(former + kSlotIndexFile, SlotIndexPath()))
        LOG_INFO("the save slots of %s were copied to %s", former.c_str(), current.c_str());
    else
        LOG_ERROR("the save slots of %s stay there; %s has none yet", former.c_str(), current.c_str());
}

const std::string& cProfileManager::GetEngineDirectory() {
    if (m_engineDirectory.empty()) {
        std::string folder;
        if (!GetConfig()->GetByName("engine_directory", folder) || folder.empty())
            LOG_WARNING("no \"engine_directory\" setting: player files go to the current folder");
        m_engineDirectory = folder.empty() ? std::string("./") : WithSeparator(folder);
    }
    return m_engineDirectory;
}

const std::string& cProfileManager::GetSaveSlotsDirectory() {
    if (m_slotDirectory.empty())
        m_slotDirectory = WithSeparator(GetEngineDirectory() + kSlotFolder);
    return m_slotDirectory;
}

const std::string& cProfileManager::GetFormerSaveSlotsDirectory() {
    if (m_formerSlotDirectory.empty())
        m_formerSlotDirectory = WithSeparator(JoinPath(GetCurrentFolder(), kSlotFolder));
    return m_formerSlotDirectory;
}

void cProfileManager::SetEngineDirectory(const std::string& folder) {
    m_engineDirectory = WithSeparator(folder);
}

void cProfileManager::SetSaveSlotsDirectory(const std::string& folder) {
    m_slotDirectory = WithSeparator(folder);
    m_slotDirectoryGiven = true;
}

void cProfileManager::SetFormerSaveSlotsDirectory(const std::string& folder) {
    m_formerSlotDirectory = WithSeparator(folder);
    m_formerSlotDirectoryGiven = true;
}

std::string cProfileManager::ProfilePath(const std::u16string& name, bool inSlotFolder) {
    return (inSlotFolder ? GetSaveSlotsDirectory() : GetEngineDirectory()) + ProfileFileName(name);
}

std::string cProfileManager::IndexPath() {
    return GetEngineDirectory() + kIndexFile;
}

std::string cProfileManager::SlotIndexPath() {
    return GetSaveSlotsDirectory() + kSlotIndexFile;
}

bool cProfileManager::ProfileExists(const std::u16string& name) const {
    return !FindListed(name).empty();
}

std::u16string cProfileManager::FindListed(const std::u16string& name) const {
    if (name.empty())
        return {};
    if (m_names.count(name))
        return name;
    if (!m_caseInsensitiveNames)
        return {};
    const std::u16string folded = FoldNameCase(name);
    for (const std::u16string& listed : m_names)
        if (FoldNameCase(listed) == folded)
            return listed;
    return {};
}

void cProfileManager::ClearWayFor(const std::u16string& name) {
    const std::string path = ProfilePath(name, false);
    if (!PathExists(path))
        return;
    if (m_deletedNames.count(name))
        DeleteFileUtf8(path);
    else
        SetAside(path, kStaleSuffix);
}

bool cProfileManager::AcceptNewName(const std::u16string& name) {
    if (!IsSavableProfileName(name)) {
        LOG_ERROR(
            "the player name \"%s\" is refused: a player file cannot be made for it (empty, a "
            "control character or broken text)",
            Label(name).c_str());
        return false;
    }
    const std::string fileName = ProfileFileName(name);
    if (!IsShortenedProfileFileName(fileName))
        return true;
    // The file name no longer says whose file it is: the name goes beside it.
    const std::string path = GetEngineDirectory() + ProfileNameFileOf(fileName);
    const std::string bytes = WideToUtf8String(name);
    // The folder's temporary file is the writer's while it writes.
    GetProfileFileWriter()->Flush();
    if (!ReplaceFile(path, [&bytes](cStream& out) {
            return out.Write(bytes.data(), static_cast<uint32_t>(bytes.size())) == bytes.size();
        })) {
        LOG_ERROR("the player name \"%s\" is refused: %s could not be written", Label(name).c_str(),
                  path.c_str());
        return false;
    }
    return true;
}

bool cProfileManager::CreateProfile(const std::u16string& name) {
    if (name.empty() || !m_creator || ProfileExists(name) || !AcceptNewName(name))
        return false;
    ClearWayFor(name);
    m_deletedNames.erase(name);
    m_names.insert(name);
    if (m_commonRecord)
        m_commonRecord->OnProfileCreated(name);
    m_listeners.Reset(name);
    return true;
}

bool cProfileManager::SelectProfile(const std::u16string& name) {
    const std::u16string listed = FindListed(name);
    if (listed.empty() || (m_current && m_current->GetName() == listed))
        return false;
    std::unique_ptr<cProfile> profile = m_creator ? m_creator() : nullptr;
    if (!profile) {
        LOG_ERROR("no profile could be made for \"%s\"", Label(name).c_str());
        return false;
    }
    // The listed spelling names the file.
    profile->SetName(listed);
    SetCurrentProfile(std::move(profile), true);
    return true;
}

bool cProfileManager::RenameProfile(const std::u16string& oldName, const std::u16string& newName) {
    const std::u16string listed = FindListed(oldName);
    if (listed.empty() || newName.empty() || ProfileExists(newName) || !AcceptNewName(newName))
        return false;
    // The player's file is copied, not moved: until the index naming the
    // new file is down, the old one stays where the old index points.
    const std::string from = ProfilePath(listed, false);
    const std::string to = ProfilePath(newName, false);
    ClearWayFor(newName);
    if (PathExists(from)) {
        if (!CopyFileUtf8(from, to)) {
            LOG_ERROR("could not rename the profile \"%s\": %s could not be copied to %s",
                      Label(listed).c_str(), from.c_str(), to.c_str());
            DeleteFileUtf8(to);
            return false;
        }
        SyncFolder(GetEngineDirectory());
    }
    if (m_current && m_current->GetName() == listed)
        m_current->SetName(newName);
    m_names.erase(listed);
    m_names.insert(newName);
    m_deletedNames.erase(newName);
    m_deletedNames.insert(listed);
    if (m_commonRecord)
        m_commonRecord->OnProfileRenamed(listed, newName);
    SaveIndex();
    return true;
}

bool cProfileManager::DeleteProfile(const std::u16string& name) {
    const std::u16string listed = FindListed(name);
    if (listed.empty())
        return false;
    if (m_commonRecord)
        m_commonRecord->OnProfileDeleted(listed);
    m_names.erase(listed);
    m_deletedNames.insert(listed);
    if (m_current && m_current->GetName() == listed)
        SetCurrentProfile(nullptr, false);
    // The file goes in the prune, once the index without the name is down.
    SaveIndex();
    return true;
}

void cProfileManager::SetCurrentProfile(std::unique_ptr<cProfile> profile, bool saveOld) {
    if (profile.get() == m_current.get()) {
        (void)profile.release();  // the same object: it stays owned once
        return;
    }
    if (m_current) {
        // A profile that did not load cleanly is never saved over its file:
        // the damaged bytes stay where they are until the player is told
        // (CheckDamaged keeps them aside then).
        m_current->Release(saveOld && m_current->IsLoadedOk());
        // Only a running game has the reporting interface (Init makes it);
        // tools driving the manager report nothing.
        if (ReportingAPI::IsCreated())
            GetReportingAPI()->Report(kProfileSwitchToken, nullptr);
        m_current.reset();
    }
    m_current = std::move(profile);
    if (m_current) {
        m_current->ApplyOptions(true);
        if (!m_holdIndex)
            SaveIndex();
    }
}

void cProfileManager::TellPlayerOfDamage() {
    const char* title = "profile_damaged_title";
    const char* text = "profile_damaged_text";
    if (ShowPlayerNoticeById(title, text))
        return;
    // No dialog to show it in (tools, tests, or the box busy): the log has it.
    LOG_WARNING("player data was damaged: %s / %s", title, text);
}

bool cProfileManager::CheckDamaged() {
    const bool profileDamaged = m_current && !m_current->IsLoadedOk();
    if (!m_damaged && !profileDamaged)
        return true;
    m_damaged = false;
    TellPlayerOfDamage();
    // A damaged index alone needs no replacing: the list was rebuilt.
    if (profileDamaged) {
        const std::u16string name = m_current->GetName();
        LOG_WARNING(
            "%s did not load cleanly: its file is kept aside as \"%s%s\" and the player starts afresh",
            RecordLabel(name).c_str(), ProfileFileName(name).c_str(), kDamagedSuffix);
        // Without the damaged bytes safely aside nothing is replaced: the
        // file stays, and no save writes over it.
        if (!SetAside(ProfilePath(name, false), kDamagedSuffix))
            return false;
        DeleteProfile(name);
        CreateProfile(name);
        SelectProfile(name);
    }
    return false;
}

bool cProfileManager::GetProfileNames(std::vector<std::u16string>& names) const {
    names.assign(m_names.begin(), m_names.end());
    return !names.empty();
}

std::u16string cProfileManager::GetCurrentProfileName() const {
    return m_current ? m_current->GetName() : std::u16string();
}

void cProfileManager::DecorateRow(const std::u16string& name, cGameObject* row) {
    if (!name.empty() && m_current && m_current->GetName() == name)
        m_current->DecorateRow(row);
}

void cProfileManager::ListNamesFromFiles() {
    cDirectoryListing listing(GetEngineDirectory() + "*.profile", false);
    for (const cDirectoryEntry& entry : listing.GetFiles()) {
        std::u16string name;
        if (IsShortenedProfileFileName(entry.m_fileName))
            name = ReadKeptProfileName(GetEngineDirectory(), entry.m_fileName);
        else
            ProfileNameFromFileStem(entry.m_name, name);
        if (!name.empty())
            m_names.insert(name);
        else
            LOG_WARNING("%s does not name a player; left as it is", entry.m_fileName.c_str());
    }
}

void cProfileManager::LoadIndex() {
    const std::string path = IndexPath();
    std::unique_ptr<cFileStream> file = PathExists(path) ? OpenFileForReading(path) : nullptr;
    if (!file || !file->IsOpen()) {
        if (m_commonRecord)
            m_commonRecord->Deserialize(nullptr, false);
        else
            m_listeners.Reset(std::u16string());
        // Without an index the players' files are still theirs.
        ListNamesFromFiles();
        if (!m_names.empty())
            LOG_WARNING("%s is missing; %zu players are listed from their files", path.c_str(),
                        m_names.size());
        return;
    }
    cMemoryStream payload;
    payload.Resize(kIndexReserve);
    const bool framed = ReadChecked(*file, payload);
    if (!framed)
        file->Seek(0, eSeekOrigin::Start);
    cCommonRecordReader readCommon;
    if (m_commonRecord)
        readCommon = [this](cStream& stream, bool headerless) {
            return m_commonRecord->Deserialize(&stream, headerless);
        };
    sProfileIndex index;
    const eIndexRead result = ReadProfileIndex(framed ? static_cast<cStream&>(payload) : *file, framed,
                                               m_indexVersion, m_commonInOlderIndex, readCommon, index);
    file.reset();
    m_names.clear();
    if (result != eIndexRead::Read) {
        // Not proof that the players' files are worthless: keep every one,
        // list them, keep the index's bytes, and tell the player once.
        LOG_ERROR(
            "%s: %s (format %d, index version %d); no player file is removed, the players are listed "
            "from their files",
            path.c_str(), IndexReadText(result), index.format, index.indexVersion);
        m_damaged = true;
        if (!CopyFileUtf8(path, path + kDamagedSuffix))
            LOG_ERROR("could not keep a copy of %s", path.c_str());
        if (m_commonRecord)
            m_commonRecord->Deserialize(nullptr, false);
        else
            m_listeners.Reset(std::u16string());
        ListNamesFromFiles();
        return;
    }
    m_acceptHeaderless = !framed;
    for (const std::u16string& name : index.names)
        if (!name.empty())
            m_names.insert(name);
    if (framed) {
        if (!index.current.empty())
            SelectProfile(index.current);
        return;
    }
    // The older files: every listed profile is loaded and saved again in the
    // current layout (each when the next one is selected). The new index is
    // written only once all of them are: until then the older index stays,
    // under which both layouts of player files still read.
    m_holdIndex = true;
    for (const std::u16string& name : index.names)
        SelectProfile(name);
    if (!index.current.empty())
        SelectProfile(index.current);
    if (m_current && m_current->IsLoadedOk())
        m_current->Save();
    m_holdIndex = false;
    SaveIndex();
}

bool cProfileManager::SaveIndex() {
    cMemoryStream payload;
    if (!BuildIndex(payload))
        return false;
    if (!GetProfileFileWriter()->WriteNow(IndexPath(), payload))
        return false;
    // A damaged index stays flagged until the player has been told.
    PruneProfileFiles();
    return true;
}

bool cProfileManager::SaveIndexInBackground() {
    cMemoryStream payload;
    if (!BuildIndex(payload))
        return false;
    GetProfileFileWriter()->Queue(IndexPath(), std::move(payload));
    return true;
}

bool cProfileManager::BuildIndex(cMemoryStream& payload) {
    sProfileIndex index;
    index.format = kFormatNumber;
    index.indexVersion = m_indexVersion;
    index.gameDataVersion = m_gameDataVersion;
    index.names.assign(m_names.begin(), m_names.end());
    if (m_current)
        index.current = m_current->GetName();
    else if (!m_names.empty())
        index.current = *m_names.begin();
    cCommonRecordWriter writeCommon;
    if (m_commonRecord)
        writeCommon = [this](cStream& stream) { return m_commonRecord->Serialize(stream); };
    payload.Resize(kIndexReserve);
    if (!WriteProfileIndex(payload, index, writeCommon)) {
        LOG_ERROR("the profile index could not be built; %s stays as it was", IndexPath().c_str());
        return false;
    }
    return true;
}

void cProfileManager::PruneProfileFiles() {
    std::set<std::string> listedFiles;
    for (const std::u16string& name : m_names)
        listedFiles.insert(ProfileFileName(name));
    for (auto it = m_deletedNames.begin(); it != m_deletedNames.end();) {
        const std::string fileName = ProfileFileName(*it);
        if (!m_names.count(*it) && !listedFiles.count(fileName)) {
            DeleteFileUtf8(GetEngineDirectory() + fileName);
            if (IsShortenedProfileFileName(fileName))
                DeleteFileUtf8(GetEngineDirectory() + ProfileNameFileOf(fileName));
        }
        it = m_deletedNames.erase(it);
    }
}

bool cProfileManager::GetSaveSlotNames(std::vector<std::u16string>& names) const {
    if (!m_slotsEnabled)
        return false;
    names = m_slotNames;
    return true;
}

bool cProfileManager::SaveToSlot(const std::u16string& name) {
    if (!m_slotsEnabled || !m_current || name.empty() ||
        std::find(m_slotNames.begin(), m_slotNames.end(), name) != m_slotNames.end())
        return false;
    if (!m_current->SaveTo(ProfilePath(name, true)))
        return false;
    m_slotNames.push_back(name);
    return SaveSlotIndex();
}

bool cProfileManager::LoadFromSlot(const std::u16string& name) {
    if (!m_slotsEnabled || !m_current ||
        std::find(m_slotNames.begin(), m_slotNames.end(), name) == m_slotNames.end())
        return false;
    const std::string path = ProfilePath(name, true);
    if (!PathExists(path)) {
        LOG_ERROR("save slot \"%s\": %s is missing; the current profile stays as it was", Label(name).c_str(),
                  path.c_str());
        return false;
    }
    // Reading a record changes the profile and its listeners as it goes: the
    // profile as it stands is held in memory and put back when the slot
    // turns out damaged, so a bad slot changes nothing.
    cMemoryStream before;
    if (!m_current->Serialize(before)) {
        LOG_ERROR("save slot \"%s\" not loaded: the current profile could not be held", Label(name).c_str());
        return false;
    }
    m_current->LoadFrom(path);
    if (!m_current->IsLoadedOk()) {
        before.Seek(0, eSeekOrigin::Start);
        m_current->Deserialize(&before, false);
        m_current->m_loadedOk = true;
        LOG_ERROR("save slot \"%s\" is damaged; the current profile stays as it was", Label(name).c_str());
        return false;
    }
    m_current->ApplyOptions(false);
    return true;
}

bool cProfileManager::DeleteSlot(const std::u16string& name) {
    auto it = std::find(m_slotNames.begin(), m_slotNames.end(), name);
    if (!m_slotsEnabled || it == m_slotNames.end())
        return false;
    DeleteFileUtf8(ProfilePath(name, true));
    m_slotNames.erase(it);
    return SaveSlotIndex();
}

bool cProfileManager::RenameSlot(const std::u16string& oldName, const std::u16string& newName) {
    auto it = std::find(m_slotNames.begin(), m_slotNames.end(), oldName);
    if (!m_slotsEnabled || newName.empty() || it == m_slotNames.end() ||
        std::find(m_slotNames.begin(), m_slotNames.end(), newName) != m_slotNames.end())
        return false;
    const std::string from = ProfilePath(oldName, true);
    if (PathExists(from) && !MoveFileUtf8(from, ProfilePath(newName, true))) {
        LOG_ERROR("could not rename the save slot file %s", from.c_str());
        return false;
    }
    *it = newName;
    return SaveSlotIndex();
}

bool cProfileManager::LoadSlotIndex() {
    const std::string path = SlotIndexPath();
    if (!PathExists(path))
        return true;
    std::unique_ptr<cFileStream> file = OpenFileForReading(path);
    std::vector<std::u16string> names;
    if (!file->IsOpen() || !ReadSlotIndex(*file, m_indexVersion, names)) {
        LOG_ERROR("%s is damaged or of another version; the save slots are off", path.c_str());
        return false;
    }
    m_slotNames = std::move(names);
    return true;
}

bool cProfileManager::SaveSlotIndex() {
    if (!m_slotsEnabled)
        return false;
    GetProfileFileWriter()->Flush();
    return ReplaceFile(SlotIndexPath(), [this](cStream& out) {
        return WriteSlotIndex(out, kFormatNumber, m_indexVersion, m_slotNames);
    });
}

cProfileManager* GetProfileManager() {
    std::lock_guard<std::recursive_mutex> lock(SingletoneBase::CreationLock());
    if (LiveManagers().empty())
        new cProfileManager();  // registered: the singleton list deletes it at exit
    return LiveManagers().back();
}

cProfileManager* FindProfileManager() {
    std::lock_guard<std::recursive_mutex> lock(SingletoneBase::CreationLock());
    return LiveManagers().empty() ? nullptr : LiveManagers().back();
}

cProfile* GetCurrentProfile() {
    return GetProfileManager()->GetCurrent();
}
