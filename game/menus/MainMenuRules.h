#pragma once
// The main menu's decisions that depend only on the player's profile and
// the input, kept apart from the form so they can be checked alone: where a
// start leads, whether a click ends the intro, which chapter message is due
// once per profile, and what a typed cheat word may do.
//
// No state; main thread (they read and write the profile given).

#include <functional>
#include <string>

class cGameProfile;

// The current player's game profile; null when no player is current (the
// profile service is not started by asking).
cGameProfile* GetCurrentPlayerProfile();

// The first places of the two chapters; the demo chapter begins in the hall,
// used when neither exists in the content.
constexpr const char* kFirstLocation = "location_1_1";
constexpr const char* kFirstBonusLocation = "vx_location_1_1";
constexpr const char* kDemoFirstLocation = "hall";

// The profile's current location; else the first place of the chapter the
// profile plays (the bonus chapter in bonus mode) when the content can build
// it; else the demo's first place.
std::string ChooseMenuStartLocation(const std::string& current, bool bonusMode,
                                    const std::function<bool(const std::string&)>& canBuild);

// A visit to the extras' galleries leaves the story where it was: the
// story's place is kept in kStoryLocationVariable while the player is in a
// gallery ("gallery_..."), and "continue" goes back there.
constexpr const char* kStoryLocationVariable = "global.story_location";
bool IsGalleryLocation(const std::string& location);
// Before a gallery visit: remembers the story's place (unless the player is
// in a gallery already).
void RememberStoryLocation(cGameProfile& profile);
// The place "continue" leads to: the remembered story place while the
// player is in a gallery, else the current location.
std::string StoryLocation(const cGameProfile& profile);

// A click (or Escape) ends the intro only from the second frame on (the
// click that opened the menu must not skip it) and only for a player with a
// profile (a first run sees it whole). The first frame's guard is used up
// here.
bool ClickEndsIntro(bool& skipFirstFrame, bool clicked, bool hasProfile);

// A message the player gets once per profile.
struct sChapterMessage {
    const char* titleId;
    const char* textId;
    const char* shownVariable;
};
// The message due for the profile, or null: the bonus chapter's opening
// before its end.
const sChapterMessage* DueChapterMessage(const cGameProfile& profile);
// Marks it shown in the profile, so it never comes again for that player.
void MarkChapterMessageShown(cGameProfile& profile, const sChapterMessage& message);

// The console's chapter words.
enum class eCheatWord {
    None,
    MainChapterFinished,   // "plumtart"
    BothChaptersFinished,  // "hazelnuts"
};
// The word typed (or typed after one extra character); None outside
// developer mode, so a player's typing never changes a profile.
eCheatWord ParseCheatWord(const std::u16string& typed, bool developerMode);
// What the word does to the profile (the caller asks first).
void ApplyCheatWord(cGameProfile& profile, eCheatWord word);
