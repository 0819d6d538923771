#pragma once
// The object types of the scene floor: the plain object, the cameras, text,
// geometry, the layers and the small types. The object manager registers them
// when it is made; the floors above add their own (RegisterWidgetTypes for the
// widgets, then the game's types) at start-up.
// The post-effect types join only while the effect path is on (EffectPath.h)
// when the manager is made.

class cFactoryRegistry;

void RegisterSceneTypes(cFactoryRegistry& registry);
