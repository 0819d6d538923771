#pragma once
// The diary as the game screen's lower floors see it. The diary
// (game/diary/Diary.h) plays this role while it lives and registers as the
// diary overlay (Overlay.h), which opens, closes and answers "is it open"
// (appearing or working). The role adds what the overlay does not carry:
// the location form tells the map which top-level location the heroine is
// in, and the script world reaches the map form by name ("map.").
//
// The game screen builds the diary among its companions through the
// installed factory; without one the game runs without a diary and the
// role's built-in answers (no map).
//
// Main thread only (the factory may run on the loader thread that builds
// the game screen). What is installed must outlive its installation.

#include <string>

class cGameObject;

class cDiaryRole {
public:
    virtual ~cDiaryRole() = default;
    // A top-level location form is shown.
    virtual void SetCurrentLocation(const std::string& /*name*/) {}
    // The diary's locations map form; null without one.
    virtual cGameObject* GetMapForm() { return nullptr; }
};

// Builds the diary with the game screen as its owner; a scene object owned
// by the tree.
using cDiaryFactory = cGameObject* (*)(cGameObject* owner);
void SetDiaryFactory(cDiaryFactory factory);
cDiaryFactory GetDiaryFactory();

// The mini-game form on screen, which the diary disables while it is open;
// null while none runs. The mini-game forms set and clear it.
cGameObject* GetActiveMinigame();
void SetActiveMinigame(cGameObject* form);
