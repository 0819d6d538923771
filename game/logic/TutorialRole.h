#pragma once
// The tutorial hints as the game screen's lower floors see them. The help
// manager (game/tutorial/HelpManager.h) plays this role while it lives; the
// location, the panel, the hint button and the hidden-object lists ask it
// whether a hint is on screen and hold back their own input while one is.
// It also registers as the tutorial overlay (Overlay.h), which answers the
// same question for those that only ask "is something over the location".
//
// The game screen builds the manager among its companions through the
// installed factory; without one the game runs with no tutorial hints and
// the role's built-in answers (nothing shown).
//
// Main thread only (the factory may run on the loader thread that builds
// the game screen). What is installed must outlive its installation.

#include <string>

class cGameObject;

class cTutorialRole {
public:
    virtual ~cTutorialRole() = default;
    // A hint is on screen.
    virtual bool IsHintShown() { return false; }
    // The press of the input walk under way is the hint's: a hint is on
    // screen, or this press has just dismissed it. The walk takes the
    // dismissing press on to the panel and the location; what the hint's
    // window lies over (the diary's frame) leaves it.
    virtual bool IsHintPress() { return IsHintShown(); }
    // The object the hint on screen points at; null without a hint or target.
    virtual cGameObject* GetHintTarget() { return nullptr; }
    // A location is shown: the manager is ready for hints (a top level one).
    virtual void OnLocationShown(bool /*topLevel*/) {}
    // A location closes: what the hint pointed at may go with it.
    virtual void OnLocationClosed(bool /*zoomIn*/) {}
};

// Builds the help manager under the given parent (the navigator's effect
// form); a scene object owned by the tree.
using cTutorialFactory = cGameObject* (*)(cGameObject* parent);
void SetTutorialFactory(cTutorialFactory factory);
cTutorialFactory GetTutorialFactory();
