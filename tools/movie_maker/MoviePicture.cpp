// The pictures of the synthetic movies and the read-back of the frame number
// (declared in MovieMaker.h).

#include "tools/movie_maker/MovieMaker.h"

#include "tools/movie_maker/LighthousePicture.h"

#include <algorithm>

namespace {

// Drawing and read-back share this count, and the 0xFF mask in DrawFramePlanes depends on it too.
constexpr int kBits = 8;
constexpr uint8_t kWhiteY = 235, kBlackY = 16, kNeutral = 128;

struct sYuv {
    uint8_t y, u, v;
};

// Full-saturation BT.601 studio-range bars: red, green, blue, white.
constexpr sYuv kColourBars[4] = {{81, 90, 240}, {145, 54, 34}, {41, 240, 110}, {235, 128, 128}};

// The colour at luma pixel (x, y) of frame n.
sYuv PixelAt(const sMovieSpec& spec, int n, int x, int y) {
    const int width = spec.width, height = spec.height;
    // Tested first, so the companion ignores both the frame number and the bars.
    if (spec.alphaCompanion)
        return {x < width / 2 ? kWhiteY : kBlackY, kNeutral, kNeutral};
    if (y < height / 2) {
        // Scales x to a bar index: at width 64 each bar is 8 pixels wide, so x = 8 starts bar 1
        // and x = 63 lies in bar 7.
        const int bar = std::min(x * kBits / width, kBits - 1);
        // Bar 0 shows bit 7. Frame 5 is 00000101 in binary, so bars 5 and 7 are white.
        const bool set = ((n >> (kBits - 1 - bar)) & 1) != 0;
        return {set ? kWhiteY : kBlackY, kNeutral, kNeutral};
    }
    return kColourBars[std::min(x * 4 / width, 3)];
}

// BT.601 studio range from gamma-encoded RGB (0..255).
sYuv FromRgb(float r, float g, float b) {
    r /= 255.0f;
    g /= 255.0f;
    b /= 255.0f;
    // Adding a half before the cast rounds to nearest, and the clamp keeps the result inside a
    // byte.
    const auto byte = [](float v) { return uint8_t(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
    // White gives 16 + 219 = 235 with both chroma values at 128; pure red gives 81, 90, 240, the
    // same as the first entry of kColourBars.
    return {byte(16.0f + 65.481f * r + 128.553f * g + 24.966f * b),
            byte(128.0f - 37.797f * r - 74.203f * g + 112.0f * b),
            byte(128.0f + 112.0f * r - 93.786f * g - 18.214f * b)};
}

// The lighthouse picture in planes; chroma from the mean of each 2 x 2 block.
void DrawLighthousePlanes(const sMovieSpec& spec, int n, std::vector<uint8_t>& y, std::vector<uint8_t>& u,
                          std::vector<uint8_t>& v) {
    const int width = spec.width, height = spec.height;
    const int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
    std::vector<uint8_t> rgb;
    DrawLighthouseFrame(width, height, spec.frames, spec.fps, n, rgb);
    // The caller must have sized the planes already: y.size() sets the number of pixels converted
    // here, and the chroma loop writes by index.
    for (size_t i = 0; i < y.size(); ++i)
        y[i] = FromRgb(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]).y;
    for (int row = 0; row < chromaHeight; ++row)
        for (int x = 0; x < chromaWidth; ++x) {
            float sum[3] = {0.0f, 0.0f, 0.0f};
            int count = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const int py = row * 2 + dy, px = x * 2 + dx;
                    // With an odd width or height the last blocks hang over the edge. In a 5 x 5
                    // picture the corner block holds one pixel, so the sum is divided by count,
                    // not by 4.
                    if (py >= height || px >= width)
                        continue;
                    const uint8_t* pixel = rgb.data() + (size_t(py) * size_t(width) + size_t(px)) * 3;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += float(pixel[c]);
                    ++count;
                }
            const sYuv colour = FromRgb(sum[0] / float(count), sum[1] / float(count), sum[2] / float(count));
            u[size_t(row) * size_t(chromaWidth) + size_t(x)] = colour.u;
            v[size_t(row) * size_t(chromaWidth) + size_t(x)] = colour.v;
        }
}

}  // namespace

void DrawFramePlanes(const sMovieSpec& spec, int n, std::vector<uint8_t>& y, std::vector<uint8_t>& u,
                     std::vector<uint8_t>& v) {
    // Negative sizes become 0 and give empty planes; the bar loops then never run, so PixelAt does
    // not divide by a zero width.
    const int width = std::max(spec.width, 0), height = std::max(spec.height, 0);
    const int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
    y.assign(size_t(width) * size_t(height), 0);
    u.assign(size_t(chromaWidth) * size_t(chromaHeight), kNeutral);
    v.assign(u.size(), kNeutral);
    // The alpha companion wins over the picture choice, so a lighthouse movie's twin is the grey
    // mask too.
    if (spec.picture == eMoviePicture::Lighthouse && !spec.alphaCompanion) {
        DrawLighthousePlanes(spec, n, y, u, v);
        return;
    }
    // The number wraps after 255: frame 256 looks like frame 0.
    const int number = n & 0xFF;
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
            y[size_t(row) * size_t(width) + size_t(x)] = PixelAt(spec, number, x, row).y;
    for (int row = 0; row < chromaHeight; ++row)
        for (int x = 0; x < chromaWidth; ++x) {
            // Takes the top left luma pixel of each 2 x 2 block instead of a mean, so neighbouring
            // bars never mix.
            const sYuv colour = PixelAt(spec, number, x * 2, row * 2);
            u[size_t(row) * size_t(chromaWidth) + size_t(x)] = colour.u;
            v[size_t(row) * size_t(chromaWidth) + size_t(x)] = colour.v;
        }
}

int ReadFrameNumber(const uint8_t* bgra, int width, int height, int pitchBytes) {
    // Eight pixels of width give each bar at least one column, and the pitch must hold a full row
    // of 4 byte pixels.
    if (!bgra || width < kBits || height < 4 || pitchBytes < width * 4)
        return -1;
    // The middle half of each bar, across the middle half of the top half.
    const int top = height / 8, bottom = std::max(height * 3 / 8, top + 1);
    int number = 0;
    for (int bar = 0; bar < kBits; ++bar) {
        // At width 64 bar 1 spans columns 8 to 15 and columns 10 to 13 are read, clear of edges
        // softened by compression or scaling. The max calls keep at least one column and row, so
        // count is never 0.
        const int left = bar * width / kBits, right = (bar + 1) * width / kBits;
        const int quarter = (right - left) / 4;
        const int x0 = left + quarter, x1 = std::max(right - quarter, x0 + 1);
        long sum = 0, count = 0;
        for (int row = top; row < bottom; ++row)
            for (int x = x0; x < x1; ++x) {
                const uint8_t* pixel = bgra + size_t(row) * size_t(pitchBytes) + size_t(x) * 4;
                // The fourth byte, alpha, is left out of the grey value.
                sum += pixel[0] + pixel[1] + pixel[2];
                count += 3;
            }
        const long grey = sum / count;
        if (grey > 160)
            number |= 1 << (kBits - 1 - bar);
        else if (grey >= 96)
            return -1;
    }
    return number;
}
