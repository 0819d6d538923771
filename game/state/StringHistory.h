#pragma once
// A current text and the stack of the texts that were current before it: the
// player's location history (the current location is the default scope of
// every profile variable). Going to the text on top of the stack pops it, so
// walking back the way one came does not grow the stack.
//
// Value type; main thread only, like the profile that owns it.

#include "core/BinaryReader.h"
#include "core/Stream.h"

#include <string>
#include <vector>

class cStringHistory {
public:
    // Makes name current. True when the player went back: name was the top
    // of the stack, which is popped. A name equal to the current text
    // changes nothing (false); otherwise a non-empty current text is pushed.
    bool Push(const std::string& name);
    void Clear();

    const std::string& GetCurrent() const { return m_current; }
    // Earlier texts, oldest first (the top of the stack is the last).
    const std::vector<std::string>& GetList() const { return m_list; }

    // The current text, then the list as a string table.
    bool Save(cStream& stream) const;
    // Replaces both by the stored ones; on a short or lying input the reader
    // fails and the history is left empty.
    bool Load(cBinaryReader& in);

    bool operator==(const cStringHistory&) const = default;

private:
    std::vector<std::string> m_list;
    std::string m_current;
};
