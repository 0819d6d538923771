/*
 * Checks scenario scripts without running them and collects findings with file, line, state and
 * message. LintScriptFolder first gathers the file names as known places, then passes each text to
 * a cScriptLint. That object parses the document, records its states, and walks their commands,
 * storing under each state the calls and switches it makes. The checks for missing targets, call
 * cycles and waits in "on_run" need those records and so come last. Keywords and parsing are
 * judged by the game's own command factory and command classes, so the results follow the commands
 * registered there.
 */
#include "tools/script_runner/ScriptLint.h"

#include "engine/resources/Xml.h"
#include "game/commands/CommandCmd.h"
#include "game/script/Command.h"
#include "game/script/CommandFactory.h"
#include "game/script/StateDeclaration.h"
#include "game/script/UnbuiltCommand.h"
#include "game/state/GameProfile.h"
#include "tools/script_runner/ScriptFolder.h"
#include "tools/script_runner/XmlElementLines.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <system_error>

namespace {

// The "command" actions that wait for the player or for a form.
constexpr std::array<std::string_view, 5> kWaitingActions = {"comics", "fake_window", "play_movie",
                                                             "ask_need_help", "help"};
// HasOperator compares a whole run of operator characters with these, so "=" and "=<" are not
// accepted.
constexpr std::array<std::string_view, 6> kOperators = {"==", "!=", "<", "<=", ">", ">="};
// The first parts of variable paths that name no place but a scope of the
// profile, or the location around a close-up.
constexpr std::array<std::string_view, 5> kScopeHeads = {cGameProfile::kGlobalScope,
                                                         cGameProfile::kPanelScope, cGameProfile::kMapScope,
                                                         cGameProfile::kToyVaultScope, "parent"};

// The dot is part of a path, so "#cellar.lamp" is read as one path, while a second "#" ends the
// first path and starts another.
bool IsPathCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

// The variable paths a text reads: each "#" followed by a name.
void FindReadPaths(std::string_view text, std::vector<std::string>& paths) {
    // The search resumes one character after the last "#", not after the path. In "##lamp" the
    // first "#" gives an empty path, which is dropped, and the second gives "lamp".
    for (size_t at = text.find('#'); at != std::string_view::npos; at = text.find('#', at + 1)) {
        size_t end = at + 1;
        while (end < text.size() && IsPathCharacter(text[end]))
            ++end;
        std::string path(text.substr(at + 1, end - at - 1));
        // Dots at the end are taken as punctuation: "You have #cellar.coins." reads
        // "cellar.coins".
        while (!path.empty() && path.back() == '.')
            path.pop_back();
        if (!path.empty())
            paths.push_back(std::move(path));
    }
}

std::string WithoutHash(const std::string& text) {
    return !text.empty() && text.front() == '#' ? text.substr(1) : text;
}

bool IsItem(const cXmlNode& element) {
    return element.GetName() == "item";
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string NameOf(const cXmlNode& element) {
    // A missing name and an empty one both give "" here. A check that must tell them apart asks
    // FindAttribute itself, as the one for "state" does.
    return GetXmlAttribute(&element, "name", "");
}

// The attribute of the last item that has it: where each item replaces the
// parameter an earlier one gave. False when no item has it.
bool FindLastItemAttribute(const cXmlNode& element, std::string_view attribute, std::string& value) {
    // When no item has the attribute, value keeps what the caller put there; callers that ignore
    // the result rely on passing in an empty string.
    bool found = false;
    for (const cXmlNode* child = element.GetFirstChild(); child; child = child->GetNext()) {
        if (!IsItem(*child))
            continue;
        if (const cXmlNode* given = child->FindAttribute(attribute)) {
            value = given->GetValue();
            found = true;
        }
    }
    return found;
}

bool HasItemNamed(const cXmlNode& element, std::string_view name) {
    for (const cXmlNode* child = element.GetFirstChild(); child; child = child->GetNext()) {
        if (IsItem(*child) && NameOf(*child) == name)
            return true;
    }
    return false;
}

// A condition is "left operator right": the operator is the first run of
// "!<=>" characters.
bool HasOperator(std::string_view condition) {
    // "coins >= 3" gives the run ">=", which is known; "coins = 3" gives "=", which is not. Only
    // the first run counts, so a later "==" does not help a condition that has a stray "!" before
    // it.
    const size_t start = condition.find_first_of("!<=>");
    if (start == std::string_view::npos)
        return false;
    const size_t end = condition.find_first_not_of("!<=>", start);
    // When the run reaches the end of the text, end is npos, which serves as the length so that
    // substr takes the rest.
    const std::string_view op = condition.substr(start, end == std::string_view::npos ? end : end - start);
    return std::find(kOperators.begin(), kOperators.end(), op) != kOperators.end();
}

// The keyword can leave the command waiting in its Update.
bool CanWait(std::string_view keyword, const cXmlNode& element) {
    // These keywords count as waiting whatever their items say. The ones below depend on an item's
    // name or, for "command" and "special", on the action.
    if (keyword == "delay" || keyword == "ask" || keyword == "dialog" || keyword == "game" ||
        keyword == "sublocation")
        return true;
    if (keyword == "addinventory")
        return HasItemNamed(element, "form");
    if (keyword == "ispy")
        return HasItemNamed(element, "disable");
    if (keyword == "command" || keyword == "special") {
        std::string action;
        // The result can be ignored: without a name the action stays empty, and no waiting action
        // is empty.
        FindLastItemAttribute(element, "name", action);
        return std::find(kWaitingActions.begin(), kWaitingActions.end(), action) != kWaitingActions.end();
    }
    return false;
}

// The close-up a "sublocation" opens: the last item name that is not one of
// its switches (as the command reads its items); empty or "!" closes.
std::string CloseUpName(const cXmlNode& element) {
    // Items named "cellar" and "no_fade" give "cellar", while "cellar" followed by "!" gives the
    // empty name, because the "!" replaces the earlier one before it is tested.
    std::string name;
    for (const cXmlNode* child = element.GetFirstChild(); child; child = child->GetNext()) {
        if (!IsItem(*child))
            continue;
        const std::string given = NameOf(*child);
        if (given != "instant_close" && given != "no_fade" && given != "fullscreen" && !given.empty())
            name = given;
    }
    return name == "!" ? std::string() : name;
}

// Lints one script. Run is meant to be called once per object, since the states and their order
// are gathered without being cleared first. The file name, the places and the findings are held by
// reference and must outlive the object.
class cScriptLint {
public:
    cScriptLint(const std::string& file, const std::set<std::string>& places,
                std::vector<sLintFinding>& findings)
        : m_file(file),
          m_location(std::filesystem::path(file).stem().string()),
          m_places(places),
          m_findings(findings) {}

    void Run(std::string_view text) {
        cXmlDocument document;
        if (!document.LoadFromMemory(text.data(), text.size(), m_file)) {
            Add(0, "(document)", "the text is not a well-formed script document (the log names the place)");
            return;
        }
        // This must come before the first call of Line, which uses m_lines unchecked. The states
        // collected next point into document, which ends with Run, so those pointers must not be
        // used after it.
        m_lines = std::make_unique<cXmlElementLines>(text, document.GetRoot());
        CollectStates(document.GetRoot());
        if (!m_states.contains("startup"))
            Add(Line(&document.GetRoot()), "startup",
                "the script has no state \"startup\": the location cannot start");
        // The loop visits the definitions in the document and not m_states, so faults inside a
        // definition that a later one replaces are reported too.
        for (const cXmlNode* state = document.GetRoot().GetFirstChild(); state; state = state->GetNext()) {
            const std::string name = NameOf(*state);
            CheckCommands(*state, name);
            CheckParse(*state, name);
        }
        // These three need the references of all states, which are complete only after the loop
        // above.
        CheckTargets();
        CheckCallCycles();
        CheckOnRun();
    }

private:
    // A state name as a command gives it, with the line of that command for the finding.
    struct sReference {
        std::string target;
        int line = 0;
    };
    // What is known of one state name. The element is its last definition, and the lists hold only
    // references made inside that definition.
    struct sState {
        const cXmlNode* element = nullptr;
        std::vector<sReference> calls;     // "call" anywhere in the state
        std::vector<sReference> switches;  // "state" anywhere in the state
    };

    void Add(int line, const std::string& state, std::string message) {
        m_findings.push_back({m_file, line, state, std::move(message), false});
    }
    // A note is listed like a fault but left out by CountLintFaults.
    void Note(int line, const std::string& state, std::string message) {
        m_findings.push_back({m_file, line, state, std::move(message), true});
    }
    int Line(const cXmlNode* element) const { return m_lines->GetLine(element); }
    // The factory has only the generic command for the keyword; asked of the
    // factory once per keyword, not once per element.
    bool IsStandIn(const std::string& keyword) {
        const auto known = m_standIns.find(keyword);
        if (known != m_standIns.end())
            return known->second;
        const bool standIn = dynamic_cast<cUnbuiltCommand*>(cCommandFactory::Get()->Create(keyword).get());
        m_standIns.emplace(keyword, standIn);
        return standIn;
    }
    bool IsKeyword(std::string_view name) const {
        const auto keywords = cCommandFactory::GetKeywords();
        return std::find(keywords.begin(), keywords.end(), name) != keywords.end();
    }

    void CollectStates(const cXmlNode& root) {
        for (const cXmlNode* element = root.GetFirstChild(); element; element = element->GetNext()) {
            const std::string name = NameOf(*element);
            const auto earlier = m_states.find(name);
            if (earlier != m_states.end())
                Add(Line(earlier->second.element), name,
                    "the state is defined again at line " + std::to_string(Line(element)) +
                        ", which replaces this one");
            // The record starts with empty lists, which CheckCommands fills later. Collecting a
            // state after the walk had begun would lose its references.
            m_states[name] = sState{element, {}, {}};
            m_order.push_back(name);
        }
        // A name defined twice is walked once, as the later definition.
        std::set<std::string> seen;
        std::vector<std::string> unique;
        for (const std::string& name : m_order) {
            if (seen.insert(name).second)
                unique.push_back(name);
        }
        m_order = std::move(unique);
    }

    // Keywords, parameters and the states each command names; walks only
    // what the game builds (an unknown element is skipped with its subtree).
    void CheckCommands(const cXmlNode& parent, const std::string& state) {
        // Descends through nested commands with the name of the outermost state, so a call deep
        // inside other commands still belongs to that state.
        for (const cXmlNode* element = parent.GetFirstChild(); element; element = element->GetNext()) {
            if (IsItem(*element))
                continue;
            const std::string keyword(element->GetName());
            if (!IsKeyword(keyword)) {
                Add(Line(element), state,
                    "unknown keyword " + Quoted(keyword) + ": the element and everything in it are skipped");
                // Skipping the subtree keeps references inside it out of the later checks, as the
                // game never builds them.
                continue;
            }
            CheckParameters(*element, keyword, state);
            // The action of a "command" (or "special"); empty for other keywords.
            std::string action;
            if (keyword == "command" || keyword == "special")
                FindLastItemAttribute(*element, "name", action);
            CheckBuilt(*element, keyword, action, state);
            CheckVariablePaths(*element, keyword, action, state);
            CheckCommands(*element, state);
        }
    }

    void CheckParameters(const cXmlNode& element, const std::string& keyword, const std::string& state) {
        const int line = Line(&element);
        // Null inside a definition that was replaced. The parameter faults are still reported
        // then, but its calls and switches are not recorded, so they cause no missing targets or
        // cycles.
        sState* owner = FindOwner(element, state);
        if (keyword == "state") {
            // The unnamed state is a state too, so only a missing name is a fault.
            const cXmlNode* name = element.FindAttribute("name");
            if (!name)
                Add(line, state, "\"state\" needs its \"name\" attribute");
            else if (owner)
                owner->switches.push_back({std::string(name->GetValue()), line});
        } else if (keyword == "event") {
            if (NameOf(element).empty())
                Add(line, state, "\"event\" needs its \"name\" attribute");
        } else if (keyword == "call") {
            std::string name;
            // An item with an empty name counts as found and is recorded as a call of the unnamed
            // state; CheckTargets reports it if there is no such state.
            if (!FindLastItemAttribute(element, "name", name))
                Add(line, state, "\"call\" needs an item naming the state to call");
            else if (owner)
                owner->calls.push_back({name, line});
        } else if (keyword == "thread") {
            CheckThread(element, line, state);
        } else if (keyword == "compare_variable") {
            CheckConditions(element, line, state);
        } else if (keyword == "set_variables") {
            CheckAssignments(element, line, state);
        } else if (keyword == "switch_variable") {
            std::string variable;
            if (!FindLastItemAttribute(element, "name", variable))
                Add(line, state, "\"switch_variable\" needs an item naming the variable");
        } else if (keyword == "sublocation") {
            // Only direct self-opening is looked for. An element that closes gives an empty name
            // here, which does not match.
            if (CloseUpName(element) == m_location)
                Add(line, state,
                    "\"sublocation\" opens " + Quoted(m_location) +
                        ", the location of this script, as its own close-up: the game refuses it (each would "
                        "open another without end)");
        }
    }

    // Keywords and "command" actions this build only stands in for; action
    // names that are none.
    void CheckBuilt(const cXmlNode& element, const std::string& keyword, const std::string& action,
                    const std::string& state) {
        const int line = Line(&element);
        if (IsStandIn(keyword)) {
            Note(line, state,
                 "\"" + keyword +
                     "\" is only a stand-in in this build: it does nothing, its children never run "
                     "and it gives no hint");
            return;
        }
        if (keyword != "command" && keyword != "special")
            return;
        const eCommandAction kind = cCommandCmd::FindAction(action);
        if (kind == eCommandAction::Unknown)
            Add(line, state,
                "\"" + keyword + "\" names no action " + Quoted(action) + ": it never does anything");
    }

    // Every variable path the element writes or reads: "#name" in any of
    // its items' attributes or its own, and the names that assignments,
    // counters and "output" take without "#".
    void CheckVariablePaths(const cXmlNode& element, const std::string& keyword, const std::string& action,
                            const std::string& state) {
        std::vector<std::string> paths;
        // The element's own attributes are searched for "#" paths only; names written without "#"
        // are looked for in the items below.
        for (const cXmlNode* attribute = element.GetFirstAttribute(); attribute;
             attribute = attribute->GetNext())
            FindReadPaths(attribute->GetValue(), paths);
        for (const cXmlNode* item = element.GetFirstChild(); item; item = item->GetNext()) {
            if (!IsItem(*item))
                continue;
            // Counts the attributes of this item other than "name", in written order and starting
            // anew for each item. For "inc" and "dec" the first one is the variable, for "output"
            // the second: with the values "text" and "cellar.lamp" after the name, "output" adds
            // "cellar.lamp".
            size_t index = 0;
            for (const cXmlNode* attribute = item->GetFirstAttribute(); attribute;
                 attribute = attribute->GetNext()) {
                const std::string value(attribute->GetValue());
                FindReadPaths(value, paths);
                const bool isName = attribute->GetName() == "name";
                // The value is taken whole, with one leading "#" removed. For "#cellar.lamp" the
                // search above has found the same path already, and the duplicate is dropped
                // below.
                if (keyword == "set_variables" && isName)
                    paths.push_back(WithoutHash(value));
                if (!isName) {
                    // The arguments of "command" count without "name".
                    if (((action == "inc" || action == "dec") && index == 0) ||
                        (action == "output" && index == 1))
                        paths.push_back(WithoutHash(value));
                    ++index;
                }
            }
        }
        // A path named twice in one command is one finding.
        std::sort(paths.begin(), paths.end());
        // unique removes only neighbouring duplicates, which is why the paths are sorted first.
        paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
        for (const std::string& path : paths) {
            // A path without a dot names no place, so there is nothing to check. Otherwise only
            // the part before the first dot is looked up: "cellar.box.open" is judged by "cellar".
            const size_t dot = path.find('.');
            if (dot == std::string::npos)
                continue;
            const std::string head = path.substr(0, dot);
            // The script's own location is tested apart from m_places, so it is accepted even when
            // the caller gave no places.
            if (head == m_location || m_places.contains(head) ||
                std::find(kScopeHeads.begin(), kScopeHeads.end(), head) != kScopeHeads.end())
                continue;
            Add(Line(&element), state,
                "the variable " + Quoted(path) + " starts with " + Quoted(head) +
                    ", which is no place and no scope: the game keeps it in this location under the dotted "
                    "name");
        }
    }

    // The state record the references of an element go to: only the
    // definition the script keeps.
    sState* FindOwner(const cXmlNode& element, const std::string& state) {
        // The name alone is not enough when a state is defined twice: a command in the first
        // definition finds the record too, but climbing its parents never reaches the element kept
        // there, so the result is null.
        const auto found = m_states.find(state);
        if (found == m_states.end())
            return nullptr;
        for (const cXmlNode* node = &element; node; node = node->GetParent()) {
            if (node == found->second.element)
                return &found->second;
        }
        return nullptr;
    }

    // Of several mode items the last one counts. "run" may do without a thread name, the other two
    // may not.
    void CheckThread(const cXmlNode& element, int line, const std::string& state) {
        std::string mode;
        std::string threadName;
        for (const cXmlNode* item = element.GetFirstChild(); item; item = item->GetNext()) {
            if (!IsItem(*item))
                continue;
            const std::string name = NameOf(*item);
            if (name == "run" || name == "kill" || name == "is_working")
                mode = name;
            // Each item overwrites the thread name, so an item without "arg" that follows one with
            // it leaves the name empty.
            threadName = GetXmlAttribute(item, "arg", "");
        }
        if (mode.empty())
            Add(line, state, "\"thread\" needs an item named \"run\", \"kill\" or \"is_working\"");
        else if (mode != "run" && threadName.empty())
            Add(line, state, "\"thread\" with " + Quoted(mode) + " needs the thread's name in \"arg\"");
    }

    void CheckConditions(const cXmlNode& element, int line, const std::string& state) {
        bool any = false;
        for (const cXmlNode* item = element.GetFirstChild(); item; item = item->GetNext()) {
            if (!IsItem(*item))
                continue;
            any = true;
            const std::string condition = NameOf(*item);
            // A bad condition is reported at the item's own line, while an element with no
            // condition at all is reported at the element's line.
            if (!HasOperator(condition))
                Add(Line(item), state,
                    "the condition " + Quoted(condition) +
                        " of \"compare_variable\" has no operator (==, !=, <, <=, > or >=) and never holds");
        }
        if (!any)
            Add(line, state, "\"compare_variable\" has no condition");
    }

    void CheckAssignments(const cXmlNode& element, int line, const std::string& state) {
        bool any = false;
        for (const cXmlNode* item = element.GetFirstChild(); item; item = item->GetNext()) {
            if (!IsItem(*item))
                continue;
            any = true;
            // A missing name and an empty one are treated alike here, unlike the name of a "state"
            // command.
            if (NameOf(*item).empty())
                Add(Line(item), state, "an item of \"set_variables\" has no \"name\" and sets nothing");
        }
        if (!any)
            Add(line, state, "\"set_variables\" has no item and sets nothing");
    }

    // The command classes refuse some elements; the game then keeps only the
    // commands before the refused one. Building the state as the game does
    // finds out whether it happens; only then is the refused element looked
    // for, innermost first.
    void CheckParse(const cXmlNode& stateElement, const std::string& state) {
        cStateDeclaration declaration;
        if (declaration.Build(stateElement))
            return;
        // The search ends at the first refused element, so a state yields at most one finding from
        // here, even if more of its elements would be refused.
        for (const cXmlNode* element = stateElement.GetFirstChild(); element; element = element->GetNext()) {
            if (FindRefused(*element, state))
                return;
        }
        // Reached when the whole state fails to build although none of its elements is refused
        // when parsed alone.
        Add(Line(&stateElement), state, "the state does not parse (the log says why)");
    }

    bool FindRefused(const cXmlNode& element, const std::string& state) {
        // Unknown keywords are not a refusal: the game skips them, and CheckCommands has reported
        // them already.
        if (IsItem(element) || !IsKeyword(element.GetName()))
            return false;
        // Children are tried before their parent, so the finding names the deepest element that
        // fails and not the commands around it.
        for (const cXmlNode* child = element.GetFirstChild(); child; child = child->GetNext()) {
            if (FindRefused(*child, state))
                return true;
        }
        std::unique_ptr<cCommand> command = cCommandFactory::Get()->Create(std::string(element.GetName()));
        // A keyword for which the factory gives no command has nothing to parse and is not counted
        // as refused.
        if (!command || command->Parse(element))
            return false;
        Add(Line(&element), state,
            Quoted(element.GetName()) +
                " does not parse (the log says why): the state keeps only the commands before it");
        return true;
    }

    void CheckTargets() {
        for (const std::string& name : m_order) {
            // The lookup adds no entry, because each name in m_order was put into m_states when
            // the states were collected.
            const sState& state = m_states[name];
            for (const sReference& call : state.calls) {
                if (!m_states.contains(call.target))
                    Add(call.line, name, "\"call\" names the missing state " + Quoted(call.target));
            }
            for (const sReference& target : state.switches) {
                if (!m_states.contains(target.target))
                    Add(target.line, name, "\"state\" names the missing state " + Quoted(target.target));
            }
        }
    }

    // Depth first over the call graph: a call to a state still on the path
    // closes a cycle, reported once at that call. The path is kept on a
    // stack of our own, since a chain of calls may be thousands long.
    void CheckCallCycles() {
        // If "a" calls "b", and "b" calls "c" and then "a", the path grows to a, b, c. "c" has no
        // calls, turns 2 and is removed. The next call of "b" finds "a" still at 1, so the cycle
        // a, b, a is reported at the line of that call in "b". A state at 2 is not entered again,
        // since its calls have all been followed.
        std::map<std::string, int> colour;  // absent: new, 1: on the path, 2: done
        struct sStep {
            // Points at a string in m_order or at a key of m_states. Neither container may change
            // during the search, or the pointer would dangle.
            const std::string* state;
            size_t nextCall = 0;
        };
        std::vector<sStep> path;
        for (const std::string& start : m_order) {
            if (colour.contains(start))
                continue;
            colour[start] = 1;
            path.push_back({&start});
            while (!path.empty()) {
                // This refers to the state's name and not to the step, so it stays valid when
                // push_back moves the steps.
                const std::string& name = *path.back().state;
                const std::vector<sReference>& calls = m_states[name].calls;
                if (path.back().nextCall == calls.size()) {
                    colour[name] = 2;
                    path.pop_back();
                    continue;
                }
                // The index moves on before the called state is pushed, so once that state is done
                // the search resumes with the next call and does not repeat this one.
                const sReference& call = calls[path.back().nextCall++];
                const auto target = m_states.find(call.target);
                // A missing target cannot be followed; CheckTargets has reported it.
                if (target == m_states.end())
                    continue;
                const auto seen = colour.find(call.target);
                if (seen == colour.end()) {
                    colour[call.target] = 1;
                    path.push_back({&target->first});
                } else if (seen->second == 1) {
                    std::string cycle;
                    // The search succeeds because a state coloured 1 is still on the path. The
                    // steps before it lead to the cycle but are not part of it, so the text starts
                    // here. A state calling itself gives its own name twice.
                    auto at = std::find_if(path.begin(), path.end(),
                                           [&](const sStep& step) { return *step.state == call.target; });
                    for (; at != path.end(); ++at)
                        cycle += Quoted(*at->state) + " -> ";
                    Add(call.line, name,
                        "call cycle " + cycle + Quoted(call.target) + ": the calls never return");
                }
            }
        }
    }

    void CheckOnRun() {
        const auto onRun = m_states.find("on_run");
        if (onRun == m_states.end())
            return;
        // The states "on_run" reaches through calls are scanned in turn, not
        // from inside the call: a chain of calls may be thousands long.
        std::set<std::string> entered = {"on_run"};
        std::vector<std::string> called = {"on_run"};
        while (!called.empty()) {
            // The name is moved out before pop_back, because FindWaits may add to the same vector
            // while it still uses the name.
            const std::string state = std::move(called.back());
            called.pop_back();
            // Only names found in m_states are queued, so the element is set.
            FindWaits(*m_states[state].element, state, entered, called);
        }
    }

    void FindWaits(const cXmlNode& parent, const std::string& state, std::set<std::string>& entered,
                   std::vector<std::string>& called) {
        for (const cXmlNode* element = parent.GetFirstChild(); element; element = element->GetNext()) {
            const std::string keyword(element->GetName());
            if (IsItem(*element) || !IsKeyword(keyword))
                continue;
            // A waiting command gives one finding and its children are not searched, so commands
            // nested in it are not reported separately.
            if (CanWait(keyword, *element)) {
                Add(Line(element), state,
                    Quoted(keyword) + " can wait, but " +
                        (state == "on_run" ? std::string("\"on_run\"") : "\"on_run\" calls this state and") +
                        " must finish in one step");
                continue;
            }
            if (keyword == "call") {
                std::string target;
                // Without an item name, or with a name no state has, this is end() and the call is
                // not followed. Calls to states that exist are queued for CheckOnRun and not
                // entered from here.
                const auto found =
                    FindLastItemAttribute(*element, "name", target) ? m_states.find(target) : m_states.end();
                if (found != m_states.end() && entered.insert(target).second)
                    called.push_back(target);
            }
            // Their children never run.
            if (keyword == "state" || keyword == "location")
                continue;
            FindWaits(*element, state, entered, called);
        }
    }

    const std::string& m_file;
    // The location the script belongs to: its file name without folder and extension.
    const std::string m_location;
    const std::set<std::string>& m_places;
    std::vector<sLintFinding>& m_findings;
    // Null until Run has parsed the text.
    std::unique_ptr<cXmlElementLines> m_lines;
    // Keyed by name, the empty name included. Entries of a map stay where they are when others are
    // added, so the pointers FindOwner returns stay valid.
    std::map<std::string, sState> m_states;
    std::vector<std::string> m_order;        // state names in document order, each once
    std::map<std::string, bool> m_standIns;  // keywords asked of IsStandIn and the answers
};

}  // namespace

std::string FormatLintFinding(const sLintFinding& finding) {
    std::string text = finding.file;
    if (finding.line > 0)
        text += ":" + std::to_string(finding.line);
    // An unnamed state is a state too: show its empty name.
    return text + ": " + (finding.state.empty() ? std::string("\"\"") : finding.state) + ": " +
           (finding.note ? "note: " : "") + finding.message;
}

size_t CountLintFaults(const std::vector<sLintFinding>& findings) {
    return static_cast<size_t>(
        std::count_if(findings.begin(), findings.end(), [](const sLintFinding& f) { return !f.note; }));
}

void LintScript(std::string_view text, const std::string& file, std::vector<sLintFinding>& findings) {
    // With no places given, a dotted variable path is accepted only if it starts with the script's
    // own location or one of the scopes, so paths into other locations are reported.
    LintScript(text, file, {}, findings);
}

void LintScript(std::string_view text, const std::string& file, const std::set<std::string>& places,
                std::vector<sLintFinding>& findings) {
    // Findings of earlier scripts may already be in the vector and must keep their place. An index
    // is kept because adding findings can invalidate iterators.
    const size_t first = findings.size();
    cScriptLint(file, places, findings).Run(text);
    // Findings at the same line stay in the order the checks made them.
    std::stable_sort(findings.begin() + static_cast<std::ptrdiff_t>(first), findings.end(),
                     [](const sLintFinding& a, const sLintFinding& b) { return a.line < b.line; });
}

bool LintScriptFolder(const std::string& folder, std::vector<sLintFinding>& findings, std::string& error) {
    std::vector<std::filesystem::path> scripts;
    if (!ListScriptFiles(folder, scripts, error))
        return false;
    // All names are gathered before the first script is checked, since a script may use variables
    // of a location whose file comes later in the list.
    std::set<std::string> places;
    for (const std::filesystem::path& path : scripts)
        places.insert(path.stem().string());
    for (const std::filesystem::path& path : scripts) {
        std::ifstream file(path, std::ios::binary);
        if (!file.is_open()) {
            error = "cannot read " + path.string();
            // An unreadable file ends the run, and the findings of the scripts before it stay in
            // the vector.
            return false;
        }
        // The extra parentheses around the first argument keep this from being read as the
        // declaration of a function.
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        LintScript(text, path.string(), places, findings);
    }
    return true;
}
