#pragma once
// The location records' emitter hooks for "magic_emitter" objects: the state
// an emitter's visual saves (play position, loop, interrupt and the running
// particles) goes into the record and comes back when the location is
// rebuilt. Installed once at start-up; main thread only.

// Installs the hooks (a process-wide object that lives until exit).
void InstallMagicEmitterStateHooks();
