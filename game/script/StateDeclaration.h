#pragma once
// The root command of one state of a script.
//
// It carries the state's name, does nothing of its own (its Update is done
// at once, so a pass goes straight to its children) and ends the chain of
// blocked flags: a command waiting somewhere in the state never blocks the
// state itself, so the next fresh pass can start other branches.

#include "game/script/Command.h"

#include <string>

class cStateDeclaration : public cCommand {
public:
    // One text for the whole program, so keywords compare by identity (a
    // constant in the header could be a different copy in every file).
    static const char* Keyword();

    // Takes the name from the element's "name" ("" when absent) and parses
    // the element as a command; false when a child failed to parse (the
    // commands before it stay).
    bool Build(const cXmlNode& element);

    void Start() override {}
    eCommandCode Update() override { return eCommandCode::Done; }
    bool ParseItem(const cXmlNode& item) override;
    void SetBlocked(bool blocked) override;
    const char* GetKeyword() const override { return Keyword(); }
    void CollectHints(cHintNode& node) override;

    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
};
