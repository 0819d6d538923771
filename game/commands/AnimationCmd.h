#pragma once
// "animation": starts, ends, stops or loops named animations of scene
// objects, for good.
//
//   <animation><item action="loop" animation="sleep" object="cat"/></animation>
//
// An item's attributes are read by position, whatever their names: the
// action ("start", "finish" (stop looping, so it ends at its end), "stop",
// "loop"; any other text stops), the animation, and the object path (the
// location itself when absent); "#" reads a variable when the command
// starts. Each action goes into the record of the object's location, which
// applies it on screen and replays it when the scene is built again; an
// object whose scope has no record is skipped.
//
// A "delay" of 0 below the command waits until its animations that do not
// loop have ended.
//
// Main thread only.

#include "game/script/Command.h"

#include <cstdint>
#include <string>
#include <vector>

enum class eAnimationAction : int32_t {
    Start = 0,   // play from the start
    Finish = 3,  // stop looping: ends at its end
    Stop = 4,    // pause
    Loop = 5,    // loop, from the start
};

struct sAnimationItem {
    eAnimationAction m_action = eAnimationAction::Stop;
    std::string m_animation;
    std::string m_object;
    size_t m_argumentCount = 0;  // the item's attributes, to refuse one too short
};

class cAnimationCmd : public cCommand {
public:
    static const char* Keyword();

    void Start() override;
    eCommandCode Update() override { return eCommandCode::Done; }
    bool ParseItem(const cXmlNode& item) override;
    bool IsFinished() override;
    const char* GetKeyword() const override { return Keyword(); }
    void CollectHints(cHintNode& node) override;
    void Describe(std::string& text) override;

    const std::vector<sAnimationItem>& GetItems() const { return m_items; }

private:
    std::vector<sAnimationItem> m_items;
};

// The action named by an item's first attribute.
eAnimationAction ParseAnimationAction(const std::string& text);
