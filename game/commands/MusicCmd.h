#pragma once
// "music": declares a game music source and makes it the location's music,
// or pauses and resumes the game music.
//
//   <music><item name="loop"/><item name="garden_theme"/><item name="track" arg="garden"/></music>
//   <music><item name="playlist"/><item name="cellar"/><item name="only-here"/></music>
//   <music><item name="pause"/></music>
//
// The first item's "name" is the kind ("loop", "once", "playlist",
// "once_and_play") or "pause"/"resume"; the second names the source; every
// later item is a parameter ("name", "arg") handed to the source. A
// parameter "only-here" without a value binds the source to the location:
// it stops when the location closes. Without a source name a kind does
// nothing.
//
// The source becomes the music the script's location records; a location
// on screen plays it at once, one not yet shown plays it when it is shown.
// The music manager is reached through the music role (MusicRole.h).
// Main thread only.

#include "game/script/Command.h"

#include <string>
#include <utility>
#include <vector>

class cMusicCmd : public cCommand {
public:
    static const char* Keyword();

    void Start() override;
    eCommandCode Update() override { return eCommandCode::Done; }
    bool ParseItem(const cXmlNode& item) override;
    const char* GetKeyword() const override { return Keyword(); }

    const std::string& GetMusicKind() const { return m_musicKind; }
    const std::string& GetSourceName() const { return m_sourceName; }
    const std::vector<std::pair<std::string, std::string>>& GetParams() const { return m_params; }
    // Some parameter "only-here" has an empty value.
    bool IsOneLocation() const;

private:
    std::string m_musicKind;
    std::string m_sourceName;
    std::vector<std::pair<std::string, std::string>> m_params;
};
