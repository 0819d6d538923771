#pragma once
// A fake location host and a scriptable command for the script core tests.

#include "game/script/Command.h"
#include "game/script/ScriptHost.h"

#include <deque>
#include <map>
#include <string>

class cFakeScriptHost : public cScriptHost {
public:
    std::string GetVariable(const std::string& path) override { return variables[path]; }
    void SetVariable(const std::string& path, const std::string& value) override { variables[path] = value; }
    cCommand* FindCurrentStateRoot() override { return stateRoot; }

    std::map<std::string, std::string> variables;
    cCommand* stateRoot = nullptr;
};

// Answers Update with the queued codes, then with its last code; counts
// Start calls and the passes that reached Update.
class cScriptedCmd : public cCommand {
public:
    static constexpr const char* kKeyword = "scripted";

    explicit cScriptedCmd(eCommandCode code = eCommandCode::Done, std::string resultText = {}) {
        codes.push_back(code);
        m_resultText = std::move(resultText);
    }
    void Start() override { ++starts; }
    eCommandCode Update() override {
        ++updates;
        const eCommandCode code = codes.front();
        if (codes.size() > 1)
            codes.pop_front();
        return code;
    }
    const char* GetKeyword() const override { return kKeyword; }

    std::deque<eCommandCode> codes;
    int starts = 0;
    int updates = 0;
};
