#pragma once
// The business card ("hc_l4_business_card"): dirt pieces ("dirt_", below
// the puzzle) on a card that the player rubs off with the eraser item
// ("(4)eraser") held and the left button down. A rubbed piece loses its
// opacity over 0.3 s of rubbing, one piece a frame, the front one (the
// smallest local z) first; once every piece that matters (not marked
// "decorative") is at alpha 0.3 or fainter, the location variable
// "card_done" becomes "true". A "skip" object of the location, once
// something else has shown it and its "progress" has run, lets the rest
// of the dirt vanish by itself when clicked.
//
// The saved state is a mode ("V" done, "S" vanishing, "-") and every
// piece's alpha. The pieces and the skip object belong to the location's
// tree; the skip object's click reaches the puzzle only while it lives.
// Main thread only.

#include "engine/scene/Delegate.h"
#include "engine/sound/SoundHandle.h"
#include "game/logic/HardcodeObject.h"

#include <vector>

class HcL4BusinessCard : public cHardcodeObject {
public:
    static constexpr const char* kTypeName = "hc_l4_business_card";
    static constexpr const char* kEraserItem = "(4)eraser";
    static constexpr const char* kDoneVariable = "card_done";
    // A piece at this opacity or fainter counts as clean.
    static constexpr float kCleanAlpha = 0.3f;
    // Rubbing this long takes a piece from opaque to transparent.
    static constexpr float kRubTime = 0.3f;

    HcL4BusinessCard(const std::string& name, cGameObject* parent);
    ~HcL4BusinessCard() override;

    const char* GetTypeName() const override { return kTypeName; }
    void Update(float dt) override;
    // Rubs while the left button is held.
    void HandleMouse() override;
    // Only with the eraser over a piece.
    bool IsMouseOver() override;
    void OnEnter() override;
    void SaveState(std::string& out) override;
    void LoadState(const std::string& text) override;

    // The skip object's click: the rest of the dirt vanishes by itself.
    bool OnSkipClick(cGameObject* clicked);

    bool IsDone() const { return m_done; }
    bool IsSkipping() const { return m_skipping; }
    const std::vector<cGameObject*>& GetPieces() const { return m_pieces; }
    cGameObject* GetSkip() const { return m_skip; }

private:
    static float Alpha(cGameObject* piece);
    static void SetAlpha(cGameObject* piece, float alpha);
    void Finish();
    void HideSkip();
    void UpdateSkip();
    // Rubs the front piece under the pointer; true when one was rubbed.
    bool RubUnderPointer(float amount);
    // The rubbing sound plays on, started again when it ended.
    void KeepRubSound();

    std::vector<cGameObject*> m_pieces;
    // The pieces not marked "decorative": the card is clean once these are.
    std::vector<cGameObject*> m_mattering;
    bool m_collected = false;
    bool m_rubbing = false;
    bool m_done = false;
    bool m_skipping = false;
    bool m_skipProgressStarted = false;
    cGameObject* m_skip = nullptr;
    cSoundHandle m_rubSound;
    // Bound to the skip object's "on_click"; cut off when the card dies.
    cDelegateHandle m_skipClick;
};
