// Updating 10,000 live emitter particles and building their vertices, each
// frame: the group's reset, its over-life modifiers (a three-key colour
// ramp, a velocity and an acceleration), the closed-form integration with
// the camera-facing quad, and the far-to-near sort and copy into a vertex
// array. The reference is a plain structure-of-arrays loop in the same run
// doing the same integration, colour lookup (binary search, blend, 8-bit
// packing), rotation, depth sort and vertex writes. "ratio" is emitter time
// over reference time (target: at most 1.5); "allocs" counts the heap
// allocations of the emitter's frames (target: 0).

#include <benchmark/benchmark.h>

#include "bench/PairedTiming.h"
#include "core/Random.h"
#include "engine/particles/EmitterSystem.h"
#include "engine/particles/ParticleCurve.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

namespace {

constexpr size_t kParticles = 10000;
constexpr float kStep = 1.0f / 60.0f;
const cColor kWhite(1, 1, 1, 1);

std::unique_ptr<cParticleModifier> Modifier(int kind, int attribute, const std::vector<float>& keys) {
    auto modifier = cParticleModifierFactory::Get().Create(kind, attribute, false);
    modifier->SetStoredKeys(keys);
    return modifier;
}

// Colour keys in stored order: time, a, r, g, b.
const std::vector<float> kRamp = {0, 1, 1, 1, 0.8f, 0.5f, 1, 1, 0.5f, 0.1f, 1, 0, 0.8f, 0.1f, 0.05f};

struct sFixture {
    cEmitterData data;
    std::unique_ptr<cEmitterInstance> emitter;
    cBillboardBasis basis;
    std::vector<sParticleVertex> vertices;

    // The reference's arrays.
    std::vector<float> ox, oy, oz, age, life, depth;
    std::vector<uint32_t> order;
    std::vector<cColorKey> ramp;
    cVector3 velocity{0, 40, 0}, acceleration{0, -30, 0};
    // The group state's undriven spin (none) and size (100).
    float spin = 0.0f, halfSize = 50.0f;
    std::vector<sParticleVertex> referenceVertices;

    sFixture() {
        auto def = std::make_unique<cParticleGroupDef>();
        def->m_particleModifiers.push_back(Modifier(6, kAttrColor, kRamp));
        def->m_particleModifiers.push_back(Modifier(6, kAttrVelocity, {0, 0, 40, 0}));
        def->m_particleModifiers.push_back(Modifier(6, kAttrAcceleration, {0, 0, -30, 0}));
        for (const auto& m : def->m_particleModifiers)
            def->m_mask.set(static_cast<size_t>(m->m_attribute));
        def->Finish();
        data.m_groups.push_back(std::move(def));
        emitter = std::make_unique<cEmitterInstance>(&data);
        emitter->SetPlaying(true);
        // A camera looking down the z axis, slightly turned, so depths differ.
        cMatrix view;
        view.RotationAxis(cVector3(0, 1, 0), 0.3f);
        basis = cBillboardBasis::FromView(view);

        SeedRandom(7);
        cParticleGroup& group = *emitter->GetGroups()[0];
        group.m_spawnDebt = static_cast<float>(kParticles);
        group.Spawn(cVector3());
        for (cParticle& p : group.m_particles) {
            p.m_origin = cVector3(RandomUnit() * 800, RandomUnit() * 600, RandomUnit() * 100);
            // Long lives: the same 10,000 every frame, at every age fraction.
            p.m_life = 1000.0f;
            p.m_age = RandomUnit() * 900.0f;
        }
        vertices.resize(kParticles * 4);

        for (const cParticle& p : group.m_particles) {
            ox.push_back(p.m_origin.x);
            oy.push_back(p.m_origin.y);
            oz.push_back(p.m_origin.z);
            age.push_back(p.m_age);
            life.push_back(p.m_life);
        }
        depth.assign(kParticles, 0.0f);
        order.resize(kParticles);
        for (size_t k = 0; k * 5 < kRamp.size(); ++k) {
            cColorKey key;
            key.time = kRamp[k * 5];
            key.value = cColor(kRamp[k * 5 + 2], kRamp[k * 5 + 3], kRamp[k * 5 + 4], kRamp[k * 5 + 1]);
            ramp.push_back(key);
        }
        referenceVertices.resize(kParticles * 4);
    }

    void Emitter() {
        emitter->Simulate(kStep, kWhite, &basis);
        emitter->BuildVertices(vertices.data());
    }

    void Reference() {
        for (size_t i = 0; i < kParticles; ++i) {
            age[i] += kStep;
            const float t = age[i];
            const float h = t * t * 0.5f;
            const cColor c = EvaluateCurve(ramp, t / life[i]);
            const uint32_t packed = PackParticleColor(c);
            const float wx = ox[i] + velocity.x * t + acceleration.x * h;
            const float wy = oy[i] + velocity.y * t + acceleration.y * h;
            const float wz = oz[i] + velocity.z * t + acceleration.z * h;
            depth[i] =
                (wx - basis.P.x) * basis.F.x + (wy - basis.P.y) * basis.F.y + (wz - basis.P.z) * basis.F.z;
            const float a = spin * t;
            const float cs = std::cos(a), sn = std::sin(a);
            const float s = halfSize;
            sParticleVertex* v = &referenceVertices[i * 4];
            for (int k = 0; k < 4; ++k) {
                const cVector3 o = basis.corners[k] * s;
                v[k].x = wx + (cs * o.x - sn * o.y);
                v[k].y = wy + (cs * o.y + sn * o.x);
                v[k].z = wz + o.z;
                v[k].diffuse = packed;
            }
        }
        std::iota(order.begin(), order.end(), 0u);
        std::sort(order.begin(), order.end(), [this](uint32_t x, uint32_t y) { return depth[x] > depth[y]; });
        sParticleVertex* out = vertices.data();
        for (uint32_t i : order) {
            std::memcpy(out, &referenceVertices[i * 4], 4 * sizeof(sParticleVertex));
            out += 4;
        }
    }
};

void BM_Particles_EmitterVsStructOfArrays(benchmark::State& state) {
    sFixture fixture;
    cPairedTiming timing;
    for (auto _ : state) {
        timing.Run([&] { fixture.Emitter(); }, [&] { fixture.Reference(); });
        benchmark::DoNotOptimize(fixture.vertices.data());
    }
    if (fixture.emitter->GetParticleCount() != kParticles)
        state.SkipWithError("the particles did not all live");
    timing.Report(state, "emitter", "reference");
}
BENCHMARK(BM_Particles_EmitterVsStructOfArrays)->Unit(benchmark::kMicrosecond);

}  // namespace
