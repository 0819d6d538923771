#pragma once
// "game": plays a mini-game and lets the children run by its outcome.
//
//   <game><item name="lock_puzzle" arg="topic"/><item name="with_sound" arg="fanfare"/>
//     <state result="win" name="opened"/>
//   </game>
//
// Items: "fullscreen", "with_sound" (the sound played as it starts,
// "show_score" when absent, "no_sound" for none); any other name, empty
// too, is the mini-game with "arg" as the topic of its opening dialog.
//
// This build has no mini-game forms: the command says so in the log, once,
// and completes as won, so the story goes on past the game ("win" is the
// result its children see).
//
// Main thread only.

#include "game/script/Command.h"

#include <string>

class cMinigameCmd : public cCommand {
public:
    static const char* Keyword();

    void Start() override;
    eCommandCode Update() override;
    bool ParseItem(const cXmlNode& item) override;
    // A game that was waiting when the script bound again starts anew.
    void OnBind() override { m_rebound = true; }
    const char* GetKeyword() const override { return Keyword(); }
    void CollectHints(cHintNode& node) override;

    const std::string& GetName() const { return m_name; }
    const std::string& GetArgument() const { return m_arg; }
    const std::string& GetSound() const { return m_sound; }
    bool IsFullscreen() const { return m_fullscreen; }

private:
    std::string m_name;
    std::string m_arg;
    std::string m_sound;
    bool m_fullscreen = false;
    bool m_rebound = false;
    bool m_reported = false;
};
