#pragma once
// Small commands for the tests of scripts, threads and saved script state.
//
// They are registered with the keyword factory under keywords of their own
// ("test_..."), so test scripts can be written as XML text and go through
// the real parse, build, bind, save and load paths. What they do is written
// to one trace that the tests read: "start:<id>" and "update:<id>" for the
// waiting command, "mark:<id>" for the marker, "stop" for the stop request.
// Main thread only, like the scripts.

#include "engine/resources/Xml.h"
#include "game/script/CommandFactory.h"
#include "game/script/ScenarioManager.h"
#include "game/script/ScriptThread.h"
#include "game/state/GameProfile.h"

#include <memory>
#include <string>
#include <vector>

inline std::vector<std::string>& TestTrace() {
    static std::vector<std::string> trace;
    return trace;
}

// Done at once; its children run.
class cTestMarkCmd : public cCommand {
public:
    static constexpr const char* kKeyword = "test_mark";
    void Start() override { TestTrace().push_back("mark:" + m_id); }
    eCommandCode Update() override { return eCommandCode::Done; }
    const char* GetKeyword() const override { return kKeyword; }
    bool Parse(const cXmlNode& element) override {
        m_id = GetXmlAttribute(&element, "id", "");
        return cCommand::Parse(element);
    }

private:
    std::string m_id;
};

// Waits until the profile variable named by "until" is "true"; without
// "until" it waits for ever.
class cTestWaitCmd : public cCommand {
public:
    static constexpr const char* kKeyword = "test_wait";
    void Start() override { TestTrace().push_back("start:" + m_id); }
    eCommandCode Update() override {
        TestTrace().push_back("update:" + m_id);
        cGameProfile* profile = GetScriptProfile();
        const bool open = !m_until.empty() && profile && profile->PeekVariable(m_until) == "true";
        return open ? eCommandCode::Done : eCommandCode::Wait;
    }
    const char* GetKeyword() const override { return kKeyword; }
    bool Parse(const cXmlNode& element) override {
        m_id = GetXmlAttribute(&element, "id", "");
        m_until = GetXmlAttribute(&element, "until", "");
        return cCommand::Parse(element);
    }

private:
    std::string m_id;
    std::string m_until;
};

// Asks the manager to end the frame's stepping, as a location switch does.
class cTestStopCmd : public cCommand {
public:
    static constexpr const char* kKeyword = "test_stop";
    void Start() override {
        TestTrace().push_back("stop");
        if (GetManager())
            GetManager()->RequestStop();
    }
    eCommandCode Update() override { return eCommandCode::Done; }
    const char* GetKeyword() const override { return kKeyword; }
};

// Makes the state named by "name" current; its children never run.
class cTestStateCmd : public cCommand {
public:
    static constexpr const char* kKeyword = "test_state";
    void Start() override {
        if (GetManager())
            GetManager()->SwitchState(m_name);
    }
    eCommandCode Update() override { return eCommandCode::Executed; }
    const char* GetKeyword() const override { return kKeyword; }
    bool Parse(const cXmlNode& element) override {
        m_name = GetXmlAttribute(&element, "name", "");
        return cCommand::Parse(element);
    }

private:
    std::string m_name;
};

// Runs the state named by "name" as a subroutine on the running thread, then
// its own children; a missing state counts as done.
class cTestCallCmd : public cCommand {
public:
    static constexpr const char* kKeyword = "test_call";
    void Start() override {}
    eCommandCode Update() override { return eCommandCode::Done; }
    const char* GetKeyword() const override { return kKeyword; }
    bool Parse(const cXmlNode& element) override {
        m_name = GetXmlAttribute(&element, "name", "");
        return cCommand::Parse(element);
    }
    eCommandCode Run(cCommand*& reported) override {
        cScenarioManager* manager = GetManager();
        cScriptThread* thread = manager ? manager->GetCurrentThread() : nullptr;
        if (m_processing || !thread)
            return cCommand::Run(reported);
        const size_t callerFrame = thread->m_frames.size() - 1;
        if (!manager->CallState(m_name))
            return cCommand::Run(reported);
        cCommand* inner = nullptr;
        if (manager->FindState("")->Run(inner) != eCommandCode::Wait) {
            manager->PopFrame();
            return cCommand::Run(reported);
        }
        m_processing = true;
        thread->m_frames[callerFrame].current = this;
        reported = inner;
        return eCommandCode::Wait;
    }

private:
    std::string m_name;
};

// Names the thread its children run in ("name").
class cTestThreadCmd : public cThreadCommandBase {
public:
    static constexpr const char* kKeyword = "test_thread";
    void Start() override {}
    eCommandCode Update() override { return eCommandCode::Done; }
    const char* GetKeyword() const override { return kKeyword; }
    bool Parse(const cXmlNode& element) override {
        m_name = GetXmlAttribute(&element, "name", "");
        return cCommand::Parse(element);
    }
    eCommandCode Run(cCommand*& reported) override {
        if (m_blocked && !m_processing)
            return eCommandCode::NotExecuted;
        cScenarioManager* manager = GetManager();
        cScriptThread* thread = manager ? manager->GetCurrentThread() : nullptr;
        if (thread)
            thread->m_threadCommand = this;
        for (const auto& child : m_children) {
            if (child->IsBlocked() || !child->AcceptsResult(m_result))
                continue;
            const eCommandCode code = child->Run(reported);
            if (code == eCommandCode::Wait)
                return code;
            if (code == eCommandCode::Executed || code == eCommandCode::Done)
                return eCommandCode::Executed;
        }
        if (thread)
            thread->m_threadCommand = nullptr;
        return eCommandCode::NotExecuted;
    }
};

// Registers a test command with the factory in use unless it knows the
// keyword already. A test that destroys the singletons takes the factory and
// its registrations with it, so "once per process" is not enough: the next
// test asks again and fills the new factory.
template <class Command>
void RegisterTestCommand() {
    cCommandFactory* factory = cCommandFactory::Get();
    if (!factory->Create(Command::kKeyword))
        factory->Register(Command::kKeyword, [] { return std::make_unique<Command>(); });
}

// Registers the commands above with the factory in use.
inline void RegisterTestCommands() {
    RegisterTestCommand<cTestMarkCmd>();
    RegisterTestCommand<cTestWaitCmd>();
    RegisterTestCommand<cTestStopCmd>();
    RegisterTestCommand<cTestStateCmd>();
    RegisterTestCommand<cTestCallCmd>();
    RegisterTestCommand<cTestThreadCmd>();
}

// Parses script text; an unparsable text leaves the document empty (logged).
inline std::unique_ptr<cXmlDocument> ParseScriptText(const std::string& text) {
    auto document = std::make_unique<cXmlDocument>();
    document->LoadFromMemory(text.data(), text.size(), "test script");
    return document;
}
