/*
 * Resamples 32-bit images in two separable passes. For each target column and each target row a
 * list of source weights is built; a horizontal pass then writes float rows at the target width,
 * and a vertical pass blends those rows into the destination bytes. Both filters reduce to the
 * same kind of weight list, so the passes do not depend on which one was chosen. ScaleBgraInto
 * needs a destination that is already sized, while ScaleBgra allocates one and covers it whole.
 */
#include "platform/gpu/BgraImage.h"

#include "core/Log.h"

#include <algorithm>
#include <cmath>

namespace {

// One target texel's share of source texels along one axis.
struct sTap {
    uint32_t first = 0;          // first source index
    std::vector<float> weights;  // for first, first + 1, ... (sum 1)
};

// Target texel i covers the source span from i * scale to (i + 1) * scale, and each source texel
// weighs by its overlap with it. Scaling 5 to 2 gives scale 2.5: texel 0 overlaps source texels 0,
// 1 and 2 by 1, 1 and 0.5, so its weights are 0.4, 0.4 and 0.2. sourceSize must not be 0, or
// sourceSize - 1 wraps.
std::vector<sTap> BoxTaps(uint32_t sourceSize, uint32_t targetSize) {
    std::vector<sTap> taps(targetSize);
    const double scale = double(sourceSize) / targetSize;
    for (uint32_t i = 0; i < targetSize; ++i) {
        const double start = i * scale;
        const double end = (i + 1) * scale;
        uint32_t first = uint32_t(start);
        // The last texel touched: an end of 2.5 gives 2, an end of exactly 2.0 gives 1. The
        // minimum keeps a rounded-up end inside the source.
        uint32_t last = std::min<uint32_t>(sourceSize - 1, uint32_t(std::ceil(end)) - 1);
        if (last < first)
            last = first;
        sTap& tap = taps[i];
        tap.first = first;
        double total = 0.0;
        for (uint32_t s = first; s <= last; ++s) {
            const double w = std::min<double>(end, s + 1.0) - std::max<double>(start, s);
            tap.weights.push_back(float(std::max(0.0, w)));
            total += std::max(0.0, w);
        }
        // Dividing by the total makes the weights sum to 1, so a flat colour keeps its value.
        for (float& w : tap.weights)
            w = total > 0.0 ? float(w / total) : 1.0f / tap.weights.size();
    }
    return taps;
}

std::vector<sTap> BilinearTaps(uint32_t sourceSize, uint32_t targetSize) {
    std::vector<sTap> taps(targetSize);
    const double scale = double(sourceSize) / targetSize;
    for (uint32_t i = 0; i < targetSize; ++i) {
        // Texel centres lie at half positions, hence the two shifts by 0.5. Scaling 2 to 4, target
        // texel 1 lands on 0.25 and gets weights 0.75 and 0.25; texel 0 lands on -0.25 and is
        // clamped to 0.
        const double centre = std::clamp((i + 0.5) * scale - 0.5, 0.0, double(sourceSize - 1));
        const uint32_t first = uint32_t(centre);
        const float frac = float(centre - first);
        sTap& tap = taps[i];
        tap.first = first;
        // A second weight is stored only when a right neighbour exists, because the passes read
        // one source texel per weight without a bounds check.
        if (first + 1 < sourceSize && frac > 0.0f)
            tap.weights = {1.0f - frac, frac};
        else
            tap.weights = {1.0f};
    }
    return taps;
}

std::vector<sTap> MakeTaps(uint32_t sourceSize, uint32_t targetSize, eScaleFilter filter) {
    return filter == eScaleFilter::Box ? BoxTaps(sourceSize, targetSize)
                                       : BilinearTaps(sourceSize, targetSize);
}

}  // namespace

bool sBgraImage::Allocate(uint32_t w, uint32_t h) {
    uint64_t bytes = 0;
    if (!CheckTextureSize(PIXEL_FORMAT_A8R8G8B8, w, h, bytes, "image")) {
        *this = sBgraImage{};
        return false;
    }
    // A zero byte count is stored as 0 x 0, so the dimensions agree with the empty pixel vector.
    width = bytes ? w : 0;
    height = bytes ? h : 0;
    pixels.assign(bytes, 0);
    return true;
}

bool ScaleBgraInto(const sBgraImage& source, sBgraImage& dest, const sTexelRect& rect, eScaleFilter filter) {
    // Texel does plain pointer arithmetic, so both pixel vectors are measured against their
    // dimensions before it is used.
    if (source.IsEmpty() || source.pixels.size() < size_t(source.width) * source.height * 4 ||
        dest.pixels.size() < size_t(dest.width) * dest.height * 4) {
        LOG_ERROR("image scaling: empty or short image");
        return false;
    }
    if (rect.IsEmpty() || rect.right > dest.width || rect.bottom > dest.height) {
        LOG_ERROR("image scaling: rectangle (%u, %u, %u, %u) outside the %u x %u target", rect.left, rect.top,
                  rect.right, rect.bottom, dest.width, dest.height);
        return false;
    }
    const uint32_t w = rect.Width();
    const uint32_t h = rect.Height();
    const std::vector<sTap> across = MakeTaps(source.width, w, filter);
    const std::vector<sTap> down = MakeTaps(source.height, h, filter);

    // Horizontal pass into floats (source height x target width), then vertical.
    std::vector<float> rows(size_t(source.height) * w * 4);
    // The intermediate rows stay in float, so rounding to bytes happens once, at the end of the
    // vertical pass.
    for (uint32_t y = 0; y < source.height; ++y) {
        float* out = rows.data() + size_t(y) * w * 4;
        for (uint32_t x = 0; x < w; ++x, out += 4) {
            const sTap& tap = across[x];
            float sum[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < tap.weights.size(); ++k) {
                const uint8_t* t = source.Texel(tap.first + uint32_t(k), y);
                for (int c = 0; c < 4; ++c)
                    sum[c] += tap.weights[k] * t[c];
            }
            for (int c = 0; c < 4; ++c)
                out[c] = sum[c];
        }
    }
    for (uint32_t y = 0; y < h; ++y) {
        const sTap& tap = down[y];
        uint8_t* out = dest.Texel(rect.left, rect.top + y);
        for (uint32_t x = 0; x < w; ++x, out += 4) {
            float sum[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < tap.weights.size(); ++k) {
                // The intermediate rows are w texels wide, not source.width, and tap.first + k
                // selects a source row.
                const float* t = rows.data() + (size_t(tap.first + k) * w + x) * 4;
                for (int c = 0; c < 4; ++c)
                    sum[c] += tap.weights[k] * t[c];
            }
            for (int c = 0; c < 4; ++c)
                out[c] = uint8_t(std::clamp(std::lround(sum[c]), 0L, 255L));
        }
    }
    return true;
}

sBgraImage ScaleBgra(const sBgraImage& source, uint32_t width, uint32_t height, eScaleFilter filter) {
    sBgraImage out;
    // Allocate also succeeds for a size without bytes, so emptiness is tested separately.
    if (!out.Allocate(width, height) || out.IsEmpty())
        return {};
    if (!ScaleBgraInto(source, out, sTexelRect{0, 0, width, height}, filter))
        return {};
    return out;
}
