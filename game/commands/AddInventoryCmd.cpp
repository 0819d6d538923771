/*
 * Hands a script's items to the player, directly or through a form. ParseItem sorts the XML items
 * into a style, the form switch and the entries. Start either shows the form, after which Update
 * and IsFinished follow whether it is on top, or walks the entries and adds them at once.
 * m_restartPending marks a command that has not run Start in this session, which is how one loaded
 * from a save gets going again.
 */
#include "game/commands/AddInventoryCmd.h"

#include "core/Log.h"
#include "core/NumberText.h"
#include "engine/resources/Xml.h"
#include "game/commands/ClickCmd.h"
#include "game/commands/CommandSupport.h"
#include "game/logic/CursorRole.h"
#include "game/logic/GameLogic.h"
#include "game/logic/InventoryItemInfo.h"
#include "game/logic/FormsManager.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/panel/AddInventoryForm.h"
#include "game/script/HintNode.h"
#include "game/script/ObjectRef.h"

namespace {

// The cursor the pointer shows as a picked-up item leaves for the inventory.
constexpr const char* kTakeCursor = "take";
constexpr float kTakeCursorSeconds = 0.5f;

}  // namespace

// "coin#3" gives "coin" and 3. Only the first "#" splits, so "coin#3#4" also gives 3, and "coin#"
// gives 0, not 1.
void SplitItemCount(const std::string& text, std::string& name, int& count) {
    const size_t hash = text.find('#');
    if (hash == std::string::npos) {
        name = text;
        count = 1;
        return;
    }
    name = text.substr(0, hash);
    count = ReadLeadingInt(std::string_view(text).substr(hash + 1));
}

const char* cAddInventory::Keyword() {
    static const char* const keyword = FactoryKeyword("addinventory");
    return keyword;
}

bool cAddInventory::ParseItem(const cXmlNode& item) {
    const std::string name = GetXmlAttribute(&item, "name", "");
    if (name == "shadow") {
        m_style = name;
        return true;
    }
    // Any name with "=" is taken as a setting and never becomes an entry. "style=silent" sets the
    // style; "style=a=b" has a second "=" and is ignored.
    if (const size_t equals = name.find('='); equals != std::string::npos) {
        // Only "style=<text>" means something; other settings are ignored.
        if (name.find('=', equals + 1) == std::string::npos && name.compare(0, equals, "style") == 0)
            m_style = name.substr(equals + 1);
        return true;
    }
    if (name == "form") {
        m_useForm = true;
        return true;
    }
    sEntry entry;
    SplitItemCount(name, entry.name, entry.count);
    entry.source = GetXmlAttribute(&item, "arg", "");
    m_entries.push_back(std::move(entry));
    return true;
}

// Walks up the parents, so the innermost click wins when clicks are nested.
std::string cAddInventory::FindEnclosingClickPath() const {
    for (const cCommand* ancestor = m_parent; ancestor; ancestor = ancestor->GetParent()) {
        if (const auto* click = dynamic_cast<const cClick*>(ancestor))
            return click->GetLastPath();
    }
    return {};
}

void cAddInventory::Start() {
    // Cleared first, so that the next Update does not start the command a second time.
    m_restartPending = false;
    if (m_useForm) {
        if (ShowForm())
            return;
        LOG_WARNING("script: 'addinventory' in location '%s': the items are added directly",
                    GetLocationName().c_str());
    }

    cLocationForm* location = FindScriptLocation(*this);
    cGameLogic* logic = location ? &location->GetLogic() : nullptr;
    cCursorRole& cursor = GetRole<cCursorRole>();
    for (sEntry& entry : m_entries) {
        if (entry.name.empty())
            continue;
        // Written into the entry itself, so a later run finds the source filled in and does not
        // search again.
        if (entry.source.empty() && (!logic || !logic->GetLastClicked()))
            entry.source = FindEnclosingClickPath();
        // Must come before the item is added, since the location lets it fly from the object
        // clicked last.
        if (!entry.source.empty() && logic)
            logic->SetLastClicked(MakeObjectRef(entry.source).m_object);
        // Only the "hand" cursor is replaced; any other cursor stays, and so does the hand for the
        // styles "shadow" and "silent".
        if (m_style != "shadow" && m_style != "silent" && cursor.GetCurrentCursor() == "hand")
            cursor.OverrideCursor(kTakeCursor, kTakeCursorSeconds);

        cInventoryItemInfo info;
        info.name = entry.name;
        info.style = m_style;
        info.count = entry.count;
        LOG_INFO("Executing cAddInventory command: %s, count %d", entry.name.c_str(), entry.count);
        if (location)
            location->AddInventoryItem(info);
        else
            GetRole<cInventoryRole>().AddItem(info);
    }
}

// Both the form and the screen are checked before anything is shown, so a false result leaves
// nothing half done and Start can add the items itself.
bool cAddInventory::ShowForm() {
    cAddInventoryForm* form = GetOrCreateAddInventoryForm();
    GameMainForm* screen = GetGameMainForm();
    if (!form || !screen)
        return false;
    screen->GetFormsManager()->ShowForm(cAddInventoryForm::kFormName);
    std::vector<cAddInventoryForm::sItem> items;
    for (const sEntry& entry : m_entries)
        if (!entry.name.empty())
            items.push_back({entry.name, entry.source, entry.count});
    form->ShowItems(FindScriptLocation(*this), items);
    m_formShown = true;
    return true;
}

bool cAddInventory::IsFormOnTop() {
    GameMainForm* screen = GetGameMainForm();
    return screen && screen->GetFormsManager()->IsFormOnTop(cAddInventoryForm::kFormName);
}

eCommandCode cAddInventory::Update() {
    // True for a command restored in the middle of its run, whose Start was not called in this
    // session.
    if (m_restartPending)
        Start();
    if (!m_formShown)
        return eCommandCode::Done;
    return IsFormOnTop() ? eCommandCode::Wait : eCommandCode::Done;
}

// Without the form the base class decides; with it, the command lasts until the form is closed or
// covered.
bool cAddInventory::IsFinished() {
    return m_formShown ? !IsFormOnTop() : cCommand::IsFinished();
}

void cAddInventory::OnBind() {
    if (!m_useForm)
        return;
    GetOrCreateAddInventoryForm();
    // A game saved while the form was up shows it again.
    if (IsProcessing() && m_restartPending && ShowForm())
        m_restartPending = false;
}

void cAddInventory::CollectHints(cHintNode& node) {
    const sHintContext& context = GetHintContext();
    // An item in the hint context means that a click above needs it, so the node is a use and not
    // a pick-up.
    const eHintKind kind = context.m_item.empty() ? eHintKind::Pickup : eHintKind::Use;
    cHintNode& pickup = node.AppendChild(kind, context.m_target, {}, context.m_item, context.m_position);
    CollectChildrenHints(pickup);
}
