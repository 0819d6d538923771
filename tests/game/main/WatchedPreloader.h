#pragma once
// The normal start's preloader for a play that looks at it each frame:
// `watch` points at it until it deletes itself.

#include "game/startup/Preloader.h"

inline void StartWatchedPreloader(cPreloader*& watch) {
    watch = StartPreloader({});
    watch->SetEventHandler("on_delete", MakeDelegate([&watch](cGameObject*) {
                               watch = nullptr;
                               return true;
                           }));
}
