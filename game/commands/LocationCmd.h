#pragma once
// "location": walks to another location.
//
//   <location><item name="garden" arg="from_hall"/><item name="with_sound" arg="door"/></location>
//
// Items: "exit_to_root" (leave every close-up on the way), "with_sound"
// (the sound played, "no_sound" for none); any other non-empty name is the
// destination ("#" reads a variable when the command starts) with "arg"
// handed to the switch. Without "with_sound" the footsteps follow the
// cursor an enclosing "command" sets: outdoor steps for the default "down"
// cursor, indoor steps for any other.
//
// The switch itself belongs to the game screen (the screen flow role);
// the command has executed once it asked, and its children never run.
//
// Main thread only.

#include "game/script/Command.h"

#include <string>

class cLocationCmd : public cCommand {
public:
    static const char* Keyword();

    void Start() override;
    eCommandCode Update() override { return eCommandCode::Executed; }
    bool ParseItem(const cXmlNode& item) override;
    const char* GetKeyword() const override { return Keyword(); }
    void CollectHints(cHintNode& node) override;

    // The sound the switch plays: "with_sound", else the footsteps.
    std::string ChooseSound() const;

    const std::string& GetTarget() const { return m_target; }
    const std::string& GetArgument() const { return m_arg; }
    bool IsExitToRoot() const { return m_exitToRoot; }

private:
    std::string m_target;
    std::string m_arg;
    std::string m_sound;
    bool m_exitToRoot = false;
};
