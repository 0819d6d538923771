#pragma once
// The hint button of the game panel: the panel object "hint" with its
// caption, the arrow "hint_arrow" that points at an inventory item and the
// effect object made from the model "ispy_hint_effect" that marks a spot for
// a puzzle or a hidden-object list.
//
// A click asks, in order: the diary is open (nothing), a mini-game runs (it
// is skipped), the hidden-object lists, the location's puzzle, the help
// pages, and last the hint search of the innermost location. A search result
// is shown as short effects ("gamehint_effect_*") over the objects of the
// scene; an action that needs an inventory item points the arrow at the item
// (show mode 4, once the strip has scrolled to it) or, for an item still to
// be taken, marks the spot where it is taken and, 0.5 s later, the spot where
// it is used (show mode 5). Nothing to show: the heroine says so.
//
// Each hint locks the mascot, which reloads for 30 s (120 s on expert, 5 s
// with the developer shortcuts); a way somewhere else (a location, a
// close-up, a hidden-object scene) reloads in 2.5 s. The button is enabled
// only while the mascot is ready.
//
// Show modes: 0 idle, 2 a spot marked by the effect object, 4 an item hint
// waiting for the inventory to stop scrolling (never longer than
// kInventoryWaitSeconds), 5 a hint for an item not held yet.
//
// Ownership: the game panel owns the button (made after the mascot, deleted
// in its destructor); the objects it finds and makes belong to the panel's
// tree, the effects over the scene to the location forms' active-area stars.
// The click handler it binds goes quiet when the button dies. Main thread
// only.

#include "core/Vector.h"
#include "game/logic/HintManager.h"
#include "game/logic/HintRole.h"

#include <memory>
#include <string>
#include <vector>

class GamePanelMascot;
class cGameObject;
class cHintButtonHost;
class cLocationForm;

struct cQueuedHintEffect {
    std::string m_target;
    std::string m_prefix;
    std::string m_suffix;
    cVector3 m_position;
    float m_delay = 0.0f;
};

class cHintButton : public cHintRole {
public:
    // Show modes are named cHintButton::smIdle and so on.
    using enum eHintShowMode;

    static constexpr const char* kButtonName = "hint";
    static constexpr const char* kArrowName = "hint_arrow";
    static constexpr const char* kEffectModel = "ispy_hint_effect";
    static constexpr const char* kSound = "hint";
    static constexpr const char* kEffectAll = "gamehint_effect_all";
    static constexpr const char* kEffectPrefix = "gamehint_effect_";
    static constexpr float kCasualReload = 30.0f;
    static constexpr float kExpertReload = 120.0f;
    static constexpr float kCheatReload = 5.0f;
    // A way somewhere else is a small step: the button is back soon.
    static constexpr float kShortReload = 2.5f;
    // The use spot of an item still to be taken follows its take spot.
    static constexpr float kUseSpotDelay = 0.5f;
    // The strip scrolls one slot in 0.3 s, seven at most: an inventory still
    // busy after this long will not settle for the hint, which then shows
    // without the arrow.
    static constexpr float kInventoryWaitSeconds = 3.0f;

    // mascot may be null (then the button is always ready).
    cHintButton(cHintButtonHost& host, GamePanelMascot* mascot);
    ~cHintButton() override;
    cHintButton(const cHintButton&) = delete;
    cHintButton& operator=(const cHintButton&) = delete;

    bool OnClick(cGameObject* object);
    // Fires "on_click" of "hint" (the developer key Z).
    void FireClick();
    void Update(float dt);
    // False.
    bool HandleInput();
    void StartReload() override;
    void ShowAction(const cHintAction& action);
    // cHintRole: a button always shows what it is asked (true).
    bool ShowHintOn(eHintShowMode mode, const cVector3& position, const std::string& itemName) override;
    bool AddHintTarget(const cVector3& position, float delay) override;
    void QueueEffect(const std::string& target, const std::string& prefix, float delay,
                     const std::string& suffix);
    // False when the target or the model is missing.
    bool ShowEffect(const std::string& target, const std::string& prefix, const std::string& suffix);
    bool ShowEffectAt(const cVector3& position, const std::string& prefix, const std::string& suffix);
    void HideHint();
    void HideArrowFor(const std::string& itemName);

    eHintShowMode GetShowMode() const { return m_showMode; }
    const cHintAction& GetCurrentAction() const { return m_currentAction; }
    const std::vector<cQueuedHintEffect>& GetQueuedEffects() const { return m_queuedEffects; }
    cGameObject* GetHintEffect() const { return m_hintEffect; }
    cGameObject* GetArrow() const { return m_hintArrow; }
    cGameObject* GetButton() const { return m_button; }
    bool IsEffectPending() const { return m_hintEffectPending; }

private:
    void UpdateCaption();
    void UpdateInventoryItemHint(float dt);
    void UpdateItemToTake();
    void UpdateEffects(float dt);
    void PlaceArrow(cGameObject* item);
    // Scrolls the strip to a held item and points the arrow at it once the
    // strip has settled (show mode 4); false when the item is not held.
    bool PointAtHeldItem(const std::string& itemName);
    void PlaySound();
    // The hidden-object lists or the puzzle showed their own hint: it counts
    // as used and the mascot reloads (the puzzle's hint with the sound).
    void TakeSourceHint(bool withSound);

    cHintButtonHost& m_host;
    GamePanelMascot* m_mascot = nullptr;
    cGameObject* m_hintEffect = nullptr;
    float m_hintEffectTimer = 0.0f;
    bool m_hintEffectPending = false;
    cGameObject* m_hintArrow = nullptr;
    cGameObject* m_button = nullptr;
    // The button's caption "text", found once.
    cGameObject* m_caption = nullptr;
    eHintShowMode m_showMode = smIdle;
    cHintAction m_currentAction;
    std::vector<cQueuedHintEffect> m_queuedEffects;
    // How long show mode 4 has waited for the inventory.
    float m_inventoryWait = 0.0f;
    // Expires with the button; the click handler holds it weakly.
    std::shared_ptr<int> m_lifeToken = std::make_shared<int>(0);
};
