#pragma once
// What a location sounds like: its music choice, its looping background
// sounds, the one-shot sounds its scripts start and a weighted list of
// random ambient sounds; and the player's switch that silences all of them.
//
// What must outlive the location lives in profile variables, so the sounds
// come back when the location is entered again or a game is loaded:
//   "<location>.music"            the location's music choice
//   "<location>.loop_sounds"      its looping sounds, each name followed by
//                                 "|" ("rain|wind|")
//   "global.__sys_sound_stopped"  "true" while the player has the location
//                                 sounds switched off
// and the profile's own list of looping sounds that play in every location.
// A "|" list holds whole names: "rain" is not in "heavyrain|".
//
// Ownership: the location form owns its manager and calls Start, Stop and
// Update from its Show, Close and Update. Sounds play through the location
// sound output; the music manager is reached through the music role.
// Main thread only.

#include <string>
#include <vector>

class cLocationForm;

struct sRandomSound {
    std::string m_name;
    float m_weight = 1.0f;
};

class cLocationSoundManager {
public:
    // The base interval of the random sounds until a script sets one.
    static constexpr float kDefaultRandomInterval = 180.0f;

    explicit cLocationSoundManager(cLocationForm& location);

    // The location is shown: its music choice, its loops and the persistent
    // loops come back (the loops only while sound is on), random sounds
    // start, and so does the open close-up.
    void Start();
    // The location closes: its sounds stop; a close-up gives its parent's
    // music choice back.
    void Stop();
    void Update(float dt);

    // Records the music choice and lets the game music play again.
    void SetMusic(const std::string& value);
    // A looped sound joins the location's loops and plays at once unless it
    // already does; any other sound plays once and is tracked until it ends.
    void PlaySoundByName(const std::string& name, bool loop);
    // The sound leaves every list it is in (one-shots, the persistent loops,
    // the location's loops) and stops, over 1 s with fade.
    void RemoveLoopSound(const std::string& name, bool fade);
    void SetRandomInterval(float seconds) { m_randomInterval = seconds; }
    // A negative or unreadable weight is logged and counts as 0.
    void AddRandomSound(const std::string& name, float weight);
    // The player's sound switch: everything this location plays fades out,
    // or comes back, and the switch is recorded in the profile.
    void StopLoopSounds();
    void ResumeLoopSounds();
    bool IsSoundStopped() const;

    // "|" lists. Split gives the non-empty names in order; a last name
    // without its "|" counts too. Add appends name + "|" unless the name is
    // listed (true when it appended); Remove takes the first entry equal to
    // the name out (true when there was one) and leaves the list untouched
    // otherwise. An empty name, or one holding "|", is never listed.
    static std::vector<std::string> SplitList(const std::string& list);
    static bool AddToList(const std::string& name, std::string& list);
    static bool RemoveFromList(const std::string& name, std::string& list);
    // Every listed sound that is not playing, or is fading out, starts
    // looped over a 1 s fade-in.
    void PlayLoopList(const std::string& list);
    // Every listed sound starts looped over a 1 s fade-in.
    void PlayList(const std::string& list);
    // Every listed sound that plays and is not fading out fades out over 0.5 s.
    void StopList(const std::string& list);

    float GetRandomInterval() const { return m_randomInterval; }
    float GetRandomTotalWeight() const { return m_randomTotalWeight; }
    const std::vector<sRandomSound>& GetRandomSounds() const { return m_randomSounds; }
    bool IsRandomEnabled() const { return m_randomEnabled; }
    // Off while a comic shows; Start turns it on.
    void SetRandomEnabled(bool enabled) { m_randomEnabled = enabled; }
    float GetRandomTimer() const { return m_randomTimer; }
    const std::vector<std::string>& GetOneShots() const { return m_oneShots; }

private:
    // The location's variable "<location>.<name>"; read-only reads create
    // nothing. Without a profile the reads are empty and writes are lost.
    std::string ReadVariable(const char* name) const;
    void WriteVariable(const char* name, const std::string& value);
    // The close-up open on the location; null when none is.
    cLocationForm* OpenCloseUp() const;
    // The random pick of one frame whose timer ran out.
    void PlayRandomSound();

    cLocationForm& m_location;
    float m_randomInterval = kDefaultRandomInterval;
    float m_randomTotalWeight = 0.0f;
    std::vector<sRandomSound> m_randomSounds;
    bool m_randomEnabled = false;
    float m_randomTimer = 0.0f;
    std::vector<std::string> m_oneShots;
};
