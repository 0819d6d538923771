#pragma once
// A held reference on a sound resource, as forms and widgets keep the sounds
// they play. It names the resource type only, so a holder's header needs
// neither the player nor the sound readers; binding it by name and releasing
// it take SoundResource.h (the player's header includes it).

#include "engine/resources/Resource.h"

class cSoundResource;

using cSoundHandle = cResourceRef<cSoundResource>;
