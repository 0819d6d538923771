#pragma once
// The end of a chapter, over the game screen (model "chapter_end"): first
// the score board "score" with what the chapter took (the texts
// "play_time_value", "hints_value", "minigames_value" and "score_value") and
// its button "score/next"; the button swaps it for the high-score board
// "table" (the rows of the high-score screen, already holding this game's
// entry) whose "table/ok" closes the form. Once closed, the game goes back
// to the main menu and the form deletes itself.
//
// Main thread only.

#include "engine/widgets/ModalForm.h"
#include "game/menus/HighScores.h"

#include <cstdint>
#include <functional>
#include <string>

// What the score board shows.
struct sChapterSummary {
    double playSeconds = 0.0;
    int32_t hintsUsed = 0;
    int32_t minigamesWon = 0;
    int32_t score = 0;
};

class cChapterEndForm : public cModalForm {
public:
    static constexpr const char* kFormName = "chapter_end";
    static constexpr const char* kModel = "chapter_end";
    static constexpr const char* kScoreBoard = "score";
    static constexpr const char* kTableBoard = "table";

    // Under the screen camera, over every screen; shown by its creator.
    // `closed` runs once the form has gone (the way back to the main menu).
    cChapterEndForm(const sChapterSummary& summary, const tHighScoreTable& records,
                    std::function<void()> closed);

    bool IsTableShown() const { return m_tableShown; }

    // "1:02:03" for hours, "12:05" below an hour; negative or broken times
    // show as "0:00".
    static std::string FormatPlayTime(double seconds);

protected:
    void OnClosed() override;

private:
    void SetText(const std::string& path, const std::string& text);
    bool OnNext(cGameObject* clicked);
    bool OnOk(cGameObject* clicked);

    std::function<void()> m_closed;
    bool m_tableShown = false;
};

// The current player's numbers as the game statistics hold them: the play
// time of the chapter in play (the bonus chapter's once it is), the hints,
// the mini-games won and the score.
sChapterSummary CurrentChapterSummary(bool bonusChapter = false);

// Builds the chapter's end over the current screen and shows it; null
// (logged) when the content has no model for it.
cChapterEndForm* OpenChapterEndForm(const sChapterSummary& summary, std::function<void()> closed);
