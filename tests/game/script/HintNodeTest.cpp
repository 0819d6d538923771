/*
 * Checks the hint trees that commands report, the searches over them and the reuse of their
 * storage. CollectHints walks a command tree and appends a node for each acting command, while
 * passive commands pass on only what lies below them. Item, target and position come from a search
 * context shared by all collections, so it is cleared before one that must not see earlier values.
 * Dump turns a hint tree into one line of text, which lets whole trees be compared at once.
 */
#include "ScriptTestSupport.h"

#include "game/script/ClickCommandBase.h"
#include "game/script/CommandFactory.h"
#include "game/script/HintNode.h"
#include "game/script/UnbuiltCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A click that needs the given item; it keeps the base report.
class cTestClick : public cClickCommandBase {
public:
    // An empty item makes a plain click that asks for nothing.
    explicit cTestClick(std::string item) { m_itemName = std::move(item); }
    void Start() override {}
    eCommandCode Update() override { return eCommandCode::Done; }
};

// A command that only waits: it reports its children alone, like a delay.
class cPassiveCmd : public cScriptedCmd {
public:
    bool IsPassive() const override { return true; }
    void CollectHints(cHintNode& node) override { CollectChildrenHints(node); }
};

template <class T, class... Args>
T* Add(cCommand& parent, Args&&... args) {
    // The child is handed to its parent and the raw pointer returned, so calls can be nested: the
    // inner Add makes the parent for the outer one, and chains read from the inside out.
    auto child = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = child.get();
    parent.AddChild(std::move(child));
    return raw;
}

// "kind(target,detail,item@x,y,z){children}" with empty parts left out.
std::string Dump(const cHintNode& node) {
    std::string text = GetHintKindName(node.m_kind);
    // One filled field is enough to print all three, so an item alone appears as "(,,key)" with
    // its commas kept.
    if (!node.m_target.empty() || !node.m_detail.empty() || !node.m_item.empty())
        text += "(" + node.m_target + "," + node.m_detail + "," + node.m_item + ")";
    // A position at the origin is left out, so the text cannot tell it from a position that was
    // never set.
    if (node.m_position.x != 0 || node.m_position.y != 0 || node.m_position.z != 0) {
        char position[64];
        std::snprintf(position, sizeof(position), "@%g,%g,%g", node.m_position.x, node.m_position.y,
                      node.m_position.z);
        text += position;
    }
    if (node.GetChildCount() == 0)
        return text;
    text += "{";
    // Only the slots in use are visited, so storage kept from a larger tree would show up here if
    // GetChildren exposed it.
    for (const cHintNode& child : node.GetChildren())
        text += Dump(child) + ";";
    return text + "}";
}

std::string Collect(cCommand& command) {
    // The context outlives a collection; without this an item or position from an earlier one
    // could appear in the text.
    ClearHintSearchContext();
    cHintNode top;
    command.CollectHints(top);
    return Dump(top);
}

TEST(HintNode, KindNames) {
    struct Case {
        int32_t value;
        const char* name;
    };
    const Case kCases[] = {
        {-1, "hlNone"},
        {0, "hlUse"},
        {2, "hlOpenSubLocAny"},
        {10, "hlAction"},
        {12, "hlSwitchState"},
        {15, "hlDisableActive"},
        {17, "hlPassThrough"},
        {18, ""},
        {23, ""},
        {24, ""},
        {-2, ""},
    };
    // Values without a name, below or above the named ones, must give an empty string;
    // EXPECT_STREQ would not accept null for it.
    for (const auto& c : kCases)
        EXPECT_STREQ(GetHintKindName(static_cast<eHintKind>(c.value)), c.name) << c.value;
}

TEST(HintNode, BaseReportsAndTheLeafBelowAClickThatNeedsAnItem) {
    const char* clickKeyword = cCommandFactory::GetKeywords()[6];
    ASSERT_STREQ(clickKeyword, "click");
    // Same pointer, not just same text: commands are told apart by the table's keyword address.
    EXPECT_EQ(cClickCommandBase::Keyword(), clickKeyword);

    struct Case {
        const char* name;
        std::function<void(cCommand& root)> build;
        const char* expected;
    };
    // In the first case the outer hlAction is the click, the next is the leaf, and the innermost,
    // "(,,key)", is an extra node naming the item the leaf needs. A passive leaf adds neither its
    // own node nor the extra one, which leaves just "hlAction" for the click.
    const Case kCases[] = {
        {"item click, acting leaf", [](cCommand& root) { Add<cScriptedCmd>(*Add<cTestClick>(root, "key")); },
         "hlNone{hlAction{hlAction{hlAction(,,key);};};}"},
        {"item click, passive leaf", [](cCommand& root) { Add<cPassiveCmd>(*Add<cTestClick>(root, "key")); },
         "hlNone{hlAction;}"},
        {"plain click", [](cCommand& root) { Add<cScriptedCmd>(*Add<cTestClick>(root, "")); },
         "hlNone{hlAction{hlAction;};}"},
        {"leaf two levels down",
         [](cCommand& root) { Add<cScriptedCmd>(*Add<cScriptedCmd>(*Add<cTestClick>(root, "key"))); },
         "hlNone{hlAction{hlAction{hlAction{hlAction(,,key);};};};}"},
        {"leaf below a passive command",
         [](cCommand& root) { Add<cScriptedCmd>(*Add<cPassiveCmd>(*Add<cTestClick>(root, "key"))); },
         "hlNone{hlAction{hlAction{hlAction(,,key);};};}"},
        {"only the nearest click counts",
         [](cCommand& root) { Add<cScriptedCmd>(*Add<cTestClick>(*Add<cTestClick>(root, "key"), "")); },
         "hlNone{hlAction{hlAction{hlAction;};};}"},
        {"a stand-in click asks for nothing",
         [clickKeyword](cCommand& root) {
             Add<cScriptedCmd>(*Add<cTestClick>(root, "key"));
             // This branch has the click keyword but no item name to offer. Its leaf therefore
             // gets no extra node, and the key of the first branch must not carry over to it.
             Add<cScriptedCmd>(*Add<cUnbuiltCommand>(root, clickKeyword));
         },
         "hlNone{hlAction{hlAction{hlAction(,,key);};};hlAction{hlAction;};}"},
        {"no click at all", [](cCommand& root) { Add<cScriptedCmd>(root); }, "hlNone{hlAction;}"},
    };
    for (const auto& c : kCases) {
        cPassiveCmd root;  // reports its children alone, like a state root
        c.build(root);
        EXPECT_EQ(Collect(root), c.expected) << c.name;
    }
}

TEST(HintNode, ActionNodesCarryTheContextItemAndPosition) {
    cScriptedCmd root;
    Add<cScriptedCmd>(root);
    ClearHintSearchContext();
    // The values are set after the clearing and without Collect, which would wipe them again. Both
    // the root and its child are acting commands, so both nodes carry the lamp and the position.
    GetHintContext().m_item = "lamp";
    GetHintContext().m_position = cVector3(1, 2, 3);
    cHintNode top;
    root.CollectHints(top);
    EXPECT_EQ(Dump(top), "hlNone{hlAction(,,lamp)@1,2,3{hlAction(,,lamp)@1,2,3;};}");

    // The entered states are raw pointers to commands, so a clear that forgot them could leave
    // pointers to commands already destroyed.
    GetHintContext().m_enteredStates.push_back(&root);
    ClearHintSearchContext();
    const sHintContext& context = GetHintContext();
    EXPECT_TRUE(context.m_item.empty() && context.m_target.empty() && context.m_enteredStates.empty());
    EXPECT_EQ(context.m_position, cVector3());
}

// Every child-slot array and every item text of the tree, to see whether a
// collection moved any of them.
void CollectStorage(const cHintNode& node, std::vector<const void*>& out) {
    // Addresses are gathered, not contents: a vector or string that had to allocate again would
    // normally show another address.
    out.push_back(node.GetChildren().data());
    out.push_back(node.m_item.data());
    for (const cHintNode& child : node.GetChildren())
        CollectStorage(child, out);
}

// A click with a few branches, one of them three deep, and an item name
// too long for a string's inline buffer.
void BuildWideTree(cCommand& root) {
    // The click needs an item, so each leaf below it gets an extra node holding this long text,
    // and the tree has several heap strings to compare.
    auto* click = Add<cTestClick>(root, "a_rather_long_inventory_item_name");
    for (int i = 0; i < 5; ++i)
        Add<cScriptedCmd>(*click);
    Add<cScriptedCmd>(*Add<cScriptedCmd>(*Add<cScriptedCmd>(*click)));
    Add<cScriptedCmd>(root);
}

TEST(HintNode, CollectingAgainReusesEverySlot) {
    cScriptedCmd root;
    BuildWideTree(root);
    cHintNode reused;
    ClearHintSearchContext();
    root.CollectHints(reused);
    const std::string first = Dump(reused);
    std::vector<const void*> before;
    CollectStorage(reused, before);

    // Clear makes the node look empty but must keep its child slots and their strings; the pointer
    // comparison at the end would fail if it freed them and they came back elsewhere.
    reused.Clear();
    EXPECT_EQ(Dump(reused), "hlNone");
    ClearHintSearchContext();
    root.CollectHints(reused);
    EXPECT_EQ(Dump(reused), first);
    std::vector<const void*> after;
    CollectStorage(reused, after);
    EXPECT_EQ(after, before);
}

TEST(HintNode, SmallerTreeInReusedSlotsEqualsAFreshCollection) {
    cScriptedCmd wide;
    BuildWideTree(wide);
    cScriptedCmd small;
    Add<cPassiveCmd>(*Add<cTestClick>(small, "key"));
    Add<cScriptedCmd>(small);

    cHintNode reused;
    // The larger tree goes in first, so its leftover branches and item texts lie in the slots that
    // the smaller one then reuses.
    wide.CollectHints(reused);
    reused.Clear();
    small.CollectHints(reused);
    // The expected text is "hlNone{hlAction{hlAction;hlAction;};}": the root, then the click with
    // its silent passive leaf, then the plain action. Any remainder of the wide tree would
    // lengthen it.
    const std::string fresh = Collect(small);
    EXPECT_EQ(Dump(reused), fresh);

    // Copies take the slots in use only, whichever way they are made.
    cHintNode copied(reused);
    EXPECT_EQ(Dump(copied), fresh);
    cHintNode assigned;
    // The target is filled with the larger tree beforehand, so the assignment has to drop surplus
    // children as well as copy the new ones.
    wide.CollectHints(assigned);
    assigned = reused;
    EXPECT_EQ(Dump(assigned), fresh);
    cHintNode moved(std::move(copied));
    EXPECT_EQ(Dump(moved), fresh);
    // The moved-from node must count no children, so a count kept apart from the slots has to be
    // reset by the move.
    EXPECT_EQ(copied.GetChildCount(), 0u);
}

TEST(HintNode, TreeSearches) {
    cHintNode tree;
    // Each reference is used before its parent takes its next child.
    cHintNode& first = tree.AppendChild(eHintKind::Action, "", "", "", {});
    first.AppendChild(eHintKind::OpenSubLocAny, "drawer", "", "", {});
    first.AppendChild(eHintKind::Minigame, "lock", "", "", {});
    cHintNode& second = tree.AppendChild(eHintKind::Action, "", "", "", {});
    second.AppendChild(eHintKind::OpenSubLocAny, "attic_ispy_1", "", "", {});
    tree.AppendChild(eHintKind::DisableActive, "", "", "", {});
    // This reference is taken after the last append to tree, since another one could move the
    // child slots and leave it dangling.
    const cHintNode& branch = tree.GetChildren()[0];

    EXPECT_TRUE(HasHintKind(tree, eHintKind::Minigame));
    EXPECT_TRUE(HasHintKind(tree, eHintKind::None));  // the top node itself
    EXPECT_FALSE(HasHintKind(tree, eHintKind::SwitchLocation));
    EXPECT_FALSE(HasHintKind(branch, eHintKind::DisableActive));

    // Depth first: the hidden-object close-up comes before the later sibling.
    const cHintNode* found = FindIspyNode(tree);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_target, "attic_ispy_1");
    // Neither the close-up of "drawer" nor the minigame counts as a match. The DisableActive node
    // does, even with an empty target, and a search also tests the node it starts from.
    EXPECT_EQ(FindIspyNode(branch), nullptr);
    EXPECT_EQ(FindIspyNode(tree.GetChildren()[2]), &tree.GetChildren()[2]);
}

TEST(HintNode, HiddenObjectListIsRecordedWhileInProgress) {
    EXPECT_FALSE(IsHiddenObjectListRecorded("shelf_list"));  // no world
    cFakeScriptWorld world;
    world.profile.AddIspyRecord("shelf_list", "text");
    EXPECT_TRUE(IsHiddenObjectListRecorded("shelf_list"));
    EXPECT_FALSE(IsHiddenObjectListRecorded("attic_list"));
    // Finishing the list is enough to end the in-progress answer; the test removes no record.
    world.profile.SetIspyFinished("shelf_list");
    EXPECT_FALSE(IsHiddenObjectListRecorded("shelf_list"));
}

}  // namespace
