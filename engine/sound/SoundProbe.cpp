/*
 * Picks a reader for sound data by offering the stream to each registered probe in turn until one
 * returns a reader. The mutex guards only the list, not the probing.
 */
#include "engine/sound/SoundProbe.h"

#include "core/Stream.h"
#include "engine/sound/OggFormatReader.h"
#include "engine/sound/WavFormatReader.h"

#include <algorithm>

void cSoundProbeRegistry::AddProbe(tSoundProbe probe) {
    std::lock_guard<std::mutex> lock(m_lock);
    // Duplicates are found by comparing function pointers, so registering the same probe twice
    // leaves one entry.
    if (probe && std::find(m_probes.begin(), m_probes.end(), probe) == m_probes.end())
        m_probes.push_back(probe);
}

size_t cSoundProbeRegistry::GetProbeCount() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_probes.size();
}

std::unique_ptr<cSoundFormatReader> cSoundProbeRegistry::Probe(const std::shared_ptr<cStream>& stream,
                                                               const std::string& name) {
    if (!stream)
        return nullptr;
    // Probing works on a copy, so the lock isn't held during stream reads and a probe may itself
    // use the registry.
    std::vector<tSoundProbe> probes;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        probes = m_probes;
    }
    const uint32_t start = stream->GetPosition();
    for (tSoundProbe probe : probes) {
        if (auto reader = probe(stream, name))
            return reader;
        // Rewinding after the last refusal matters too: cSoundResource::Load then inspects the
        // first bytes again. The clamp keeps a start above 0x7FFFFFFF from turning negative in the
        // signed offset.
        stream->Seek(static_cast<int32_t>(std::min<uint32_t>(start, 0x7FFFFFFF)), eSeekOrigin::Start);
    }
    return nullptr;
}

std::unique_ptr<cSoundFormatReader> ProbeOggSound(const std::shared_ptr<cStream>& stream,
                                                  const std::string& name) {
    return cOggFormatReader::Open(stream, name);
}

std::unique_ptr<cSoundFormatReader> ProbeWavSound(const std::shared_ptr<cStream>& stream,
                                                  const std::string& name) {
    return cWavFormatReader::Open(stream, name);
}
