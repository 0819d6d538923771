#pragma once
// The high-score screen of the main menu (model "high_scores"): the board
// "back" with the rows "high_scores_N" (score) and "player_N" (name), N from
// 1 to 10, and the "back/ok" button that closes it. The main menu builds it
// once and keeps it; each show fills the rows again, since a chapter's end
// or a profile loaded after the build changes the table.
//
// The constructor runs where its parent is built (the main menu's loader
// thread); the rest on the main thread.

#include "engine/widgets/ModalForm.h"
#include "game/menus/HighScores.h"

#include <string>

class cHighScoreForm : public cModalForm {
public:
    static constexpr const char* kFormName = "highscore_screen";
    static constexpr const char* kModel = "high_scores";

    // Filled from the high-score table, hidden, and made at once as a child
    // of the parent (the main menu form; any parent will do). On a loader
    // thread the parent must be a detached subtree that thread is building.
    explicit cHighScoreForm(cGameObject* parent);

    // The table as it is now, then the modal show.
    void Show() override;

    // Writes the first ten records, in the table's order, into the rows of
    // the object at the path; a row missing either of its two texts is
    // skipped but counted.
    void FillTable(const std::string& path, const tHighScoreTable& records);

    // Drawn in the screen's own view: under the main menu it comes after
    // the menu's beam camera, whose perspective would otherwise stretch the
    // board and shift its rows off their bars.
    void CollectRenderables(RenderList& list, cViewTransform*& camera) override;

private:
    bool OnOk(cGameObject* clicked);
};

// Writes the first ten records, in the table's order, into the rows
// ("high_scores_N", "player_N") of the board at the path below the form; a
// row missing either of its two texts is skipped but counted.
void FillHighScoreRows(cGameObject& form, const std::string& path, const tHighScoreTable& records);

// Builds the high-score screen under the parent and shows it: for a caller
// without a screen of its own to keep (the test switch "-form").
cHighScoreForm* OpenHighScoreForm(cGameObject* parent);
