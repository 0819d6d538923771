/*
 * Turns a resource's data into a format reader: Load chooses a memory copy or the source's own
 * stream, then lets the probe registry find a reader for it. RegisterSoundTypes must have run
 * first, since it supplies the probes.
 */
#include "engine/sound/SoundResource.h"

#include "core/Log.h"
#include "core/MemoryStream.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/SoundProbe.h"

#include <cstring>

namespace {

// Says whether some probe at least claimed the data (and so logged why it was
// refused): only data nobody recognises needs a line of its own.
bool LooksLikeKnownSound(cStream& stream) {
    char magic[4] = {};
    // The position is put back after the read, so the check leaves the stream as it was; data
    // shorter than four bytes is never recognised.
    const uint32_t start = stream.GetPosition();
    const uint32_t got = stream.Read(magic, 4);
    stream.Seek(static_cast<int32_t>(start), eSeekOrigin::Start);
    return got == 4 && (std::memcmp(magic, "RIFF", 4) == 0 || std::memcmp(magic, "OggS", 4) == 0);
}

}  // namespace

bool cSoundResource::Load() {
    // Set before anything can fail, so IsLoaded only tells that loading was tried; GetReader tells
    // whether the sound can play.
    m_loaded = true;
    cResourceSource& source = GetSource();
    std::shared_ptr<cStream> stream;
    if (!source.GetArchiverName().empty()) {
        // Compressed in a pack: decoded once, then played from memory.
        auto memory = std::make_shared<cMemoryStream>();
        // A failed read also drops the reader of an earlier load.
        if (!source.Read(*memory, GetName()))
            return m_reader.reset(), false;
        stream = std::move(memory);
    } else {
        stream = source.GetStream();
        if (!stream) {
            LOG_ERROR("sound \"%s\": its data could not be opened", GetName().c_str());
            return m_reader.reset(), false;
        }
        // Probes look from the current position, so the stream is first put at its start.
        stream->Seek(0, eSeekOrigin::Start);
    }
    m_reader = GetSoundProbeRegistry()->Probe(stream, GetName());
    if (!m_reader && !LooksLikeKnownSound(*stream))
        LOG_ERROR("sound \"%s\": not a WAV or Ogg Vorbis file", GetName().c_str());
    return m_reader != nullptr;
}

// Without a reader, CreateChannel returns null for this sound until it is loaded again.
bool cSoundResource::Unload() {
    m_reader.reset();
    m_loaded = false;
    return true;
}

void RegisterSoundTypes() {
    cResourceManager* manager = GetResourceManager();
    manager->RegisterType("sound", [](const std::string& name, const cResourceSource& source) -> cResource* {
        return new cSoundResource(name, source);
    });
    for (const char* extension : {"vag", "wav", "ogg"})
        manager->RegisterExtension(extension, "sound");
    // Order decides which probe sees the data first; AddProbe skips known ones, so a repeated call
    // changes nothing here.
    GetSoundProbeRegistry()->AddProbe(ProbeOggSound);
    GetSoundProbeRegistry()->AddProbe(ProbeWavSound);
}
