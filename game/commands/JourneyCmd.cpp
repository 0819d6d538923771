/*
 * Applies the items in order to the profile and triggers the matching animation. Each item is
 * first sorted by name, then checked for a value, then handled as a diary entry, an objective or a
 * goal set. Profile, panel and script world may each be absent, and the steps that need the absent
 * one are skipped.
 */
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
        const bool addAim = item.name == "add_aim";
        const bool completeAim = item.name == "complete_aim";
        // Tested before the value check, so an unknown item is passed over without an error even
        // when it names nothing.
        if (!diary && !addGoal && !removeGoal && !addAim && !completeAim)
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
            // Asked for by each diary item, whether or not a profile took the entry.
            if (cScriptWorld* world = GetScriptWorld())
                world->PlayDiaryUpdate();
            continue;
        }
        if (addAim || completeAim) {
            // The order of the tests matters: CompleteAim changes the profile, so it must run for
            // "complete_aim" alone.
            if (profile && completeAim && !profile->CompleteAim(id))
                LOG_WARNING("journey in \"%s\": the objective \"%s\" was never added",
                            GetLocationName().c_str(), id.c_str());
            if (profile && addAim)
                profile->AddAim(id);
            if (panel)
                panel->PlayAimAnimation(addAim);
            continue;
        }
        // Just the two goal items get this far, so what is not "add_goal" is "remove_goal".
        if (profile) {
            if (addGoal)
                profile->AddGoalSet(id);
            else
                profile->RemoveGoalSet(id);
        }
        // The flag is true for adding and false for removing, as with the objectives above.
        if (panel)
            panel->PlayAimAnimation(addGoal);
    }
}
