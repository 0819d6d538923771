#pragma once
// The piano ("hc_l2_piano"): keys ("c_"<note>, direct children of the
// piano) that sound their note while the left button sweeps over them, and
// a sheet of paper ("paper") whose notes ("note_"0, 1, ...) show the melody
// by their property "note". Each note on the paper lights up ("show_light_note",
// "hide_light_note") while the latest notes played repeat the melody from
// its start; the whole melody sets "piano_done". A key plays the sound named
// by its note and the location's clip of the same name. Three or more matched
// notes broken by a wrong one make the heroine remark "incorrect_set"; a
// fixed twelve-note tune makes her sing its line ("piano_song"), solved or
// not. The game music is held while the piano takes clicks and resumes on
// leaving when it was playing on entering. The skip button ("skip") is the
// working part; clicked when full it solves the piano.
//
// The saved state is the working part's phase alone: the notes played and
// the lights start anew on every entry, the completion lives on in
// "piano_done". The keys and the paper belong to the location's tree. Main
// thread only.

#include "game/logic/HardcodeObject.h"

#include <string>
#include <vector>

class HcL2Piano : public cHardcodeObject {
public:
    static constexpr const char* kTypeName = "hc_l2_piano";
    static constexpr const char* kDoneVariable = "piano_done";
    // The played notes kept, in note text ("d1-f1-").
    static constexpr size_t kPlayedLimit = 50;
    // The tune the heroine knows, in note text, and the line she sings.
    static constexpr const char* kSongTune = "e1-e1-f1-g1-g1-f1-e1-d1-c1-c1-d1-e1-";
    static constexpr int kSongNotes = 12;
    static constexpr const char* kSongPhrase = "piano_song";
    static constexpr const char* kWrongPhrase = "incorrect_set";

    struct sPaperNote {
        cGameObject* note = nullptr;
        bool lit = false;
    };

    using cHardcodeObject::cHardcodeObject;

    const char* GetTypeName() const override { return kTypeName; }
    void Update(float dt) override;
    void HandleMouse() override;
    void GetCursorName(std::string& cursor) override { GetFingerCursor(cursor); }
    bool IsMouseOver() override;
    bool ShowHint() override;
    void OnLeave() override;
    void OnEnter() override;
    void OnClosed() override { Solve(); }

    // The number of whole notes of target the tail of played repeats from
    // target's start: the longest tail of played that begins target.
    static int CountMatched(const std::string& played, const std::string& target);
    static int CountNotes(const std::string& noteText);

    const std::string& GetMelody() const { return m_melody; }
    const std::string& GetPlayed() const { return m_played; }
    const std::vector<sPaperNote>& GetPaperNotes() const { return m_paperNotes; }
    const std::vector<cGameObject*>& GetKeys() const { return m_keys; }
    int GetMatched() const { return m_matched; }
    bool IsSolved() const { return m_solved; }

private:
    void Bind();
    void PlayKey(cGameObject* key);
    void ShowNoteLights(int matched);
    void Solve();
    cGameObject* KeyUnderMouse() const;

    std::string m_melody;
    std::string m_played;
    std::vector<cGameObject*> m_keys;
    std::vector<sPaperNote> m_paperNotes;
    cGameObject* m_lastKey = nullptr;
    int m_matched = 0;
    bool m_bound = false;
    bool m_solved = false;
    bool m_musicWasPaused = true;
};
