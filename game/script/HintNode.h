#pragma once
// What a script says about itself to the hint system.
//
// The hint search never runs a script: every command reports, through
// cCommand::CollectHints, a small tree of nodes, each naming a kind of
// action (use an item, click, open a close-up, switch location, play a
// mini-game...) and the object, item or place it concerns. A click command
// sets the process-wide context (its target, the item it needs, the
// target's position) while its children report.
//
// Collections repeat every frame, so a node keeps its child slots between
// collections: Clear only marks them free and AppendChild reuses a free
// slot's storage. Collecting the same tree again allocates nothing once the
// slots have grown to the tree's size. A node is a plain value otherwise:
// copying copies the whole subtree that is in use.
//
// Main thread only.

#include "core/Vector.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class cCommand;

enum class eHintKind : int32_t {
    None = -1,
    Use = 0,
    Click = 1,
    OpenSubLocAny = 2,
    Ispy = 3,
    Minigame = 4,
    SwitchLocation = 5,
    Pickup = 6,
    TakeAndApply = 7,
    Animation = 8,
    Custom = 9,
    Action = 10,
    Wait = 11,
    SwitchState = 12,
    FakeHint = 13,
    DisableHint = 14,
    DisableActive = 15,
    Cursor = 16,
    PassThrough = 17,
};

// The kind's name as hint logs print it ("hlUse"...; "hlNone" for None,
// "" for values past the named kinds).
const char* GetHintKindName(eHintKind kind);

class cHintNode {
public:
    cHintNode() = default;
    cHintNode(eHintKind kind, std::string target, std::string detail, std::string item, cVector3 position);
    cHintNode(const cHintNode& other);
    cHintNode& operator=(const cHintNode& other);
    // A moved-from node keeps no children and no slots.
    cHintNode(cHintNode&& other) noexcept;
    cHintNode& operator=(cHintNode&& other) noexcept;

    // Makes the node empty (kind None, empty texts, zero position, no
    // children); the child slots stay for reuse.
    void Clear();
    // Appends a child, reusing a free slot, and returns it. The reference
    // lasts until this node takes its next child (the slots may move).
    cHintNode& AppendChild(eHintKind kind, const std::string& target, const std::string& detail,
                           const std::string& item, const cVector3& position);
    std::span<cHintNode> GetChildren() { return {m_children.data(), m_childCount}; }
    std::span<const cHintNode> GetChildren() const { return {m_children.data(), m_childCount}; }
    size_t GetChildCount() const { return m_childCount; }

    eHintKind m_kind = eHintKind::None;
    std::string m_target;
    std::string m_detail;
    std::string m_item;
    cVector3 m_position;

private:
    std::vector<cHintNode> m_children;  // the first m_childCount are in use
    size_t m_childCount = 0;
};

// The node or any node below it has the kind (depth first).
bool HasHintKind(const cHintNode& tree, eHintKind kind);
// Depth first, the first node of kind DisableActive, or of kind
// OpenSubLocAny whose target contains "_ispy_"; null when there is none.
const cHintNode* FindIspyNode(const cHintNode& tree);
// The current profile holds a hidden-object record of that list (while the
// list is in progress).
bool IsHiddenObjectListRecorded(const std::string& listName);

// What an enclosing click tells the reports below it, and the chain of states
// entered through "call" down to the report being made (a state already on
// it is not entered again, so calls in a cycle end; a state leaves the chain
// once it has reported, so another branch may call it too). Process-wide,
// like the collection.
struct sHintContext {
    std::string m_target;  // the path of the object the click reacts to
    std::string m_item;    // the item the click needs, "" for a plain click
    cVector3 m_position;   // that object's position
    std::vector<const cCommand*> m_enteredStates;
};
sHintContext& GetHintContext();
// Empties the texts, zeroes the position and forgets the entered states;
// called before every collection (capacities stay).
void ClearHintSearchContext();
