/*
 * Keeps the menu's decisions apart from its widgets: where a start leads, which chapter message is
 * due, when a click ends the intro and what a typed word does. The lasting state is in the
 * profile's string variables, and some functions work in pairs over it. A message from
 * DueChapterMessage stays due until MarkChapterMessageShown records it, and StoryLocation reads
 * back what RememberStoryLocation saved before a gallery became the current location.
 */
#include "game/menus/MainMenuRules.h"

#include "engine/profiles/CheatSettings.h"
#include "engine/profiles/ProfileManager.h"
#include "game/state/GameProfile.h"

namespace {

const sChapterMessage kBonusAvailable = {"vx/main_menu/vx_title", "vx/main_menu/vx_available",
                                         "global.zm_end_message_shown"};
const sChapterMessage kBonusPassed = {"vx/main_menu/vx_title", "vx/main_menu/vx_pass",
                                      "global.vx_end_message_shown"};

}  // namespace

cGameProfile* GetCurrentPlayerProfile() {
    const cProfileManager* manager = FindProfileManager();
    return manager ? dynamic_cast<cGameProfile*>(manager->GetCurrent()) : nullptr;
}

std::string ChooseMenuStartLocation(const std::string& current, bool bonusMode,
                                    const std::function<bool(const std::string&)>& canBuild) {
    // A saved place wins without being tested by canBuild. Only a first location is tested, and an
    // empty canBuild leads to the demo's.
    if (!current.empty())
        return current;
    const std::string first = bonusMode ? kFirstBonusLocation : kFirstLocation;
    if (canBuild && canBuild(first))
        return first;
    return kDemoFirstLocation;
}

bool IsGalleryLocation(const std::string& location) {
    // Searching back from position 0 matches a prefix only: "gallery_1" passes, "old_gallery_1"
    // does not.
    return location.rfind("gallery_", 0) == 0;
}

void RememberStoryLocation(cGameProfile& profile) {
    const std::string current = profile.GetCurrentLocation();
    // Moving from one gallery to another keeps the story place saved earlier.
    if (!IsGalleryLocation(current))
        profile.GetVariable(kStoryLocationVariable) = current;
}

std::string StoryLocation(const cGameProfile& profile) {
    const std::string current = profile.GetCurrentLocation();
    if (IsGalleryLocation(current))
        return profile.PeekVariable(kStoryLocationVariable);
    return current;
}

bool ClickEndsIntro(bool& skipFirstFrame, bool clicked, bool hasProfile) {
    if (skipFirstFrame) {
        skipFirstFrame = false;
        return false;
    }
    return clicked && hasProfile;
}

const sChapterMessage* DueChapterMessage(const cGameProfile& profile) {
    // Chapter flags hold "true" but shown marks hold "1". With both messages due, this one comes
    // first and the other follows once it is marked.
    if (profile.PeekVariable("global.vx_mode") == "true" &&
        profile.PeekVariable(kBonusAvailable.shownVariable) != "1")
        return &kBonusAvailable;
    if (profile.PeekVariable("global.vx_finished") == "true" &&
        profile.PeekVariable(kBonusPassed.shownVariable) != "1")
        return &kBonusPassed;
    return nullptr;
}

void MarkChapterMessageShown(cGameProfile& profile, const sChapterMessage& message) {
    profile.GetVariable(message.shownVariable) = "1";
}

eCheatWord ParseCheatWord(const std::u16string& typed, bool developerMode) {
    if (!developerMode)
        return eCheatWord::None;
    if (cCheatSettings::MatchesTypedWord(typed, u"hazelnuts"))
        return eCheatWord::BothChaptersFinished;
    if (cCheatSettings::MatchesTypedWord(typed, u"plumtart"))
        return eCheatWord::MainChapterFinished;
    return eCheatWord::None;
}

void ApplyCheatWord(cGameProfile& profile, eCheatWord word) {
    if (word == eCheatWord::None)
        return;
    // Both words finish the main chapter; only the first also finishes the bonus one.
    profile.GetVariable("global.game_finished") = "true";
    if (word == eCheatWord::BothChaptersFinished)
        profile.GetVariable("global.vx_finished") = "true";
}
