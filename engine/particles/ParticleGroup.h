#pragma once
// One running group of an emitter effect: its particles by value, its state
// record that group-level modifiers drive, its cycle time and its spawn debt
// (particles owed; the whole part is spawned each frame).
//
// A frame (Update): advance and maybe wrap the cycle, spawn what is owed,
// reset the modifier-driven fields, apply the definition's group list, the
// group's own list and the definition's particle list, then integrate every
// particle in closed form and build its camera-facing quad. Dead particles
// are removed by swapping with the last, so nothing is allocated per frame
// once the vector has grown.
//
// The group does not own its definition (EmitterData.h): the emitter data
// must outlive it. Main thread only.

#include "core/Matrix.h"
#include "core/Vector.h"
#include "engine/particles/ParticleModifier.h"
#include "engine/particles/ParticleRecord.h"

#include <cstdint>
#include <memory>
#include <vector>

class cParticleGroupDef;

// The camera's axes for billboards: rows 0 to 3 of the transposed view
// matrix, and the four corner offsets of a unit quad.
struct cBillboardBasis {
    cVector3 R, U, F, P;
    cVector3 corners[4];

    static cBillboardBasis FromView(const cMatrix& view);
};

// Ages the particle by dt, writes its quad and depth from its own fields
// plus the group state's; false once its life is not above its age.
bool IntegrateParticle(cParticle& p, const cParticle& g, const cBillboardBasis& basis, float dt);

class cParticleGroup {
public:
    // Resets the process-wide serial counter.
    explicit cParticleGroup(const cParticleGroupDef* def);
    ~cParticleGroup();

    // A new definition: its defaults and duration; particles, time and debt
    // stay.
    void Rebind(const cParticleGroupDef* def);
    // One frame: see the header comment. count grows by the particles left.
    void Update(const cVector3& spawnPoint, const cBillboardBasis& basis, float dt, uint32_t& count,
                bool loop, const cColor& colour);
    // Spawns the whole part of the debt at the point (or in the spawn box).
    void Spawn(const cVector3& point);

    const cParticleGroupDef* GetDefinition() const { return m_def; }

    float m_duration = 0.0f;
    float m_time = 0.0f;
    float m_step = 0.0f;
    cParticle m_state;
    std::vector<cParticle> m_particles;
    float m_spawnDebt = 0.0f;
    uint32_t m_spawnMode = 0;  // 0 at the point, 1 inside the spawn box
    cVector3 m_spawnOffset;
    cVector3 m_spawnExtent;
    std::vector<std::unique_ptr<cParticleModifier>> m_modifiers;

private:
    const cParticleGroupDef* m_def = nullptr;
};
