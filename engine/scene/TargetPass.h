#pragma once
// The frame's render-target passes. An object that shows a render target
// (a "render_target" layer, a screen camera, a fading form) asks for a pass
// when the collection walk puts it into a list; the screen view runs the
// passes of a list after collecting it and before drawing its first entry.
// So every target is drawn before any draw of the frame samples it, and the
// back buffer is drawn in one go instead of being left half drawn while a
// target is made in the middle of it. The object's Render then only puts the
// finished picture on screen.
//
// A pass that draws a subtree collects and draws a list of its own, whose
// passes run inside it, before its own draws: targets within targets are
// finished innermost first.
//
// Main thread only, like the tree; the requests live from the collection of
// a list to the end of its passes.

#include <cstddef>

class cViewTransform;

class cTargetPass {
public:
    virtual ~cTargetPass() = default;
    // Draws into the object's target what its Render will show. The camera
    // is the one the object's entry is drawn with (null: the caller's view);
    // the pass applies it before it draws. True when it changed any state
    // (a camera applied, a target drawn).
    virtual bool RenderTargetPass(cViewTransform* camera) = 0;
};

// Called from CollectRenderables by an object putting itself into a list.
void RequestTargetPass(cTargetPass* pass, cViewTransform* camera);

// Where the requests of a list about to be collected begin.
size_t TargetPassMark();

// Runs the requests made since the mark, in the order they were made, and
// forgets them. The view, matrices, viewport and scissor test the caller
// left are put back when a pass changed them.
void RunTargetPasses(size_t mark);

// Forgets every request: the start of a frame, so that a walk whose list was
// never drawn leaves nothing behind.
void ClearTargetPasses();
