#pragma once
// The demo's intro picture: the lighthouse on its headland at night, drawn
// from layered shapes that move with the movie's clock. The sky, the moon
// and the drifting clouds; the sea, its rolling swell and the moon's glitter
// on it; the headland with the keeper's cottage and the dark tower, where
// the keeper's lamp climbs the stairs from window to window; and at last the
// lamp room lighting up (and the cottage's window with it) and the beam
// sweeping over the water.
//
// The story runs over the movie's length (scaled to it, so a shorter movie
// shows the same story faster): the first 30 % are the dark point, the lamp
// climbs until 60 %, then the great lamp burns.

#include <cstdint>
#include <vector>

// Draws frame n of a movie of the given size, frame count and rate as
// gamma-encoded RGB, three bytes a pixel, rows top down.
void DrawLighthouseFrame(int width, int height, int frames, float fps, int n, std::vector<uint8_t>& rgb);
