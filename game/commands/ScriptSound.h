#pragma once
// The one-shot sound effects that script commands play: a location's
// footsteps, a close-up's opening sound, a mini-game's fanfare. Each plays
// once, without loop or fade-in, at full volume, and not again while the
// same sound still plays, so two commands in one frame never double it.
//
// Sounds are named by resource; an unknown name plays nothing. A sink can
// take the names instead of the sound player, so tests see what a command
// asked for without an audio device. Main thread only.

#include <functional>
#include <string>

void PlayScriptSound(const std::string& name);

// Empty puts the sound player back.
void SetScriptSoundSink(std::function<void(const std::string& name)> sink);
