#include "engine/profiles/SaveRecord.h"

#include "core/BinaryEncoding.h"
#include "core/File.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/MathUtils.h"
#include "core/MemoryStream.h"
#include "core/NumberText.h"
#include "core/TextConvert.h"
#include "engine/graphics/Graphics.h"
#include "engine/profiles/CheckedFile.h"
#include "engine/profiles/ProfileFileWriter.h"
#include "engine/profiles/LowQuality.h"
#include "engine/profiles/ProfileManager.h"
#include "engine/resources/Config.h"

#include <cstdio>
#include <cstring>

namespace {

// Record formats that added fields: hardware cursor and window mode, the
// listener blocks, widescreen, low quality.
constexpr int32_t kFormatHardwareCursor = 101;
constexpr int32_t kFormatBlocks = 102;
constexpr int32_t kFormatWidescreen = 104;
constexpr int32_t kFormatLowQuality = 106;

// A profile is built in memory whole before its file is replaced.
constexpr uint32_t kProfileReserve = 1048576;

// Settings hold flags as text: "1" or "true" is set, anything else is not.
bool ParseBool(const std::string& text) {
    return text == "1" || text == "true";
}

void RefreshFlag(const char* setting, bool& field) {
    std::string text;
    if (GetConfig()->GetByName(setting, text))
        field = ParseBool(text);
}

void RefreshVolume(const char* setting, float& field) {
    std::string text;
    if (GetConfig()->GetByName(setting, text))
        field = ReadLeadingFloat(text);
}

bool SettingFlag(const char* setting) {
    std::string text;
    GetConfig()->GetByName(setting, text);
    return ParseBool(text);
}

const char* FlagText(bool flag) {
    return flag ? "true" : "false";
}

}  // namespace

bool cSaveRecord::Serialize(cStream& stream) {
    cProfileManager* manager = GetProfileManager();
    bool ok = WriteU32(stream, static_cast<uint32_t>(cProfileManager::kFormatNumber)) &&
              WriteU32(stream, static_cast<uint32_t>(manager->GetGameDataVersion()));
    WriteOptions(stream);
    manager->GetListeners().WriteBlocks(m_name, stream);
    ok = WriteData(stream) && ok;
    if (!ok) {
        LOG_ERROR("%s could not be written", RecordLabel(m_name).c_str());
        return false;
    }
    return true;
}

bool cSaveRecord::Deserialize(cStream* stream, bool headerless) {
    if (!stream) {
        GetProfileManager()->GetListeners().Reset(std::u16string());
        return true;
    }
    int32_t format = 0;
    int32_t dataVersion = -1;
    if (!headerless) {
        uint32_t storedFormat = 0, storedVersion = 0;
        if (!ReadU32(*stream, storedFormat) || !ReadU32(*stream, storedVersion)) {
            LOG_ERROR("%s is damaged: its header is cut off", RecordLabel(m_name).c_str());
            return false;
        }
        format = static_cast<int32_t>(storedFormat);
        dataVersion = static_cast<int32_t>(storedVersion);
        if (!ReadOptions(*stream, format)) {
            LOG_ERROR("%s is damaged: its options are cut off", RecordLabel(m_name).c_str());
            return false;
        }
        // The block reader names what was wrong itself.
        if (format >= kFormatBlocks &&
            !GetProfileManager()->GetListeners().ReadBlocks(m_name, *stream, format))
            return false;
    }
    if (!ReadData(*stream, dataVersion)) {
        LOG_ERROR("%s is damaged: its data (format %d, version %d) could not be read",
                  RecordLabel(m_name).c_str(), format, dataVersion);
        return false;
    }
    return true;
}

cProfile::cProfile() {
    // Without a manager (tools, fuzzing) new profiles take the built-in
    // defaults: full screen without widescreen.
    if (const cProfileManager* manager = FindProfileManager()) {
        m_windowed = manager->GetListeners().GetDefaultWindowed();
        m_widescreen = manager->GetListeners().GetDefaultWidescreen();
    }
}

void cProfile::WriteOptions(cStream& stream) {
    // The options window writes only the settings store; the profile takes
    // the player's latest choices from there.
    RefreshFlag("system_cursor", m_systemCursor);
    RefreshFlag("hardware_cursor", m_hardwareCursor);
    RefreshFlag("video.window", m_windowed);
    RefreshFlag("low_quality", m_lowQuality);
    RefreshFlag("video.widescreen", m_widescreen);
    RefreshVolume("sound_volume", m_soundVolume);
    RefreshVolume("music_volume", m_musicVolume);

    WriteFloat(stream, m_soundVolume);
    WriteFloat(stream, m_musicVolume);
    WriteBool(stream, m_systemCursor);
    WriteBool(stream, m_hardwareCursor);
    WriteBool(stream, m_windowed);
    WriteBool(stream, m_lowQuality);
    WriteBool(stream, m_widescreen);
}

bool cProfile::ReadOptions(cStream& stream, int32_t format) {
    // Read whole before anything changes: a cut record leaves the fields as
    // they were, and so do the fields an older format lacks.
    float sound = m_soundVolume, music = m_musicVolume;
    bool systemCursor = m_systemCursor, hardwareCursor = m_hardwareCursor, windowed = m_windowed;
    bool lowQuality = m_lowQuality, widescreen = m_widescreen;
    bool ok = ReadFloat(stream, sound) && ReadFloat(stream, music) && ReadBool(stream, systemCursor);
    if (ok && format >= kFormatHardwareCursor) {
        ok = ReadBool(stream, hardwareCursor) && ReadBool(stream, windowed);
        if (ok && format >= kFormatLowQuality)
            ok = ReadBool(stream, lowQuality);
    }
    if (ok && format >= kFormatWidescreen)
        ok = ReadBool(stream, widescreen);
    if (!ok)
        return false;
    m_soundVolume = sound;
    m_musicVolume = music;
    m_systemCursor = systemCursor;
    m_hardwareCursor = hardwareCursor;
    m_windowed = windowed;
    m_lowQuality = lowQuality;
    m_widescreen = widescreen;
    return true;
}

void cProfile::Load() {
    LoadFrom(GetProfileManager()->ProfilePath(GetName(), false));
}

void cProfile::LoadFrom(const std::string& path) {
    if (!PathExists(path)) {
        // A new player starts with the defaults.
        m_loadedOk = true;
        return;
    }
    std::unique_ptr<cFileStream> file = OpenFileForReading(path);
    cMemoryStream payload;
    if (file->IsOpen() && ReadChecked(*file, payload)) {
        m_loadedOk = Deserialize(&payload, false);
        return;
    }
    if (file->IsOpen() && GetProfileManager()->AcceptsHeaderless()) {
        // Files of the older layout carry no container and no header.
        file->Seek(0, eSeekOrigin::Start);
        if (!Deserialize(file.get(), true))
            m_loadedOk = false;
        return;
    }
    LOG_ERROR("%s: the file %s is damaged (cut short or its checksum differs)",
              RecordLabel(GetName()).c_str(), path.c_str());
    m_loadedOk = false;
}

bool cProfile::Save() {
    // A file that did not load cleanly may still hold the player's story:
    // it is never written over (the manager keeps it aside when it tells
    // the player and starts them afresh).
    if (!m_loadedOk) {
        LOG_ERROR("%s did not load cleanly; its file is not written over", RecordLabel(GetName()).c_str());
        return false;
    }
    return SaveTo(GetProfileManager()->ProfilePath(GetName(), false));
}

bool cProfile::SaveInBackground() {
    if (!m_loadedOk) {
        LOG_ERROR("%s did not load cleanly; its file is not written over", RecordLabel(GetName()).c_str());
        return false;
    }
    cMemoryStream payload;
    payload.Resize(kProfileReserve);
    if (!Serialize(payload))
        return false;
    GetProfileFileWriter()->Queue(GetProfileManager()->ProfilePath(GetName(), false), std::move(payload));
    return true;
}

bool cProfile::SaveTo(const std::string& path) {
    cMemoryStream payload;
    payload.Resize(kProfileReserve);
    if (!Serialize(payload))
        return false;
    return GetProfileFileWriter()->WriteNow(path, payload);
}

void cProfile::Release(bool save) {
    if (save)
        Save();
    OnReleased();
}

void cProfile::ApplyOptions(bool loadFirst) {
    if (loadFirst)
        Load();
    // A damaged profile must not overwrite the player's current settings.
    if (!m_loadedOk)
        return;
    cConfig* config = GetConfig();
    // The cursor system and the sound manager follow their bound settings;
    // low quality's effects are applied here, as the options window applies
    // them when the player ticks the box.
    const bool lowQualityChanged = SettingFlag("low_quality") != m_lowQuality;
    // The pointer flag that may go off is written first, so the cursor
    // system never sees both set on the way.
    if (m_systemCursor) {
        config->SetText("hardware_cursor", FlagText(m_hardwareCursor));
        config->SetText("system_cursor", FlagText(m_systemCursor));
    } else {
        config->SetText("system_cursor", FlagText(m_systemCursor));
        config->SetText("hardware_cursor", FlagText(m_hardwareCursor));
    }
    if (lowQualityChanged)
        ApplyLowQualityEffects(m_lowQuality);
    config->SetText("low_quality", FlagText(m_lowQuality));
    config->SetText("sound_volume", FloatToString(m_soundVolume));
    config->SetText("music_volume", FloatToString(m_musicVolume));

    if (SettingFlag("video.widescreen") != m_widescreen || SettingFlag("video.window") != m_windowed) {
        config->SetText("video.widescreen", FlagText(m_widescreen));
        config->SetText("video.window", FlagText(m_windowed));
        // The player's display mode takes effect at once; without a device
        // (before start-up made one, or in tools) the settings are enough.
        if (cGraphics::IsCreated() && GetGraphics()->HasDevice()) {
            cVideoSettings settings = GetGraphics()->GetRequestedSettings();
            settings.window = m_windowed;
            settings.widescreen = m_widescreen;
            GetGraphics()->ResetDevice(settings);
        }
    }
    OnLoaded();
}

std::string RecordLabel(const std::u16string& name) {
    return name.empty() ? std::string("the common record") : "profile \"" + WideToUtf8String(name) + "\"";
}

std::string ProfileFileName(const std::u16string& name) {
    std::string stem;
    for (const char byte : WideToUtf8String(name))
        stem += std::to_string(static_cast<int>(static_cast<int8_t>(byte)));
    if (stem.size() + kProfileExtension.size() <= kMaxPlayerFileName)
        return stem + std::string(kProfileExtension);
    // Too long for the file system: the first digits of the name's bytes
    // and a hash of the whole name (its UTF-16 units), so two long
    // names never share a file. The name itself is kept beside the file.
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const char16_t unit : name)
        for (const uint8_t part : {static_cast<uint8_t>(unit & 0xFF), static_cast<uint8_t>(unit >> 8)}) {
            hash ^= part;
            hash *= 1099511628211ull;
        }
    char hashText[20];
    std::snprintf(hashText, sizeof(hashText), "%c%016llx", kShortenedNameMark,
                  static_cast<unsigned long long>(hash));
    const size_t room = kMaxShortenedFileName - kProfileExtension.size() - std::strlen(hashText);
    return stem.substr(0, room) + hashText + std::string(kProfileExtension);
}

bool IsShortenedProfileFileName(std::string_view fileName) {
    return fileName.find(kShortenedNameMark) != std::string_view::npos;
}

std::string ProfileNameFileOf(std::string_view profileFileName) {
    const size_t dot = profileFileName.rfind('.');
    return std::string(profileFileName.substr(0, dot)) + ".name";
}
