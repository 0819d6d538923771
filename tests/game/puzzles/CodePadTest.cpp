// The code pad on the bench: sequences and toggles typed button by button,
// the half-second check, the code checked against the buttons, and the
// state text through a save, a rebuilt pad and a load; the two pads of
// fixed layout made by their type names, opened with a code of the scene
// and logging their own codes, which their buttons cannot type.

#include "game/puzzles/CodePadObject.h"

#include "engine/scene/FactoryRegistry.h"
#include "game/puzzles/PuzzleTypes.h"
#include "tests/game/puzzles/PuzzleBench.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The pad of the data, keeping a note of each opening.
class cRecordingPad : public cDataCodePad {
public:
    using cDataCodePad::cDataCodePad;
    int opened = 0;

protected:
    void OnSolved() override {
        ++opened;
        cDataCodePad::OnSolved();
    }
};

class CodePadTest : public PuzzleBenchTest {
protected:
    cRecordingPad* MakePad(const std::string& code, int buttons, const std::string& mode) {
        auto* pad = new cRecordingPad("pad", room);
        pad->GetProperties().SetByName("code", code);
        pad->GetProperties().SetByName("buttons", std::to_string(buttons));
        pad->GetProperties().SetByName("mode", mode);
        pad->OnEnter();
        Wait(pad, kBenchFrameTime);
        return pad;
    }
    void Type(cHardcodeObject* pad, const std::string& keys) {
        for (char key : keys)
            ClickButton(pad, key - '0');
    }
    std::string SavedText() { return Record().PeekVariable("__hc_code_pad_state"); }
};

TEST_F(CodePadTest, SequencesOpenOnlyWithTheCode) {
    struct Case {
        const char* mode;
        const char* keys;
        bool opens;
        const char* saved;  // after the keys (and the check's wait)
        bool allUp;         // every key shows up at the end
    };
    const Case kCases[] = {
        {"sequence", "3174", true, "i\tv", false},  {"sequence", "317", false, "i\t317", false},
        {"sequence", "3175", false, "i\t-", true},   // the wrong last press starts over
        {"sequence", "4713", false, "i\t3", false},  // each wrong press starts over; 3 is right
        {"sequence", "93174", true, "i\tv", false},  // a wrong first press, then the code
        {"toggle", "4713", true, "i\tv", false},     // toggles: the set counts
        {"toggle", "3175", false, "", true},         // the check releases them, saving nothing
        {"toggle", "33", false, "i\t-", true},       // latched and released again
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.keys);
        AddButtonPictures(9);
        cRecordingPad* pad = MakePad("3174", 9, c.mode);
        Type(pad, c.keys);
        Wait(pad, 0.6f);
        EXPECT_EQ(pad->IsSolved(), c.opens);
        EXPECT_EQ(pad->opened, c.opens ? 1 : 0);
        EXPECT_EQ(SavedText(), c.saved);
        if (c.allUp) {
            for (int i = 0; i < 9; ++i)
                EXPECT_FALSE(pad->IsButtonDown(i)) << i;
        }
        delete pad;
        for (int n = 1; n <= 9; ++n) {
            delete room->GetNode().FindChild("button" + std::to_string(n));
            delete room->GetNode().FindChild("button_pressed" + std::to_string(n));
        }
        Record().m_variables.clear();
    }
}

TEST_F(CodePadTest, TheFingerShowsOverButtonsUntilOpen) {
    AddButtonPictures(4);
    cRecordingPad* pad = MakePad("1234", 4, "sequence");
    Frame(pad, ButtonX(2), 20, false);
    EXPECT_EQ(m_cursor, "finger");
    Frame(pad, 10, 300, false);
    EXPECT_EQ(m_cursor, "cursor");
    Type(pad, "1234");
    Frame(pad, ButtonX(2), 20, false);
    EXPECT_EQ(m_cursor, "cursor");
}

TEST_F(CodePadTest, LeavingThePadCancelsAHeldButton) {
    AddButtonPictures(4);
    cRecordingPad* pad = MakePad("1234", 4, "sequence");
    Frame(pad, ButtonX(1), 20, true);
    EXPECT_TRUE(pad->IsButtonDown(0));
    Frame(pad, 10, 300, true);
    Frame(pad, 10, 300, false);
    EXPECT_FALSE(pad->IsButtonDown(0));
    EXPECT_EQ(pad->GetEntered(), "");
}

TEST_F(CodePadTest, ClicksWaitWhileTheToggleCheckRuns) {
    AddButtonPictures(4);
    cRecordingPad* pad = MakePad("12", 4, "toggle");
    Type(pad, "13");
    EXPECT_GT(pad->GetCheckDelay(), 0.0f);
    ClickButton(pad, 4);
    EXPECT_FALSE(pad->IsButtonDown(3));
    Wait(pad, 0.6f);
    EXPECT_FALSE(pad->IsSolved());
    EXPECT_EQ(pad->GetEntered(), "");
}

TEST_F(CodePadTest, ACodeNoButtonCanTypeNeverOpens) {
    // "206" on buttons 1 to 9 and "0799" on buttons 1 to 4 cannot be typed.
    const struct {
        const char* code;
        int buttons;
    } kCases[] = {{"206", 9}, {"0799", 4}, {"", 4}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.code);
        AddButtonPictures(c.buttons);
        cRecordingPad* pad = MakePad(c.code, c.buttons, "sequence");
        Type(pad, "1234");
        Wait(pad, 0.6f);
        EXPECT_FALSE(pad->IsSolved());
        EXPECT_FALSE(pad->IsButtonDown(0));
        delete pad;
        for (int n = 1; n <= c.buttons; ++n) {
            delete room->GetNode().FindChild("button" + std::to_string(n));
            delete room->GetNode().FindChild("button_pressed" + std::to_string(n));
        }
    }
}

TEST_F(CodePadTest, SaveRebuildAndLoadKeepsTheEntry) {
    AddButtonPictures(9);
    cRecordingPad* pad = MakePad("3174", 9, "sequence");
    Type(pad, "31");
    EXPECT_EQ(SavedText(), "i\t31");
    delete pad;

    // A new pad of the same place reads the entry back: the next press is 7.
    pad = MakePad("3174", 9, "sequence");
    EXPECT_EQ(pad->GetEnteredCount(), 2);
    EXPECT_TRUE(pad->IsButtonDown(2));
    EXPECT_TRUE(pad->IsButtonDown(0));
    Type(pad, "74");
    EXPECT_TRUE(pad->IsSolved());
    delete pad;

    pad = MakePad("3174", 9, "sequence");
    EXPECT_TRUE(pad->IsSolved());
    // Open, it takes no presses and gives no hint; the keys keep their look.
    Type(pad, "5");
    EXPECT_FALSE(pad->IsButtonDown(4));
    EXPECT_EQ(pad->GetEnteredCount(), 0);
    EXPECT_FALSE(pad->ShowHint());
}

TEST_F(CodePadTest, DamagedSavedEntriesAreBounded) {
    AddButtonPictures(4);
    Record().m_variables["__hc_code_pad_state"] = "i\t12zz999999";
    cRecordingPad* pad = MakePad("1234", 4, "sequence");
    EXPECT_EQ(pad->GetEntered(), "12zz");
    // The count is past what matches: no press opens it, and none crashes.
    Type(pad, "34");
    EXPECT_FALSE(pad->IsSolved());
    Type(pad, "1234");
    EXPECT_TRUE(pad->IsSolved());
}

// The pads of fixed layout, each made through the registry by its type name.
class FixedCodePadTest : public PuzzleBenchTest {
protected:
    struct sKind {
        const char* type;
        int buttons;
        const char* code;   // a code its buttons can type, given by the scene
        const char* keys;   // typed to open it
        const char* event;  // raised when it opens
        const char* stateVariable;
    };
    static constexpr sKind kKinds[] = {
        // The court's buttons latch: any order of the code's set opens it.
        {"hc_vx_l3_1_door_court", 9, "268", "826", "lock_open", "__hc_vx_l3_1_door_court_state"},
        {"hc_l10_5_sensor", 4, "3142", "3142", "buttons_done", "__hc_l10_5_sensor_state"},
    };

    cCodePadObject* MakeKind(const sKind& kind, const std::string& code) {
        cFactoryRegistry registry;
        RegisterPuzzleTypes(registry);
        AddButtonPictures(kind.buttons);
        // The court's hit area covers every button.
        AddHitSquare(room, "c_code", 0.0f, 0.0f, 100.0f * static_cast<float>(kind.buttons + 1));
        cGameObject* made = registry.CreateByKeyword(kind.type, "pad", room);
        auto* pad = dynamic_cast<cCodePadObject*>(made);
        if (!pad) {
            delete made;
            return nullptr;
        }
        if (!code.empty())
            pad->GetProperties().SetByName("code", code);
        pad->OnEnter();
        Wait(pad, kBenchFrameTime);
        return pad;
    }
    // The buttons, the hit area and what the last pad left in the record go.
    void Clear() {
        for (cGameObject* child : std::vector<cGameObject*>(room->GetNode().GetChildren()))
            if (child->GetName().starts_with("button") || child->GetName() == "c_code")
                delete child;
        Record().m_variables.clear();
        Record().m_pendingEvents.clear();
    }
};

TEST_F(FixedCodePadTest, EachTypeMakesItsPadWhichOpensOnTheScenesCode) {
    for (const sKind& kind : kKinds) {
        SCOPED_TRACE(kind.type);
        cLogCapture log;
        cCodePadObject* pad = MakeKind(kind, kind.code);
        ASSERT_NE(pad, nullptr) << "no code pad made for the type";
        EXPECT_STREQ(pad->GetTypeName(), kind.type);
        EXPECT_EQ(pad->GetButtons().size(), static_cast<size_t>(kind.buttons));
        EXPECT_EQ(pad->GetCodeText(), kind.code);
        for (const char* key = kind.keys; *key; ++key) {
            EXPECT_FALSE(pad->IsSolved());
            ClickButton(pad, *key - '0');
        }
        Wait(pad, 0.6f);
        EXPECT_TRUE(pad->IsSolved());
        EXPECT_TRUE(Record().HasEvent(kind.event));
        EXPECT_EQ(Record().PeekVariable(kind.stateVariable), "i\tv");
        EXPECT_EQ(log.ErrorCount(), 0);
        delete pad;
        Clear();
    }
}

TEST_F(FixedCodePadTest, TheCourtLatchesItsButtonsAndTheSensorTakesThemInTurn) {
    // The first key of each code, then its third: the court keeps both
    // latched until its check, the sensor starts over at once.
    const struct {
        const sKind& kind;
        bool firstStaysDown;
    } kCases[] = {{kKinds[0], true}, {kKinds[1], false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.kind.type);
        cCodePadObject* pad = MakeKind(c.kind, c.kind.code);
        ASSERT_NE(pad, nullptr);
        const int first = c.kind.code[0] - '0';
        ClickButton(pad, first);
        ClickButton(pad, c.kind.code[2] - '0');
        EXPECT_EQ(pad->IsButtonDown(first - 1), c.firstStaysDown);
        delete pad;
        Clear();
    }
}

TEST_F(FixedCodePadTest, TheTypesOwnCodeCannotBeTypedAndIsLoggedWhenTheButtonsAreBound) {
    for (const sKind& kind : kKinds) {
        SCOPED_TRACE(kind.type);
        cLogCapture log;
        cCodePadObject* pad = MakeKind(kind, "");
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(pad->GetCodeText(), kind.type == std::string("hc_l10_5_sensor") ? "0799" : "206");
        EXPECT_TRUE(log.Contains("no button types '0'"));
        for (int n = 1; n <= kind.buttons; ++n)
            ClickButton(pad, n);
        Wait(pad, 0.6f);
        EXPECT_FALSE(pad->IsSolved());
        EXPECT_FALSE(Record().HasEvent(kind.event));
        delete pad;
        Clear();
    }
}

}  // namespace
