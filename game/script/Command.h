#pragma once
// The base class of every scenario-script command and its run protocol.
//
// A location's script is a tree of commands per state. A command owns its
// children (document order) and points at its parent; the root of each
// tree is owned by its script. Script threads step the trees on the main
// thread only, so nothing here locks.
//
// Run decides what executes in a pass: a command starts, updates, and when
// done lets at most one child run, the first in document order whose result
// gate opens and which does not answer "not executed". A command that waits
// marks itself and its ancestors blocked, so later passes over the state
// skip that path until the waiting command itself is resumed.

#include "game/script/ScriptHost.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class cHintNode;
class cObjectRef;
class cScenarioManager;
class cStream;
class cXmlNode;

// What Update and Run answer.
enum class eCommandCode : int {
    Wait = 0,         // keep waiting; the command is resumed in a later pass
    Done = 1,         // the action is done; the children may run (Update only)
    NotExecuted = 2,  // nothing executed here; the parent tries its next child
    Executed = 3,     // executed; the parent's remaining children wait for a later pass
};

class cCommand {
public:
    cCommand() = default;
    virtual ~cCommand();
    cCommand(const cCommand&) = delete;
    cCommand& operator=(const cCommand&) = delete;

    // Begins the command's action (not called again while it waits).
    virtual void Start() = 0;
    virtual eCommandCode Update() = 0;
    // An "item" child element; the base ignores it.
    virtual bool ParseItem(const cXmlNode& item);
    // Called on the parent just before a child whose gate opened runs.
    virtual void OnChildRun(cCommand& child);
    virtual void OnBind() {}
    virtual void OnUnbind() {}
    // The run protocol; reported is the command at which the pass stopped
    // (the waiting one, or the last one that completed), left as is when none.
    virtual eCommandCode Run(cCommand*& reported);
    // Stores the flag and passes it up; a root (no parent) ends the chain.
    virtual void SetBlocked(bool blocked);
    virtual bool IsFinished();
    // Clears both flags here and in every ancestor.
    virtual void Reset();
    // One static text per class, so keywords compare by identity.
    virtual const char* GetKeyword() const = 0;
    virtual bool IsPassive() const { return false; }
    // The record: keyword (u32 length, bytes), byte blocked, byte processing,
    // then the children's records in order.
    virtual bool Save(cStream& stream) const;
    virtual bool Parse(const cXmlNode& element);
    // Reads what Save wrote; false (logged) on another keyword or a short record.
    virtual bool Load(cStream& stream);
    // Appends the command's hint nodes to the node's children; the base
    // reports one action node and lets the children report into it.
    virtual void CollectHints(cHintNode& node);
    virtual void CollectProcessing(std::vector<cCommand*>& list);
    // Ends waits for the player below this command.
    virtual void Interrupt();
    // Appends a one-line description for logs.
    virtual void Describe(std::string& text);

    // One step of a script thread: the command the thread stands at afterwards.
    cCommand* RunStep();
    void ResetTree();
    void SetContextTree(sScriptBinding* binding);
    void BindTree(sScriptBinding* binding);
    void UnbindTree();
    // Appends the index of each command among its parent's children, from
    // this one up to the root (leaf first); -1 where a command is missing
    // from its parent's list. A root gives nothing.
    void GetPath(std::vector<int32_t>& path) const;
    // Follows the indices from the back of the list, consuming it; null
    // (logged) when an index lies outside the children it is applied to.
    cCommand* FindByPath(std::vector<int32_t>& path);
    // Every descendant with that exact keyword text, depth first.
    void FindByKeyword(const char* keyword, std::vector<cCommand*>& found);
    // The result gate, with the given text in place of the parent's result.
    bool AcceptsResult(const std::string& parentResult);
    // The tokens of the "result" text, rebuilt first (a "#name" text reads
    // its variable now): a command that picks among its children by their
    // results (the click in a close-up) walks them in order.
    const std::vector<std::string>& GetAcceptedResults() {
        RebuildAcceptedResults();
        return m_acceptedResults;
    }
    // A "#name" text is the variable's value (value is left as it was when
    // the scope has no record); any other text is copied.
    void ExpandValue(const std::string& text, std::string& value) const;
    // The same, starting from an empty value.
    std::string ExpandValue(const std::string& text) const;
    // Variables by dotted path, resolved against this script's location.
    // GetVariable is false (value untouched) when the scope has no record in
    // the current profile; a missing variable of a recorded scope is created
    // empty. SetVariable creates the scope's record when missing; false only
    // without a current profile.
    bool GetVariable(const std::string& path, std::string& value) const;
    bool SetVariable(const std::string& path, const std::string& value) const;
    // The variable SetVariable writes (created with its record when
    // missing); null, logged, without a current profile.
    std::string* FindVariableSlot(const std::string& path) const;
    cObjectRef MakeObjectRef(const std::string& path) const;

    // The shared hint reports: an action node {Action, "", "", context item,
    // context position} with the children reporting into it; and the
    // children's reports alone, plus, for a leaf that is not passive below a
    // click that needs an item, a leaf action naming that item.
    void AddActionNode(cHintNode& node);
    void CollectChildrenHints(cHintNode& node);
    // The hints of the children that the answer would run: a question's
    // branch that is a step now.
    void CollectBranchHints(cHintNode& node, const std::string& answer);

    // Takes ownership; sets the child's parent.
    void AddChild(std::unique_ptr<cCommand> child);
    const std::vector<std::unique_ptr<cCommand>>& GetChildren() const { return m_children; }
    cCommand* GetParent() const { return m_parent; }
    bool IsBlocked() const { return m_blocked; }
    bool IsProcessing() const { return m_processing; }
    const std::string& GetResult() const { return m_result; }
    void SetResult(std::string result) { m_result = std::move(result); }
    const std::string& GetResultText() const { return m_resultText; }
    sScriptBinding* GetBinding() const { return m_binding; }
    // The bound location's host and scenario manager; null while unbound.
    cScriptHost* GetHost() const { return m_binding ? m_binding->host : nullptr; }
    cScenarioManager* GetManager() const { return m_binding ? m_binding->manager : nullptr; }
    const std::string& GetLocationName() const;

protected:
    // Commands read their actions' and items' arguments by position; a list
    // shorter than the command's table needs is logged as an error here and
    // the caller answers "not executed" instead of reading past its end.
    bool HasArguments(size_t count, size_t needed, const char* what) const;
    // Rebuilds m_acceptedResults from m_resultText.
    void RebuildAcceptedResults();

    std::string m_resultText;
    std::vector<std::string> m_acceptedResults;
    std::string m_result;
    sScriptBinding* m_binding = nullptr;
    std::vector<std::unique_ptr<cCommand>> m_children;
    cCommand* m_parent = nullptr;
    bool m_blocked = false;
    bool m_processing = false;
};
