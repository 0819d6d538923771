/*
 * Maps a model name to the code that opens its window, comparing it with the kModel constant of
 * one form after another until one matches. The camera object is fetched before the comparison, so
 * the object manager has to exist even for a name that matches nothing. Only the high-score and
 * select-level branches pass the camera on.
 */
#include "game/menus/MenuWindows.h"

#include "engine/scene/ObjectManager.h"
#include "game/menus/AboutForm.h"
#include "game/menus/ChapterEndForm.h"
#include "game/menus/CreditsForm.h"
#include "game/menus/HighScoreForm.h"
#include "game/menus/SelectLevelForm.h"

bool OpenMenuWindowByModel(const std::string& model) {
    cGameObject* camera = GetObjectManager()->GetCamera();
    if (model == cAboutForm::kModel)
        OpenAboutForm();
    else if (model == cCreditsForm::kModel)
        OpenCreditsForm();
    else if (model == cHighScoreForm::kModel)
        OpenHighScoreForm(camera);
    else if (model == cChapterEndForm::kModel)
        // The current player's numbers as they stand; closing leaves the
        // window's screen as it is.
        OpenChapterEndForm(CurrentChapterSummary(), [] {});
    else if (model == cSelectLevelForm::kModel)
        (new cSelectLevelForm("difficultyMenu", camera))->Show();
    else
        return false;
    return true;
}
