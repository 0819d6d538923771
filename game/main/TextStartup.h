#pragma once
// The text renderer's part of start-up: made when the configuration has been
// read (its two switches and the fonts of the "fonts" section), its box set
// to the screen once the game object exists, and its default font bound
// last.

struct sGameConfigData;

// Makes the text renderer, sets "invert_horizontal" and "skip_wrap", binds
// every configured font id to its font and sets the font's filtering.
void StartTextRenderer(const sGameConfigData& config);
// The renderer's box becomes the graphics layer's screen rectangle.
void SetTextBoxToScreen();
// The renderer's own mesh holds the registered font "default" (none when
// there is no such font).
void SetDefaultTextFont();
