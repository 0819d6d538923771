/*
 * Shows the tally of morphing objects found as a form over its location, and takes it away again.
 * ShowCount is the way in: it finds or builds the window, hands it the count and has it shown.
 * Show turns the count into text, and SelectState and Update time the working state from there.
 * The count reaches the screen only through Show, so it has to be set before that call.
 */
#include "game/puzzles/MorphWindow.h"

#include "core/NumberText.h"
#include "core/TextConvert.h"
#include "engine/resources/Resource.h"
#include "engine/resources/TextManager.h"
#include "engine/scene/FormModel.h"
#include "game/logic/FormsManager.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/LocationForm.h"
#include "game/puzzles/PuzzleToolkit.h"

#include <string>

namespace {

FormsManager* MorphFormsManager() {
    GameMainForm* screen = GetGameMainForm();
    return screen ? screen->GetFormsManager() : nullptr;
}

}  // namespace

cMorphWindow::cMorphWindow(const std::string& name, cGameObject* parent, int32_t found)
    : cGameForm(name, parent), m_foundCount(found) {}

void cMorphWindow::OnLoaded() {
    cGameForm::OnLoaded();
    m_text = GetNode().FindByPath(kTextPath);
}

int32_t cMorphWindow::TotalCount() {
    const TextManager* texts = GetTextManager();
    int total = 0;
    // A text that is no whole number, or one of 0 or below, falls through to kObjectCount: "12"
    // gives 12, "0" gives 36.
    if (texts && ParseWholeNumber(WideToUtf8String(texts->GetText(kTotalTextId)), total) && total > 0)
        return total;
    return kObjectCount;
}

std::u16string cMorphWindow::BuildText(int32_t found) {
    TextManager* texts = GetTextManager();
    // Without a text manager the three pieces are empty and only the numbers and blanks are left.
    const auto piece = [texts](const char* name) { return texts ? texts->GetText(name) : std::u16string(); };
    return piece("morph_text_1") + u" " + Utf8ToWideString(std::to_string(found)) + u" " +
           piece("morph_text_2") + u" " + Utf8ToWideString(std::to_string(TotalCount())) + u" " +
           piece("morph_text_3");
}

void cMorphWindow::Show() {
    if (m_text)
        m_text->GetProperties().SetWide("text", BuildText(m_foundCount));
    cGameForm::Show();
}

void cMorphWindow::SelectState(int state) {
    // Each entry into the working state restarts the clock, so a window shown again gets its full
    // four seconds.
    if (state == gfsWorking)
        m_workingTime = 0.0f;
    cGameForm::SelectState(state);
}

void cMorphWindow::Update(float dt) {
    if (GetState() == gfsWorking) {
        m_workingTime += dt;
        if (m_workingTime > kWorkingSeconds)
            Close();
    }
    cGameForm::Update(dt);
}

bool cMorphWindow::HandleInput() {
    // The state is changed directly and not through Close, which is kept for the timed end in
    // Update.
    if (GetState() == gfsWorking && LeftButtonWentDown())
        SelectState(gfsDisappear);
    return cGameObject::HandleInput();
}

cMorphWindow* cMorphWindow::FindOrCreate(cLocationForm* location) {
    if (!location)
        return nullptr;
    FormsManager* forms = MorphFormsManager();
    cGameObject* listed = forms ? forms->FindForm(kFormName) : location->GetNode().FindChild(kFormName);
    // A listed form of this name but of another type gives null, and no second one is built beside
    // it.
    if (listed)
        return dynamic_cast<cMorphWindow*>(listed);
    auto* window = new cMorphWindow(kFormName, location, 0);
    if (!LoadFormModel(*window, kFormName)) {
        // The location keeps no empty window.
        delete window;
        return nullptr;
    }
    if (forms)
        forms->AddForm(window);
    return window;
}

void cMorphWindow::ShowCount(cLocationForm* location, int32_t found) {
    cMorphWindow* window = FindOrCreate(location);
    if (!window)
        return;
    window->SetFoundCount(found);
    if (FormsManager* forms = MorphFormsManager()) {
        forms->ShowForm(kFormName);
        return;
    }
    if (window->GetState() != gfsAppear && window->GetState() != gfsWorking)
        window->Show();
}
