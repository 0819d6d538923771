#pragma once
// "hint": shapes what the hint search sees of the commands below it without
// changing play.
//
//   <hint><item name="action"/> ...children... </hint>
//
// Items (flags, any number): "action", "disable_hint" and "disable_active"
// give the node the children report into that kind (the last one read
// wins; none: a node of kind None); "disable" wraps the children's reports
// in a disabled-active node holding a disable-hint node; and
// "only_for_hint_search" makes the command a report only: in play it counts
// as executed and its children never run, while the search sees them as
// they are (a location switch below it also reports a pass-through). Other
// item names are ignored.
//
// Otherwise the children run as if the command were not there.
//
// Main thread only.

#include "game/script/Command.h"

#include <cstdint>

class cHintCmd : public cCommand {
public:
    static const char* Keyword();

    void Start() override {}
    eCommandCode Update() override;
    bool ParseItem(const cXmlNode& item) override;
    const char* GetKeyword() const override { return Keyword(); }
    bool IsPassive() const override { return true; }
    void CollectHints(cHintNode& node) override;

    bool IsOnlyForHintSearch() const { return m_onlyForHintSearch; }

private:
    int32_t m_kind = -1;
    bool m_disable = false;
    bool m_onlyForHintSearch = false;
};
