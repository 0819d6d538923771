/*
 * Checks the script object itself: how states are built from text and found by name, how its
 * commands share one binding, and how flags and the current state pass through the location's
 * record in the profile. SaveState writes a blob into that record and LoadState applies it to a
 * script built from text beforehand, so the blob carries progress and not the commands. The
 * expected bytes are put together by hand in EmptyStatesBlob. The last test follows one cached
 * script through two managers in turn.
 */
#include "ScriptRunCommands.h"
#include "ScriptTestSupport.h"

#include "core/BinaryEncoding.h"
#include "core/MemoryStream.h"
#include "game/script/ScenarioScript.h"
#include "game/script/ScriptCache.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StreamBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class ScenarioScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestCommands();
        TestTrace().clear();
        cScriptCache::Get()->Clear();
    }
    void TearDown() override { cScriptCache::Get()->Clear(); }

    // The name is also the key of the profile record used by SaveState and LoadState, so the
    // default matches the "hall" that the tests look up.
    static void Build(cScenarioScript& script, const std::string& text, const std::string& name = "hall") {
        script.Build(*ParseScriptText(text), name);
    }

    cFakeScriptWorld world;
};

TEST_F(ScenarioScriptTest, RootWithoutChildrenHasNoStates) {
    cScenarioScript script;
    Build(script, "<script/>");
    EXPECT_FALSE(script.HasStates());
    EXPECT_EQ(script.FindState("startup"), nullptr);

    cFakeScriptHost host;
    // The same empty script, reached through the cache, cannot be bound either, as it has no
    // "startup".
    cScriptCache::Get()->AddScript("hall", *ParseScriptText("<script/>"));
    cScenarioManager manager(host, "hall");
    EXPECT_FALSE(manager.BindScript());
}

TEST_F(ScenarioScriptTest, NamelessScriptHasNoStates) {
    cScenarioScript script;
    Build(script, "<script><state name=\"startup\"/></script>", "");
    EXPECT_FALSE(script.HasStates());
}

TEST_F(ScenarioScriptTest, LaterStateOfTheSameNameReplacesTheEarlier) {
    cScenarioScript script;
    // Only the name attribute counts: the second element has another tag and still replaces the
    // first state.
    Build(script,
          "<s><state name=\"a\"><test_mark id=\"first\"/></state>"
          "<other name=\"a\"><test_mark id=\"second\"/></other></s>");
    ASSERT_EQ(script.GetStates().size(), 1u);
    cCommand* reported = nullptr;
    script.FindState("a")->Run(reported);
    EXPECT_EQ(TestTrace(), std::vector<std::string>{"mark:second"});
}

TEST_F(ScenarioScriptTest, StateWithoutNameIsReachedByTheEmptyName) {
    cScenarioScript script;
    // A missing name attribute gives the empty name, and the state is stored under it like any
    // other.
    Build(script, "<s><state><test_mark id=\"x\"/></state><state name=\"startup\"/></s>");
    cStateDeclaration* state = script.FindState("");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->GetName(), "");
    EXPECT_EQ(state->GetChildren().size(), 1u);
}

TEST_F(ScenarioScriptTest, EveryCommandPointsAtTheScriptsBinding) {
    cScenarioScript script;
    Build(script, "<s><state name=\"startup\"><test_mark><test_wait/></test_mark></state></s>");
    const cCommand* inner = script.FindState("startup")->GetChildren()[0]->GetChildren()[0].get();
    // The commands point at the one binding inside the script instead of holding copies. That is
    // why BindLocation and Unbind below reach even a nested command without walking the tree.
    EXPECT_EQ(inner->GetBinding(), &script.GetBinding());
    EXPECT_EQ(inner->GetLocationName(), "hall");

    cFakeScriptHost host;
    script.BindLocation(&host, nullptr, "hall_copy");
    EXPECT_EQ(inner->GetHost(), &host);
    EXPECT_EQ(inner->GetLocationName(), "hall_copy");
    // Unbinding clears the host but keeps the location name last bound.
    script.Unbind();
    EXPECT_EQ(inner->GetHost(), nullptr);
    EXPECT_EQ(inner->GetLocationName(), "hall_copy");
}

TEST_F(ScenarioScriptTest, SetCurrentStateClearsFlagsAndSwitchKeepsThem) {
    cScenarioScript script;
    Build(script, "<s><state name=\"startup\"><test_wait/></state><state name=\"b\"/></s>");
    cCommand* wait = script.FindState("startup")->GetChildren()[0].get();
    cCommand* reported = nullptr;
    // This pass parks the wait and so sets the flags that the two ways of changing state treat
    // differently.
    script.FindState("startup")->Run(reported);
    ASSERT_TRUE(wait->IsProcessing());

    EXPECT_TRUE(script.SwitchCurrentState("b"));
    EXPECT_TRUE(wait->IsProcessing());
    EXPECT_EQ(script.GetCurrentStateName(), "b");
    // A failed switch keeps the current state, whereas SetCurrentState with an unknown name,
    // further down, leaves the script with none.
    EXPECT_FALSE(script.SwitchCurrentState("missing"));
    EXPECT_EQ(script.GetCurrentStateName(), "b");

    script.SetCurrentState("startup");
    EXPECT_FALSE(wait->IsProcessing());
    EXPECT_FALSE(wait->IsBlocked());
    EXPECT_EQ(script.GetCurrentStateName(), "startup");
    script.SetCurrentState("missing");
    EXPECT_EQ(script.GetCurrentState(), nullptr);
    EXPECT_EQ(script.GetCurrentStateName(), "");
}

TEST_F(ScenarioScriptTest, WaitBelowAStateNeverBlocksTheState) {
    cScenarioScript script;
    Build(script, "<s><state name=\"startup\"><test_wait/><test_mark id=\"other\"/></state></s>");
    cStateDeclaration* state = script.FindState("startup");
    cCommand* reported = nullptr;
    // The first run stops at the wait and blocks only that branch. Were the state blocked too, the
    // second run could not get past the parked wait to the mark.
    EXPECT_EQ(state->Run(reported), eCommandCode::Wait);
    EXPECT_FALSE(state->IsBlocked());
    EXPECT_EQ(state->Run(reported), eCommandCode::Executed);
    EXPECT_EQ(TestTrace().back(), "mark:other");
}

// The expected blob of a script whose states have no commands.
std::vector<uint8_t> EmptyStatesBlob(const std::vector<std::string>& names, const std::string& current) {
    // The layout is the number of states, then for each its name, its type name and two flags, and
    // at the end the name of the current state. Strings are a four-byte length followed by their
    // characters.
    cMemoryStream stream;
    WriteU32(stream, static_cast<uint32_t>(names.size()));
    for (const std::string& name : names) {
        WriteString(stream, name);
        WriteString(stream, "state_declaration");
        WriteBool(stream, false);
        WriteBool(stream, false);
    }
    WriteString(stream, current);
    return {stream.GetData(), stream.GetData() + stream.GetSize()};
}

TEST_F(ScenarioScriptTest, SavedStatesFollowTheByteOrderOfTheirNames) {
    struct Case {
        const char* states;  // the state elements
        const char* current;
        std::vector<std::string> savedOrder;
    };
    // The order is by character code, not by alphabet or document: "Z" (0x5A) comes before "_x"
    // (0x5F), and that before "startup" (0x73). The empty name sorts first.
    const Case kCases[] = {
        {"<a name=\"b\"/><a name=\"a\"/><a name=\"startup\"/>", "", {"a", "b", "startup"}},
        {"<a name=\"startup\"/><a name=\"Z\"/><a name=\"_x\"/>", "startup", {"Z", "_x", "startup"}},
        {"<a name=\"b\"/><a/>", "b", {"", "b"}},
    };
    for (const auto& c : kCases) {
        cScenarioScript script;
        Build(script, std::string("<s>") + c.states + "</s>");
        // In the first case no state has the empty name, so the switch fails, no state is current,
        // and an empty name is saved.
        script.SwitchCurrentState(c.current);
        script.SaveState(world.profile);
        cMemoryStream& saved = world.profile.GetLocationProfile("hall").m_scriptState;
        EXPECT_EQ(StreamBytes(saved), EmptyStatesBlob(c.savedOrder, c.current)) << c.states;
    }
}

TEST_F(ScenarioScriptTest, SavingAgainLeavesNoOlderBytes) {
    cScenarioScript big;
    Build(big, "<s><a name=\"startup\"><test_mark/><test_mark/></a><a name=\"long_state_name\"/></s>");
    // This blob is the longer one, with two commands and a second state. Bytes of it left behind
    // the shorter save would break the comparison.
    big.SaveState(world.profile);
    cScenarioScript small;
    Build(small, "<s><a name=\"startup\"/></s>");
    small.SaveState(world.profile);
    EXPECT_EQ(StreamBytes(world.profile.GetLocationProfile("hall").m_scriptState),
              EmptyStatesBlob({"startup"}, ""));
}

TEST_F(ScenarioScriptTest, LoadRestoresFlagsAndCurrentState) {
    const std::string text =
        "<s><a name=\"startup\"><test_mark><test_wait/></test_mark></a><a name=\"b\"/></s>";
    cScenarioScript saved;
    Build(saved, text);
    cCommand* reported = nullptr;
    // The run passes through the mark and parks at the wait below it. The mark is then blocked as
    // the way to the wait, while only the wait itself is processing.
    saved.FindState("startup")->Run(reported);
    saved.SwitchCurrentState("b");
    saved.SaveState(world.profile);

    cScenarioScript loaded;
    // A second script built from the same text has clear flags, so what is found set after loading
    // can come only from the blob.
    Build(loaded, text);
    EXPECT_TRUE(loaded.LoadState(world.profile));
    EXPECT_EQ(loaded.GetCurrentStateName(), "b");
    const cCommand* mark = loaded.FindState("startup")->GetChildren()[0].get();
    const cCommand* wait = mark->GetChildren()[0].get();
    EXPECT_TRUE(mark->IsBlocked());
    EXPECT_FALSE(mark->IsProcessing());
    EXPECT_TRUE(wait->IsBlocked());
    EXPECT_TRUE(wait->IsProcessing());
}

TEST_F(ScenarioScriptTest, NothingSavedLeavesTheScriptAsItIs) {
    cScenarioScript script;
    Build(script, "<s><a name=\"startup\"/></s>");
    script.SwitchCurrentState("startup");
    // There is no record for "hall" yet. The second load finds a record with an empty blob, and
    // both count as success.
    EXPECT_TRUE(script.LoadState(world.profile));
    world.profile.GetLocationProfile("hall");
    EXPECT_TRUE(script.LoadState(world.profile));
    EXPECT_EQ(script.GetCurrentStateName(), "startup");
}

TEST_F(ScenarioScriptTest, UnknownSavedCurrentStateKeepsTheCurrentOne) {
    cMemoryStream& blob = world.profile.GetLocationProfile("hall").m_scriptState;
    // The blob is well formed and its one state exists in the script; only the closing name "gone"
    // matches nothing.
    const std::vector<uint8_t> bytes = EmptyStatesBlob({"startup"}, "gone");
    blob.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));

    cScenarioScript script;
    Build(script, "<s><a name=\"startup\"/></s>");
    script.SwitchCurrentState("startup");
    EXPECT_TRUE(script.LoadState(world.profile));
    EXPECT_EQ(script.GetCurrentStateName(), "startup");
    // With a current state to fall back on, the saved blob is left as it was.
    EXPECT_EQ(blob.GetSize(), bytes.size());

    // With no current state to keep nothing would ever run there again: the
    // saved state is dropped, so that the location starts fresh.
    cScenarioScript fresh;
    Build(fresh, "<s><a name=\"startup\"/></s>");
    cLogCapture log;
    // The result is true even though the saved state is dropped, so it does not tell whether
    // anything was restored.
    EXPECT_TRUE(fresh.LoadState(world.profile));
    EXPECT_TRUE(log.Contains("the current state 'gone' is no state of this script"));
    EXPECT_EQ(fresh.GetCurrentStateName(), "");
    EXPECT_EQ(blob.GetSize(), 0u);
}

TEST_F(ScenarioScriptTest, ALastSavedStateTheScriptLacksIsKeptOnlyWhenItsEndIsSure) {
    // "zz" is saved last, so only the blob's end bounds it: written back
    // before another state, it must not hold what reads as one.
    std::vector<uint8_t> clean = EmptyStatesBlob({"startup", "zz"}, "startup");
    // The state count stays at two, so the entry inserted below is not announced and lies between
    // "zz" and the closing name.
    std::vector<uint8_t> holding = EmptyStatesBlob({"startup", "zz"}, "startup");
    const std::vector<uint8_t> inner = EmptyStatesBlob({"zzz"}, "");
    // The inner blob's one entry, without its count and closing name, goes
    // in just before the closing name.
    holding.insert(holding.end() - 4 - 7, inner.begin() + 4, inner.end() - 4);
    struct Case {
        const char* what;
        const std::vector<uint8_t>& saved;
        bool kept;
    };
    for (const Case& c : {Case{"clean", clean, true}, Case{"holding an entry's start", holding, false}}) {
        SCOPED_TRACE(c.what);
        cMemoryStream& blob = world.profile.GetLocationProfile("hall").m_scriptState;
        // The save at the end of the previous round left its own bytes here.
        blob.SetSize(0);
        blob.Write(c.saved.data(), static_cast<uint32_t>(c.saved.size()));
        cScenarioScript script;
        Build(script, "<s><a name=\"startup\"/><a name=\"a\"/></s>");
        EXPECT_TRUE(script.LoadState(world.profile));
        // The script has "startup" and "a" but not "zz". In the clean case "zz" is carried along
        // and written back in its sorted place, so the next save holds three states.
        EXPECT_EQ(script.IsKeptUnused("zz"), c.kept);
        // In the other case the closing name is not applied either, and the script stays without a
        // current state.
        EXPECT_EQ(script.GetCurrentStateName(), c.kept ? "startup" : "");
        script.SaveState(world.profile);
        if (c.kept)
            EXPECT_EQ(StreamBytes(blob), EmptyStatesBlob({"a", "startup", "zz"}, "startup"));
    }
}

TEST_F(ScenarioScriptTest, CacheBuildsOnceAndKeepsFlagsAcrossVisits) {
    cScriptCache* cache = cScriptCache::Get();
    EXPECT_EQ(cache->GetScript("no_such_script_resource"), nullptr);
    cScenarioScript* script =
        cache->AddScript("hall", *ParseScriptText("<s><a name=\"startup\"><test_wait id=\"w\"/></a></s>"));
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(cache->GetScript("hall"), script);
    EXPECT_EQ(cache->FindCachedScript("hall"), script);

    cFakeScriptHost host;
    {
        // The inner block ends the first manager before the second one binds. Its destructor
        // unbinds the script but leaves the flags of the parked wait alone.
        cScenarioManager first(host, "hall");
        ASSERT_TRUE(first.BindScript());
        first.Restart("startup");
        ASSERT_EQ(first.GetThreads().size(), 1u);
    }
    {
        // The location is entered again: same script, its wait still parked.
        cScenarioManager second(host, "hall");
        // Binding must not reset the script: the wait is still processing, and through the shared
        // binding it already reaches the new manager.
        ASSERT_TRUE(second.BindScript());
        EXPECT_EQ(second.GetScript(), script);
        const cCommand* wait = script->FindState("startup")->GetChildren()[0].get();
        EXPECT_TRUE(wait->IsProcessing());
        EXPECT_EQ(wait->GetManager(), &second);
    }

    // The script pointer is not used after this, since the cache no longer holds the script.
    cache->Clear();
    EXPECT_EQ(cache->FindCachedScript("hall"), nullptr);
}

}  // namespace
