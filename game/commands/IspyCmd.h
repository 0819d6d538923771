#pragma once
// "ispy": opens, fills and closes the list of a hidden-object scene. The list
// belongs to the outermost hidden-object location around the script's own
// (its root location) and lives in the profile as a hidden-object record.
//
//   <ispy>
//     <item name="enable" type="text"/>            start the list (control type)
//     <item name="add_item" a="cup" b="key"/>      list objects to find
//     <item name="add_interactive" a="lamp"/>      list objects to use
//     <item name="item" a="vase"/>                 only show and arm objects
//   </ispy>
//   <ispy><item name="disable"/></ispy>           finish the list
//
// Items run in order: an "enable" creates the record (when the list has none
// yet), so only the "add_" items after it are listed; before it, and without
// any record, they only show the objects and make them clickable. Every
// object named is shown through its item visual and recorded click-enabled.
// Unless it finishes the list, the command asks the hidden-object manager
// to bring its lists in line with the profile after the panel delay.
//
// A "disable" waits while the panel's end effect is in its first 30 %, then
// closes the record of the script's location and lets the manager update.
// "enable" without a control type is a script error: it starts a "text" list.
//
// Main thread only.

#include "game/commands/ItemListCommand.h"

#include <string>

class cIspyItemVisual;
class cIspyRecord;
class cLocationForm;

class cIspyCmd : public cItemListCommand {
public:
    // The share of the end effect that plays before a list closes.
    static constexpr float kCloseAfterEffect = 0.3f;

    static const char* Keyword();

    void Start() override;
    eCommandCode Update() override;
    bool ParseItem(const cXmlNode& item) override;
    const char* GetKeyword() const override { return Keyword(); }
    void CollectHints(cHintNode& node) override;

    bool IsOpening() const { return m_opens; }
    bool IsClosing() const { return m_closes; }
    const std::string& GetControlType() const { return m_controlType; }

private:
    // Shows each named object and records it click-enabled in the record of
    // the location that holds it; listed (when record is not null) as an
    // object to find.
    void ShowObjects(cLocationForm& location, const sItem& item, cIspyRecord* record, bool interactive);

    bool m_opens = false;
    bool m_closes = false;
    eCommandCode m_runResult = eCommandCode::Done;
    std::string m_controlType;
};
