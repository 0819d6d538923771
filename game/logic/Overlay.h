#pragma once
// What covers the location and holds its logic: a dialog, the diary, a
// tutorial page, a mini-game, the strategy guide, a form of the forms
// manager, a movie. Each is a kind of overlay; the screen that shows it
// implements cOverlay and registers for its kind, so a new screen (the
// dialogs, the diary, a puzzle's or mini-game's form) adds no method
// anywhere else. A kind nobody registered is closed, so a location runs on
// its own with exactly what has been built.
//
// Registered today: the form cache (mini-games), the forms manager (forms),
// the game main form (the movie) and the form navigator (the strategy
// guide).
//
// Main thread only. What is registered must outlive its registration; an
// overlay unregisters only itself.

enum class eOverlay : int {
    Dialog = 0,
    Diary,
    Tutorial,
    Minigame,
    StrategyGuide,
    Forms,
    Movie,
    Count,
};

class cOverlay {
public:
    virtual ~cOverlay() = default;
    virtual bool IsOverlayOpen() const { return false; }
    virtual void OpenOverlay() {}
    virtual void CloseOverlay() {}
    // A saved game was restored: what the overlay had on screen is hidden
    // until it is asked for again.
    virtual void HideOverlay() {}
};

void RegisterOverlay(eOverlay kind, cOverlay* overlay);
void UnregisterOverlay(eOverlay kind, const cOverlay* overlay);
// The registered overlay of the kind, or a closed one that does nothing;
// never null.
cOverlay& GetOverlay(eOverlay kind);
inline bool IsOverlayOpen(eOverlay kind) {
    return GetOverlay(kind).IsOverlayOpen();
}
