#pragma once
// The settings store: named text settings with built-in defaults, the
// per-user folder, and the per-user settings file read at start-up and
// written at shutdown.
//
// A setting's slot holds either a text or a binding to a member of another
// service (a getter and a setter), so the store reads and writes that member
// directly. Slots are keyed by the interned id of the name.
//
// What the settings file may set. The file lives in the user's folder and
// can be edited by anyone, so it may only change settings the game itself
// writes there: the saved keys. Items for any other id are ignored, so the
// file can never move the folders ("engine_directory", "log_directory",
// "wallpaper_directory") or rename the game ("short_name"); those names can
// never become saved keys either. Because services add their saved keys when
// they are created, and most are created after Load:
//   - Load keeps every item of the file aside and applies at once the items
//     of keys already saved ("low_quality" from the constructor, and keys of
//     services created before Load);
//   - AddSavedKey of a name the file held applies that item when the key is
//     added, so a service that adds its key and then binds its member gets
//     the file's value handed to the member by Bind;
//   - an item whose key is never added is never applied, and only saved keys
//     are written back by Save.
// A service that binds before adding its key gets the file's value through
// the binding's setter when it adds the key.
//
// Save writes a temporary file beside the settings file, flushes and syncs
// it, and renames it over the old one: a failure at any step leaves the old
// file as it was.
//
// No lock: the store is used on the main thread during start-up, the options
// screens and shutdown. Interning names takes the string-id registry's lock.

#include "core/Singleton.h"

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class cConfig : public cSingleton<cConfig> {
public:
    using Getter = std::function<std::string()>;
    using Setter = std::function<void(const std::string&)>;

    // The per-user folder: <app data>/<publisher>/<developer>/<short name>.
    static constexpr const char* kPublisherFolder = "KorvellEntertainment";
    static constexpr const char* kDeveloperFolder = "Tessary's games";

    // Sets the defaults; "low_quality" is the first saved key.
    cConfig();
    ~cConfig() override = default;

    // Copies the setting's current text into text; leaves it unchanged when
    // there is no such setting (callers put their default in it first).
    // True when the setting exists.
    bool GetByName(const std::string& name, std::string& text) const;
    // Creates a text setting when there is none; a bound one gets the text
    // through its setter.
    void SetText(const std::string& name, const std::string& text);
    bool Has(const std::string& name) const;

    // Binds the name to a member: a text the store already holds is handed
    // to the setter at once; from then on reads and writes go to the member.
    void Bind(const std::string& name, Getter getter, Setter setter);
    // Ends a binding (before its owner goes): the slot keeps the member's
    // current value as a text.
    void Unbind(const std::string& name);

    // Appends the name to the keys Save writes, once. When the settings file
    // held an item for it, that value is applied now. The folder and name
    // settings are refused (logged).
    void AddSavedKey(const std::string& name);
    const std::vector<std::string>& GetSavedKeys() const { return m_savedKeys; }

    // Finds and creates the per-user folder (falling back to a folder under
    // the system's temporary folder, logged, when it cannot be created), sets
    // the folder settings and reads the settings file. False when no folder
    // could be made or "short_name" is not a plain file name; the defaults
    // stay.
    bool Load();
    // Writes the saved keys to the settings file; false (logged) on failure,
    // which leaves the old file intact.
    bool Save();

    const std::string& GetEngineFolder() const { return m_engineFolder; }
    const std::string& GetSettingsFile() const { return m_settingsFile; }
    // True when Load could not create the per-user folder and uses a folder
    // under the system's temporary folder instead.
    bool IsUsingFallbackFolder() const { return m_fallbackFolder; }
    // The per-user folder Load could not create (empty when it could). The
    // start-up reports it once the log is open: Load runs before.
    const std::string& GetUncreatableFolder() const { return m_uncreatableFolder; }

    // Steps of Save at which a test can make it fail, as a crash there would.
    enum eSaveStep { SAVE_STEP_OPEN, SAVE_STEP_WRITE, SAVE_STEP_SYNC, SAVE_STEP_RENAME };
    // Returns true to fail the step; empty to remove. Tests only.
    static void SetSaveFaultHook(std::function<bool(int step)> hook);

private:
    struct Slot {
        std::string text;
        Getter getter;  // set for a bound slot
        Setter setter;
    };

    static bool IsProtectedKey(const std::string& name);
    bool IsSavedKey(const std::string& name) const;
    bool ChooseEngineFolder(const std::string& shortName);
    void ReadSettingsFile();

    std::unordered_map<int, Slot> m_values;
    std::vector<std::string> m_savedKeys;
    std::string m_engineFolder;
    std::string m_settingsFile;
    // Items of the settings file, by id, applied when their key is saved.
    std::map<std::string, std::string> m_fileValues;
    bool m_fallbackFolder = false;
    std::string m_uncreatableFolder;
};

cConfig* GetConfig();
