#pragma once
// What a command tree asks of the location that runs it.
//
// The script core sits below the game logic, so it reaches the running
// location only through this narrow interface: the game logic implements it
// and hands it to the script binding; tests hand in a fake. Only the calls
// the base protocol needs live here: the profile variables (the "#name"
// result gate and the thread's forced-exit flag) and the root of the state
// the current thread runs. Called on the main thread only, like the scripts.

#include <string>

class cCommand;

class cScriptHost {
public:
    virtual ~cScriptHost() = default;

    // The variable's text ("scope.name"; without a dot the current
    // location's scope); empty when it does not exist.
    virtual std::string GetVariable(const std::string& path) = 0;
    virtual void SetVariable(const std::string& path, const std::string& value) = 0;
    // The root of the state the current thread stands in; null when no
    // thread runs.
    virtual cCommand* FindCurrentStateRoot() = 0;
};

// What a tree knows of the script that owns it: the location name and the
// host of the location it is bound to (null while unbound). Owned by the
// script; every command of its trees points at it.
struct sScriptBinding {
    std::string locationName;
    cScriptHost* host = nullptr;
};
