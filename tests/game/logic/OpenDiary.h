#pragma once
// The diary lying open over a mini-game or a close-up for as long as this
// lives (or until a test closes it): it is the registered diary overlay from
// its construction to its destruction.

#include "game/logic/Overlay.h"

class cOpenDiary : public cOverlay {
public:
    cOpenDiary() { RegisterOverlay(eOverlay::Diary, this); }
    ~cOpenDiary() override { UnregisterOverlay(eOverlay::Diary, this); }
    cOpenDiary(const cOpenDiary&) = delete;
    cOpenDiary& operator=(const cOpenDiary&) = delete;

    bool IsOverlayOpen() const override { return open; }

    bool open = true;
};
