// The four music source kinds, driven step by step against a recording
// output: what each asks the sound player to do, and when.

#include "core/Random.h"
#include "game/logic/GameMusicManager.h"
#include "game/logic/MusicSourcePlaylist.h"
#include "tests/game/logic/MusicTestOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// What a table row can do. Play, Pause, Update and Configure are calls on the source. End and
// Position change only what the recording output reports, so the source learns of them when it
// next asks. Mark touches neither and just adds a line to the recorded calls.
enum class eStep { Play, Pause, End, Position, Update, Configure, Mark };

struct sStep {
    eStep op = eStep::Mark;
    // Seconds: the reported position for Position, the time step for Update. The other steps
    // ignore it.
    float value = 0.0f;
    // Read by Configure only.
    cMusicParams params;
};

sStep Step(eStep op, float value = 0.0f, cMusicParams params = {}) {
    sStep step;
    step.op = op;
    step.value = value;
    step.params = std::move(params);
    return step;
}

sStep Play() {
    return Step(eStep::Play);
}
sStep Pause() {
    return Step(eStep::Pause);
}
// The current track ends by itself.
sStep End() {
    return Step(eStep::End);
}
// The player reports this music position from now on.
sStep At(float seconds) {
    return Step(eStep::Position, seconds);
}
// A step of 0 s is useful too: it lets the source notice an ended track without any time passing.
sStep Update(float dt) {
    return Step(eStep::Update, dt);
}
sStep Configure(cMusicParams params) {
    return Step(eStep::Configure, 0.0f, std::move(params));
}
// Writes "--" among the calls, to show which update did what.
sStep Mark() {
    return Step(eStep::Mark);
}

// One table row: a source to create, the steps to drive it through and the exact output lines they
// must leave. The name matters beyond being a label, since a loop or once source without a track
// parameter plays the sound of its name.
struct sKindCase {
    const char* what;
    const char* kind;
    const char* name;
    cMusicParams params;
    std::vector<sStep> steps;
    std::vector<std::string> expected;
};

// Runs one row on a fresh output and manager, so no row sees another's calls or position. The
// manager only creates the source; its own Update is not called, and the steps reach the source
// directly. The output is declared first because locals are destroyed in reverse order, so it
// outlives the manager and the source that use it.
std::vector<std::string> RunCase(const sKindCase& c) {
    cRecordingMusicOutput output;
    GameMusicManager manager(GameMusicManager::kObjectName, nullptr, &output);
    std::unique_ptr<cMusicSource> source = manager.CreateSourceByName(c.kind, c.name, c.params);
    // An unknown kind is turned into a list of its own, so the table can expect it like any other
    // result.
    if (!source)
        return {"no source"};
    for (const sStep& step : c.steps) {
        switch (step.op) {
        case eStep::Play:
            source->Play();
            break;
        case eStep::Pause:
            source->Pause();
            break;
        case eStep::End:
            // Records no line; it only makes IsMusicPlaying answer false.
            output.EndMusic();
            break;
        case eStep::Position:
            // The output never advances this by itself, so a row must set it before the Pause or
            // Configure that is to remember it. At(12.5f), Pause, Play therefore resumes with "at
            // waves 12.5".
            output.position = step.value;
            break;
        case eStep::Update:
            source->Update(step.value);
            break;
        case eStep::Configure:
            // On a playing source the rows expect a fade-out followed by a new start, whose
            // position shows whether the old track was kept.
            source->Configure(step.params);
            break;
        case eStep::Mark:
            // Goes straight into the list the output writes to, so it falls in order between the
            // source's own lines.
            output.calls.push_back("--");
            break;
        }
    }
    return output.Take();
}

}  // namespace

TEST(MusicSource, KindsPlayAsDeclared) {
    // Numbers in the expected lines are in %g form, so 2.0f reads "2". The volume is not recorded,
    // so no row can check it. In the fixed delay row the updates after the end add up to 0.1 + 4.8
    // + 0.1 = 5 s: the update that sees the end already counts towards the wait.
    const sKindCase kCases[] = {
        {"a loop without a track plays the sound of its name",
         "loop",
         "theme",
         {},
         {Play()},
         {"at theme 0 in 1.5 loop"}},
        {"a second Play of a playing loop starts nothing",
         "loop",
         "theme",
         {},
         {Play(), Play()},
         {"at theme 0 in 1.5 loop"}},
        {"a loop takes the first named track",
         "loop",
         "x",
         {{"track", ""}, {"track", "a"}, {"track", "b"}},
         {Play()},
         {"at a 0 in 1.5 loop"}},
        {"a paused loop resumes where it was",
         "loop",
         "sea",
         {{"track", "waves"}},
         {Play(), At(12.5f), Pause(), Play()},
         {"at waves 0 in 1.5 loop", "fadeout 1.5", "at waves 12.5 in 1.5 loop"}},
        {"a loop redeclared without a track goes on where it was",
         "loop",
         "theme",
         {},
         {Play(), At(7.0f), Configure({})},
         {"at theme 0 in 1.5 loop", "fadeout 1.5", "at theme 7 in 1.5 loop"}},
        {"a loop redeclared with a track starts it from the beginning",
         "loop",
         "theme",
         {},
         {Play(), At(7.0f), Configure({{"track", "storm"}})},
         {"at theme 0 in 1.5 loop", "fadeout 1.5", "at storm 0 in 1.5 loop"}},
        {"a once source does not loop and resumes when paused early",
         "once",
         "bell",
         {},
         {Play(), At(3.0f), Pause(), Play()},
         {"at bell 0 in 1.5 once", "fadeout 1.5", "at bell 3 in 1.5 once"}},
        {"a once source that has ended never plays again",
         "once",
         "bell",
         {},
         {Play(), End(), Update(0.1f), Pause(), Play(), Update(0.1f)},
         {"at bell 0 in 1.5 once", "fadeout 1.5"}},
        {"once_and_play plays its queue once each, then loops the back track",
         "once_and_play",
         "intro",
         {{"a", ""}, {"b", ""}, {"back", "c"}},
         {Play(), Update(0.1f), End(), Update(0.1f), End(), Update(0.1f), Update(0.1f)},
         {"at a 0 in 1.5 once", "at b 0 in 1.5 once", "at c 0 in 1.5 loop"}},
        {"once_and_play fades out in 0.75 s and resumes its track",
         "once_and_play",
         "intro",
         {{"a", ""}, {"back", "c"}},
         {Play(), At(4.0f), Pause(), Play()},
         {"at a 0 in 1.5 once", "fadeout 0.75", "at a 4 in 1.5 once"}},
        {"once_and_play redeclared with the sounding back track keeps it",
         "once_and_play",
         "intro",
         {{"back", "c"}},
         {Play(), At(9.0f), Configure({{"back", "c"}})},
         {"at c 0 in 1.5 loop", "fadeout 0.75", "at c 9 in 1.5 loop"}},
        {"once_and_play redeclared with another back track switches to it",
         "once_and_play",
         "intro",
         {{"back", "c"}},
         {Play(), At(9.0f), Configure({{"back", "d"}})},
         {"at c 0 in 1.5 loop", "fadeout 0.75", "at d 0 in 1.5 loop"}},
        {"a new playlist starts its first track at its first update, not on Play",
         "playlist",
         "pl",
         {{"a", ""}, {"b", ""}},
         {Play(), Mark(), Update(0.0f)},
         {"--", "play a in 2 once"}},
        {"without a delay the next track starts in the update that sees the end",
         "playlist",
         "pl",
         {{"a", ""}, {"b", ""}, {"volume", "3"}},
         {Update(0.1f), Update(0.1f), End(), Mark(), Update(0.1f)},
         {"play a in 2 once", "--", "play b in 2 once"}},
        {"a fixed delay waits exactly that long",
         "playlist",
         "pl",
         {{"a", ""}, {"b", ""}, {"delay", "5"}},
         {Update(0.0f), End(), Update(0.1f), Update(4.8f), Mark(), Update(0.1f)},
         {"play a in 2 once", "--", "play b in 2 once"}},
        {"a single track repeats",
         "playlist",
         "pl",
         {{"a", ""}},
         {Update(0.0f), End(), Update(0.0f), End(), Update(0.0f)},
         {"play a in 2 once", "play a in 2 once", "play a in 2 once"}},
        {"a playlist fades out in 1 s and restarts its round",
         "playlist",
         "pl",
         {{"a", ""}},
         {Update(0.0f), Pause(), Update(1.0f), Play(), Update(0.0f)},
         {"play a in 2 once", "fadeout 1", "play a in 2 once"}},
        {"an unknown kind makes no source", "fanfare", "x", {}, {}, {"no source"}},
    };
    // Whole lists are compared, so a surplus call fails a row just as a lacking one does.
    for (const sKindCase& c : kCases)
        EXPECT_EQ(RunCase(c), c.expected) << c.what;
}

// The index FindKind returns is the one CreateSource takes, so both are checked against the same
// list of names.
TEST(MusicSource, KindTableKeepsItsOrder) {
    cRecordingMusicOutput output;
    GameMusicManager manager(GameMusicManager::kObjectName, nullptr, &output);
    const char* kKinds[] = {"loop", "once", "playlist", "once_and_play"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(manager.FindKind(kKinds[i]), i) << kKinds[i];
        std::unique_ptr<cMusicSource> source = manager.CreateSource(i, "s", {});
        // Stops the test here, because the next lines dereference the source.
        ASSERT_NE(source, nullptr) << kKinds[i];
        EXPECT_STREQ(source->GetTypeName(), kKinds[i]);
        EXPECT_EQ(source->GetName(), "s");
    }
    // The indices just outside 0 to 3, one at each end, must give null.
    EXPECT_EQ(manager.CreateSource(4, "s", {}), nullptr);
    EXPECT_EQ(manager.CreateSource(-1, "s", {}), nullptr);
}

TEST(MusicSource, ShuffleReachesEveryOrderAndRepeatsPerSeed) {
    const std::vector<std::string> kTracks = {"a", "b", "c"};
    std::set<std::vector<std::string>> orders;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        // Seeding again before the second shuffle makes both draw the same numbers, so equal
        // results show that the order depends on the seed alone.
        SeedRandom(seed);
        std::vector<std::string> first = kTracks;
        cPlaylistMusicSource::Shuffle(first);
        SeedRandom(seed);
        std::vector<std::string> again = kTracks;
        cPlaylistMusicSource::Shuffle(again);
        EXPECT_EQ(first, again) << seed;
        // Without this check, a shuffle that lost one track and doubled another could still be
        // counted among the orders below.
        EXPECT_TRUE(std::is_permutation(first.begin(), first.end(), kTracks.begin())) << seed;
        orders.insert(first);
    }
    // A swap range one short (only the rotations) or a loop that starts too
    // late (the first two never move) would reach fewer than all six.
    EXPECT_EQ(orders.size(), 6u);
}

// The first round keeps the declared order and the second is a shuffle of it. The expected second
// round is computed first, from the same seed.
TEST(MusicSource, LaterRoundsOfAPlaylistAreShuffledWithTheSeededSequence) {
    const cMusicParams kParams = {{"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}};
    for (uint32_t seed : {3u, 11u, 2024u}) {
        SeedRandom(seed);
        std::vector<std::string> second = {"a", "b", "c", "d"};
        cPlaylistMusicSource::Shuffle(second);

        // The playlist must reach its reshuffle with the sequence still at its start. A number
        // drawn earlier, in the constructor or during the first round, would shift the shuffle and
        // break the match.
        SeedRandom(seed);
        cRecordingMusicOutput output;
        cPlaylistMusicSource playlist("pl", kParams, output);
        playlist.Update(0.0f);
        // One track has started already and each pass starts another, as there is no delay: 1 + 7
        // = 8 starts, two rounds of four.
        for (int i = 0; i < 7; ++i) {
            output.EndMusic();
            playlist.Update(0.0f);
        }
        std::vector<std::string> expected;
        for (const char* track : {"a", "b", "c", "d"})
            expected.push_back(std::string("play ") + track + " in 2 once");
        for (const std::string& track : second)
            expected.push_back("play " + track + " in 2 once");
        EXPECT_EQ(output.Take(), expected) << seed;
    }
}

TEST(MusicSource, DelayRangeDrawsFromTheSeededSequence) {
    std::set<float> delays;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SeedRandom(seed);
        // The range "3-7" is its minimum plus a unit draw times its width, 7 - 3 = 4. A draw of
        // 0.25 would give 3 + 0.25 * 4 = 4 s.
        const float expected = 3.0f + RandomUnit() * 4.0f;

        SeedRandom(seed);
        cRecordingMusicOutput output;
        cPlaylistMusicSource playlist("pl", {{"a", ""}, {"delay", "3-7"}}, output);
        playlist.Update(0.0f);
        output.EndMusic();
        // This update sees the end and draws the delay. Its step of 0 s takes nothing off, so the
        // remaining delay is still the full drawn value.
        playlist.Update(0.0f);
        EXPECT_FLOAT_EQ(playlist.GetRemainingDelay(), expected) << seed;
        EXPECT_GE(playlist.GetRemainingDelay(), 3.0f);
        EXPECT_LE(playlist.GetRemainingDelay(), 7.0f);
        delays.insert(playlist.GetRemainingDelay());
    }
    // A delay that ignored the seed would leave a single value here. The bound is well below 40,
    // so a few equal draws do no harm.
    EXPECT_GT(delays.size(), 20u);
}

TEST(MusicSource, DelayTextForms) {
    struct sCase {
        const char* text;
        float minimum;
        float maximum;
    };
    // The dash separates the two bounds and is not a sign: "-4" has no number before it, so it
    // reads as 0 to 4. A single number sets both bounds, and text that is no number gives 0.
    const sCase kCases[] = {{"5", 5.0f, 5.0f}, {"3-7", 3.0f, 7.0f}, {"2.5-4", 2.5f, 4.0f},
                            {"", 0.0f, 0.0f},  {"x", 0.0f, 0.0f},   {"-4", 0.0f, 4.0f}};
    for (const sCase& c : kCases) {
        cRecordingMusicOutput output;
        cPlaylistMusicSource playlist("pl", {{"delay", c.text}}, output);
        EXPECT_FLOAT_EQ(playlist.GetMinDelay(), c.minimum) << c.text;
        EXPECT_FLOAT_EQ(playlist.GetMaxDelay(), c.maximum) << c.text;
        // The delay parameter must not be taken for a track name.
        EXPECT_TRUE(playlist.GetTracks().empty()) << c.text;
    }
}
