#pragma once
// What plays in place of play: a movie, a model cut-scene, a comic. The
// forms that show them (in the movies layer) carry this mark, so the game
// screen can tell them from the other forms its scripts open. From its show
// until it has faded out such a form holds the screen: the pause menu does
// not open behind it, and Escape is the scene's own (it skips where the
// scene offers a skip, else nothing happens).
//
// Main thread only.

class cGameForm;

class cCutScene {
public:
    virtual ~cCutScene() = default;
};

// The form is a cut-scene and is appearing, playing or fading out.
bool IsOpenCutScene(const cGameForm* form);
