#include "game/script/HintNode.h"

#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"

#include <array>

namespace {

// The hint logs print kinds by these texts; the table keeps room for six
// more kinds, which print as empty texts until they are named.
constexpr std::array<const char*, 24> kHintKindNames = {
    "hlUse",
    "hlClick",
    "hlOpenSubLocAny",
    "hlIspy",
    "hlMinigame",
    "hlSwitchLocation",
    "hlPickup",
    "hlTakeAndApply",
    "hlAnimation",
    "hlCustom",
    "hlAction",
    "hlWait",
    "hlSwitchState",
    "hlFakeHint",
    "hlDisableHint",
    "hlDisableActive",
    "hlCursor",
    "hlPassThrough",
    "",
    "",
    "",
    "",
    "",
    "",
};

}  // namespace

const char* GetHintKindName(eHintKind kind) {
    const int32_t value = static_cast<int32_t>(kind);
    if (kind == eHintKind::None)
        return "hlNone";
    if (value < 0 || static_cast<size_t>(value) >= kHintKindNames.size())
        return "";
    return kHintKindNames[static_cast<size_t>(value)];
}

cHintNode::cHintNode(eHintKind kind, std::string target, std::string detail, std::string item,
                     cVector3 position)
    : m_kind(kind),
      m_target(std::move(target)),
      m_detail(std::move(detail)),
      m_item(std::move(item)),
      m_position(position) {}

cHintNode::cHintNode(const cHintNode& other)
    : m_kind(other.m_kind),
      m_target(other.m_target),
      m_detail(other.m_detail),
      m_item(other.m_item),
      m_position(other.m_position) {
    // Only the slots in use belong to the value; free ones stay behind.
    m_children.reserve(other.m_childCount);
    for (const cHintNode& child : other.GetChildren())
        m_children.push_back(child);
    m_childCount = other.m_childCount;
}

cHintNode& cHintNode::operator=(const cHintNode& other) {
    if (this == &other)
        return *this;
    m_kind = other.m_kind;
    m_target = other.m_target;
    m_detail = other.m_detail;
    m_item = other.m_item;
    m_position = other.m_position;
    // Assigning into our own slots keeps their storage, like a collection.
    const size_t count = other.m_childCount;
    for (size_t i = 0; i < count; ++i) {
        if (i < m_children.size())
            m_children[i] = other.m_children[i];
        else
            m_children.push_back(other.m_children[i]);
    }
    m_childCount = count;
    return *this;
}

cHintNode::cHintNode(cHintNode&& other) noexcept
    : m_kind(other.m_kind),
      m_target(std::move(other.m_target)),
      m_detail(std::move(other.m_detail)),
      m_item(std::move(other.m_item)),
      m_position(other.m_position),
      m_children(std::move(other.m_children)),
      m_childCount(other.m_childCount) {
    // The source's slots went with the vector: it must not claim any.
    other.m_children.clear();
    other.m_childCount = 0;
}

cHintNode& cHintNode::operator=(cHintNode&& other) noexcept {
    if (this == &other)
        return *this;
    m_kind = other.m_kind;
    m_target = std::move(other.m_target);
    m_detail = std::move(other.m_detail);
    m_item = std::move(other.m_item);
    m_position = other.m_position;
    m_children = std::move(other.m_children);
    m_childCount = other.m_childCount;
    other.m_children.clear();
    other.m_childCount = 0;
    return *this;
}

void cHintNode::Clear() {
    m_kind = eHintKind::None;
    m_target.clear();
    m_detail.clear();
    m_item.clear();
    m_position = cVector3();
    // The slots stay allocated; a free slot is reset when it is taken again.
    m_childCount = 0;
}

cHintNode& cHintNode::AppendChild(eHintKind kind, const std::string& target, const std::string& detail,
                                  const std::string& item, const cVector3& position) {
    if (m_childCount == m_children.size()) {
        m_children.emplace_back(kind, target, detail, item, position);
        ++m_childCount;
        return m_children.back();
    }
    cHintNode& slot = m_children[m_childCount++];
    // Assigned rather than rebuilt, so the texts reuse their storage; the
    // slot's own slots become free for the reports below it.
    slot.m_kind = kind;
    slot.m_target = target;
    slot.m_detail = detail;
    slot.m_item = item;
    slot.m_position = position;
    slot.m_childCount = 0;
    return slot;
}

bool HasHintKind(const cHintNode& tree, eHintKind kind) {
    if (tree.m_kind == kind)
        return true;
    for (const cHintNode& child : tree.GetChildren()) {
        if (HasHintKind(child, kind))
            return true;
    }
    return false;
}

const cHintNode* FindIspyNode(const cHintNode& tree) {
    if (tree.m_kind == eHintKind::DisableActive)
        return &tree;
    if (tree.m_kind == eHintKind::OpenSubLocAny && tree.m_target.find("_ispy_") != std::string::npos)
        return &tree;
    for (const cHintNode& child : tree.GetChildren()) {
        if (const cHintNode* found = FindIspyNode(child))
            return found;
    }
    return nullptr;
}

bool IsHiddenObjectListRecorded(const std::string& listName) {
    cGameProfile* profile = GetScriptProfile();
    return profile && profile->FindIspy(listName) != nullptr;
}

sHintContext& GetHintContext() {
    static sHintContext context;
    return context;
}

void ClearHintSearchContext() {
    sHintContext& context = GetHintContext();
    context.m_target.clear();
    context.m_item.clear();
    context.m_position = cVector3();
    context.m_enteredStates.clear();
}
