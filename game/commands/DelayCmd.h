#pragma once
// "delay": waits for time, for a click, or for the effects of the command
// above it.
//
// <delay><item name="2.5"/> ... </delay> is done, and lets its children run,
// in the first pass in which 2.5 seconds of location time have gone by since
// it started (the time the player has spent in the location, kept in its
// record, so a saved game resumes the wait where it was). "click" is done in
// the frame in which the primary button goes down. 0, or a value that is no
// number, is done once the parent's lasting effects are over (an animation,
// a fade, a sound, a form), which the base IsFinished asks the parent for.
// A value starting with "#" names a variable holding one of these. A
// negative delay could never end; it is reported once and counts as done.
//
// The record keeps the start time: 8 bytes, the double as this machine
// stores it (little-endian), before the base record.

#include "game/script/Command.h"

#include <string>

class cDelayCmd : public cCommand {
public:
    static const char* Keyword();

    void Start() override;
    eCommandCode Update() override;
    // "name": the delay (the last item wins); "nohint" sets nothing.
    bool ParseItem(const cXmlNode& item) override;
    const char* GetKeyword() const override { return Keyword(); }
    // A wait is nothing the player does.
    bool IsPassive() const override { return true; }
    bool Save(cStream& stream) const override;
    bool Load(cStream& stream) override;
    // Only the children report.
    void CollectHints(cHintNode& node) override { CollectChildrenHints(node); }

    double GetStartTime() const { return m_startTime; }

private:
    // The seconds spent in the command's location; 0 without its record.
    double GetLocationTime() const;

    std::string m_value;
    double m_startTime = 0.0;
    bool m_reportedNegative = false;
};
