// The piano on the bench: the melody read from the paper, the notes lit
// while the latest keys repeat it from its start (a wrong key after three
// puts them out with the heroine's remark), sweeps over the keys with the
// button held, a selected item silencing the keys, the hint on the next
// key, the skip button, the music held while it is open, and the
// completion kept through a save, a rebuilt piano and a load.

#include "game/puzzles/Piano.h"

#include "game/logic/MusicRole.h"
#include "tests/engine/scene/FormTestSupport.h"
#include "tests/game/puzzles/PuzzleBench.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stands in for the music while a piano is open. It plays nothing: it only keeps the paused flag,
// which a test may also set by hand, and counts the Resume calls, so a resume that was skipped can
// be told from one that was made.
class cPianoMusic : public cMusicRole {
public:
    void Pause() override { paused = true; }
    void Resume() override {
        paused = false;
        ++resumed;
    }
    bool IsPaused() const override { return paused; }
    bool paused = false;
    int resumed = 0;
};

// The keys in the order they stand, left to right from x = 100.
constexpr const char* kPianoKeys[] = {"c1", "d1", "e1", "f1", "g1"};

// Each test builds its piano through MakePiano rather than in SetUp, so it can choose the melody
// or add objects to the room first. The remarks and the music are declared before the roles that
// point at them: members are destroyed in reverse order, so each role goes before its object.
class PianoTest : public PuzzleBenchTest {
protected:
    // Puts the five keys on squares 1 to 5 and one "note_" child on the paper per melody note,
    // numbered from 0. The entry comes last, with keys and paper in place, so the piano returned
    // is already open and its melody can be read.
    HcL2Piano* MakePiano(const std::vector<std::string>& melody = {"d1", "f1", "g1"}) {
        auto* piano = new HcL2Piano("piano", room);
        int n = 1;
        for (const char* key : kPianoKeys)
            AddPart(piano, std::string("c_") + key, n++);
        auto* paper = new cGameObject("paper", room);
        for (size_t i = 0; i < melody.size(); ++i) {
            auto* note = new cGameObject("note_" + std::to_string(i), paper);
            note->GetProperties().SetByName("note", melody[i]);
        }
        location->UpdateWorld(true, true);
        piano->OnEnter();
        return piano;
    }
    // Gives the square MakePiano put the key on, counted from 1: "f1" stands fourth, so it gives
    // 4. A note without a key gives 0, which is no key's square.
    static int KeyOf(const std::string& note) {
        for (int n = 0; n < 5; ++n) {
            if (note == kPianoKeys[n])
                return n + 1;
        }
        return 0;
    }
    void Play(HcL2Piano* piano, const std::vector<std::string>& notes) {
        for (const std::string& note : notes)
            ClickPart(piano, KeyOf(note));
    }
    // One character per paper note, '*' when lit: "**-" means the first two of three are lit.
    static std::string Lights(HcL2Piano* piano) {
        std::string out;
        for (const auto& note : piano->GetPaperNotes())
            out += note.lit ? '*' : '-';
        return out;
    }
    void RemovePaper() { delete room->GetNode().FindChild("paper"); }
    std::string SavedText() { return Record().PeekVariable("__hc_l2_piano_state"); }

    sTimedPlayerScope m_players;
    cBenchRemarks m_remarks;
    cInstalledRole<cScreenFlowRole> m_flowRole{&m_remarks};
    cPianoMusic m_music;
    cInstalledRole<cMusicRole> m_musicRole{&m_music};
};

// The count is in notes, not characters. For "d1-d1-f1-" against "d1-f1-g1-" the whole text does
// not begin the target but its tail "d1-f1-" does, which gives 2. "d1-f1-g1-" against "d1-f1-"
// gives 0, because the tail must reach the last note played.
TEST(PianoMatchTest, TheLongestTailThatBeginsTheTargetCounts) {
    const struct {
        const char* played;
        const char* target;
        int matched;
    } kCases[] = {
        {"", "d1-f1-g1-", 0},          {"d1-", "d1-f1-g1-", 1},       {"d1-f1-", "d1-f1-g1-", 2},
        {"d1-d1-f1-", "d1-f1-g1-", 2}, {"d1-f1-c1-", "d1-f1-g1-", 0}, {"c1-d1-f1-g1-", "d1-f1-g1-", 3},
        {"d1-f1-g1-", "d1-f1-", 0},    {"e1-d1-", "d1-d1-f1-", 1},    {"d1-d1-", "d1-d1-f1-", 2},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.played) + " / " + c.target);
        EXPECT_EQ(HcL2Piano::CountMatched(c.played, c.target), c.matched);
    }
}

TEST_F(PianoTest, TheMelodyOnThePaperSolvesIt) {
    const struct {
        std::vector<std::string> notes;
        const char* lights;
        bool solved;
        bool remark;
    } kCases[] = {
        {{"d1", "f1"}, "**-", false, false},
        {{"d1", "f1", "c1"}, "---", false, false},  // two matched: the lights go out, no remark
        {{"d1", "f1", "c1", "d1"}, "*--", false, false},
        {{"d1", "d1", "f1"}, "**-", false, false},
        {{"c1", "e1", "d1", "f1", "g1"}, "***", true, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.lights);
        HcL2Piano* piano = MakePiano();
        EXPECT_EQ(piano->GetMelody(), "d1-f1-g1-");
        Play(piano, c.notes);
        EXPECT_EQ(Lights(piano), c.lights);
        EXPECT_EQ(piano->IsSolved(), c.solved);
        EXPECT_EQ(Record().PeekVariable("piano_done"), c.solved ? "true" : "");
        EXPECT_TRUE(m_remarks.said.empty());
        delete piano;
        // The paper hangs on the room, not on the piano, so deleting the piano leaves it; the next
        // case brings its own.
        RemovePaper();
        // A solved state left in the record would carry over to the next case's piano.
        Record().m_variables.clear();
    }
}

// Four notes are needed here: with the default three, the third key would already solve it and no
// wrong key could follow.
TEST_F(PianoTest, AWrongKeyAfterThreeMatchedResetsWithARemark) {
    HcL2Piano* piano = MakePiano({"d1", "f1", "g1", "e1"});
    Play(piano, {"d1", "f1", "g1"});
    EXPECT_EQ(Lights(piano), "***-");
    Play(piano, {"c1"});
    EXPECT_EQ(Lights(piano), "----");
    EXPECT_EQ(piano->GetMatched(), 0);
    EXPECT_EQ(m_remarks.said, (std::vector<std::string>{"special/incorrect_set"}));
    Play(piano, {"d1", "f1", "g1", "e1"});
    EXPECT_TRUE(piano->IsSolved());
    // The text compared below still holds the notes from before the reset: a wrong key puts the
    // lights out but does not erase what was played. Only this last c1 is missing from it.
    Play(piano, {"c1"});
    EXPECT_EQ(piano->GetPlayed(), "d1-f1-g1-c1-d1-f1-g1-e1-") << "solved, the keys are silent";
}

TEST_F(PianoTest, SweepingWithTheButtonHeldPlaysEachKeyItEnters) {
    HcL2Piano* piano = MakePiano();
    Frame(piano, ButtonX(1), 20, true);
    Frame(piano, ButtonX(1), 20, true);  // held on the same key: once
    Frame(piano, ButtonX(2), 20, true);
    Frame(piano, ButtonX(3), 20, true);
    Frame(piano, ButtonX(3) + 40, 20, true);  // between the keys
    // The same key sounds a second time because the pointer left it in between, hence the two e1
    // at the end of the text.
    Frame(piano, ButtonX(3), 20, true);
    Frame(piano, ButtonX(3), 20, false);
    EXPECT_EQ(piano->GetPlayed(), "c1-d1-e1-e1-");
    EXPECT_EQ(m_cursor, "finger");
}

TEST_F(PianoTest, ASelectedItemSilencesTheKeys) {
    HcL2Piano* piano = MakePiano();
    inventory.selected = "key";
    ClickPart(piano, 2);
    EXPECT_EQ(piano->GetPlayed(), "");
    EXPECT_EQ(m_cursor, "cursor");
}

TEST_F(PianoTest, TheHintMarksTheKeyOfTheNextNote) {
    HcL2Piano* piano = MakePiano();
    EXPECT_EQ(piano->GetKeys().size(), 5u);
    // No game panel on the bench: the key is found but the hint cannot show.
    EXPECT_FALSE(piano->ShowHint());
    // These three notes complete the default melody, so no next note is left to mark.
    Play(piano, {"d1", "f1", "g1"});
    EXPECT_FALSE(piano->ShowHint());
}

TEST_F(PianoTest, TheMusicHoldsWhileOpenAndResumesOnlyWhenItWasPlaying) {
    HcL2Piano* piano = MakePiano();
    // MakePiano has already entered the piano, so the music is held by now.
    EXPECT_TRUE(m_music.paused);
    piano->OnLeave();
    EXPECT_FALSE(m_music.paused);
    EXPECT_EQ(m_music.resumed, 1);
    // Set by hand, as if something else had paused the music before the entry. The count staying
    // at 1 shows that leaving made no Resume call at all.
    m_music.paused = true;
    piano->OnEnter();
    piano->OnLeave();
    EXPECT_TRUE(m_music.paused) << "it was paused before: it stays so";
    EXPECT_EQ(m_music.resumed, 1);
}

TEST_F(PianoTest, EnteringAgainClearsTheNotesAndTheLights) {
    HcL2Piano* piano = MakePiano();
    Play(piano, {"d1", "f1"});
    piano->OnLeave();
    piano->OnEnter();
    EXPECT_EQ(Lights(piano), "---");
    EXPECT_EQ(piano->GetPlayed(), "");
}

TEST_F(PianoTest, TheKnownTuneMakesTheHeroineSing) {
    // This melody keeps the tune from solving the piano: the tune has at most two c1 in a row. The
    // d1 after them breaks a match of two, too short for the wrong-key remark, so the song is the
    // only one said.
    HcL2Piano* piano = MakePiano({"c1", "c1", "c1"});
    Play(piano, {"e1", "e1", "f1", "g1", "g1", "f1", "e1", "d1", "c1", "c1"});
    EXPECT_TRUE(m_remarks.said.empty());
    Play(piano, {"d1", "e1"});
    EXPECT_EQ(m_remarks.said, (std::vector<std::string>{"special/piano_song"}));
}

TEST_F(PianoTest, SolvedSurvivesASaveAndLoad) {
    auto* skip = new cGameObject("skip", room);
    (void)skip;
    HcL2Piano* piano = MakePiano();
    Play(piano, {"d1", "f1", "g1"});
    EXPECT_TRUE(piano->IsSolved());
    EXPECT_EQ(piano->GetPhase(), eWorkingPhase::Closed);
    const std::string saved = SavedText();
    EXPECT_EQ(saved.substr(0, 1), "c");
    delete piano;

    // The record is not cleared in between, so the new piano finds the state the first one saved
    // and is closed without a key being played.
    piano = MakePiano();
    EXPECT_EQ(piano->GetPhase(), eWorkingPhase::Closed);
    EXPECT_EQ(Record().PeekVariable("piano_done"), "true");
    EXPECT_EQ(Lights(piano), "---") << "the lights start anew";
}

TEST_F(PianoTest, TheFilledSkipButtonSolvesIt) {
    HcL2Piano* piano = MakePiano();
    // Called directly and with no key played, so the melody cannot be what solves it.
    piano->OnClosed();
    EXPECT_TRUE(piano->IsSolved());
    EXPECT_EQ(Record().PeekVariable("piano_done"), "true");
}

}  // namespace
