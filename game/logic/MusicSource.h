#pragma once
// A music source: one named item of game music as a script declared it (a
// looping track, a track played once, queued tracks before a looping back
// track, a shuffled playlist). The game music manager owns the sources,
// plays only its current one, and saves and restores each one's own state.
//
// A source is built from its name and the script's parameter list and
// parses the list at once; Configure parses a new one. It plays through the
// music output it was given (which must outlive it); music tracks are sound
// resources named by the parameter values.
//
// Main thread only.

#include <string>
#include <utility>
#include <vector>

class cBinaryReader;
class cMusicOutput;
class cStream;

// One declared parameter: its name and value (empty when it has none), in
// script order.
using cMusicParam = std::pair<std::string, std::string>;
using cMusicParams = std::vector<cMusicParam>;

class cMusicSource {
public:
    cMusicSource(std::string name, cMusicOutput& output) : m_name(std::move(name)), m_output(output) {}
    virtual ~cMusicSource() = default;
    cMusicSource(const cMusicSource&) = delete;
    cMusicSource& operator=(const cMusicSource&) = delete;

    virtual const char* GetTypeName() const { return "game_music_source_base"; }
    // Starts, or resumes after Pause.
    virtual void Play() {}
    virtual void Pause() {}
    virtual void Update(float /*dt*/) {}
    virtual void Configure(const cMusicParams& /*params*/) {}
    // The source's own state, in the music block's encoding.
    virtual bool Save(cStream& /*stream*/) const { return true; }
    // Reads what Save wrote; false (the reader failed, naming the field) for
    // a damaged state. A loaded source does not play until told to.
    virtual bool Load(cBinaryReader& /*in*/) { return true; }

    const std::string& GetName() const { return m_name; }

protected:
    cMusicOutput& Output() const { return m_output; }

private:
    std::string m_name;
    cMusicOutput& m_output;
};
