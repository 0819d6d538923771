#pragma once
// A tiny mini-game for the form base and factory tests: a spinning top on a
// board, built from a two-object model. It counts the skips it is told of,
// the input passes its board takes and those it sits out while held, and
// can hold its close back.

#include "game/minigames/HardcodeForm.h"

#include <string>

inline constexpr const char* kTinyMinigameName = "tiny_spin";
inline constexpr const char* kTinyMinigameModel =
    R"(<scene><object name="board"/><object name="top"/></scene>)";

class cTinyMinigame : public cHardcodeForm {
public:
    using cHardcodeForm::cHardcodeForm;

    bool CanFinish() override { return canFinish; }
    void OnSkip() override { ++skips; }
    std::string HandleBoardInput() override {
        ++boardPasses;
        return {};
    }
    void OnInputSuspended() override { ++suspendedPasses; }

    bool canFinish = true;
    int skips = 0;
    int boardPasses = 0;
    int suspendedPasses = 0;
};
