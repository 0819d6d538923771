/*
 * Keeps named text settings in memory and carries some of them to and from a per-user XML file.
 * Each name leads to a slot whose value is either its own text or a member reached through a
 * getter and a setter. Load needs "short_name" to be set first: it picks the folder, sets the
 * folder settings and then reads the file. Items whose key is not yet a saved one wait in
 * m_fileValues until AddSavedKey takes them. Save depends on the path that Load stored.
 */
#include "engine/resources/Config.h"

#include "core/File.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/MemoryStream.h"
#include "core/StringIdRegistry.h"
#include "engine/resources/Xml.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Settings that place the game's files; set at start-up only, never by the
// settings file.
const char* const kProtectedKeys[] = {"short_name", "engine_directory", "log_directory",
                                      "wallpaper_directory"};

// Kept inside a function so that the hook is built at its first use, whichever caller comes first.
std::function<bool(int)>& SaveFaultHook() {
    static std::function<bool(int)> hook;
    return hook;
}

bool SaveStepFails(int step) {
    const auto& hook = SaveFaultHook();
    return hook && hook(step);
}

// The short name becomes a folder and a file name: one plain path level.
bool IsPlainName(const std::string& name) {
    // The name is joined into paths, so ".." would climb out of the parent folder and "a/b" would
    // add a level. A NUL byte would cut the path short wherever it is passed on as a C string.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// A folder of this user's own under the system's temporary folder. The user
// id keeps users apart on a shared machine; a folder that is a link or
// belongs to someone else is not used.
std::string MakeFallbackFolder(const std::string& shortName) {
    std::error_code error;
    std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (error || temp.empty())
        temp = "/tmp";
    // Short name "game" and user id 1000 give "/tmp/game-1000" when the temporary folder is
    // "/tmp".
    std::string folder = (temp / (shortName + "-" + std::to_string(::getuid()))).string();
    if (!CreateFolderTree(folder))
        return {};
    struct stat info {};
    // lstat describes a link itself, where stat would follow it to its target, so a link fails the
    // S_ISDIR test here.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return {};
    return folder;
}

}  // namespace

cConfig* GetConfig() {
    return cConfig::Get();
}

// Of these defaults only "low_quality" is written back by Save. No file has been read yet, so
// adding the key leaves its default in place.
cConfig::cConfig() {
    SetText("music_volume", "0.7");
    SetText("sound_volume", "0.7");
    SetText("application_name", "");
    SetText("application_version", "");
    SetText("log", "true");
    SetText("low_quality", "false");
    AddSavedKey("low_quality");
}

void cConfig::SetSaveFaultHook(std::function<bool(int step)> hook) {
    SaveFaultHook() = std::move(hook);
}

bool cConfig::GetByName(const std::string& name, std::string& text) const {
    auto slot = m_values.find(StringId(name));
    if (slot == m_values.end())
        return false;
    // The getter wins because Bind clears the text of the slot it binds.
    text = slot->second.getter ? slot->second.getter() : slot->second.text;
    return true;
}

void cConfig::SetText(const std::string& name, const std::string& text) {
    Slot& slot = m_values[StringId(name)];
    if (slot.setter)
        slot.setter(text);
    else
        slot.text = text;
}

bool cConfig::Has(const std::string& name) const {
    return m_values.count(StringId(name)) != 0;
}

void cConfig::Bind(const std::string& name, Getter getter, Setter setter) {
    std::string current;
    // Read before the getter is replaced; afterwards this would return the member's own value
    // instead of the stored one.
    bool present = GetByName(name, current);
    Slot& slot = m_values[StringId(name)];
    slot.getter = std::move(getter);
    slot.setter = std::move(setter);
    slot.text.clear();
    // A name the store did not hold leaves the member's own value alone instead of overwriting it
    // with an empty text.
    if (present && slot.setter)
        slot.setter(current);
}

void cConfig::Unbind(const std::string& name) {
    auto slot = m_values.find(StringId(name));
    if (slot == m_values.end() || !slot->second.getter)
        return;
    // The value has to be fetched while the getter is still there.
    slot->second.text = slot->second.getter();
    slot->second.getter = nullptr;
    slot->second.setter = nullptr;
}

bool cConfig::IsProtectedKey(const std::string& name) {
    for (const char* key : kProtectedKeys)
        if (name == key)
            return true;
    return false;
}

bool cConfig::IsSavedKey(const std::string& name) const {
    return FindString(m_savedKeys, name) >= 0;
}

void cConfig::AddSavedKey(const std::string& name) {
    if (IsProtectedKey(name)) {
        LOG_ERROR("cConfig: \"%s\" is set at start-up and can not be a saved setting", name.c_str());
        return;
    }
    if (IsSavedKey(name))
        return;
    m_savedKeys.push_back(name);
    // A waiting item is used up here: its value is moved out before the erase destroys it, then
    // goes through SetText, so a bound name receives it by its setter.
    if (auto item = m_fileValues.find(name); item != m_fileValues.end()) {
        std::string value = std::move(item->second);
        m_fileValues.erase(item);
        SetText(name, value);
    }
}

// Works out the per-user folder and tries the temporary one if that fails. The fallback state is
// reset first, so a repeated call does not show an earlier result, and m_engineFolder changes only
// on success.
bool cConfig::ChooseEngineFolder(const std::string& shortName) {
    std::string folder =
        JoinPath(JoinPath(JoinPath(GetAppDataFolder(), kPublisherFolder), kDeveloperFolder), shortName);
    m_fallbackFolder = false;
    m_uncreatableFolder.clear();
    if (!CreateFolderTree(folder)) {
        m_uncreatableFolder = folder;
        std::string fallback = MakeFallbackFolder(shortName);
        if (fallback.empty()) {
            LOG_ERROR(
                "Can not create profile folder: %s (nor a temporary one); settings and logs are not saved",
                folder.c_str());
            return false;
        }
        LOG_ERROR("Can not create profile folder: %s; settings and logs go to %s instead", folder.c_str(),
                  fallback.c_str());
        folder = fallback;
        m_fallbackFolder = true;
    }
    m_engineFolder = folder;
    return true;
}

bool cConfig::Load() {
    std::string shortName;
    // A missing "short_name" leaves the text empty, which IsPlainName refuses.
    GetByName("short_name", shortName);
    if (!IsPlainName(shortName)) {
        LOG_ERROR("cConfig: the short name \"%s\" can not name the profile folder", shortName.c_str());
        return false;
    }
    if (!ChooseEngineFolder(shortName))
        return false;
    // Exported wallpapers go to a folder of the game's own among the user's
    // pictures; the export makes it when it first writes.
    SetText("wallpaper_directory", JoinPath(GetPicturesFolder(), shortName) + "/");
    // Short name "game" gives "game.xml" inside the chosen folder, the fallback one included.
    m_settingsFile = JoinPath(m_engineFolder, shortName + ".xml");
    SetText("log_directory", m_engineFolder);
    SetText("engine_directory", m_engineFolder);
    ReadSettingsFile();
    // A missing or unreadable settings file does not make Load fail; only a bad name or the lack
    // of a folder does.
    return true;
}

void cConfig::ReadSettingsFile() {
    m_fileValues.clear();
    if (!PathExists(m_settingsFile))
        return;  // first run: the defaults stay
    cXmlDocument document;
    if (!document.LoadFile(m_settingsFile))
        return;  // the reader has logged why; the defaults stay
    const cXmlNode* items = document.GetRoot().FindChild("config");
    if (!items)
        return;
    for (const cXmlNode* item = items->GetFirstChild(); item; item = item->GetNext()) {
        // When an id appears twice the last item wins, on both paths below.
        std::string id = GetXmlAttribute(item, "id", "");
        std::string value = GetXmlAttribute(item, "value", "");
        if (IsProtectedKey(id)) {
            LOG_WARNING("cConfig: the settings file can not set \"%s\"; item ignored", id.c_str());
            continue;
        }
        // An item for "low_quality" takes effect at once. One giving "music_volume" the value
        // "0.4" waits, and "0.7" stays until AddSavedKey is called with that name.
        if (IsSavedKey(id))
            SetText(id, value);
        else
            m_fileValues[id] = value;
    }
}

bool cConfig::Save() {
    if (m_settingsFile.empty()) {
        LOG_ERROR("cConfig: settings not saved: there is no profile folder");
        return false;
    }
    cXmlDocument document("config");
    // The items go under a "config" child of the root because ReadSettingsFile looks for them
    // there.
    cXmlNode* list = document.GetRoot().AddChildPath("config");
    for (const std::string& key : m_savedKeys) {
        // Declared anew for each key: GetByName leaves it untouched for a key without a slot,
        // which is then written with an empty value and not with the previous key's.
        std::string value;
        GetByName(key, value);
        cXmlNode* item = list->AddChildPath("item");
        item->AddAttribute("id", key);
        item->AddAttribute("value", value);
    }
    // The whole document is built in memory first, so one write follows and its length can be
    // compared with the full size.
    cMemoryStream text;
    document.Save(text);

    // Written beside the old file and renamed over it only once it is safely
    // on the disk, so a crash at any point leaves a whole file behind.
    const std::string temporary = m_settingsFile + ".tmp";
    auto fail = [&](const char* step) {
        LOG_ERROR("cConfig: could not save the settings to %s (%s failed); the old file is kept",
                  m_settingsFile.c_str(), step);
        DeleteFileUtf8(temporary);
        return false;
    };
    {
        if (SaveStepFails(SAVE_STEP_OPEN))
            return fail("open");
        // The stream lives only in this block, so it is destroyed before the rename below.
        cFileStream out(temporary, FILE_CREATE_ALWAYS, FILE_ACCESS_WRITE, 0);
        if (!out.IsOpen())
            return fail("open");
        uint32_t size = text.GetSize();
        // A failing write stops halfway, as a crash or a full disk would.
        uint32_t written = out.Write(text.GetData(), SaveStepFails(SAVE_STEP_WRITE) ? size / 2 : size);
        if (written != size)
            return fail("write");
        // Without the sync, the rename could reach the disk before the data, and a crash would
        // leave the new name on an incomplete file.
        if (SaveStepFails(SAVE_STEP_SYNC) || !out.Sync())
            return fail("sync");
    }
    if (SaveStepFails(SAVE_STEP_RENAME) || !MoveFileUtf8(temporary, m_settingsFile))
        return fail("rename");
    return true;
}
