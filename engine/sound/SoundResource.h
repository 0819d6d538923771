#pragma once
// The resource type "sound": a WAV or Ogg Vorbis file (extensions "wav",
// "ogg"; "vag" maps here too but no reader accepts it). Loading finds a
// format reader for the data; every channel of the sound shares that reader.

#include "engine/resources/Resource.h"
#include "engine/sound/SoundFormatReader.h"

#include <memory>

class cSoundResource : public cRegisteredResource<cSoundResource> {
public:
    cSoundResource(std::string name, cResourceSource source)
        : cRegisteredResource(std::move(name), std::move(source)) {}
    ~cSoundResource() override = default;

    // Finds a reader for the data (archived data is decoded into memory first,
    // plain files and pack entries stream in place). False when no reader
    // accepts the data; the resource then plays nothing.
    bool Load() override;
    // Deletes the reader and with it the stream it reads.
    bool Unload() override;
    // Packs store sounds as they are, so they stream straight from the pack.
    bool IsCompressible() const override { return false; }
    const char* GetTypeName() const override { return "sound"; }

    // The reader, null while unloaded or when no reader accepts the data.
    cSoundFormatReader* GetReader() const { return m_reader.get(); }
    bool IsLoaded() const { return m_loaded; }

protected:
    bool m_loaded = false;
    // Derived resources (the movie) put their own reader here.
    std::unique_ptr<cSoundFormatReader> m_reader;
};

// Registers the resource type "sound", maps "vag", "wav" and "ogg" to it and
// adds the Ogg probe and then the WAV probe (each once). Called by the sound
// manager's constructor; safe to call again.
void RegisterSoundTypes();
// The same, under the name the sound manager uses.
inline void RegisterSoundResourceType() {
    RegisterSoundTypes();
}
