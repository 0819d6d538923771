#pragma once
// The saved state of one variable scope of the game: a location, a close-up,
// "global", the game panel ("gpanel"), the locations map or a hidden-object
// scene. It holds the scope's variables and, for scopes that are on screen, a
// log of small object commands (play, pause, loop, alpha, colour, visible,
// click enable). A command changes the attached scene at once and is replayed
// onto a freshly built scene, so a location looks as the player left it
// without any scene object saving anything itself.
//
// Ownership: the game profile owns one record per scope name. The record
// only points at the scene root it is attached to (m_root, never owned); the
// location form attaches it when its scene is built and detaches it before
// the scene goes. The two script streams and the emitter states are owned.
// Commands logged while detached are stored and applied on the next replay.
//
// Stored form: Write/Read below (fields documented at the top of
// LocationRecordFormat.cpp). The reader trusts nothing: every count and
// length is bounded by the bytes left, the animation-state tree by a depth
// cap, and a damaged record is refused with a log line and left reset.
//
// Threads: main thread only.

#include "core/MemoryStream.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class cBinaryReader;
class cGameObject;
class cStream;

// What a logged command does; the value is the stored int32.
enum class eRecordCode : int32_t {
    Play = 0,         // play an animation from its start: [name]
    Pause = 1,        // pause one animation, or stop all without a name: [name]
    Loop = 2,         // the loop flag of an animation: [name, flag]
    None = 3,         // nothing on apply
    Alpha = 4,        // [alpha as "%f"]
    Colour = 5,       // ["alpha red green blue"]; the alpha is ignored
    Visible = 6,      // [flag]
    ClickEnable = 7,  // [flag]
};
constexpr int32_t kRecordCodeCount = 8;

struct cRecordCommand {
    std::string m_object;                  // dotted path below the root; empty: the root
    std::vector<std::string> m_arguments;  // zero to two texts
    eRecordCode m_code = eRecordCode::None;
    float m_time = 0.0f;  // the record's time in the location when logged
};

// Times of running animations by object, as a tree that mirrors the scene.
struct cAnimationStateNode {
    std::map<std::string, float> m_keyframeTimes;  // clip name -> seconds
    std::map<std::string, float> m_visualTimes;    // animation name -> seconds
    std::map<std::string, cAnimationStateNode> m_children;

    void Clear();
    bool operator==(const cAnimationStateNode& other) const;
};

struct sEmitterState {
    std::string m_path;  // of the "magic_emitter" object below the root
    cMemoryStream m_state;
};

struct sSpiritCount {
    std::string m_name;
    int32_t m_count = 0;
};

// Kept only so that a saved record reads back whole.
struct sReservedEntry {
    std::string m_name;
    float m_first = 0.0f;
    uint8_t m_flag = 0;
    float m_second = 0.0f;
};

// Counts, process-wide, every location record made, replaced (assigned,
// reset, read) or destroyed. A pointer to a record or to one of its
// variables, and the scope a script path resolved to (which depends on the
// records there are), stay good while the count stays the same: a script
// command that runs every frame keeps them (cSetVariablesCmd).
uint64_t GetLocationRecordChanges();

// A record's member that counts its record's life events.
struct sRecordChangeMark {
    sRecordChangeMark() { Count(); }
    sRecordChangeMark(const sRecordChangeMark&) { Count(); }
    sRecordChangeMark& operator=(const sRecordChangeMark&) {
        Count();
        return *this;
    }
    ~sRecordChangeMark() { Count(); }
    static void Count();
};

class LocationFormProfile {
public:
    // The log reports its size once a compaction leaves more than this many
    // entries (a script that keeps changing objects without end).
    static constexpr size_t kReportedLogSize = 1000;

    LocationFormProfile() = default;
    LocationFormProfile(const LocationFormProfile&) = default;
    LocationFormProfile& operator=(const LocationFormProfile&) = default;
    LocationFormProfile(LocationFormProfile&&) = default;
    LocationFormProfile& operator=(LocationFormProfile&&) = default;
    virtual ~LocationFormProfile() = default;

    // Applies one command to the scene under m_root (nothing while detached
    // or when its object is missing).
    virtual void ApplyCommand(const cRecordCommand& command);

    // The owner (location form or game panel) is not kept.
    void Attach(const void* owner, cGameObject* root);
    void Detach(const void* owner);

    // Logs and applies a command, compacting the log when it has doubled
    // since the last compaction. The arguments: none when first is empty,
    // [first] when second is empty, else [first, second].
    void AddCommand(eRecordCode code, const std::string& path, const std::string& first = "",
                    const std::string& second = "");
    // The value written with "%f".
    void AddFloatCommand(eRecordCode code, const std::string& path, float value);
    // "true" or "false".
    void AddBoolCommand(eRecordCode code, const std::string& path, bool flag);
    // Removes older entries that a newer one makes pointless; keeps order.
    void CompactCommands();

    // Replays the whole log onto root (advancing the animations by the
    // logged time steps in between), then the emitter and animation states.
    void Restore(cGameObject* root);
    // Rebuilds m_emitterStates and m_animationStates from the attached scene.
    void ClearState();

    // The newest Visible (resp. ClickEnable) entry for exactly that path
    // decides; false without one.
    bool IsLoggedVisible(const std::string& path) const;
    bool IsLoggedClickEnabled(const std::string& path) const;

    // Follows the path (dots between child names, the first segment through
    // m_objectAliases) from root, one direct child per segment; null when the
    // path is empty or a segment is missing.
    cGameObject* FindObject(const std::string& path, cGameObject* root) const;

    // The value, or a shared empty text when there is none (never creates).
    const std::string& PeekVariable(const std::string& name) const;
    void GetVariableNames(std::vector<std::string>& out) const;

    void AddEvent(const std::string& name) { m_pendingEvents.insert(name); }
    bool HasEvent(const std::string& name) const { return m_pendingEvents.count(name) != 0; }
    void RemoveEvent(const std::string& name) { m_pendingEvents.erase(name); }

    // Only while m_spiritsEnabled. A counter that reaches 0 goes; a negative
    // result is refused (logged, the counter stays), as is a new counter
    // with a negative delta; a zero delta creates no counter.
    void ChangeSpiritCount(const std::string& name, int32_t delta);
    // The counter is at least n (signed); false while spirits are disabled
    // or without such a counter.
    bool HasSpiritCount(const std::string& name, int32_t n) const;

    // Back to the state of a freshly created record (m_root included).
    void Reset();

    // The stored form, appended at the stream's position. False when the
    // stream took fewer bytes.
    bool Write(cStream& stream) const;
    // Replaces every member but m_root by the stored values. A damaged or
    // short record is logged ("damaged save"), leaves this record reset
    // (still attached) and the reader failed, and gives false.
    bool Read(cBinaryReader& in);

    cGameObject* m_root = nullptr;
    std::vector<cRecordCommand> m_commands;
    // Variables are added and written in place, never erased one by one:
    // scripts keep pointers to them (GetLocationRecordChanges).
    std::map<std::string, std::string> m_variables;
    std::map<std::string, std::string> m_objectAliases;
    std::set<std::string> m_pendingEvents;
    std::vector<sEmitterState> m_emitterStates;
    std::string m_openSubLocation;
    std::string m_parentLocation;
    float m_time = 0.0f;
    uint32_t m_compactedSize = 0;
    uint32_t m_mapFlags = 0;
    std::string m_musicSource;
    cMemoryStream m_threads;
    cMemoryStream m_scriptState;
    bool m_spiritsEnabled = false;
    std::vector<sSpiritCount> m_spirits;
    cAnimationStateNode m_animationStates;
    std::vector<sReservedEntry> m_reservedEntries;
    sRecordChangeMark m_changeMark;
};

// The names of the object and its ancestors below root, joined by "." from
// the top; empty for root itself. False when root is not an ancestor of the
// object (or either is null).
bool GetPath(cGameObject* root, cGameObject* object, std::string& path);

// uint32 count, then the strings in ascending order. The reader empties the
// set first; false (set empty, reader failed) on a short stream.
bool WriteStringSet(cStream& stream, const std::set<std::string>& set);
bool ReadStringSet(cBinaryReader& in, std::set<std::string>& set);
