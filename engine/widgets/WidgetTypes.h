#pragma once
// The object types of the widget floor: the buttons, the value widgets, the
// text input, the focus group and the clipping rectangle. Start-up adds them
// to the object manager's registry after the scene types (which the manager
// registers itself) and before the game's own.

class cFactoryRegistry;

void RegisterWidgetTypes(cFactoryRegistry& registry);
