/*
 * Shows the end of a chapter as one modal form with two boards. The constructor fills both at once
 * and hides the table; OnNext swaps them, and only after that does OnOk close the form. Both
 * button handlers check m_tableShown and the form's state, so a click at the wrong moment changes
 * nothing. The callback given at the start is held until OnClosed, which hands control back to the
 * caller.
 */
#include "game/menus/ChapterEndForm.h"

#include "core/Log.h"
#include "core/TextConvert.h"
#include "engine/scene/SceneResource.h"
#include "engine/scene/SceneTreeUtils.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/FormModel.h"
#include "game/menus/HighScoreForm.h"
#include "game/state/GameStatistics.h"

#include <cmath>
#include <cstdio>

cChapterEndForm::cChapterEndForm(const sChapterSummary& summary, const tHighScoreTable& records,
                                 std::function<void()> closed)
    : cModalForm(kFormName, GetObjectManager()->GetCamera()), m_closed(std::move(closed)) {
    LoadFormModel(*this, kModel);
    m_deleteOnClose = true;
    SetText("score/play_time_value", FormatPlayTime(summary.playSeconds));
    SetText("score/hints_value", std::to_string(summary.hintsUsed));
    SetText("score/minigames_value", std::to_string(summary.minigamesWon));
    SetText("score/score_value", std::to_string(summary.score));
    FillHighScoreRows(*this, kTableBoard, records);
    // One board at a time: the hidden one takes no clicks either (both
    // boards have their button at the same place).
    if (cGameObject* table = GetNode().FindByPath(kTableBoard)) {
        table->GetProperties().SetVisible(false);
        SetClickEnableTree(table, false);
    }
    SetHandlerByPath("score/next", "on_click", MakeDelegate(this, &cChapterEndForm::OnNext));
    SetHandlerByPath("table/ok", "on_click", MakeDelegate(this, &cChapterEndForm::OnOk));
}

std::string cChapterEndForm::FormatPlayTime(double seconds) {
    // Must come before the cast: converting NaN, infinity or a value too large for the integer
    // type is undefined.
    if (!std::isfinite(seconds) || seconds < 0.0)
        seconds = 0.0;
    const long long whole = static_cast<long long>(seconds);
    // Fractions are already cut off. 3725 seconds give 3725 / 3600 = 1 hour, 62 % 60 = 2 minutes
    // and 3725 % 60 = 5 seconds, shown as "1:02:05"; 59.9 seconds show as "0:59".
    const long long hours = whole / 3600, minutes = whole / 60 % 60, rest = whole % 60;
    char text[32];
    if (hours > 0)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", hours, minutes, rest);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", minutes, rest);
    return text;
}

void cChapterEndForm::SetText(const std::string& path, const std::string& text) {
    // A text object the model lacks is skipped, so a reduced model still works.
    if (cGameObject* object = GetNode().FindByPath(path))
        object->GetProperties().SetByName("text", text);
}

bool cChapterEndForm::OnNext(cGameObject* /*clicked*/) {
    if (m_tableShown || GetState() != gfsWorking)
        return true;
    m_tableShown = true;
    // The score board goes for good: hidden, its own "disappear" would
    // never run, and the form would wait for it when it closes.
    if (cGameObject* board = GetNode().FindByPath(kScoreBoard)) {
        board->GetProperties().SetVisible(false);
        SetClickEnableTree(board, false);
        board->DeleteLater();
    }
    if (cGameObject* table = GetNode().FindByPath(kTableBoard)) {
        table->GetProperties().SetVisible(true);
        SetClickEnableTree(table, true);
    }
    return true;
}

bool cChapterEndForm::OnOk(cGameObject* /*clicked*/) {
    if (m_tableShown && GetState() == gfsWorking)
        Close();
    return true;
}

void cChapterEndForm::OnClosed() {
    // Moved into a local, which keeps the callback alive until it returns, whatever it does to the
    // form.
    if (auto closed = std::move(m_closed))
        closed();
}

sChapterSummary CurrentChapterSummary(bool bonusChapter) {
    cGameStatistics* statistics = GetGameStatistics();
    const cStatisticsBlock& data = statistics->GetData();
    sChapterSummary summary;
    // Only the play time is kept apart for the bonus chapter; the numbers below are read the same
    // way for both.
    summary.playSeconds = bonusChapter ? data.m_bonusTime : data.m_mainTime;
    summary.hintsUsed = data.Get(eStatCounter::HintsUsed);
    summary.minigamesWon = data.Get(eStatCounter::MinigamesWon);
    summary.score = statistics->GetScore();
    return summary;
}

cChapterEndForm* OpenChapterEndForm(const sChapterSummary& summary, std::function<void()> closed) {
    cResourceRef<cSceneResource> model(cChapterEndForm::kModel);
    // Checked before anything is built. On this path `closed` is not run, so a caller that gets
    // null has to carry on by itself.
    if (!model || !model->GetRootNode()) {
        LOG_ERROR("chapter end: no scene model %s; straight on", cChapterEndForm::kModel);
        return nullptr;
    }
    // The records are copied here, so this game's score must be entered before the call to show up
    // in the table.
    auto* form = new cChapterEndForm(summary, GetHighScores()->GetRecords(), std::move(closed));
    form->Show();
    return form;
}
