#pragma once
// The game screen's music director. Scripts declare named music sources of
// four kinds ("loop", "once", "playlist", "once_and_play") with their
// parameters; a location makes its source current when it is shown and
// drops a location-bound ("one-location") source when it closes; sound
// effects hold the music back while they play; forms and puzzles pause and
// resume it. Only the current source plays: the last name of the active
// stack. A one-location source is pushed over the persistent one beneath
// it, which resumes when it is dropped; persistent sources replace each
// other, so the stack holds at most one of them.
//
// The whole state (the sources with their parameters and their own
// playback state, the stack and the pending holds) is the profile's music
// block (Save/Load). Load refuses a damaged block as a whole: it logs what
// was wrong and leaves the manager empty and silent.
//
// Ownership: the manager owns its sources and the kind table. It is a
// companion object of the game main form (object name "music manager"),
// which the object tree updates every frame. Music goes through a
// cMusicOutput: the sound player unless a test gives its own (which must
// outlive the manager).
//
// Threads: constructed on the game screen's loader thread (the constructor
// touches no sound service); every other call on the main thread. The game
// main form installs it as the music role (MusicRole.h) once the screen is
// published; it uninstalls itself when it goes.

#include "engine/scene/GameObject.h"
#include "game/logic/MusicRole.h"
#include "game/logic/MusicSource.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class cMemoryStream;
class cMusicOutput;
class cStream;

class GameMusicManager : public cGameObject, public cMusicRole {
public:
    // The object name the game main form gives its manager.
    static constexpr const char* kObjectName = "music manager";
    // A source shorter than this holds the music for kShortSoundHold.
    static constexpr float kMinSoundHold = 0.0001f;
    static constexpr float kShortSoundHold = 2.0f;
    // The music comes back this long before a holding sound ends: its
    // length less 1.5 s of the music's fade-in, plus 0.5 s of grace.
    static constexpr float kSoundHoldTrim = 1.5f - 0.5f;

    // Makes a source of one kind from (source name, parameters).
    using cSourceCreator =
        std::function<std::unique_ptr<cMusicSource>(const std::string& name, const cMusicParams& params)>;

    // output null: the sound player's music channel.
    GameMusicManager(const std::string& name, cGameObject* parent, cMusicOutput* output = nullptr);
    ~GameMusicManager() override;

    // Lets pending holds run out, restarts the music when the last one ends
    // and updates the current source (also while paused).
    void Update(float dt) override;

    // Declares a source, or redefines the one of that name: the same kind is
    // reconfigured (its playback state kept), another kind replaces it. An
    // unknown kind keeps a descriptor without a source, which never plays.
    // Nothing starts playing here.
    void AddSource(const std::string& name, const std::string& kind, const cMusicParams& params,
                   bool oneLocation) override;
    // Makes the named source current: the current one pauses (and leaves the
    // stack when location-bound) and the named one plays unless the music is
    // paused or held. An undeclared name only stops the current music.
    void PlaySource(const std::string& name) override;
    void PlayLocationMusic(cLocationForm& form) override;
    // Drops the current source when it is location-bound; the one beneath it
    // becomes current again.
    void StopOneLocationSource() override;
    void Pause() override;
    void Resume() override;
    bool IsPaused() const override { return m_paused; }
    // The last name of the active stack; empty when there is none.
    std::string GetCurrentSourceName() const;
    // Holds the music back while the named sound plays (the caller plays it),
    // at most the sound's length less kSoundHoldTrim.
    void PauseForSound(const std::string& sound) override;

    // Appends the music block at the stream's position. Little-endian always:
    // the pack command's byte-swap flag does not reach game state.
    bool Save(cStream& stream) const;
    // Replaces the blob by this manager's block (the profile keeps one).
    bool SaveToBlob(cMemoryStream& blob) const;
    // Reads the whole blob from its start. An empty blob changes nothing.
    // A good block replaces the stack and the holds, stores its sources
    // (replacing those of the same names) and starts the current one. A
    // damaged block is refused whole: logged, the manager emptied (the
    // current music faded out), false returned.
    bool Load(cMemoryStream& blob);

    // The kind table: index of a kind (-1 when unknown) and creation by index
    // (null outside the table) or by kind name.
    int FindKind(const std::string& kind) const;
    std::unique_ptr<cMusicSource> CreateSource(int kindIndex, const std::string& name,
                                               const cMusicParams& params) const;
    std::unique_ptr<cMusicSource> CreateSourceByName(const std::string& kind, const std::string& name,
                                                     const cMusicParams& params) const;

    // What the manager holds, for the game screen's checks and for tests.
    bool HasDescriptor(const std::string& name) const { return m_descriptors.count(name) != 0; }
    // Null for an undeclared name or a descriptor without a source.
    cMusicSource* FindSource(const std::string& name) const;
    const std::vector<std::string>& GetActiveStack() const { return m_activeStack; }
    size_t GetPausingSoundCount() const { return m_pausingSounds.size(); }
    size_t GetDescriptorCount() const { return m_descriptors.size(); }

private:
    struct sKind {
        std::string name;
        cSourceCreator create;
    };
    struct sDescriptor {
        std::string kind;
        cMusicParams params;
        std::unique_ptr<cMusicSource> source;
        bool oneLocation = false;
    };
    struct sPausingSound {
        std::string sound;
        float remaining = 0.0f;
    };
    // A block read whole before anything of the manager changes.
    struct sLoadedState;

    void RegisterKind(const std::string& kind, cSourceCreator create);
    void ActivateSource(const std::string& name);
    sDescriptor* FindDescriptor(const std::string& name);
    const sDescriptor* FindDescriptor(const std::string& name) const;
    // The current source, null when the stack is empty or its descriptor
    // has no source.
    cMusicSource* GetCurrentSource();
    bool ReadBlock(cBinaryReader& in, sLoadedState& state) const;
    // Pauses the current source and forgets every source, hold and name.
    void Clear();

    cMusicOutput& m_output;
    std::vector<sKind> m_kinds;
    bool m_paused = false;
    // Bottom first; the last entry is the current source.
    std::vector<std::string> m_activeStack;
    // Byte-wise name order, which is also the saved order.
    std::map<std::string, sDescriptor> m_descriptors;
    std::vector<sPausingSound> m_pausingSounds;
};
