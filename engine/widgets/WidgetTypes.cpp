/*
 * Ties each widget's type name to its class in the registry it is given. The widget headers are
 * included here and not in the header, so code that only calls the registration depends on none of
 * them.
 */
#include "engine/widgets/WidgetTypes.h"

#include "engine/scene/FactoryRegistry.h"
#include "engine/widgets/AnimButton.h"
#include "engine/widgets/ApiButton.h"
#include "engine/widgets/ClipRect.h"
#include "engine/widgets/EditBox.h"
#include "engine/widgets/GameCheckbox.h"
#include "engine/widgets/GameFocusGroup.h"
#include "engine/widgets/GameMenuItem.h"
#include "engine/widgets/GameRadio.h"
#include "engine/widgets/GameSlider.h"
#include "engine/widgets/PictureButton.h"
#include "engine/widgets/TextButton.h"

void RegisterWidgetTypes(cFactoryRegistry& registry) {
    registry.AddObjectType<cPictureButton>("button");
    registry.AddObjectType<cApiButton>("api_button");
    registry.AddObjectType<cAnimButton>("anim_button");
    registry.AddObjectType<cGameSlider>("slider");
    registry.AddObjectType<cGameCheckbox>("checkbox");
    registry.AddObjectType<cEditBox>("editbox");
    // Must stay equal to what cTextButton::GetTypeName returns, so that both name the same type.
    registry.AddObjectType<cTextButton>("button_text");
    registry.AddObjectType<cGameMenuItem>("menu_item");
    registry.AddObjectType<cClipRect>("clip_rect");
    registry.AddObjectType<cGameRadio>("radio");
    registry.AddObjectType<cGameFocusGroup>("focus_group");
}
