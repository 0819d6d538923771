/*
 * Shows a window with answer buttons and a row of stars, and passes one answer to the handler
 * given at construction. The constructor builds the children from a model, binds the buttons and
 * queues the window under the root; Show then has to be called to start it. A button's answer goes
 * through CloseWith, which stores it and closes, and OnClosed hands it on. Star clicks take
 * another path: SelectStar notes the button, Update starts the tap, HandleInput starts the untap
 * at a press, and Update lets the star rejoin the window's working clip.
 */
#include "game/menus/RatePromptForm.h"

#include "core/Log.h"
#include "engine/app/Input.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "engine/widgets/WidgetInput.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

// Builds the form's children from the model; false when it is missing.
bool LoadRatingModel(cGameObject& form, const char* model) {
    cResourceRef<cSceneResource> resource(model);
    const cSceneNode* root = resource ? resource->GetRootNode() : nullptr;
    if (!root)
        return false;
    LoadObjectFromNode(form, *root);
    return true;
}

}  // namespace

// m_result starts as the answer a rate button will give: rprRate when opened from a scene button,
// rprRateTapped otherwise.
cRatePromptForm::cRatePromptForm(bool fromButton, cRatePromptHandler handler)
    : cModalForm(kFormName, nullptr),
      m_handler(std::move(handler)),
      m_result(fromButton ? rprRate : rprRateTapped) {
    if (fromButton) {
        LoadRatingModel(*this, kButtonModel);
    } else if (!LoadRatingModel(*this, kMenuModel) || GetNode().GetChildren().empty()) {
        // Reached when the menu model is missing and also when it loads without children, so the
        // window still gets its buttons.
        LoadRatingModel(*this, kButtonModel);
    }
    if (GetNode().GetChildren().empty())
        LOG_ERROR("%s: neither \"%s\" nor \"%s\" could be loaded", kFormName, kMenuModel, kButtonModel);
    BindButtons();
    BindStarButtons();
    m_keepWorking = true;
    m_deleteOnClose = true;
    GetObjectManager()->QueueAttach(this, GetObjectManager()->GetRoot(), cDelegateHandle());
}

void cRatePromptForm::BindButtons() {
    SetHandlerByName("rate_now", "on_click", MakeDelegate(this, &cRatePromptForm::OnRate));
    SetHandlerByName("rate", "on_click", MakeDelegate(this, &cRatePromptForm::OnRate));
    SetHandlerByName("no", "on_click", MakeDelegate(this, &cRatePromptForm::OnNoThanks));
    SetHandlerByName("remind", "on_click", MakeDelegate(this, &cRatePromptForm::OnRemindLater));
    SetHandlerByName("cancel", "on_click", MakeDelegate(this, &cRatePromptForm::OnRemindLater));
}

void cRatePromptForm::BindStarButtons() {
    // The names have to be numbered from 1 without a gap, as the search ends at the first one
    // missing: with "but1", "but2" and "but4" only two stars are bound.
    for (int n = 1;; ++n) {
        cGameObject* star = GetNode().FindDescendant("but" + std::to_string(n));
        if (!star)
            break;
        star->SetEventHandler("on_click", MakeDelegate(this, &cRatePromptForm::SelectStar));
        m_stars.push_back(star);
    }
    ShowChosenStars(0);
}

void cRatePromptForm::ShowChosenStars(int count) {
    m_chosenStars = count;
    // On the button, not on the star: the star's own clips key its colour,
    // and a child shows no brighter than its parent.
    for (size_t i = 0; i < m_stars.size(); ++i) {
        // The index counts from 0: with a count of 3, indices 0 to 2 are lit and index 3 gets
        // kDimmedStar.
        const float shade = static_cast<int>(i) < count ? 1.0f : kDimmedStar;
        m_stars[i]->GetTransform().SetColor(shade, shade, shade, 1.0f);
    }
}

void cRatePromptForm::CloseWith(eRatePromptResult result) {
    // Only the first answer counts: a second click while the window goes
    // away changes nothing.
    if (GetState() != gfsAppear && GetState() != gfsWorking)
        return;
    m_result = result;
    Close();
}

bool cRatePromptForm::OnRate(cGameObject* /*clicked*/) {
    // Still the value set by the constructor, since the other answers replace it only on their way
    // to closing.
    CloseWith(m_result);
    return true;
}

bool cRatePromptForm::OnNoThanks(cGameObject* /*clicked*/) {
    CloseWith(rprNoThanks);
    return true;
}

bool cRatePromptForm::OnRemindLater(cGameObject* /*clicked*/) {
    CloseWith(rprRemindLater);
    return true;
}

bool cRatePromptForm::SelectStar(cGameObject* button) {
    // The position found is one less than the number of stars: "but3" is at index 2 and lights 3.
    const auto found = std::find(m_stars.begin(), m_stars.end(), button);
    if (found != m_stars.end())
        ShowChosenStars(static_cast<int>(found - m_stars.begin()) + 1);
    // A star chosen while another is still up taps once that one is down.
    m_selectedStar = button;
    return true;
}

void cRatePromptForm::Show() {
    cModalForm::Show();
    // Without children there is no button to answer with, and the window would stay open for good;
    // closing it here still brings the handler its answer through OnClosed.
    if (GetNode().GetChildren().empty()) {
        m_result = rprNoThanks;
        Close();
    }
}

void cRatePromptForm::OnClosed() {
    // The handler is moved out and the member cleared before the call, so a repeated OnClosed
    // cannot answer twice. The explicit null is needed because a moved-from object need not be
    // empty.
    cRatePromptHandler handler = std::move(m_handler);
    m_handler = nullptr;
    if (handler)
        handler(m_result);
    // m_deleteOnClose has marked the window for deletion.
}

void cRatePromptForm::Update(float dt) {
    cModalForm::Update(dt);
    // One star is handled at a time. A selection made meanwhile waits in m_selectedStar, and a
    // later click replaces it.
    if (m_selectedStar && !m_tappedStar && !m_untapPending) {
        for (cGameObject* child : m_selectedStar->GetNode().GetChildren()) {
            // The star is the first child whose world alpha is exactly 1. While no child is fully
            // opaque, as during a fade, the selection is kept and tried again at the next Update.
            if (child->GetTransform().GetWorldColor().a != 1.0f)
                continue;
            // The window's working clip rests from the tap to the end of the untap, where it is
            // resumed.
            GetKeyframeAnimator().Stop("working");
            child->GetKeyframeAnimator().Play("tap");
            m_tappedStar = child;
            m_selectedStar = nullptr;
            break;
        }
    }
    if (m_untapPending && m_tappedStar && !m_tappedStar->GetKeyframeAnimator().IsPlaying("untap")) {
        m_untapPending = false;
        GetKeyframeAnimator().Resume("working");
        // The star's own working clip starts at the window's current time, so the star goes on in
        // step with the others instead of from the beginning.
        const float time = GetKeyframeAnimator().GetTime("working");
        m_tappedStar->GetKeyframeAnimator().Play("working");
        m_tappedStar->GetKeyframeAnimator().SetTime("working", time);
        m_tappedStar = nullptr;
    }
}

bool cRatePromptForm::HandleInput() {
    // A press while "tap" still plays does not set the star down; the clip has to end first.
    // m_untapPending keeps further presses from starting "untap" again.
    if (m_tappedStar && !m_untapPending && !m_tappedStar->GetKeyframeAnimator().IsPlaying("tap") &&
        WidgetInputWentDown(kInputCodeMouseLeft)) {
        m_tappedStar->GetKeyframeAnimator().Play("untap");
        m_untapPending = true;
        // The press goes on to the buttons: a click on "rate" answers now
        // instead of only setting the star down.
    }
    return cModalForm::HandleInput();
}

void InstallRatePromptForm() {
    SetRatePromptFormFactory([](bool fromButton, cRatePromptHandler done) {
        // The pointer is not kept: the constructor queues the form under the root, and
        // m_deleteOnClose removes it after closing.
        auto* form = new cRatePromptForm(fromButton, std::move(done));
        form->Show();
    });
}
