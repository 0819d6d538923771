#include "game/commands/JourneyCmd.h"

#include "core/Log.h"
#include "game/commands/CommandSupport.h"
#include "game/panel/GamePanel.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"

const char* cJourneyCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("journey");
    return keyword;
}

void cJourneyCmd::Start() {
    cGameProfile* profile = GetScriptProfile();
    cGamePanel* panel = GetGamePanel();
    for (const sItem& item : m_items) {
        const bool diary = item.name == "diary";
        const bool addGoal = item.name == "add_goal";
        const bool removeGoal = item.name == "remove_goal";
        if (!diary && !addGoal && !removeGoal)
            continue;
        if (!item.HasValue()) {
            LOG_ERROR("journey in \"%s\": \"%s\" names nothing; skipped", GetLocationName().c_str(),
                      item.name.c_str());
            continue;
        }
        const std::string& id = item.GetFirstValue();
        if (diary) {
            if (profile)
                profile->AddDiaryEntry(id);
            if (cScriptWorld* world = GetScriptWorld())
                world->PlayDiaryUpdate();
            continue;
        }
        if (profile) {
            if (addGoal)
                profile->AddGoalSet(id);
            else
                profile->RemoveGoalSet(id);
        }
        if (panel)
            panel->PlayAimAnimation(addGoal);
    }
}
