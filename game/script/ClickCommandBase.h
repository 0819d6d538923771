#pragma once
// What every "click" command shares with the script core.
//
// The click waits for the player to click an object, optionally holding an
// inventory item. Reports below a click point the hint at that item, so the
// core's hint rules need the item a click asks for without knowing the
// command class, which lives in the command library above this one. That
// class derives from this base; the core finds the nearest enclosing click
// by keyword identity and reads the item here. A stand-in for "click" that
// does not derive from this base asks for no item.
//
// Main thread only, like every command.

#include "game/script/Command.h"

#include <string>

class cClickCommandBase : public cCommand {
public:
    // The factory's static text of "click", the one every click answers
    // with, so that lookups by identity find it.
    static const char* Keyword();
    const char* GetKeyword() const override { return Keyword(); }

    // The item the click needs, "" for a plain click.
    const std::string& GetItemName() const { return m_itemName; }

protected:
    std::string m_itemName;
};
