#pragma once
// The picture size among the saved settings: "video.width" and "video.height".
// Two readers need it. The graphics service binds its requested video settings
// to the keys; the start-up opens the application window at that size before
// the service exists (a window keeps the surface size it was made with on
// display-less drivers, so it must open at the size the device will use).
// Both read the texts here, so both refuse the same values.
//
// Plain functions over the settings store they are handed; no lock of their
// own (the store is used on the main thread).

#include <string_view>

class cConfig;

// The requested picture size when the settings name none.
constexpr int kDefaultVideoWidth = 1024;
constexpr int kDefaultVideoHeight = 768;
// Largest side taken from the settings; anything bigger is a damaged value,
// not a display.
constexpr int kMaxVideoSide = 16384;

struct sVideoSize {
    int width = kDefaultVideoWidth;
    int height = kDefaultVideoHeight;
    bool operator==(const sVideoSize&) const = default;
};

// One side: a whole decimal number in 1 .. kMaxVideoSide. False, with value
// unchanged, for anything else (no number, trailing text, 0 or below, too big).
bool ParseVideoSide(std::string_view text, int& value);

// "video.width" x "video.height" of the store when both are there and both
// parse; otherwise the defaults (a size is never taken half).
sVideoSize ReadVideoSize(const cConfig& config);
