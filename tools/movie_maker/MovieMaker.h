#pragma once
// Synthetic test and demo movies: VP8 video drawn from the frame number
// (libvpx's encoder) and a Vorbis sine tone (libvorbisenc), muxed into WebM
// by cWebmWriter; or the demo's night scene and the sea instead (below). Each frame's picture says which frame it is, so a test can
// read back what a player shows.
//
// The picture of frame n (n modulo 256): the top half carries the number in
// binary as 8 vertical bars (bit 7 left; a set bit white, luma 235, a clear
// bit black, luma 16); the bottom half fixed colour bars, red, green, blue
// and white from left to right, in full-saturation BT.601 studio-range YUV.
// The alpha companion (a movie's "_alpha" twin) is grey instead: the left
// half luma 235 (opaque), the right half luma 16 (transparent), chroma 128,
// the same every frame.
//
// The demo's picture and sound (ePicture::Lighthouse, eSound::Sea) are the
// lighthouse at night and the sea instead (LighthousePicture.h, SeaSound.h);
// they carry no frame number.

#include <cstdint>
#include <string>
#include <vector>

enum class eMoviePicture { Bars, Lighthouse };
enum class eMovieSound { Tone, Sea };

struct sMovieSpec {
    int width = 64, height = 48;
    float fps = 25.0f;
    int frames = 50;
    int keyFrameInterval = 10;    // a key frame every N frames (the first is always key)
    bool writeFrameRate = false;  // true: DefaultDuration written; false: the reader estimates it
    bool alphaCompanion = false;  // true: the grey alpha picture instead of the bars
    int audioRate = 44100;        // 0: no audio track
    int audioChannels = 2;
    float toneHz = 440.0f;
    float audioSeconds = -1.0f;  // < 0: as long as the video (frames / fps)
    eMoviePicture picture = eMoviePicture::Bars;
    eMovieSound sound = eMovieSound::Tone;
};

// Encodes the movie into webm; false with a message in error for settings
// out of range or an encoder failure.
bool MakeMovie(const sMovieSpec& spec, std::vector<uint8_t>& webm, std::string& error);

// The frame number read back from a BGRA picture of the movie's size, taken
// from the middle of each bar (light above 160, dark below 96 on the grey
// value); -1 when a bar is neither clearly dark nor clearly light, or for a
// picture too small to hold the bars.
int ReadFrameNumber(const uint8_t* bgra, int width, int height, int pitchBytes);

// The YUV 4:2:0 planes of frame n: y is width x height, u and v are
// (width+1)/2 x (height+1)/2, each tightly packed.
void DrawFramePlanes(const sMovieSpec& spec, int n, std::vector<uint8_t>& y, std::vector<uint8_t>& u,
                     std::vector<uint8_t>& v);
