/*
 * Turns the flags read from the items into a shape for the hint tree, and into the result Update
 * gives in play. CollectHints tests the flags in a fixed order: the search-only flag first, then
 * "disable", then the kind.
 */
#include "game/commands/HintCmd.h"

#include "engine/resources/Xml.h"
#include "game/commands/CommandSupport.h"
#include "game/script/HintNode.h"

const char* cHintCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("hint");
    return keyword;
}

bool cHintCmd::ParseItem(const cXmlNode& item) {
    const std::string name = GetXmlAttribute(&item, "name", "");
    // The three kinds share m_kind, so a later one replaces an earlier one; the two flags below
    // are separate and stay set once read.
    if (name == "disable_active")
        m_kind = static_cast<int32_t>(eHintKind::DisableActive);
    else if (name == "action")
        m_kind = static_cast<int32_t>(eHintKind::Action);
    else if (name == "disable_hint")
        m_kind = static_cast<int32_t>(eHintKind::DisableHint);
    else if (name == "disable")
        m_disable = true;
    else if (name == "only_for_hint_search")
        m_onlyForHintSearch = true;
    return true;
}

eCommandCode cHintCmd::Update() {
    return m_onlyForHintSearch ? eCommandCode::Executed : eCommandCode::Done;
}

void cHintCmd::CollectHints(cHintNode& node) {
    // No node of its own: the children report straight into the caller's node, and a kind or
    // "disable" on the same command has no effect.
    if (m_onlyForHintSearch) {
        CollectChildrenHints(node);
        return;
    }
    const sHintContext& context = GetHintContext();
    if (m_disable) {
        cHintNode& outer =
            node.AppendChild(eHintKind::DisableActive, {}, {}, context.m_item, context.m_position);
        cHintNode& inner =
            outer.AppendChild(eHintKind::DisableHint, {}, {}, context.m_item, context.m_position);
        CollectChildrenHints(inner);
        return;
    }
    // Without a kind item m_kind is still -1 here and is cast as it stands.
    cHintNode& group =
        node.AppendChild(static_cast<eHintKind>(m_kind), {}, {}, context.m_item, context.m_position);
    CollectChildrenHints(group);
}
