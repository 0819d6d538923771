#pragma once
// A location "hall" running a script written as XML text, for the tests of
// the command classes: a fake world with a real profile, a fake host, the
// script in the script cache and a scenario manager bound to it.

#include "tests/game/script/ScriptTestSupport.h"

#include "engine/resources/Xml.h"
#include "game/script/CommandFactory.h"
#include "game/script/HintNode.h"
#include "game/script/ScenarioManager.h"
#include "game/script/ScriptCache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

// A command of type T parsed from one element (the document's root), then
// bound with its children to the binding, as a script binds its tree.
template <class T>
std::unique_ptr<T> ParseBoundCommand(const std::string& text, sScriptBinding& binding) {
    cXmlDocument document;
    EXPECT_TRUE(document.LoadFromMemory(text.data(), text.size(), "test command"));
    auto command = std::make_unique<T>();
    EXPECT_TRUE(command->Parse(document.GetRoot())) << text;
    command->BindTree(&binding);
    return command;
}

class ScriptFixture : public ::testing::Test {
protected:
    static constexpr const char* kLocation = "hall";

    void TearDown() override {
        manager.reset();
        cScriptCache::Get()->Clear();
    }

    // Builds the script from the text, binds a manager and makes "startup"
    // current without running it.
    void Load(const std::string& text) {
        cXmlDocument document;
        ASSERT_TRUE(document.LoadFromMemory(text.data(), text.size(), "test script"));
        script = cScriptCache::Get()->AddScript(kLocation, document);
        ASSERT_NE(script, nullptr);
        manager = std::make_unique<cScenarioManager>(host, kLocation);
        ASSERT_TRUE(manager->BindScript());
        script->SetCurrentState("startup");
    }
    // One frame of the location's script.
    void Frame() { manager->Update(); }

    LocationFormProfile& Record() { return world.profile.GetLocationProfile(kLocation); }
    std::string& Var(const std::string& name) { return Record().m_variables[name]; }

    // The hint nodes the state reports, collected afresh.
    const cHintNode& Hints(const std::string& state) {
        hints.Clear();
        ClearHintSearchContext();
        cStateDeclaration* root = script->FindState(state);
        EXPECT_NE(root, nullptr) << state;
        if (root)
            root->CollectHints(hints);
        return hints;
    }

    cFakeScriptWorld world;
    cFakeScriptHost host;
    cScenarioScript* script = nullptr;
    std::unique_ptr<cScenarioManager> manager;
    cHintNode hints;
};

// A command parsed on its own from one element (the document's root), bound
// to "hall" without a running manager.
class CommandFixture : public ::testing::Test {
protected:
    template <class T>
    std::unique_ptr<T> Parse(const std::string& text) {
        cXmlDocument document;
        EXPECT_TRUE(document.LoadFromMemory(text.data(), text.size(), "test command"));
        auto command = std::make_unique<T>();
        EXPECT_TRUE(command->Parse(document.GetRoot())) << text;
        command->SetContextTree(&binding);
        return command;
    }

    // Any command, created by the factory for the element's name.
    std::unique_ptr<cCommand> ParseAny(const std::string& text) {
        cXmlDocument document;
        EXPECT_TRUE(document.LoadFromMemory(text.data(), text.size(), "test command"));
        std::unique_ptr<cCommand> command =
            cCommandFactory::Get()->Create(std::string(document.GetRoot().GetName()));
        EXPECT_NE(command, nullptr) << text;
        if (!command)
            return nullptr;
        EXPECT_TRUE(command->Parse(document.GetRoot())) << text;
        command->SetContextTree(&binding);
        return command;
    }

    LocationFormProfile& Record() { return world.profile.GetLocationProfile("hall"); }
    std::string& Var(const std::string& name) { return Record().m_variables[name]; }

    cFakeScriptWorld world;
    cFakeScriptHost host;
    sScriptBinding binding{"hall", &host, nullptr};
};
