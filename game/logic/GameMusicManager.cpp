/*
 * Keeps named music sources in a map and decides what plays through a stack of names, whose last
 * entry is the current source. Two conditions silence that source independently, the pause flag
 * and the list of pending sound holds, and Play is called only when both are clear. The stack
 * stores names instead of pointers, so each use looks the source up again and a redefinition in
 * AddSource needs no change to the stack. Saving writes the members straight out, while loading
 * first fills a separate state and moves it into the manager only after the whole block has been
 * read.
 */
#include "game/logic/GameMusicManager.h"

#include "core/BinaryReader.h"
#include "core/Log.h"
#include "core/MemoryStream.h"
#include "game/logic/LocationForm.h"
#include "game/logic/MusicSourceEncoding.h"
#include "game/logic/MusicSourceLoop.h"
#include "game/logic/MusicSourceOnceAndPlay.h"
#include "game/logic/MusicSourceOutput.h"
#include "game/logic/MusicSourcePlaylist.h"
#include "game/logic/RoleSlot.h"
#include "game/state/LocationRecord.h"

#include <algorithm>
#include <utility>

// The music block, in order (encoding: MusicSourceEncoding.h):
//   active stack     u32 N, N x name: string (bottom first)
//   pausing sounds   u32 N, N x {sound: string, remaining seconds: f32}
//   descriptors      u32 N, N x {name: string, kind: string, one-location:
//                    flag, parameters: u32 N, N x {name: string, value:
//                    string}, has source: flag, then when set the source's
//                    own state (its Save)}, in byte-wise name order

namespace {

// Smallest stored sizes, which bound every count by the bytes left.
constexpr size_t kMinPausingSoundSize = 4 + 4;
// Name, kind, flag, parameter count and source flag with both strings empty come to 14 bytes, so
// 140 bytes left can hold at most 10 descriptors.
constexpr size_t kMinDescriptorSize = 4 + 4 + 1 + 4 + 1;
constexpr size_t kMinParamSize = 4 + 4;

// The parameters as the declaration log shows them: name: "value", or
// "name" alone for a parameter without value.
std::string DescribeParams(const cMusicParams& params) {
    // For example, a parameter volume with value 0.5 followed by a parameter shuffle without value
    // gives: volume: "0.5", "shuffle".
    std::string text;
    for (const auto& [name, value] : params) {
        if (!text.empty())
            text += ", ";
        if (value.empty())
            text += "\"" + name + "\"";
        else
            text += name + ": \"" + value + "\"";
    }
    return text;
}

}  // namespace

// Owns the sources built while reading, so dropping it after a failed read also frees those that
// were already complete.
struct GameMusicManager::sLoadedState {
    std::vector<std::string> activeStack;
    std::vector<sPausingSound> pausingSounds;
    // In file order; a later repeat of a name replaces the earlier one.
    std::vector<std::pair<std::string, sDescriptor>> descriptors;
};

// Each creator captures this and reads m_output when it is called, so a creator is valid only as
// long as the manager that holds it.
GameMusicManager::GameMusicManager(const std::string& name, cGameObject* parent, cMusicOutput* output)
    : cGameObject(name, parent), m_output(output ? *output : GetSoundPlayerMusicOutput()) {
    // The order is the kind index.
    RegisterKind("loop", [this](const std::string& source, const cMusicParams& params) {
        return std::make_unique<cLoopMusicSource>(source, params, m_output);
    });
    RegisterKind("once", [this](const std::string& source, const cMusicParams& params) {
        return std::make_unique<cOnceMusicSource>(source, params, m_output);
    });
    RegisterKind("playlist", [this](const std::string& source, const cMusicParams& params) {
        return std::make_unique<cPlaylistMusicSource>(source, params, m_output);
    });
    RegisterKind("once_and_play", [this](const std::string& source, const cMusicParams& params) {
        return std::make_unique<cOnceAndPlayMusicSource>(source, params, m_output);
    });
}

GameMusicManager::~GameMusicManager() {
    UninstallRole<cMusicRole>(this);
}

// The adopted name is stored in the record, so a later visit asks for that same music even if
// something else is playing by then. In the adopting call itself the name equals the current one,
// and PlaySource returns at once without a restart.
void GameMusicManager::PlayLocationMusic(cLocationForm& form) {
    LocationFormProfile* record = form.GetRecord();
    std::string source = record ? record->m_musicSource : std::string();
    // A location without a choice of its own keeps the music it found.
    if (source.empty()) {
        source = GetCurrentSourceName();
        if (record)
            record->m_musicSource = source;
    }
    PlaySource(source);
}

void GameMusicManager::RegisterKind(const std::string& kind, cSourceCreator create) {
    m_kinds.push_back({kind, std::move(create)});
}

// The first match wins, so a second kind registered under the same name could be reached only by
// its index.
int GameMusicManager::FindKind(const std::string& kind) const {
    for (size_t i = 0; i < m_kinds.size(); ++i)
        if (m_kinds[i].name == kind)
            return static_cast<int>(i);
    return -1;
}

std::unique_ptr<cMusicSource> GameMusicManager::CreateSource(int kindIndex, const std::string& name,
                                                             const cMusicParams& params) const {
    // The -1 of FindKind ends here as null, which is how an unknown kind becomes a descriptor
    // without a source.
    if (kindIndex < 0 || static_cast<size_t>(kindIndex) >= m_kinds.size())
        return nullptr;
    return m_kinds[static_cast<size_t>(kindIndex)].create(name, params);
}

std::unique_ptr<cMusicSource> GameMusicManager::CreateSourceByName(const std::string& kind,
                                                                   const std::string& name,
                                                                   const cMusicParams& params) const {
    return CreateSource(FindKind(kind), name, params);
}

GameMusicManager::sDescriptor* GameMusicManager::FindDescriptor(const std::string& name) {
    auto found = m_descriptors.find(name);
    return found == m_descriptors.end() ? nullptr : &found->second;
}

const GameMusicManager::sDescriptor* GameMusicManager::FindDescriptor(const std::string& name) const {
    auto found = m_descriptors.find(name);
    return found == m_descriptors.end() ? nullptr : &found->second;
}

cMusicSource* GameMusicManager::FindSource(const std::string& name) const {
    const sDescriptor* descriptor = FindDescriptor(name);
    return descriptor ? descriptor->source.get() : nullptr;
}

cMusicSource* GameMusicManager::GetCurrentSource() {
    return m_activeStack.empty() ? nullptr : FindSource(m_activeStack.back());
}

std::string GameMusicManager::GetCurrentSourceName() const {
    return m_activeStack.empty() ? std::string() : m_activeStack.back();
}

void GameMusicManager::AddSource(const std::string& name, const std::string& kind, const cMusicParams& params,
                                 bool oneLocation) {
    LOG_INFO("GameMusic: adding source \"%s\": %s%s (%s)", name.c_str(), kind.c_str(),
             oneLocation ? " oneloc" : "", DescribeParams(params).c_str());
    sDescriptor* descriptor = FindDescriptor(name);
    if (!descriptor) {
        sDescriptor added;
        added.kind = kind;
        added.params = params;
        added.source = CreateSourceByName(kind, name, params);
        added.oneLocation = oneLocation;
        if (!added.source)
            LOG_WARNING("GameMusic: unknown music kind \"%s\" of source \"%s\"", kind.c_str(), name.c_str());
        m_descriptors.emplace(name, std::move(added));
        return;
    }
    // An unknown kind declared again under the same kind also takes this branch: there is no
    // source to configure and no second warning.
    if (descriptor->kind == kind) {
        descriptor->oneLocation = oneLocation;
        // Save writes this copy and ReadBlock later builds the source from it, so it has to change
        // together with the source's own settings.
        descriptor->params = params;
        if (descriptor->source)
            descriptor->source->Configure(params);
        return;
    }
    // Another kind: the old source goes and one of the new kind starts from
    // scratch when next played. A current old source is paused first, so its
    // track fades out instead of sounding on with no source to stop it.
    if (descriptor->source && name == GetCurrentSourceName())
        descriptor->source->Pause();
    // Destroys the old source before the new one is built; the assignment alone would build first,
    // and two sources of one name would exist for a moment.
    descriptor->source.reset();
    descriptor->source = CreateSourceByName(kind, name, params);
    if (!descriptor->source)
        LOG_WARNING("GameMusic: unknown music kind \"%s\" of source \"%s\"", kind.c_str(), name.c_str());
    descriptor->kind = kind;
    descriptor->params = params;
    descriptor->oneLocation = oneLocation;
}

// Expects a one-location source on top to have been popped by the caller, unless it is the one
// being activated. With "forest" on the stack, a persistent "cave" replaces it, while a
// one-location "attic" gives forest, attic.
void GameMusicManager::ActivateSource(const std::string& name) {
    sDescriptor* descriptor = FindDescriptor(name);
    if (!descriptor)
        return;
    // While paused or held the name still goes on the stack below, so Resume or Update can start
    // the source later.
    if (descriptor->source && !m_paused && m_pausingSounds.empty())
        descriptor->source->Play();
    // StopOneLocationSource and Load pass the name that is already on top; then none of these
    // cases changes the stack.
    if (m_activeStack.empty())
        m_activeStack.push_back(name);
    else if (!descriptor->oneLocation)
        m_activeStack.back() = name;
    else if (m_activeStack.back() != name)
        m_activeStack.push_back(name);
}

void GameMusicManager::PlaySource(const std::string& name) {
    // Asking for the current music again lets it run on without a break. An empty name with an
    // empty stack ends here too.
    if (name == GetCurrentSourceName())
        return;
    if (!m_activeStack.empty()) {
        if (sDescriptor* current = FindDescriptor(m_activeStack.back())) {
            if (current->source)
                current->source->Pause();
            // With forest, attic on the stack and "cave" requested, attic is popped first, so that
            // ActivateSource replaces forest and leaves just cave.
            if (current->oneLocation)
                m_activeStack.pop_back();
        }
    }
    ActivateSource(name);
}

void GameMusicManager::StopOneLocationSource() {
    if (m_activeStack.empty())
        return;
    sDescriptor* current = FindDescriptor(m_activeStack.back());
    if (!current || !current->oneLocation)
        return;
    if (current->source)
        current->source->Pause();
    m_activeStack.pop_back();
    // Going through ActivateSource keeps the source beneath silent if the music is paused or a
    // sound still holds it.
    if (!m_activeStack.empty())
        ActivateSource(m_activeStack.back());
}

// The pause is a flag and not a count: after two calls a single Resume is enough.
void GameMusicManager::Pause() {
    if (m_paused)
        return;
    m_paused = true;
    if (cMusicSource* source = GetCurrentSource())
        source->Pause();
}

void GameMusicManager::Resume() {
    if (!m_paused)
        return;
    m_paused = false;
    // With holds pending nothing starts here; Update plays the source when the last one ends, as
    // the flag is clear by then.
    if (m_pausingSounds.empty())
        if (cMusicSource* source = GetCurrentSource())
            source->Play();
}

// A sound of 5 s holds the music for 4 s. One of 0.5 s would give -0.5, below the minimum, and so
// holds for 2 s. An unknown length leaves the hold at 0, which runs out in the first Update with a
// positive dt.
void GameMusicManager::PauseForSound(const std::string& sound) {
    float hold = 0.0f;
    float length = 0.0f;
    if (m_output.GetSoundLength(sound, length)) {
        hold = length - kSoundHoldTrim;
        if (hold < kMinSoundHold)
            hold = kShortSoundHold;
    }
    // The same sound may be listed twice; each entry counts down on its own, and the music waits
    // for the last.
    m_pausingSounds.push_back({sound, hold});
    if (cMusicSource* source = GetCurrentSource())
        source->Pause();
}

void GameMusicManager::Update(float dt) {
    // Taken before the countdown, so that Play is called once, in the frame where the last hold
    // goes, and not in every frame without holds.
    const bool wasHeld = !m_pausingSounds.empty();
    for (sPausingSound& entry : m_pausingSounds)
        entry.remaining -= dt;
    // A sound that stops early ends its hold early. The caller must therefore have started the
    // sound before the next Update, or the hold is dropped there.
    std::erase_if(m_pausingSounds, [this](const sPausingSound& entry) {
        return entry.remaining < 0.0f || !m_output.IsSoundPlaying(entry.sound);
    });
    if (cMusicSource* source = GetCurrentSource()) {
        // The hold ended: the music comes back, unless the game paused it
        // meanwhile (Resume then brings it back).
        if (wasHeld && m_pausingSounds.empty() && !m_paused)
            source->Play();
        source->Update(dt);
    }
    cGameObject::Update(dt);
}

bool GameMusicManager::Save(cStream& stream) const {
    // After the first failed write, ok stops every later one, though the loops still run through.
    // The pause flag is not part of the block.
    bool ok = WriteMusicStringList(stream, m_activeStack);

    ok = ok && WriteMusicU32(stream, static_cast<uint32_t>(m_pausingSounds.size()));
    for (const sPausingSound& entry : m_pausingSounds)
        ok = ok && WriteMusicString(stream, entry.sound) && WriteMusicFloat(stream, entry.remaining);

    ok = ok && WriteMusicU32(stream, static_cast<uint32_t>(m_descriptors.size()));
    for (const auto& [name, descriptor] : m_descriptors) {
        ok = ok && WriteMusicString(stream, name) && WriteMusicString(stream, descriptor.kind) &&
             WriteMusicFlag(stream, descriptor.oneLocation) &&
             WriteMusicU32(stream, static_cast<uint32_t>(descriptor.params.size()));
        for (const auto& [paramName, value] : descriptor.params)
            ok = ok && WriteMusicString(stream, paramName) && WriteMusicString(stream, value);
        ok = ok && WriteMusicFlag(stream, descriptor.source != nullptr);
        // The state carries no length, so the source's Load has to consume exactly the bytes its
        // Save wrote, or everything after it is misread.
        if (descriptor.source)
            ok = ok && descriptor.source->Save(stream);
    }
    if (!ok)
        LOG_ERROR("GameMusic: the music state could not be written");
    return ok;
}

bool GameMusicManager::SaveToBlob(cMemoryStream& blob) const {
    // Starts from a fresh stream, since bytes left from a longer earlier block would make
    // ReadBlock refuse the new one.
    blob = cMemoryStream();
    const bool ok = Save(blob);
    blob.Seek(0, eSeekOrigin::Start);
    return ok;
}

// Changes only the given state, never the manager. After false the state may be half filled and
// must be thrown away.
bool GameMusicManager::ReadBlock(cBinaryReader& in, sLoadedState& state) const {
    if (!ReadMusicStringList(in, state.activeStack, "music active stack"))
        return false;

    uint32_t count = 0;
    // The count is checked against the bytes left before the resize, so a damaged one cannot
    // demand a huge allocation.
    if (!ReadMusicCount(in, count, kMinPausingSoundSize, "music pausing sound count"))
        return false;
    state.pausingSounds.resize(count);
    for (sPausingSound& entry : state.pausingSounds)
        if (!ReadMusicString(in, entry.sound, "music pausing sound") ||
            !ReadMusicFloat(in, entry.remaining, "music pausing sound time"))
            return false;

    if (!ReadMusicCount(in, count, kMinDescriptorSize, "music source count"))
        return false;
    state.descriptors.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        std::string name;
        sDescriptor descriptor;
        uint32_t paramCount = 0;
        if (!ReadMusicString(in, name, "music source name") ||
            !ReadMusicString(in, descriptor.kind, "music source kind") ||
            !ReadMusicFlag(in, descriptor.oneLocation, "music source one-location flag") ||
            !ReadMusicCount(in, paramCount, kMinParamSize, "music parameter count"))
            return false;
        descriptor.params.resize(paramCount);
        for (auto& [paramName, value] : descriptor.params)
            if (!ReadMusicString(in, paramName, "music parameter name") ||
                !ReadMusicString(in, value, "music parameter value"))
                return false;
        bool hasSource = false;
        if (!ReadMusicFlag(in, hasSource, "music source flag"))
            return false;
        if (hasSource) {
            // The source's state has no length of its own: a kind this
            // program does not know leaves the rest of the block unreadable.
            descriptor.source = CreateSourceByName(descriptor.kind, name, descriptor.params);
            if (!descriptor.source)
                return in.Fail("music source kind");
            // The source is first built from its kind and parameters, and only then takes over its
            // saved playback state.
            if (!descriptor.source->Load(in))
                return false;
        }
        state.descriptors.emplace_back(std::move(name), std::move(descriptor));
    }
    // Leftover bytes mean that the block was not understood as it was written, so it is refused
    // even though every field could be read.
    if (in.Remaining() != 0)
        return in.Fail("music state end");
    return true;
}

bool GameMusicManager::Load(cMemoryStream& blob) {
    const uint32_t size = blob.GetSize();
    if (size == 0)
        return true;
    cBinaryReader in(blob.GetData(), size, "music state");
    sLoadedState state;
    if (!ReadBlock(in, state)) {
        LOG_ERROR("GameMusic: damaged music state refused (%s); the music starts empty",
                  in.GetError().c_str());
        Clear();
        return false;
    }

    m_activeStack = std::move(state.activeStack);
    m_pausingSounds = std::move(state.pausingSounds);
    for (auto& [name, descriptor] : state.descriptors)
        m_descriptors[name] = std::move(descriptor);
    // The name is already on top, so this only starts the source, and not even that while paused
    // or while restored holds are pending; Update or Resume then does it.
    if (!m_activeStack.empty())
        ActivateSource(m_activeStack.back());
    return true;
}

void GameMusicManager::Clear() {
    // Must come before the clearing, because the current source is found through both the stack
    // and the descriptors. The pause flag and the kind table stay as they are.
    if (cMusicSource* source = GetCurrentSource())
        source->Pause();
    m_activeStack.clear();
    m_pausingSounds.clear();
    m_descriptors.clear();
}
