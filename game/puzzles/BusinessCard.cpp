/*
 * Fades dirt pieces by lowering their alpha, either one at a time under the pointer or all
 * together after the skip object is clicked. OnEnter collects and sorts the pieces before the
 * saved state is restored, since LoadState fits the text to them. Input only raises flags:
 * HandleMouse sets m_rubbing and OnSkipClick sets m_skipping, and Update turns them into alpha
 * changes, sound and finally Finish. Vanishing takes priority over rubbing and lasts until no
 * piece is visible, while a rub has to be asked for again each frame.
 */
#include "game/puzzles/BusinessCard.h"

#include "core/Log.h"
#include "core/NumberText.h"
#include "engine/scene/Animator.h"
#include "engine/sound/SoundPlayer.h"
#include "game/logic/DelayManager.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/puzzles/ClickPuzzle.h"
#include "game/puzzles/PuzzleToolkit.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// Still visible: a piece above this has dirt left to rub.
constexpr float kCardAlphaEpsilon = 0.0001f;
constexpr float kSkipFadeTime = 0.01f;
constexpr const char* kSkipProgress = "progress";

// The skip object's click, cut off when the card goes first.
class cCardSkipDelegate : public cDelegate {
public:
    explicit cCardSkipDelegate(HcL4BusinessCard* card) : m_card(card) {}
    // The delegate holds a plain pointer and can outlive the card through the skip object's
    // handler; after this call Invoke answers false instead of calling into a destroyed card.
    void Disconnect() { m_card = nullptr; }
    const void* GetTarget() const override { return m_card; }
    const std::type_info& GetKind() const override { return typeid(cCardSkipDelegate); }
    bool Invoke(cGameObject* object) override { return m_card && m_card->OnSkipClick(object); }
    bool IsSameOperation(const cDelegate& other) const override { return &other == this; }

private:
    HcL4BusinessCard* m_card;
};

}  // namespace

HcL4BusinessCard::HcL4BusinessCard(const std::string& name, cGameObject* parent)
    : cHardcodeObject(name, parent), m_skipClick(new cCardSkipDelegate(this)) {
    m_rubSound.SetByName("lastik");
}

HcL4BusinessCard::~HcL4BusinessCard() {
    static_cast<cCardSkipDelegate*>(m_skipClick.Get())->Disconnect();
}

// A piece's opacity is its own colour's alpha: the card's fade-in with its
// location must not count as rubbed dirt, and a rub shows at once.
float HcL4BusinessCard::Alpha(cGameObject* piece) {
    return piece->GetTransform().GetLocalColor().a;
}

void HcL4BusinessCard::SetAlpha(cGameObject* piece, float alpha) {
    const cColor local = piece->GetTransform().GetLocalColor();
    piece->GetTransform().SetColor(local.r, local.g, local.b, alpha);
}

void HcL4BusinessCard::OnEnter() {
    if (!m_collected) {
        m_pieces.clear();
        GetNode().CollectDescendantsNamed(m_pieces, "dirt_");
        // Ascending z lets RubUnderPointer stop at its first hit. Equal depths keep the order they
        // were collected in, and the saved alphas are matched to the pieces by this order.
        std::stable_sort(m_pieces.begin(), m_pieces.end(), [](cGameObject* a, cGameObject* b) {
            return a->GetTransform().GetLocalMatrix().m[14] < b->GetTransform().GetLocalMatrix().m[14];
        });
        m_mattering.clear();
        std::copy_if(
            m_pieces.begin(), m_pieces.end(), std::back_inserter(m_mattering),
            [](cGameObject* piece) { return piece->GetProperties().GetByName("decorative") != "true"; });
        cGameObject* root = PuzzleSearchRoot(this, m_location);
        m_skip = root ? root->GetNode().FindDescendant("skip") : nullptr;
        if (m_skip) {
            m_skip->SetEventHandler("on_click", m_skipClick);
            m_skip->GetProperties().SetVisible(false);
        }
        m_collected = true;
    }
    RestoreStateVariable();
}

bool HcL4BusinessCard::IsMouseOver() {
    if (GetRole<cInventoryRole>().GetSelectedName() != kEraserItem)
        return false;
    return std::any_of(m_pieces.begin(), m_pieces.end(),
                       [](cGameObject* piece) { return piece->HitTestOwnModel(); });
}

void HcL4BusinessCard::HandleMouse() {
    // The eraser is tested in IsMouseOver, not here. Rubbing is refused once done, so faint dirt
    // left on a card finished by hand stays there.
    if (!m_skipping && !m_done && LeftButtonHeld())
        m_rubbing = true;
}

void HcL4BusinessCard::HideSkip() {
    if (!m_skip)
        return;
    if (m_location)
        m_location->GetDelayManager().Fade(m_skip, false, false, kSkipFadeTime);
    m_skip->GetProperties().SetVisible(false);
}

bool HcL4BusinessCard::OnSkipClick(cGameObject* clicked) {
    if (!m_skip || clicked != m_skip || !m_skip->GetProperties().IsEnabled() || m_done)
        return false;
    HideSkip();
    GetRole<cInventoryRole>().ResetSelection();
    m_skipping = true;
    return true;
}

void HcL4BusinessCard::Finish() {
    if (m_skip) {
        m_skip->GetKeyframeAnimator().Stop(kSkipProgress);
        m_skip->GetVisualAnimator().Stop(kSkipProgress);
        HideSkip();
    }
    GetLocationVariable(kDoneVariable) = "true";
    // Must come before the save. SaveState tests m_done first, so the text starts with "V:" even
    // when Finish is reached with m_skipping still set.
    m_done = true;
    SaveStateVariable();
}

void HcL4BusinessCard::UpdateSkip() {
    if (!m_skip || !m_skip->GetProperties().IsVisible() || m_done)
        return;
    // The first frame that finds the object visible starts the animation with clicks off; a later
    // frame that finds it ended turns clicks on. With the flag already set, the animation is
    // passed over and the object is enabled at once.
    if (!m_skipProgressStarted) {
        m_skipProgressStarted = true;
        m_skip->GetProperties().SetEnabled(false);
        SetAnimation(m_skip, kSkipProgress);
    } else if (!IsAnimationPlaying(m_skip, kSkipProgress) && !m_skip->GetProperties().IsEnabled()) {
        m_skip->GetProperties().SetEnabled(true);
    }
}

bool HcL4BusinessCard::RubUnderPointer(float amount) {
    for (cGameObject* piece : m_pieces) {
        // A piece rubbed to nothing is passed over, so the next one behind it under the pointer
        // gets the rub.
        if (Alpha(piece) > kCardAlphaEpsilon && piece->HitTestOwnModel()) {
            SetAlpha(piece, ClampEitherOrder(Alpha(piece) - amount, 0.0f, 1.0f));
            return true;
        }
    }
    return false;
}

void HcL4BusinessCard::KeepRubSound() {
    if (m_rubSound && !GetSoundPlayer()->IsSoundPlaying(m_rubSound))
        PlayPuzzleSound(m_rubSound);
}

void HcL4BusinessCard::Update(float dt) {
    // The share of full opacity lost this frame: at dt 0.03 it is 0.03 / 0.3 = 0.1, so an opaque
    // piece needs about seven such frames to count as clean and ten to vanish.
    const float amount = dt / kRubTime;
    UpdateSkip();
    if (m_skipping) {
        KeepRubSound();
        bool left = false;
        for (cGameObject* piece : m_pieces) {
            SetAlpha(piece, ClampEitherOrder(Alpha(piece) - amount, 0.0f, 1.0f));
            left = left || Alpha(piece) > kCardAlphaEpsilon;
        }
        if (!left) {
            Finish();
            m_skipping = false;
            if (m_rubSound)
                GetSoundPlayer()->StopSound(m_rubSound, 0.0f);
        }
    } else if (m_rubbing) {
        // The rub comes before the test, so the frame that cleans the last piece also finishes the
        // card. With no mattering pieces the first rubbing frame finishes it.
        const bool rubbed = RubUnderPointer(amount);
        const bool dirty = std::any_of(m_mattering.begin(), m_mattering.end(), [](cGameObject* piece) {
            return Alpha(piece) > kCleanAlpha + kCardAlphaEpsilon;
        });
        if (!dirty && !m_done)
            Finish();
        if (rubbed) {
            KeepRubSound();
            if (m_skip && !m_skip->GetProperties().IsVisible()) {
                m_skip->GetProperties().SetEnabled(false);
                m_skipProgressStarted = false;
            }
        }
    } else if (m_rubSound && GetSoundPlayer()->IsSoundPlaying(m_rubSound)) {
        GetSoundPlayer()->StopSound(m_rubSound, 0.0f);
    }
    // HandleMouse must set this again for the next frame; without the reset one press would rub on
    // after the button is let go, and the branch that stops the sound would not be reached.
    m_rubbing = false;
    cHardcodeObject::Update(dt);
}

void HcL4BusinessCard::SaveState(std::string& out) {
    out = m_done ? "V:" : (m_skipping ? "S:" : "-:");
    char number[32];
    for (cGameObject* piece : m_pieces) {
        std::snprintf(number, sizeof number, "%f:", static_cast<double>(Alpha(piece)));
        out += number;
    }
}

void HcL4BusinessCard::LoadState(const std::string& text) {
    // The mark, then one opacity per piece.
    const sSavedFields saved = ReadSavedList("business card " + GetName(), text, 1 + m_pieces.size(), ':');
    const std::vector<std::string>& fields = saved.fields;
    if (fields.size() < 2)
        return;
    m_done = fields[0] == "V";
    m_skipping = fields[0] == "S";
    bool anyBelowOpaque = false;
    // Field 0 is the mark, so field i belongs to piece i - 1 in the sorted order:
    // "-:1.000000:0.400000:" gives the second piece 0.4.
    for (size_t i = 1; i < fields.size(); ++i) {
        const float alpha = std::clamp(ReadLeadingFloat(fields[i]), 0.0f, 1.0f);
        SetAlpha(m_pieces[i - 1], alpha);
        anyBelowOpaque = anyBelowOpaque || alpha < 1.0f - kCardAlphaEpsilon;
    }
    if (m_skip)
        m_skip->GetProperties().SetVisible(false);
    // An untouched card counts as having its progress started; the first rub with the skip object
    // hidden clears the flag again. A partly rubbed card runs the progress when the object is next
    // shown.
    m_skipProgressStarted = m_done || !anyBelowOpaque;
}
