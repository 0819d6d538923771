#pragma once
// "click": waits for the player to click an object of the location, holding
// the inventory item the click names or, for a plain name, none.
//
//   <click name="key">              taken with the item "key" selected
//     <show result="door">...</show>  runs when the door was clicked
//   </click>
//
// The name may start with "*" (the click reports no hints) and then "+"
// (taken without the close-up rule below); what follows is the item. A
// press takes the clicked object's path as the result, so the base run
// protocol runs the first child whose "result" lists it. In a close-up
// with an item selected the press needs to hit nothing: the item goes to
// the first target named by the children that is visible, opaque and
// click-enabled, as long as the pointer is over the close-up's picture.
//
// The path taken last is kept and saved (the item-flight start of
// "addinventory"): its record is that string before the base record.
// A click stops the chain of blocked flags: the state above stays free.
//
// Main thread only.

#include "game/script/ClickCommandBase.h"

#include <string>

class cClick : public cClickCommandBase {
public:
    void Start() override;
    eCommandCode Update() override;
    // The child that runs took this click: no wrong-click reaction.
    void OnChildRun(cCommand& child) override;
    void SetBlocked(bool /*blocked*/) override {}
    bool Save(cStream& stream) const override;
    bool Parse(const cXmlNode& element) override;
    bool Load(cStream& stream) override;
    void CollectHints(cHintNode& node) override;
    void Describe(std::string& text) override;

    const std::string& GetLastPath() const { return m_lastPath; }
    bool IsNoHint() const { return m_noHint; }
    bool IsPlain() const { return m_plain; }

private:
    void Take(const std::string& path);
    // In a close-up: the first target of the children the item can go to.
    void TakeFirstAvailableTarget();
    // What one child reports for the target R when its object is on screen.
    void CollectOnScreen(cCommand& child, const std::string& target, cGameObject* object, cHintNode& node);

    std::string m_lastPath;
    bool m_noHint = false;
    bool m_plain = false;
};
