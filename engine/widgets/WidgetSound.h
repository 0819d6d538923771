#pragma once
// The feedback sounds of widgets (a button's hover and click): played once,
// not looped, without fade-in, at full volume, through the sound player. An
// empty handle plays nothing and never starts the sound service, so widgets
// without sounds (tests, tools) need none. A sink can take the sounds
// instead of the player: tests see which sound a widget asked for without an
// audio device.
//
// Main thread only.

#include "engine/sound/SoundPlayer.h"

#include <functional>

void PlayWidgetSound(const cSoundHandle& sound);

// Null puts the sound player back.
void SetWidgetSoundSink(std::function<void(cSoundResource& sound)> sink);
