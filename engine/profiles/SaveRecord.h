#pragma once
// Player data that outlives the process. cSaveRecord is a named record that
// writes a header (format number, game data version), an options part, the
// listener blocks and the data of the derived class. The player profile
// cProfile carries the player's options (volumes, cursor kinds, window mode,
// widescreen, low quality), kept in its own ".profile" file; the game profile
// derives from it and adds the game state. The common record (the high-score
// table) has an empty name and lives inside "profiles.data".
//
// Record layout: u32 format (106), u32 game data version, the options part
// (13 bytes, player profiles only), the listener blocks, the derived data.
// Readers gate fields by the format: 101 adds hardware cursor and windowed,
// 102 the blocks, 103 block versions, 104 widescreen, 106 low quality.
//
// Main thread only.

#include <cstdint>
#include <cstddef>
#include <string>
#include <string_view>

class cGameObject;
class cStream;

class cSaveRecord {
public:
    cSaveRecord() = default;
    cSaveRecord(const cSaveRecord&) = default;
    cSaveRecord& operator=(const cSaveRecord&) = default;
    virtual ~cSaveRecord() = default;

    virtual bool WriteData(cStream& stream) = 0;
    // The version is -1 for a headerless record of the older format.
    virtual bool ReadData(cStream& stream, int32_t dataVersion) = 0;
    virtual void WriteOptions(cStream& /*stream*/) {}
    virtual bool ReadOptions(cStream& /*stream*/, int32_t /*format*/) { return true; }
    // The common record hears of the players' list changing.
    virtual void OnProfileCreated(const std::u16string& /*name*/) {}
    virtual void OnProfileRenamed(const std::u16string& /*oldName*/, const std::u16string& /*newName*/) {}
    virtual void OnProfileDeleted(const std::u16string& /*name*/) {}

    const std::u16string& GetName() const { return m_name; }
    void SetName(const std::u16string& name) { m_name = name; }

    // The whole record at the stream's position. False (logged) when the
    // header or the derived data could not be written: such a record must
    // not replace a good file.
    bool Serialize(cStream& stream);
    // Null: the common record's listeners are reset and nothing else
    // happens. Headerless: no header, options or blocks (format 0, data
    // version -1). False (logged) when the record is damaged: a count or
    // length beyond the bytes left, a field cut short.
    bool Deserialize(cStream* stream, bool headerless);

private:
    std::u16string m_name;
};

class cProfile : public cSaveRecord {
public:
    cProfile();

    void WriteOptions(cStream& stream) override;
    bool ReadOptions(cStream& stream, int32_t format) override;

    // LoadFrom(the profile's own file).
    virtual void Load();
    // Called at the end of ApplyOptions.
    virtual void OnLoaded() {}
    // The profile stops being current (after its save).
    virtual void OnReleased() {}
    // The row of the profile lists that shows this profile.
    virtual void DecorateRow(cGameObject* /*row*/) {}

    // Missing file: a fresh profile (loaded-ok). A valid container: read it.
    // A damaged one: read headerless when the manager accepts the older
    // files, else loaded-ok becomes false and the fields stay.
    void LoadFrom(const std::string& path);
    // False (logged) when the file could not be replaced, and when the
    // profile did not load cleanly: such a file is never written over.
    bool Save();
    // The same checks and the record taken now, but the file written on the
    // profile file writer's worker (ProfileFileWriter.h): false when the
    // record may not or could not be written; a failed write is logged there.
    bool SaveInBackground();
    bool SaveTo(const std::string& path);
    void Release(bool save);
    // Load first when asked; then, unless the load found damage, copy the
    // options into the settings store (resetting the device when the window
    // mode or widescreen changed) and call OnLoaded.
    void ApplyOptions(bool loadFirst);
    bool IsLoadedOk() const { return m_loadedOk; }

    bool m_systemCursor = false;
    bool m_hardwareCursor = false;
    float m_soundVolume = 0.7f;
    float m_musicVolume = 0.7f;
    bool m_windowed = false;
    bool m_widescreen = false;
    bool m_loadedOk = true;
    bool m_lowQuality = false;
};

// Every file system the game runs on allows file names of 255 bytes.
constexpr size_t kMaxPlayerFileName = 255;
// What every player file's name ends with.
constexpr std::string_view kProfileExtension = ".profile";
// A shortened player file name leaves room for ".damaged" when it is kept
// aside.
constexpr size_t kMaxShortenedFileName = kMaxPlayerFileName - 8;
// Stands between the digits and the hash of a shortened name.
constexpr char kShortenedNameMark = '_';

// The file name of a profile: the UTF-8 bytes of the name, each as a signed
// decimal number, then ".profile" ("A" gives "65.profile"). A name whose
// file name would pass kMaxPlayerFileName is shortened: the first digits,
// kShortenedNameMark and 16 hex digits of a 64-bit hash of the whole name,
// then ".profile", kMaxShortenedFileName bytes in all.
std::string ProfileFileName(const std::u16string& name);
// A shortened file name cannot give the name back: the manager keeps the
// name's UTF-8 bytes beside the file, in ProfileNameFileOf(file name)
// ("<stem>.name"), and a list rebuilt from the files reads it from there.
bool IsShortenedProfileFileName(std::string_view fileName);
std::string ProfileNameFileOf(std::string_view profileFileName);

// How log lines name a record: "the common record" for the empty name,
// else "profile "<name>"".
std::string RecordLabel(const std::u16string& name);
