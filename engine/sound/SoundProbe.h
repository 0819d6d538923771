#pragma once
// The registry of format probes: each looks at a stream and makes a reader
// when it recognises the data. Probes are tried in the order they were added
// (Ogg first, then WAV).

#include "core/Singleton.h"
#include "engine/sound/SoundFormatReader.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class cStream;

// Looks at the stream from its position. Recognised and sound: a reader that
// takes a share of the stream. Not this format: null, nothing logged. This
// format but broken: null and one logged error naming the data.
using tSoundProbe = std::unique_ptr<cSoundFormatReader> (*)(const std::shared_ptr<cStream>& stream,
                                                            const std::string& name);

class cSoundProbeRegistry : public cSingleton<cSoundProbeRegistry> {
public:
    // Adds the probe at the end unless it is there already.
    void AddProbe(tSoundProbe probe);
    // Tries every probe in order from the stream's position, seeking back
    // after each refusal. Null when none accepts (the caller's stream share is
    // all that is left of it).
    std::unique_ptr<cSoundFormatReader> Probe(const std::shared_ptr<cStream>& stream,
                                              const std::string& name);
    size_t GetProbeCount() const;

private:
    mutable std::mutex m_lock;
    std::vector<tSoundProbe> m_probes;
};

inline cSoundProbeRegistry* GetSoundProbeRegistry() {
    return cSoundProbeRegistry::Get();
}

// The built-in probes.
std::unique_ptr<cSoundFormatReader> ProbeOggSound(const std::shared_ptr<cStream>& stream,
                                                  const std::string& name);
std::unique_ptr<cSoundFormatReader> ProbeWavSound(const std::shared_ptr<cStream>& stream,
                                                  const std::string& name);
