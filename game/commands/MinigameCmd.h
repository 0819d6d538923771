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
// Start shows the mini-game form of that name, made once by the running game
// screen's form cache; Update waits while the form appears or works, then
// takes the form's result ("win" once won or skipped, empty when it was
// closed unplayed). A mini-game already played to its end is not shown
// again (nor its sound played): the command completes with that end's
// result. An unknown name shows the "Minigame not found" box, is
// logged and completes as "win", so the story is not stuck on a bad script.
// Without a game screen (the headless runner) no form can show: the command
// says so in the log, once, and completes as skipped ("win").
//
// The command points to the form, which the tree owns; unbinding forgets it.
//
// Main thread only.

#include "game/script/Command.h"

#include <string>

class cGameForm;

class cMinigameCmd : public cCommand {
public:
    static const char* Keyword();

    void Start() override;
    eCommandCode Update() override;
    bool ParseItem(const cXmlNode& item) override;
    // A game that was waiting when the script bound again starts anew.
    void OnBind() override { m_rebound = true; }
    void OnUnbind() override { m_form = nullptr; }
    const char* GetKeyword() const override { return Keyword(); }
    void CollectHints(cHintNode& node) override;

    const std::string& GetName() const { return m_name; }
    const std::string& GetArgument() const { return m_arg; }
    const std::string& GetSound() const { return m_sound; }
    bool IsFullscreen() const { return m_fullscreen; }
    // The form shown; null before Start, for a bad name and without a game
    // screen.
    cGameForm* GetForm() const { return m_form; }

private:
    void PlayStartSound();

    std::string m_name;
    std::string m_arg;
    std::string m_sound;
    bool m_fullscreen = false;
    cGameForm* m_form = nullptr;
    bool m_rebound = false;
    bool m_reported = false;
};
