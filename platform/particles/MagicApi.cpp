/*
 * Puts a handle-based interface over the effect reader and cEmitterSim. Files, emitters and
 * streams live in one sLibrary, and each call that needs them looks its handle up and works under
 * that library's single lock. A file only supplies definitions: loading or duplicating an emitter
 * copies one into a new cEmitterSim with its own handle. Two things live outside the tables: the
 * locked texture names, kept per thread, and the render walk, kept in the caller's
 * sMagicRenderList. Saved emitter states travel through the streams as bytes.
 */
#include "platform/particles/MagicApi.h"

#include "platform/particles/EffectFormat.h"
#include "platform/particles/EmitterSim.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// position never passes the end of bytes: opening starts it at 0, seeking clamps it, and reading
// and saving leave it within the buffer. The subtractions in the stream functions rely on this.
struct sStream {
    std::vector<uint8_t> bytes;
    uint32_t position = 0;
    int mode = MAGIC_STREAM_WRITE;
};

// Every table of the library, behind one lock.
struct sLibrary {
    // Not recursive. The helpers below do not take it, so their caller must already hold it.
    std::mutex lock;
    int nextHandle = 1;
    std::map<HM_FILE, sEffectFile> files;
    std::map<HM_EMITTER, std::unique_ptr<cEmitterSim>> emitters;
    std::map<HM_STREAM, sStream> streams;

    // One counter serves all three tables and starts at 1, since 0 means no handle. Closing a
    // handle does not give its number back.
    int NewHandle() {
        if (nextHandle <= 0)
            nextHandle = 1;
        return nextHandle++;
    }
    // The pointer is good only while the lock is held; afterwards another thread may unload the
    // emitter.
    cEmitterSim* Emitter(HM_EMITTER h) {
        auto it = emitters.find(h);
        return it == emitters.end() ? nullptr : it->second.get();
    }
    sStream* Stream(HM_STREAM h) {
        auto it = streams.find(h);
        return it == streams.end() ? nullptr : &it->second;
    }
    HM_EMITTER AddEmitter(const sEffectEmitter& def) {
        HM_EMITTER h = NewHandle();
        emitters[h] = std::make_unique<cEmitterSim>(def);
        return h;
    }
};

sLibrary& Library() {
    static sLibrary library;
    return library;
}

// The particle type locked by Magic_LockParticlesType on this thread: a copy
// of its texture names, so it stays valid whatever other threads unload.
thread_local std::vector<std::string> t_lockedTextures;

// Runs f on the emitter under the library lock; fallback when it is unknown.
template <typename R, typename F>
R WithEmitter(HM_EMITTER h, R fallback, F f) {
    // f runs with the lock held, so it must not call a Magic_ function that takes the lock, or the
    // thread would block on itself.
    sLibrary& lib = Library();
    std::lock_guard guard(lib.lock);
    cEmitterSim* sim = lib.Emitter(h);
    return sim ? f(*sim) : fallback;
}

template <typename F>
void WithEmitter(HM_EMITTER h, F f) {
    sLibrary& lib = Library();
    std::lock_guard guard(lib.lock);
    if (cEmitterSim* sim = lib.Emitter(h))
        f(*sim);
}

}  // namespace

HM_FILE Magic_OpenFileInMemory(const uint8_t* bytes, size_t size) {
    if (!bytes)
        return 0;
    // Parsing needs no table, so it is done before taking the lock and does not hold up other
    // threads.
    std::optional<sEffectFile> file = ReadEffectFile({bytes, size}, "particle effect");
    if (!file)
        return 0;
    sLibrary& lib = Library();
    std::lock_guard guard(lib.lock);
    HM_FILE h = lib.NewHandle();
    lib.files[h] = std::move(*file);
    return h;
}

void Magic_CloseFile(HM_FILE file) {
    sLibrary& lib = Library();
    std::lock_guard guard(lib.lock);
    // Emitters loaded from the file go on working, as each holds its own copy of the definition.
    lib.files.erase(file);
}

std::string Magic_FindFirst(HM_FILE file, sMagicFindData* data, int mode) {
    sLibrary& lib = Library();
    std::lock_guard guard(lib.lock);
    auto it = lib.files.find(file);
    if (mode != kMagicFindEmitters || it == lib.files.end() || it->second.emitters.empty())
        return {};
    std::string name = it->second.emitters.front().name;
    // data may be null, and is left untouched when nothing was found.
    if (data) {
        data->name = name;
        data->next = 1;
    }
    return name;
}

HM_EMITTER Magic_LoadEmitter(HM_FILE file, const std::string& name) {
    sLibrary& lib = Library();
    std::lock_guard guard(lib.lock);
    auto it = lib.files.find(file);
    if (it == lib.files.end())
        return 0;
    // The name must match exactly; among emitters of the same name the first wins. The new emitter
    // stays idle until it is restarted, sought or given a saved state.
    for (const sEffectEmitter& e : it->second.emitters)
        if (e.name == name)
            return lib.AddEmitter(e);
    return 0;
}

void Magic_UnloadEmitter(HM_EMITTER emitter) {
    sLibrary& lib = Library();
    std::lock_guard guard(lib.lock);
    lib.emitters.erase(emitter);
}

HM_EMITTER Magic_DuplicateEmitter(HM_EMITTER emitter) {
    sLibrary& lib = Library();
    std::lock_guard guard(lib.lock);
    cEmitterSim* sim = lib.Emitter(emitter);
    // Only the definition is copied. Position, direction, particles and a loop mode set later do
    // not come along, and the copy needs its own unload.
    return sim ? lib.AddEmitter(sim->Definition()) : 0;
}

// Spawn copies the emitter's place and direction into each particle once and Step does not look at
// them again, so there is no other mode to switch to.
void Magic_SetEmitterPositionMode(HM_EMITTER, int) {}
void Magic_SetEmitterDirectionMode(HM_EMITTER, int) {}

void Magic_SetEmitterPosition(HM_EMITTER emitter, const sMagicPosition* position) {
    if (position)
        WithEmitter(emitter, [&](cEmitterSim& s) { s.SetPositionXY(position->x, position->y); });
}

void Magic_SetEmitterDirection(HM_EMITTER emitter, const float* degrees) {
    if (degrees)
        WithEmitter(emitter, [&](cEmitterSim& s) { s.SetDirection(*degrees); });
}

void Magic_Restart(HM_EMITTER emitter) {
    WithEmitter(emitter, [](cEmitterSim& s) { s.Restart(); });
}

// Particles vanish at once here, whereas an interrupt lets them live out their time.
void Magic_Stop(HM_EMITTER emitter) {
    WithEmitter(emitter, [](cEmitterSim& s) { s.Stop(); });
}

// An unknown handle also answers false, so a caller waiting for the end does not wait forever.
bool Magic_Update(HM_EMITTER emitter, double ms) {
    return WithEmitter(emitter, false, [&](cEmitterSim& s) { return s.Update(ms); });
}

bool Magic_InInterval(HM_EMITTER emitter) {
    return WithEmitter(emitter, false, [](cEmitterSim& s) { return s.IsRunning(); });
}

double Magic_GetDuration(HM_EMITTER emitter) {
    return WithEmitter(emitter, 0.0, [](cEmitterSim& s) { return double(s.Definition().durationMs); });
}

void Magic_SetInterrupt(HM_EMITTER emitter, bool on) {
    WithEmitter(emitter, [&](cEmitterSim& s) { s.SetInterrupt(on); });
}

bool Magic_IsInterrupt(HM_EMITTER emitter) {
    return WithEmitter(emitter, false, [](cEmitterSim& s) { return s.IsInterrupt(); });
}

void Magic_SetPosition(HM_EMITTER emitter, double ms) {
    WithEmitter(emitter, [&](cEmitterSim& s) { s.SetPosition(ms); });
}

int Magic_GetLoopMode(HM_EMITTER emitter) {
    return WithEmitter(emitter, 0, [](cEmitterSim& s) { return s.IsLoop() ? 1 : 0; });
}

void Magic_SetLoopMode(HM_EMITTER emitter, int mode) {
    // Only 1 loops; any other value plays once. Switched off at 300 of 1000 ms, the effect still
    // emits for the remaining 700.
    WithEmitter(emitter, [&](cEmitterSim& s) { s.SetLoop(mode == 1); });
}

void Magic_SetRandomMode(HM_EMITTER emitter, bool on) {
    // Takes effect at the next restart; the running sequence goes on unchanged.
    WithEmitter(emitter, [&](cEmitterSim& s) { s.SetRandomMode(on); });
}

std::string Magic_GetEmitterName(HM_EMITTER emitter) {
    return WithEmitter(emitter, std::string(), [](cEmitterSim& s) { return s.Definition().name; });
}

int Magic_GetParticlesTypeCount(HM_EMITTER emitter) {
    return WithEmitter(emitter, 0, [](cEmitterSim&) { return 1; });
}

void Magic_LockParticlesType(HM_EMITTER emitter, int type) {
    // Cleared first, so an unknown emitter or a type other than 0 leaves a texture count of 0
    // instead of the names locked before.
    t_lockedTextures.clear();
    if (type == 0)
        WithEmitter(emitter, [](cEmitterSim& s) { t_lockedTextures = s.Definition().textures; });
}

void Magic_UnlockParticlesType() {
    t_lockedTextures.clear();
}

int Magic_GetTextureCount() {
    return int(t_lockedTextures.size());
}

int Magic_GetTexture(int index, sMagicTextureInfo* info) {
    // Both result codes are negative, so callers must compare with MAGIC_SUCCESS and not test the
    // sign.
    if (!info || index < 0 || size_t(index) >= t_lockedTextures.size())
        return MAGIC_ERROR;
    info->fileName = t_lockedTextures[size_t(index)];
    return MAGIC_SUCCESS;
}

void Magic_CreateFirstRenderedParticlesList(HM_EMITTER emitter, sMagicRenderList* list) {
    if (!list)
        return;
    *list = {};
    list->emitter = emitter;
    // The list was reset above, so an unknown emitter gives a count of 0. The count is a snapshot
    // and does not follow later updates.
    WithEmitter(emitter, [&](cEmitterSim& s) {
        list->particlesCount = int(s.ParticleCount());
        list->textureIndex = int(s.Definition().textureIndex);
        list->intense = s.Definition().intense;
    });
}

void Magic_CreateNextRenderedParticlesList(sMagicRenderList* list) {
    // One particle type per emitter: its list is the only one.
    if (list) {
        list->particlesCount = 0;
        // With type no longer 0, Magic_GetNextParticleVertexes refuses the list from here on.
        list->type += 1;
        list->next = 0;
    }
}

bool Magic_GetNextParticleVertexes(sMagicRenderList* list, sMagicVertexes* out) {
    if (!list || !out || list->type != 0 || list->next >= list->particlesCount)
        return false;
    return WithEmitter(list->emitter, false, [&](cEmitterSim& s) {
        // Checked again under the lock, because an update since the list was made may have removed
        // particles. With 3 particles the walk gives 0, 1 and 2, then false.
        if (size_t(list->next) >= s.ParticleCount())
            return false;
        sSimQuad q = s.Quad(size_t(list->next++));
        std::copy(q.x, q.x + 4, out->x);
        std::copy(q.y, q.y + 4, out->y);
        std::copy(q.u, q.u + 4, out->u);
        std::copy(q.v, q.v + 4, out->v);
        out->color = q.color;
        return true;
    });
}

HM_STREAM Magic_StreamOpenMemory(const uint8_t* bytes, uint32_t size, int mode) {
    sLibrary& lib = Library();
    std::lock_guard guard(lib.lock);
    HM_STREAM h = lib.NewHandle();
    sStream& stream = lib.streams[h];
    stream.mode = mode == MAGIC_STREAM_READ ? MAGIC_STREAM_READ : MAGIC_STREAM_WRITE;
    // bytes are ignored in write mode, which starts empty. Reading from null gives an empty
    // stream.
    if (stream.mode == MAGIC_STREAM_READ && bytes)
        stream.bytes.assign(bytes, bytes + size);
    return h;
}

void Magic_StreamClose(HM_STREAM stream) {
    sLibrary& lib = Library();
    std::lock_guard guard(lib.lock);
    lib.streams.erase(stream);
}

uint32_t Magic_StreamGetPosition(HM_STREAM stream) {
    sLibrary& lib = Library();
    std::lock_guard guard(lib.lock);
    sStream* s = lib.Stream(stream);
    // After a save this is the full length of the stream, which tells a caller how large a buffer
    // to bring. A state with two particles saved into a new stream gives 81: 41 for the header and
    // 20 for each particle.
    return s ? s->position : 0;
}

// Bytes and position stay as they are. To read back what was just saved, the position must also be
// set to 0, as saving leaves it at the end.
void Magic_StreamSetMode(HM_STREAM stream, int mode) {
    sLibrary& lib = Library();
    std::lock_guard guard(lib.lock);
    if (sStream* s = lib.Stream(stream))
        s->mode = mode == MAGIC_STREAM_READ ? MAGIC_STREAM_READ : MAGIC_STREAM_WRITE;
}

void Magic_StreamSetPosition(HM_STREAM stream, uint32_t position) {
    sLibrary& lib = Library();
    std::lock_guard guard(lib.lock);
    if (sStream* s = lib.Stream(stream))
        s->position = std::min<uint32_t>(position, uint32_t(s->bytes.size()));
}

int Magic_StreamRead(HM_STREAM stream, void* out, uint32_t size) {
    sLibrary& lib = Library();
    std::lock_guard guard(lib.lock);
    sStream* s = lib.Stream(stream);
    // Comparing with the bytes left avoids the overflow that position + size could have. A read is
    // whole or not at all, and a failed one does not move the position.
    if (!s || !out || s->mode != MAGIC_STREAM_READ || size > s->bytes.size() - s->position)
        return MAGIC_ERROR;
    std::copy_n(s->bytes.begin() + s->position, size, static_cast<uint8_t*>(out));
    s->position += size;
    return MAGIC_SUCCESS;
}

int Magic_SaveArrayToStream(HM_EMITTER emitter, HM_STREAM stream) {
    sLibrary& lib = Library();
    std::lock_guard guard(lib.lock);
    cEmitterSim* sim = lib.Emitter(emitter);
    sStream* s = lib.Stream(stream);
    if (!sim || !s || s->mode != MAGIC_STREAM_WRITE)
        return MAGIC_ERROR;
    std::vector<uint8_t> state = sim->SaveState();
    // Whatever lay behind the position is cut off, so the new state is always the last thing in
    // the stream.
    s->bytes.resize(s->position);
    s->bytes.insert(s->bytes.end(), state.begin(), state.end());
    s->position = uint32_t(s->bytes.size());
    return MAGIC_SUCCESS;
}

int Magic_LoadArrayFromStream(HM_EMITTER emitter, HM_STREAM stream) {
    sLibrary& lib = Library();
    std::lock_guard guard(lib.lock);
    cEmitterSim* sim = lib.Emitter(emitter);
    sStream* s = lib.Stream(stream);
    if (!sim || !s || s->mode != MAGIC_STREAM_READ)
        return MAGIC_ERROR;
    // LoadState accepts no bytes after its last particle, so the state must reach to the end of
    // the stream. On failure the position stays where it was, and the caller can seek and try
    // again.
    std::span<const uint8_t> rest(s->bytes.data() + s->position, s->bytes.size() - s->position);
    if (!sim->LoadState(rest))
        return MAGIC_ERROR;
    s->position = uint32_t(s->bytes.size());
    return MAGIC_SUCCESS;
}

size_t Magic_CountHandles() {
    sLibrary& lib = Library();
    std::lock_guard guard(lib.lock);
    return lib.files.size() + lib.emitters.size() + lib.streams.size();
}
