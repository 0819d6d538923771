#pragma once
// The action table of "command": each action name with the arguments it
// cannot do without and its pair of small functions, one for Start and one
// for Update.
//
// The table is filled once, at first use, by FillCommandActionTable, the
// way the keyword table fills the command factory. cCommandCmd looks its
// action up when it parses its item and then only calls through the entry:
//   - start (may be null) acts at Start and answers whether the action is
//     under way; false leaves the command "not executed".
//   - update (may be null) decides what Update answers; without one Update
//     answers what Start left (done, or not executed).
// An action given fewer arguments than `needed` runs neither: the command
// logs it once and answers "not executed". Main thread only.

#include "game/script/Command.h"

#include <cstddef>
#include <string_view>
#include <vector>

class cCommandCmd;
class cLocationForm;
enum class eCommandAction;

// location: the form of the command's script; null under a host that is no
// location (the headless runner, tests).
using CommandStartFn = bool (*)(cCommandCmd& command, cLocationForm* location);
using CommandUpdateFn = eCommandCode (*)(cCommandCmd& command);

struct sCommandAction {
    std::string_view name;
    eCommandAction kind;
    size_t needed = 0;
    // Shows the panel or only watches the mouse: no step of a solution, so
    // the hint search looks straight through it.
    bool hintTransparent = false;
    CommandStartFn start = nullptr;
    CommandUpdateFn update = nullptr;
};

class cCommandActionTable {
public:
    // A second entry of a name already there is logged and ignored.
    void Register(const sCommandAction& action);
    // Null for "" and names that are no action.
    const sCommandAction* Find(std::string_view name) const;
    const std::vector<sCommandAction>& GetActions() const { return m_actions; }

private:
    std::vector<sCommandAction> m_actions;
};

// Registers every action of "command" with the table.
void FillCommandActionTable(cCommandActionTable& table);
// The table, filled at first use.
const cCommandActionTable& GetCommandActionTable();
