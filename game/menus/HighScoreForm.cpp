#include "game/menus/HighScoreForm.h"

#include "core/TextConvert.h"
#include "engine/scene/CameraObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/FormModel.h"

// Made under its parent at once: the main menu builds it on its loader
// thread into the menu's own subtree, which no frame reaches before the
// hand-over; a queued attach there would change the menu's children while
// the builder still walks them.
cHighScoreForm::cHighScoreForm(cGameObject* parent) : cModalForm(kFormName, parent) {
    LoadFormModel(*this, kModel);
    SetHandlerByPath("back/ok", "on_click", MakeDelegate(this, &cHighScoreForm::OnOk));
    FillTable("back", GetHighScores()->GetRecords());
    // Hidden until shown.
    GetProperties().SetVisible(false);
}

void cHighScoreForm::Show() {
    FillTable("back", GetHighScores()->GetRecords());
    cModalForm::Show();
}

void cHighScoreForm::FillTable(const std::string& path, const tHighScoreTable& records) {
    FillHighScoreRows(*this, path, records);
}

void FillHighScoreRows(cGameObject& form, const std::string& path, const tHighScoreTable& records) {
    cGameObject* board = form.GetNode().FindByPath(path);
    if (!board)
        return;
    int row = 0;
    for (const auto& [score, name] : records) {
        if (++row > cHighScores::kTableSize)
            break;
        const std::string number = std::to_string(row);
        cGameObject* scoreText = board->GetNode().FindChild("high_scores_" + number);
        cGameObject* nameText = board->GetNode().FindChild("player_" + number);
        if (!scoreText || !nameText)
            continue;
        scoreText->GetProperties().SetByName("text", std::to_string(score));
        // Set as text, never as a text id: a name is shown as typed.
        nameText->GetProperties().SetByName("text", WideToUtf8String(name));
    }
}

void cHighScoreForm::CollectRenderables(RenderList& list, cViewTransform*& camera) {
    cViewTransform* const outside = camera;
    if (cCameraObject* screen = GetObjectManager()->GetCameraObject())
        camera = &screen->GetView();
    cModalForm::CollectRenderables(list, camera);
    camera = outside;
}

bool cHighScoreForm::OnOk(cGameObject* /*clicked*/) {
    if (GetState() == gfsAppear || GetState() == gfsWorking)
        Close();
    return true;
}

cHighScoreForm* OpenHighScoreForm(cGameObject* parent) {
    auto* form = new cHighScoreForm(parent);
    form->Show();
    return form;
}
