// The tone generator makes the demo's sounds and these tests' fixtures, so
// its note names and lengths are checked here.

#include "tools/tone_generator/ToneSynth.h"

#include <gtest/gtest.h>

TEST(ToneSynth, NoteNamesFollowEqualTemperament) {
    struct Case {
        const char* text;
        bool ok;
        double hz;
    };
    const Case kCases[] = {
        {"A4", true, 440.0},    {"C4", true, 261.626}, {"C#5", true, 554.365},
        {"Bb3", true, 233.082}, {"-", true, 0.0},      {"523.25", true, 523.25},
        {"H4", false, 0},       {"C", false, 0},       {"A4x", false, 0},
    };
    for (const Case& c : kCases) {
        double hz = -1.0;
        EXPECT_EQ(ParseNoteFrequency(c.text, hz), c.ok) << c.text;
        if (c.ok) {
            EXPECT_NEAR(hz, c.hz, 0.01) << c.text;
        }
    }
}

TEST(ToneSynth, JingleLengthIsTheSumOfItsNotes) {
    std::vector<sToneNote> notes;
    ASSERT_TRUE(ParseJingle("C4:0.25,-:0.5,G4:0.25", notes));
    ASSERT_EQ(notes.size(), 3u);
    sToneSettings tone;
    tone.rate = 8000;
    tone.channels = 2;
    EXPECT_EQ(SynthesizeJingle(notes, tone).size(), 2u * 8000);
    for (const char* bad : {"", "C4", "C4:0", "C4:x", "C4:0.5,"})
        EXPECT_FALSE(ParseJingle(bad, notes)) << bad;
}

TEST(ToneSynth, TonesStartAndEndSilentSoLoopsDoNotClick) {
    sToneSettings tone;
    tone.shape = WAVE_SQUARE;
    tone.volume = 1.0;
    tone.rate = 8000;
    const auto samples = SynthesizeTone(tone);
    ASSERT_EQ(samples.size(), 8000u);
    EXPECT_EQ(samples.front(), 0);
    EXPECT_EQ(samples.back(), 0);
}
