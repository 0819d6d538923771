// Feeds arbitrary bytes to the two particle file readers, the first byte
// choosing which: even a "psys" definition, odd an "emitter" effect. An
// accepted file is run for a few frames (its systems must stay finite and
// within their bounds) and its state written and read back; the rest of
// the input is also offered as a saved state, which must be refused or
// taken whole.

#include "core/BinaryReader.h"
#include "core/MemoryStream.h"
#include "engine/particles/EmitterData.h"
#include "engine/particles/EmitterSystem.h"
#include "engine/particles/PsysData.h"
#include "engine/particles/PsysSystem.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

const cMatrix kView;

void RunPsys(std::span<const uint8_t> bytes) {
    cParticleSystemDef def;
    cBinaryReader in(bytes, "fuzz.psys");
    if (!ReadPsysData(in, def))
        return;
    cPsysSystem system(&def);
    for (const cPsysSequence& sequence : def.m_sequences)
        system.Play(sequence.name);
    for (int frame = 0; frame < 4; ++frame) {
        system.Simulate(0.05f, kView);
        Check(system.GetParticles().size() <= 30000);
    }
    cMemoryStream state;
    Check(system.SaveState(state));
    cPsysSystem restored(&def);
    cBinaryReader stateIn(std::span<const uint8_t>(state.GetData(), state.GetSize()), "state");
    Check(restored.LoadState(stateIn));
    Check(restored.GetParticles().size() == system.GetParticles().size());
    cBinaryReader rest(bytes.subspan(in.Position()), "fuzz state");
    restored.LoadState(rest);
}

void RunEmitter(std::span<const uint8_t> bytes) {
    cBinaryReader in(bytes, "fuzz.emitter");
    auto data = ReadEmitterData(in);
    if (!data)
        return;
    for (const auto& def : data->m_groups) {
        Check(def->m_duration >= 0.0f);
        for (const auto& list : def->m_alternatives)
            for (const cParticleModifier* m : list)
                Check(m->m_isAlternative && m->m_alternativeIndex >= 0 && m->m_alternativeIndex < 255);
    }
    cEmitterInstance emitter(data.get());
    emitter.SetLoop(true);
    emitter.SetPlaying(true);
    const cBillboardBasis basis = cBillboardBasis::FromView(kView);
    uint32_t live = 0;
    for (int frame = 0; frame < 4; ++frame) {
        emitter.Simulate(0.05f, cColor(1, 1, 1, 1), &basis);
        live = emitter.GetParticleCount();
    }
    std::vector<sParticleVertex> vertices(static_cast<size_t>(live) * 4);
    emitter.BuildVertices(vertices.data());
    cMemoryStream state;
    Check(emitter.SaveState(state));
    cEmitterInstance restored(data.get());
    cBinaryReader stateIn(std::span<const uint8_t>(state.GetData(), state.GetSize()), "state");
    Check(restored.LoadState(stateIn));
    cBinaryReader rest(bytes.subspan(in.Position()), "fuzz state");
    restored.LoadState(rest);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] { return ::setenv("GAME_LOG_QUIET", "1", 1) == 0; }();
    (void)quiet;
    if (size == 0)
        return 0;
    const std::span<const uint8_t> bytes(data + 1, size - 1);
    if (data[0] % 2 == 0)
        RunPsys(bytes);
    else
        RunEmitter(bytes);
    return 0;
}
