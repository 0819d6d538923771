#pragma once
// The game part of one player's profile: everything a saved game consists of.
// Game code keeps no lasting state in scene objects; it writes profile
// variables, logs object commands in the location records, or uses one of
// the lists below.
//
// Variables are texts addressed as "scope.name" ("global.location",
// "gpanel.panel_visible"): the scope names a location record, and every
// record carries its own variable table. A path without a dot names a
// variable of the current location (the current text of m_locationHistory).
// Flags are the texts "true" and "false".
//
// It is the game's player profile: the engine's profile (name, options, the
// ".profile" file, listener blocks) carries it as its derived data, and
// the profile manager hands the current one out. A read of the game part
// replaces only the game part: the player's name and options stay.
//
// Ownership: the profile owns its records, lists and the music state. The
// profile manager owns the current profile. References returned by
// GetVariable and GetLocationProfile stay valid until the record or the
// variable is removed (Reset, or a Read that replaces the records).
//
// Stored form: Write/Read (layout documented in GameProfileFormat.cpp above
// the reader). A saved profile is outside input: the reader bounds every
// count and length by the bytes left, and a damaged game part leaves a
// freshly reset profile and is reported as a "damaged save" in the log.
//
// Threads: main thread only; no lock.

#include "core/MemoryStream.h"
#include "engine/profiles/SaveRecord.h"
#include "game/state/IspyRecord.h"
#include "game/state/LocationRecord.h"
#include "game/state/ScriptThreadStore.h"
#include "game/state/StatisticsBlock.h"
#include "game/state/StringHistory.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class cBinaryReader;
class cStream;

struct sInventoryEntry {
    std::string name;
    int32_t count = 0;  // never 0 or below while in the list

    bool operator==(const sInventoryEntry&) const = default;
};

// An objective of the goals window: the "journey" command adds one (open)
// and completes it (ticked). The text is kept for saves that carry one; the
// window shows the text of the id.
struct sAim {
    static constexpr uint32_t kOpen = 0;
    static constexpr uint32_t kCompleted = 1;

    uint32_t state = kOpen;
    std::string id;
    std::u16string text;

    bool operator==(const sAim&) const = default;
};

// Reserved members: unused by the game, kept so their stored values survive
// a load and a save.
struct sReservedTriple {
    std::string first;
    std::string second;
    std::string third;

    bool operator==(const sReservedTriple&) const = default;
};

struct sReservedMapEntry {
    uint8_t first = 0;
    uint8_t second = 0;
    std::array<uint8_t, 8> bytes{};

    bool operator==(const sReservedMapEntry&) const = default;
};

// How a read of the game part ended.
enum class eGamePartRead {
    Loaded,   // the profile holds the stored state
    Empty,    // nothing stored: the profile is untouched
    Damaged,  // refused: the profile is freshly reset (Reset(false))
};

// What the rest of the game learns after a load. The game's start-up installs
// it: the settings store and the form navigator sit above or beside this
// record, which calls no service itself.
class cProfileLoadHandler {
public:
    virtual ~cProfileLoadHandler() = default;
    // The build's platform index (ePlatform of engine/app/BuildInfo.h).
    virtual int GetPlatform() = 0;
    virtual void SetSetting(const std::string& name, const std::string& value) = 0;
    // Whether the bonus chapter is in play (the extra content unlocks).
    virtual void UpdateExtraContentUnlock(bool vxMode) = 0;
};

// Null removes the handler; it must outlive its installation.
void SetProfileLoadHandler(cProfileLoadHandler* handler);

class cGameProfile : public cProfile {
public:
    // Names of the scopes every reset profile holds.
    static constexpr const char* kGlobalScope = "global";
    static constexpr const char* kPanelScope = "gpanel";
    static constexpr const char* kMapScope = "locations_map";
    static constexpr const char* kToyVaultScope = "toyvault";
    // The hint counter right after a reset.
    static constexpr uint32_t kResetHintCounter = 20;

    // Empty members, then Reset(false).
    cGameProfile();
    cGameProfile(const cGameProfile&) = default;
    cGameProfile& operator=(const cGameProfile&) = default;
    cGameProfile(cGameProfile&&) = default;
    cGameProfile& operator=(cGameProfile&&) = default;
    ~cGameProfile() override = default;

    // The derived data of the engine's profile record: the game part.
    bool WriteData(cStream& stream) override { return Write(stream); }
    // False only for a damaged game part; a record without one leaves the
    // profile as it is. The version is -1 for a file of the older,
    // headerless layout.
    bool ReadData(cStream& stream, int32_t dataVersion) override;

    // Appends the game part (22 fields) at the stream's position. False when
    // the stream took fewer bytes.
    virtual bool Write(cStream& stream) const;
    // Reads the game part from the stream's position to its end. True when
    // the stored state was loaded; false for an empty stream (nothing
    // changes) and for a damaged game part (see ReadGamePart). The data
    // version is not used: the game part has one layout.
    virtual bool Read(cStream& stream, int32_t dataVersion);
    // The same, saying which of the three outcomes it was. A damaged game
    // part is logged ("damaged save: ...") and leaves the profile reset.
    eGamePartRead ReadGamePart(cStream& stream);
    // The same over bytes in memory (the save tools and the fuzz target);
    // name is used in log lines. error, when given, receives the reader's
    // message for a damaged game part ("<name>: bad <field> at 0x...").
    eGamePartRead ReadGamePart(const uint8_t* bytes, size_t size, const std::string& name,
                               std::string* error = nullptr);
    // After a profile has been loaded: sets "system_cursor" on platforms other
    // than 0 and 5 and tells the installed handler whether the bonus chapter
    // is in play. Nothing without a handler.
    void OnLoaded() override;

    // Variables. Split at the first "."; the rest (further dots included) is
    // the name. Without a dot the scope is the current location.
    // Creates the scope's record and the variable (empty) when missing.
    std::string& GetVariable(const std::string& path);
    // Creates nothing; a shared empty text for a missing scope or variable.
    const std::string& PeekVariable(const std::string& path) const;
    // "global.vx_mode" is exactly "true" (creates the variable, like GetVariable).
    bool IsVxMode();
    // "global.game_finished" / "global.vx_finished" are exactly "true".
    bool IsGameFinished() const;
    bool IsVxFinished() const;
    // False without a "global" record; else its "__sys_panel" (created empty
    // when missing) is "1" or "true".
    bool HasSysPanel();
    void SetSysPanel(bool flag);

    // Location records.
    LocationFormProfile& GetLocationProfile(const std::string& name);
    LocationFormProfile* FindLocationProfile(const std::string& name);
    const LocationFormProfile* FindLocationProfile(const std::string& name) const;
    void GetLocationNames(std::vector<std::string>& out) const;
    // An empty name is logged and ignored; otherwise pushed on the history.
    void SetCurrentLocation(const std::string& name);
    // The record of the location (made when missing) gets its threads
    // stream emptied, then the store writes its threads into it: a shorter
    // save never leaves bytes of an older, longer one behind.
    void SaveScriptThreads(const std::string& location, cScriptThreadStore& store);
    // False without a record of the location; else the store reads its
    // threads from the start of the record's stream and its answer is given.
    bool LoadScriptThreads(const std::string& location, cScriptThreadStore& store);
    const std::string& GetCurrentLocation() const { return m_locationHistory.GetCurrent(); }

    // Adds delta to the first entry of that name. An entry that reaches 0 or
    // below is removed (a drop of more than was held is logged); a missing
    // name is appended only for a positive delta.
    void ChangeInventoryCount(const std::string& name, int32_t delta);
    // 0 when the name is not held.
    int32_t GetInventoryCount(const std::string& name) const;

    // Hidden-object records.
    cIspyRecord* FindIspy(const std::string& listName);
    // Appends a record, logs the start and sets "<list>.ispy_started" to "true".
    cIspyRecord& AddIspyRecord(const std::string& listName, const std::string& controlType);
    // Removes the record of that list (logged, "<list>.ispy_started" :=
    // "false"); nothing when there is none.
    void SetIspyFinished(const std::string& listName);

    // Help pages, goals and diary. The Add calls append an id unless it is
    // already listed and say whether they did.
    bool IsHelpShown(const std::string& helpId) const;
    void SetHelpShown(const std::string& helpId) { m_helpShown[helpId] = true; }
    bool AddGoalSet(const std::string& id);
    // Removes every entry equal to id.
    void RemoveGoalSet(const std::string& id);
    bool AddDiaryEntry(const std::string& id);
    // An open objective, unless one of that id is listed.
    bool AddAim(const std::string& id);
    // The objective of that id is ticked; false when none is listed.
    bool CompleteAim(const std::string& id);

    cStatisticsBlock& GetStatistics() { return m_statistics; }
    const cStatisticsBlock& GetStatistics() const { return m_statistics; }

    // keepFinished: the bonus chapter starts, keeping the finished flags, the
    // help and expert switches and the statistics (but the hints counter);
    // otherwise a new game. Either way every record, list and flag of play
    // is cleared and the scopes "global", "gpanel", "locations_map" and
    // "toyvault" exist afterwards.
    void Reset(bool keepFinished);

    // Members, in stored order of meaning (see the format for the file order).
    std::vector<sInventoryEntry> m_inventory;
    std::map<std::string, LocationFormProfile> m_locations;
    std::vector<sAim> m_aims;
    std::map<std::string, bool> m_helpShown;
    bool m_helpEnabled = true;
    // Looping sounds that play in every location.
    std::vector<std::string> m_loopSounds;
    std::vector<std::string> m_goalSets;
    std::vector<std::string> m_reservedNames;
    std::vector<int32_t> m_reservedNumbers;
    std::vector<sReservedTriple> m_reservedTriples;
    std::vector<std::string> m_diary;
    // While set the game panel stays down and a location load reopens the diary.
    bool m_diaryOpen = false;
    // No tutorial help, slower hint reload.
    bool m_expertMode = false;
    std::map<std::string, sReservedMapEntry> m_reservedMap;
    // Full dotted paths of objects marked as active areas (hot for the cursor).
    std::vector<std::string> m_activeAreas;
    uint8_t m_reservedFlag = 0;
    // Set to 0 whenever the hint button shows a hint; nothing reads it.
    uint32_t m_hintCounter = kResetHintCounter;
    std::vector<cIspyRecord> m_ispyRecords;
    // The chapter in play was finished: a game started from the menu resets.
    bool m_chapterFinished = false;
    cStatisticsBlock m_statistics;
    cStringHistory m_locationHistory;
    // The game music manager's state, rewritten before every save.
    cMemoryStream m_musicState;

private:
    // Fields 1 to 22 into this profile; false with the reader failed.
    bool ReadFields(cBinaryReader& in);
    // The game part of other becomes this profile's; the engine's part
    // (name, options, loaded-ok) stays.
    void TakeGamePart(cGameProfile&& other);
};
