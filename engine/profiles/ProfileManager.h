#pragma once
// The players of the game: the sorted list of profile names, the one current
// profile (the game's profile, reached everywhere through GetCurrentProfile),
// the index "profiles.data" (magic "PRFL", format, index version, game data
// version, the common record, the names and the current name, inside the
// checked container; an older unframed layout is still read), one
// ".profile" file per player in the engine folder, and in developer mode
// named save slots in "SaveSlots" of the engine folder (the player's data
// folder: the game's own folder may be read-only). Slots an earlier version
// kept in "SaveSlots" of the current folder are copied over, never moved, the
// first time the slots are enabled without an index of their own. Names are
// compared without regard to letter case.
//
// The index is never trusted to delete players. A "profiles.data" that cannot
// be read (damaged, or of another format or index version) is reported once
// and the list is rebuilt from the ".profile" files present; only the files
// of profiles deleted (or renamed) in this process are removed, and only
// after an index that no longer lists them is safely on disk. A name too long
// for a file name gets a shortened file (see ProfileFileName) with the name
// kept beside it in "<stem>.name". A damaged
// player file is kept beside the fresh one as "<file>.damaged", and a stray
// file in the way of a new name as "<file>.stale".
//
// A name given to an operation stands for the listed profile it matches
// without regard to letter case (see FoldNameCase).
//
// Ownership: the manager owns the current profile and the listener
// registry; the common record belongs to the game. A singleton
// (GetProfileManager). Main thread only.

#include "core/Singleton.h"
#include "engine/profiles/ProfileListener.h"
#include "engine/profiles/SaveRecord.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class cMemoryStream;

class cProfileManager : public SingletoneBase {
public:
    static constexpr int32_t kFormatNumber = 106;
    static constexpr const char* kIndexFile = "profiles.data";
    static constexpr const char* kSlotIndexFile = "saveslots.data";
    static constexpr const char* kSlotFolder = "SaveSlots";

    using cProfileCreator = std::function<std::unique_ptr<cProfile>()>;

    cProfileManager();
    ~cProfileManager() override;

    // Also turns the save slots on while developer mode is on.
    void Init(cProfileCreator creator, cSaveRecord* commonRecord, int32_t indexVersion,
              int32_t gameDataVersion);
    // Makes the save-slot folder (bringing over the slots of the former
    // folder, see the top) and reads its index; the slots work from then on
    // when that succeeded.
    bool EnableSaveSlots();
    bool AreSaveSlotsEnabled() const { return m_slotsEnabled; }

    bool ProfileExists(const std::u16string& name) const;
    bool CreateProfile(const std::u16string& name);
    bool SelectProfile(const std::u16string& name);
    bool RenameProfile(const std::u16string& oldName, const std::u16string& newName);
    bool DeleteProfile(const std::u16string& name);
    void SetCurrentProfile(std::unique_ptr<cProfile> profile, bool saveOld);
    // False after telling the player of damage once (an OK box while the
    // standard dialogs exist, else the log): a current profile that did not
    // load cleanly has its file kept aside as "<file>.damaged" and starts
    // afresh under its name. True when there was nothing to report.
    bool CheckDamaged();
    bool GetProfileNames(std::vector<std::u16string>& names) const;
    std::u16string GetCurrentProfileName() const;
    void DecorateRow(const std::u16string& name, cGameObject* row);

    void LoadIndex();
    bool SaveIndex();
    // The index taken now and written on the profile file writer's worker;
    // files of deleted players are pruned by the next SaveIndex.
    bool SaveIndexInBackground();
    void PruneProfileFiles();

    bool GetSaveSlotNames(std::vector<std::u16string>& names) const;
    bool SaveToSlot(const std::u16string& name);
    // False (logged) with the current profile as it was when the slot's
    // file is missing or damaged.
    bool LoadFromSlot(const std::u16string& name);
    bool DeleteSlot(const std::u16string& name);
    bool RenameSlot(const std::u16string& oldName, const std::u16string& newName);
    bool LoadSlotIndex();
    bool SaveSlotIndex();

    cProfile* GetCurrent() const { return m_current.get(); }
    // Init has run: the manager knows its folders and may write the index.
    bool IsInitialised() const { return m_initialised; }
    cProfileListeners& GetListeners() { return m_listeners; }
    const cProfileListeners& GetListeners() const { return m_listeners; }
    bool IsDamaged() const { return m_damaged; }
    bool AcceptsHeaderless() const { return m_acceptHeaderless; }
    int32_t GetGameDataVersion() const { return m_gameDataVersion; }
    // "engine_directory" of the settings with a trailing separator, and
    // "SaveSlots" in it; both taken once at first use.
    const std::string& GetEngineDirectory();
    const std::string& GetSaveSlotsDirectory();
    // Where earlier versions kept the slots: "SaveSlots" of the current
    // folder, taken once at first use.
    const std::string& GetFormerSaveSlotsDirectory();
    // Other folders for tools and tests (a separator is added when missing).
    // A slot folder given here takes the former folder's slots only when a
    // former folder is given too: a test's folder never copies a player's.
    void SetEngineDirectory(const std::string& folder);
    void SetSaveSlotsDirectory(const std::string& folder);
    void SetFormerSaveSlotsDirectory(const std::string& folder);
    std::string ProfilePath(const std::u16string& name, bool inSlotFolder);

private:
    // The index and the common record, as they go into "profiles.data".
    bool BuildIndex(cMemoryStream& payload);
    std::string IndexPath();
    std::string SlotIndexPath();
    // Copies the former folder's slots into a slot folder without an index.
    void BringOverFormerSlots();
    // The listed spelling of a name, or empty.
    std::u16string FindListed(const std::u16string& name) const;
    void ListNamesFromFiles();
    // Moves a file that would be overwritten by a profile of that name out
    // of the way, unless its profile was deleted on purpose.
    void ClearWayFor(const std::u16string& name);
    void TellPlayerOfDamage();
    // A new or renamed player's name can be saved (see IsSavableProfileName);
    // a shortened file's name is written beside it. False (logged) refuses it.
    bool AcceptNewName(const std::u16string& name);

    cProfileListeners m_listeners;
    std::unique_ptr<cProfile> m_current;
    bool m_damaged = false;
    bool m_acceptHeaderless = false;
    bool m_commonInOlderIndex = true;
    bool m_caseInsensitiveNames = true;
    cProfileCreator m_creator;
    std::set<std::u16string> m_names;
    std::vector<std::u16string> m_slotNames;
    bool m_slotsEnabled = false;
    cSaveRecord* m_commonRecord = nullptr;
    // Stands in for the common record when the game gives none but
    // listeners keep blocks in it.
    std::unique_ptr<cSaveRecord> m_ownCommonRecord;
    // Profiles deleted or renamed in this process: the only ones whose
    // files PruneProfileFiles removes.
    std::set<std::u16string> m_deletedNames;
    // Set while the profiles of an older index are converted: selections
    // then leave the index file alone.
    bool m_holdIndex = false;
    int32_t m_indexVersion = 0;
    int32_t m_gameDataVersion = 0;
    bool m_initialised = false;
    std::string m_engineDirectory;
    std::string m_slotDirectory;
    std::string m_formerSlotDirectory;
    bool m_slotDirectoryGiven = false;
    bool m_formerSlotDirectoryGiven = false;
};

// Made on first use.
cProfileManager* GetProfileManager();
// The manager when one exists; never makes one (data objects use it, and
// data never starts services).
cProfileManager* FindProfileManager();
// The current profile or null.
cProfile* GetCurrentProfile();
