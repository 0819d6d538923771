#pragma once
// Our particle effect library: effect files opened from memory, emitters loaded
// from them, private copies of emitters that run and draw, and memory streams
// that carry an emitter's running state. Handles are plain numbers; 0 is none,
// and a call with an unknown handle does nothing and answers 0, false or empty.
//
// Threads: every function is safe to call from any thread (one library lock
// guards the handle tables). A sequence that belongs together (lock a particle
// type and read its textures, walk a rendered list) must still be made by one
// caller at a time on one emitter; the engine wraps its calls in cMagicLock.
// The locked particle type is kept per thread.

#include <cstddef>
#include <cstdint>
#include <string>

using HM_FILE = int;
using HM_EMITTER = int;
using HM_STREAM = int;

constexpr int MAGIC_SUCCESS = -1;
constexpr int MAGIC_ERROR = -2;

// Magic_FindFirst's mode that lists the emitters of a file.
constexpr int kMagicFindEmitters = 3;

enum eMagicStreamMode { MAGIC_STREAM_READ = 0, MAGIC_STREAM_WRITE = 1 };

struct sMagicFindData {
    std::string name;
    size_t next = 0;  // the entry after this one
};

struct sMagicPosition {
    float x = 0.0f, y = 0.0f;
};

struct sMagicTextureInfo {
    std::string fileName;
};

// One rendered list: the particles of one particle type that share a texture
// and blending. particlesCount 0 ends the walk.
struct sMagicRenderList {
    int particlesCount = 0;
    int textureIndex = 0;  // in library order: type by type, texture by texture
    bool intense = false;  // additive blending
    // Walk state, owned by the library.
    HM_EMITTER emitter = 0;
    int type = 0;
    int next = 0;
};

// Four corners (x, y, u, v) and one ARGB colour.
struct sMagicVertexes {
    float x[4] = {}, y[4] = {}, u[4] = {}, v[4] = {};
    uint32_t color = 0;
};

// Files. The bytes are read at opening; the caller may keep or drop them.
HM_FILE Magic_OpenFileInMemory(const uint8_t* bytes, size_t size);
void Magic_CloseFile(HM_FILE file);
// The first entry of the kind mode names; empty when there is none.
std::string Magic_FindFirst(HM_FILE file, sMagicFindData* data, int mode);
HM_EMITTER Magic_LoadEmitter(HM_FILE file, const std::string& name);

// Emitters.
void Magic_UnloadEmitter(HM_EMITTER emitter);
HM_EMITTER Magic_DuplicateEmitter(HM_EMITTER emitter);
// Mode 0: particles stay where they were born when the emitter moves or turns
// (the only mode there is; others are accepted and act the same).
void Magic_SetEmitterPositionMode(HM_EMITTER emitter, int mode);
void Magic_SetEmitterDirectionMode(HM_EMITTER emitter, int mode);
void Magic_SetEmitterPosition(HM_EMITTER emitter, const sMagicPosition* position);
void Magic_SetEmitterDirection(HM_EMITTER emitter, const float* degrees);
void Magic_Restart(HM_EMITTER emitter);
void Magic_Stop(HM_EMITTER emitter);
// Advances by ms milliseconds; false once the effect has ended.
bool Magic_Update(HM_EMITTER emitter, double ms);
// True from a restart until the effect has ended.
bool Magic_InInterval(HM_EMITTER emitter);
// Milliseconds of one emission cycle.
double Magic_GetDuration(HM_EMITTER emitter);
// An interrupted effect emits no more; it ends when its particles have died.
void Magic_SetInterrupt(HM_EMITTER emitter, bool on);
bool Magic_IsInterrupt(HM_EMITTER emitter);
// Restarts and runs the effect to ms after its start.
void Magic_SetPosition(HM_EMITTER emitter, double ms);
// 1 = looping, 0 = once.
int Magic_GetLoopMode(HM_EMITTER emitter);
void Magic_SetLoopMode(HM_EMITTER emitter, int mode);
// On: each restart draws a new particle sequence. Off: every run is the same.
void Magic_SetRandomMode(HM_EMITTER emitter, bool on);
std::string Magic_GetEmitterName(HM_EMITTER emitter);
int Magic_GetParticlesTypeCount(HM_EMITTER emitter);

// Textures of the particle type locked on this thread.
void Magic_LockParticlesType(HM_EMITTER emitter, int type);
void Magic_UnlockParticlesType();
int Magic_GetTextureCount();
// MAGIC_SUCCESS with the file name, or MAGIC_ERROR.
int Magic_GetTexture(int index, sMagicTextureInfo* info);

// Rendering: a walk over the lists of particles to draw.
void Magic_CreateFirstRenderedParticlesList(HM_EMITTER emitter, sMagicRenderList* list);
void Magic_CreateNextRenderedParticlesList(sMagicRenderList* list);
// The next particle of the list; false past its end.
bool Magic_GetNextParticleVertexes(sMagicRenderList* list, sMagicVertexes* out);

// Memory streams. Write mode grows a buffer; read mode reads a copy of the
// given bytes.
HM_STREAM Magic_StreamOpenMemory(const uint8_t* bytes, uint32_t size, int mode);
void Magic_StreamClose(HM_STREAM stream);
uint32_t Magic_StreamGetPosition(HM_STREAM stream);
void Magic_StreamSetMode(HM_STREAM stream, int mode);
void Magic_StreamSetPosition(HM_STREAM stream, uint32_t position);
// MAGIC_SUCCESS when size bytes were read, else MAGIC_ERROR (nothing read).
int Magic_StreamRead(HM_STREAM stream, void* out, uint32_t size);
// An emitter's running state, written at the stream's position.
int Magic_SaveArrayToStream(HM_EMITTER emitter, HM_STREAM stream);
// Reads the rest of the stream as a running state; MAGIC_ERROR (the emitter
// unchanged) when it is damaged or of another version.
int Magic_LoadArrayFromStream(HM_EMITTER emitter, HM_STREAM stream);

// Number of live emitters, files and streams (tests check for leaks).
size_t Magic_CountHandles();
