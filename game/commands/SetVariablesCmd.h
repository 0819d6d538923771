#pragma once
// "set_variables": assigns script variables.
//
// Each item is one assignment, "name" the variable path (a leading "#" is
// removed) and "arg" the value, itself a "#" variable reference when it
// starts so (read when the command runs). Two variables tell the game to
// react: "music" lets the game music play again while the location is open,
// and "global.map_enabled" written as "true" plays the panel's diary-update
// animation. An item "nohint" without "arg" keeps the command out of the
// hint search.
//
// To the hint search an assignment is an action the player causes, except
// in a location's start-up states ("startup", "firstrun", "on_run"), where
// assignments only set the scene up.
//
// A state runs its plain actions again on every pass, so a long list is
// assigned every frame. Each assignment keeps the variable its path
// resolved to and writes it directly while nothing its resolution depended
// on has changed: the script world and profile, the location records
// (GetLocationRecordChanges), the locations map form and, with a location on
// screen, the open form named by the path's first part. Paths through
// "parent" are resolved every time.

#include "game/script/Command.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class cSetVariablesCmd : public cCommand {
public:
    static const char* Keyword();

    void Start() override;
    eCommandCode Update() override { return eCommandCode::Done; }
    bool ParseItem(const cXmlNode& item) override;
    const char* GetKeyword() const override { return Keyword(); }
    void CollectHints(cHintNode& node) override;
    // The base text, then "(" and each assignment as path "=" value ",", then ")".
    void Describe(std::string& text) override;

    bool IsNoHint() const { return m_noHint; }
    // (variable path, value as written), in document order.
    const std::vector<std::pair<std::string, std::string>>& GetAssignments() const { return m_assignments; }

private:
    // Where an assignment's path led when it was last resolved, and what
    // that depended on; no slot: resolve again.
    struct sTarget {
        std::string head;  // the path up to its first "."
        const void* world = nullptr;
        const void* profile = nullptr;
        uint64_t recordChanges = 0;
        const void* mapForm = nullptr;
        const void* openForm = nullptr;
        std::string* slot = nullptr;
    };

    void Assign(size_t index, const std::string& value);

    bool m_noHint = false;
    std::vector<std::pair<std::string, std::string>> m_assignments;
    std::vector<sTarget> m_targets;  // one per assignment
};
