#include "game/commands/EnclosingCommands.h"

#include "game/commands/CommandCmd.h"
#include "game/commands/CommandSupport.h"
#include "game/commands/HintCmd.h"
#include "game/script/UnbuiltCommand.h"

#include <string_view>

namespace {

using cItem = std::vector<std::pair<std::string, std::string>>;

// The item that decides the command's action: each item replaces the one
// before it.
const cItem* LastItem(const cCommand& command) {
    const auto* written = dynamic_cast<const cUnbuiltCommand*>(&command);
    if (!written || written->GetItems().empty())
        return nullptr;
    return &written->GetItems().back();
}

const std::string* FindValue(const cItem& item, std::string_view name) {
    for (const auto& [key, value] : item) {
        if (key == name)
            return &value;
    }
    return nullptr;
}

}  // namespace

bool FindEnclosingCursor(const cCommand& command, std::string& cursor) {
    static const char* const kCommand = FactoryKeyword("command");
    static const char* const kSpecial = FactoryKeyword("special");
    bool found = false;
    // Walking up, the last match is the outermost one.
    for (const cCommand* ancestor = command.GetParent(); ancestor; ancestor = ancestor->GetParent()) {
        // This compares pointers, not text, so it relies on FactoryKeyword handing out the same
        // pointer for a word that the command's GetKeyword returns.
        if (ancestor->GetKeyword() != kCommand && ancestor->GetKeyword() != kSpecial)
            continue;
        if (const auto* built = dynamic_cast<const cCommandCmd*>(ancestor)) {
            if (built->IsCursorAction()) {
                // Overwrites what a nearer ancestor gave: with "left" set outside and "down"
                // inside, the walk stores "down" first and ends with "left".
                cursor = built->GetCursorName();
                found = true;
            }
            continue;
        }
        const cItem* item = LastItem(*ancestor);
        const std::string* action = item ? FindValue(*item, "name") : nullptr;
        if (!action || *action != "cursor")
            continue;
        // The first attribute after the action's name, whatever it is
        // called; a cursor action without one names the empty cursor.
        cursor.clear();
        for (const auto& [key, value] : *item) {
            if (key != "name") {
                cursor = value;
                break;
            }
        }
        found = true;
    }
    return found;
}

bool IsInsideHintSearchOnly(const cCommand& command) {
    static const char* const kHint = FactoryKeyword("hint");
    for (const cCommand* ancestor = command.GetParent(); ancestor; ancestor = ancestor->GetParent()) {
        if (ancestor->GetKeyword() != kHint)
            continue;
        if (const auto* hint = dynamic_cast<const cHintCmd*>(ancestor)) {
            if (hint->IsOnlyForHintSearch())
                return true;
            continue;
        }
        const auto* written = dynamic_cast<const cUnbuiltCommand*>(ancestor);
        if (!written)
            continue;
        // Unlike the cursor action, the flag counts in whichever item it stands, just as cHintCmd
        // never clears it once read.
        for (const cItem& item : written->GetItems()) {
            const std::string* flag = FindValue(item, "name");
            if (flag && *flag == "only_for_hint_search")
                return true;
        }
    }
    return false;
}
