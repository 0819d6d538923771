#pragma once
// What the parts of the game panel's source share: the names the panel looks
// up and stores, a few constants and small queries. Only the panel's own
// source files include it.

#include "engine/app/BuildInfo.h"
#include "engine/app/Input.h"
#include "core/Log.h"
#include "core/NumberText.h"
#include "engine/graphics/Graphics.h"
#include "engine/widgets/CursorSystem.h"
#include "engine/widgets/EditBoxDialog.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/widgets/MessageBoxOk.h"
#include "engine/widgets/MessageBoxYesNo.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "engine/widgets/StandardDialogs.h"
#include "game/logic/FormNavigator.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/GameLogic.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/LocationForm.h"
#include "game/logic/LocationSoundOutput.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/panel/EffectsDesc.h"
#include "game/panel/GamePanel.h"
#include "game/panel/InventoryManager.h"
#include "game/panel/IspyManager.h"
#include "game/panel/SpiritsInventory.h"
#include "game/script/ScriptHost.h"
#include "engine/scene/AnimationTrack.h"
#include "game/state/GameProfile.h"
#include "game/state/GameStatistics.h"
#include "engine/scene/SceneTreeUtils.h"

#include <algorithm>
#include <atomic>

namespace game_panel_parts {

inline constexpr const char* kTypeNames[PANEL_TYPE_COUNT] = {"PANEL_TYPE_INVENTORY", "PANEL_TYPE_MINIGAME",
                                                             "PANEL_TYPE_ISPY", "PANEL_TYPE_SPIRITS"};
inline constexpr const char* kSubPanelNames[PANEL_TYPE_COUNT] = {"inv_panel", "minigame_panel", "ispy_panel",
                                                                 "spirits_panel"};

// Holds the hint button and its lamp; it neither slides nor fades with the
// sub-panels, so the mascot under it runs in every panel type.
inline constexpr const char* kHintPanel = "hint_panel";

inline constexpr const char* kPanelTypeVariable = "global.panel_type";
inline constexpr const char* kPanelVisibleVariable = "gpanel.panel_visible";
inline constexpr const char* kLockedVariable = "__inv_panel_locked";
inline constexpr const char* kHintStateVariable = "__hint_state";
inline constexpr const char* kShowPanel = "show_panel";
inline constexpr const char* kPlayEffect = "play_effect";
inline constexpr const char* kEffectObjectName = "endeffect";
inline constexpr const char* kEndEffectModel = "end_effect";
inline constexpr const char* kLockSound = "coin02";
// The first location keeps the panel up while the player learns it.
inline constexpr const char* kFirstLocation = "location_1_1";
// What the player can see: below this alpha a part counts as gone.
inline constexpr float kVisibleAlpha = 0.0001f;
// Where the panel sits in front of the scene, flattened in depth.
inline constexpr float kPanelDepth = -1500.0f;
inline constexpr float kPanelDepthScale = 0.1f;
// The in-game menu's depth under the screen camera: in front of the panel.
inline constexpr float kInGameMenuDepth = -1500.0f;
// The developer keys (their keyboard indexes): P slides the panel, E and W
// count the bonus and the main chapter as finished, Z presses the hint
// button, F2 saves the game into a save slot named after the location (F4,
// kDikF4, opens the cheats console).
inline constexpr int kKeyF2 = 0x3C;
inline constexpr int kKeyP = 0x19;
inline constexpr int kKeyZ = 0x2C;
inline constexpr int kKeyE = 0x12;
inline constexpr int kKeyW = 0x11;

inline const cColor kWhite(1.0f, 1.0f, 1.0f, 1.0f);
inline const cColor kClear(1.0f, 1.0f, 1.0f, 0.0f);

inline bool IsTypeValid(int type) {
    return type >= 0 && type < PANEL_TYPE_COUNT;
}

// The panel type a profile's "global.panel_type" names: the text holds the
// enumerator's number. An unknown number is logged and the inventory shows.
inline ePanelType PanelTypeFromStored(const std::string& text) {
    const int stored = ReadLeadingInt(text);
    if (!IsTypeValid(stored)) {
        LOG_ERROR("GamePanel: panel type %d in the profile is unknown; the inventory shows", stored);
        return PANEL_TYPE_INVENTORY;
    }
    return static_cast<ePanelType>(stored);
}

inline bool IsShownText(const std::string& text) {
    return text == "1" || text == "true";
}

inline bool IsSeen(cGameObject* object) {
    return object && object->IsVisible() && object->GetTransform().GetWorldColor().a > kVisibleAlpha;
}

inline bool LeftPressed() {
    return cInput::IsCreated() && cInput::Instance()->WentDown(kInputCodeMouseLeft);
}

inline cLocationForm* GetCurrentLocation() {
    GameMainForm* game = GetGameMainForm();
    return game ? game->GetLocationForm() : GetRole<cScreenFlowRole>().GetTopLocation();
}

// The root of a scene model, or null (logged) when the model is missing.
inline const cSceneNode* FindModelRoot(cResourceRef<cSceneResource>& model, const char* what) {
    const cSceneNode* root = model ? model->GetRootNode() : nullptr;
    if (!root)
        LOG_ERROR("GamePanel: no scene model for %s", what);
    return root;
}

}  // namespace game_panel_parts
