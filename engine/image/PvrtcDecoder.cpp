/*
 * Expands PVRTC blocks into BGRA texels. DecompressPvrtc checks the sizes and runs a
 * cPvrtcExpander, which works in passes: it unpacks every block into two colour grids and a weight
 * per texel, fills the weights that 2 bpp blocks leave open, then mixes the output texels. The
 * first passes cover the whole block grid, which can be larger than the image, because filtering
 * and neighbour lookups wrap around its edges; the output is cropped to the image.
 * GetPvrtcBlockCounts supplies the grid for both the size check and the expansion, so the two must
 * keep using it.
 */
#include "engine/image/PvrtcDecoder.h"

#include "core/Log.h"
#include "platform/gpu/TexelBits.h"
#include "platform/gpu/TextureFormats.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t kBlockHeight = 4;
constexpr uint32_t kPvrtcBlockBytes = 8;

uint32_t BlockWidth(bool twoBit) {
    return twoBit ? 8 : 4;
}

// A colour at the precision every block colour widens to: 5 bits of red,
// green and blue, 4 bits of alpha.
struct sColour5554 {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 0;
};

// Repeats the top bit below the value so that the range ends meet: 0 stays 0, 15 becomes 31, and 9
// becomes 18 + 1 = 19.
int Widen4To5(uint32_t v) {
    return int((v << 1) | (v >> 3));
}
// Repeats the top two bits: 7 becomes 28 + 3 = 31 and 5 becomes 20 + 2 = 22.
int Widen3To5(uint32_t v) {
    return int((v << 2) | (v >> 1));
}

// Colour B: bits 16-31 of the colour word.
sColour5554 UnpackColourB(uint32_t word) {
    const uint32_t c = word >> 16;
    sColour5554 out;
    // The top bit chooses the layout. With c = 0x3F80 it is clear, so alpha is 3 * 2 = 6, red 15
    // widens to 31, green 8 to 17 and blue is 0.
    if (c & 0x8000) {
        out.r = int((c >> 10) & 31);
        out.g = int((c >> 5) & 31);
        out.b = int(c & 31);
        // 15 is full opacity on the 4-bit scale; Sample turns it into 255.
        out.a = 15;
    } else {
        // Translucent alpha keeps three bits: it never reaches full opacity.
        out.a = int(((c >> 12) & 7) << 1);
        out.r = Widen4To5((c >> 8) & 15);
        out.g = Widen4To5((c >> 4) & 15);
        out.b = Widen4To5(c & 15);
    }
    return out;
}

// Colour A: bits 1-15 of the colour word (bit 0 is the modulation mode), so
// its blue has one bit less than B's.
sColour5554 UnpackColourA(uint32_t word) {
    const uint32_t c = word & 0xFFFF;
    sColour5554 out;
    if (c & 0x8000) {
        out.r = int((c >> 10) & 31);
        out.g = int((c >> 5) & 31);
        // The shift by one drops the modulation mode bit, which ReadBlocks takes from the same
        // word.
        out.b = Widen4To5((c >> 1) & 15);
        out.a = 15;
    } else {
        out.a = int(((c >> 12) & 7) << 1);
        out.r = Widen4To5((c >> 8) & 15);
        out.g = Widen4To5((c >> 4) & 15);
        out.b = Widen3To5((c >> 1) & 7);
    }
    return out;
}

constexpr int kStandardWeights[4] = {0, 3, 5, 8};
// Values 1 and 2 share the weight 4, so the weight alone cannot tell them apart; ReadWeights4
// records value 2 in m_punchThrough as well.
constexpr int kPunchThroughWeights[4] = {0, 4, 4, 8};
// Marks a 2 bpp texel whose weight comes from its neighbours.
constexpr int8_t kInterpolated = -1;

// How a 2 bpp block fills its open texels. FILL_NONE stays on blocks that store all their weights;
// these hold no kInterpolated entry, so the fill pass skips their texels before it looks at the
// value.
enum eFill : uint8_t { FILL_NONE, FILL_BOTH, FILL_HORIZONTAL, FILL_VERTICAL };

class cPvrtcExpander {
public:
    cPvrtcExpander(const uint8_t* data, bool twoBit, uint32_t blocksX, uint32_t blocksY)
        : m_data(data),
          m_twoBit(twoBit),
          m_blocksX(blocksX),
          m_blocksY(blocksY),
          m_blockWidth(BlockWidth(twoBit)),
          m_fullWidth(blocksX * m_blockWidth),
          m_fullHeight(blocksY * kBlockHeight) {}

    // Writes width * height * 4 bytes to bgra. The image must not be larger than the block grid,
    // since Texel indexes the weight map directly. All weights must be final before the first
    // texel is mixed, and the fill pass needs every block read first, because a texel's neighbours
    // may lie in another block or on the opposite edge.
    void Expand(uint32_t width, uint32_t height, uint8_t* bgra) {
        ReadBlocks();
        if (m_twoBit)
            FillInterpolatedWeights();
        for (uint32_t y = 0; y < height; ++y) {
            uint8_t* row = bgra + size_t(y) * width * 4;
            for (uint32_t x = 0; x < width; ++x)
                Texel(x, y, row + size_t(x) * 4);
        }
    }

private:
    void ReadBlocks() {
        const size_t blockCount = size_t(m_blocksX) * m_blocksY;
        m_colourA.resize(blockCount);
        m_colourB.resize(blockCount);
        m_weights.assign(size_t(m_fullWidth) * m_fullHeight, 0);
        // Stays 0 throughout for 2 bpp data, so Texel can test it without asking for the mode.
        m_punchThrough.assign(m_weights.size(), 0);
        m_fill.assign(blockCount, FILL_NONE);
        for (uint32_t by = 0; by < m_blocksY; ++by) {
            for (uint32_t bx = 0; bx < m_blocksX; ++bx) {
                // Only the source is in Morton order. The colour and fill arrays are indexed row
                // by row, so the later passes find neighbouring blocks with plain arithmetic.
                const uint8_t* block =
                    m_data + size_t(GetPvrtcBlockIndex(bx, by, m_blocksX, m_blocksY)) * kPvrtcBlockBytes;
                const uint32_t modulation = ReadLe32(block);
                const uint32_t colours = ReadLe32(block + 4);
                const size_t index = size_t(by) * m_blocksX + bx;
                m_colourA[index] = UnpackColourA(colours);
                m_colourB[index] = UnpackColourB(colours);
                // One bit with two meanings: punch-through weights at 4 bpp, interpolated weights
                // at 2 bpp.
                const bool mode = (colours & 1) != 0;
                if (m_twoBit)
                    ReadWeights2(bx, by, modulation, mode);
                else
                    ReadWeights4(bx, by, modulation, mode);
            }
        }
    }

    size_t WeightIndex(uint32_t x, uint32_t y) const { return size_t(y) * m_fullWidth + x; }

    void ReadWeights4(uint32_t bx, uint32_t by, uint32_t modulation, bool punchThrough) {
        for (uint32_t y = 0; y < kBlockHeight; ++y) {
            for (uint32_t x = 0; x < 4; ++x) {
                // Texel (1, 2) of a block reads the two bits from bit 2 * (2 * 4 + 1) = 18
                // upwards.
                const uint32_t value = (modulation >> (2 * (y * 4 + x))) & 3;
                const size_t at = WeightIndex(bx * 4 + x, by * kBlockHeight + y);
                m_weights[at] = int8_t(punchThrough ? kPunchThroughWeights[value] : kStandardWeights[value]);
                m_punchThrough[at] = punchThrough && value == 2;
            }
        }
    }

    void ReadWeights2(uint32_t bx, uint32_t by, uint32_t modulation, bool interpolated) {
        if (!interpolated) {
            for (uint32_t y = 0; y < kBlockHeight; ++y)
                for (uint32_t x = 0; x < 8; ++x)
                    m_weights[WeightIndex(bx * 8 + x, by * kBlockHeight + y)] =
                        int8_t(((modulation >> (y * 8 + x)) & 1) ? 8 : 0);
            return;
        }
        eFill fill = FILL_BOTH;
        // Bit 0 has to be tested before it is overwritten below. Bit 20 is replaced only when a
        // direction is chosen; otherwise it is an ordinary weight bit and must be kept.
        if (modulation & 1) {
            fill = (modulation & (1u << 20)) ? FILL_VERTICAL : FILL_HORIZONTAL;
            modulation = (modulation & ~(1u << 20)) | (((modulation >> 21) & 1) << 20);
        }
        // With bit 1 copied into bit 0, the first stored value can only be 0 or 3, so texel (0, 0)
        // gets weight 0 or 8. In the one-direction modes the same holds for bits 20 and 21, the
        // eleventh stored value, which belongs to texel (4, 2).
        modulation = (modulation & ~1u) | ((modulation >> 1) & 1);
        m_fill[size_t(by) * m_blocksX + bx] = fill;
        for (uint32_t y = 0; y < kBlockHeight; ++y) {
            for (uint32_t x = 0; x < 8; ++x) {
                int8_t weight = kInterpolated;
                // Each stored texel uses up two bits of the word, 16 texels for 32 bits, so the
                // loops must run row by row from left to right.
                if (((x + y) & 1) == 0) {
                    weight = int8_t(kStandardWeights[modulation & 3]);
                    modulation >>= 2;
                }
                m_weights[WeightIndex(bx * 8 + x, by * kBlockHeight + y)] = weight;
            }
        }
    }

    // Stored weights only: the texels that wait for interpolation sit where
    // x + y is odd, so their four neighbours (blocks have even sides) are all
    // stored ones, also across block edges.
    void FillInterpolatedWeights() {
        for (uint32_t y = 0; y < m_fullHeight; ++y) {
            for (uint32_t x = 0; x < m_fullWidth; ++x) {
                int8_t& weight = m_weights[WeightIndex(x, y)];
                if (weight != kInterpolated)
                    continue;
                // The full width is added before 1 is taken away so that the unsigned value does
                // not wrap at x = 0: with 16 texels across, (0 + 16 - 1) % 16 is 15.
                const int left = m_weights[WeightIndex((x + m_fullWidth - 1) % m_fullWidth, y)];
                const int right = m_weights[WeightIndex((x + 1) % m_fullWidth, y)];
                const int up = m_weights[WeightIndex(x, (y + m_fullHeight - 1) % m_fullHeight)];
                const int down = m_weights[WeightIndex(x, (y + 1) % m_fullHeight)];
                // The direction comes from the block that holds the texel, even when the
                // neighbours it averages belong to other blocks.
                const eFill fill = eFill(m_fill[size_t(y / kBlockHeight) * m_blocksX + x / m_blockWidth]);
                // The added constants round the means: 3 and 8 give (11 + 1) / 2 = 6, and 0, 3, 5,
                // 8 give (16 + 2) / 4 = 4.
                if (fill == FILL_HORIZONTAL)
                    weight = int8_t((left + right + 1) / 2);
                else if (fill == FILL_VERTICAL)
                    weight = int8_t((up + down + 1) / 2);
                else
                    weight = int8_t((left + right + up + down + 2) / 4);
            }
        }
    }

    // The A or B image at texel (x, y): bilinear between the four nearest
    // block centres, in units of 1/32 of a 5554 step, widened to 8 bits.
    void Sample(const std::vector<sColour5554>& image, uint32_t x, uint32_t y, int out[4]) const {
        // Moves the origin to a block centre, with the full width added to keep the value
        // positive. With two 4-texel blocks across, x = 0 gives px = 6, so x0 = 1, x1 = 0 and fx =
        // 2: halfway between the last block and the first. At x = 2, px is 8 and fx is 0, which is
        // block 0's own colour.
        const uint32_t px = x + m_fullWidth - m_blockWidth / 2;
        const uint32_t py = y + m_fullHeight - kBlockHeight / 2;
        const uint32_t x0 = (px / m_blockWidth) % m_blocksX;
        const uint32_t y0 = (py / kBlockHeight) % m_blocksY;
        const uint32_t x1 = (x0 + 1) % m_blocksX;
        const uint32_t y1 = (y0 + 1) % m_blocksY;
        const int fx = int(px % m_blockWidth);
        const int fy = int(py % kBlockHeight);
        const int w = int(m_blockWidth);
        const int h = int(kBlockHeight);
        // The weights add up to 16 (4 bpp) or 32 (2 bpp); scale both to 32.
        const int scale = m_twoBit ? 1 : 2;
        // At 4 bpp with fx = 1 and fy = 2 the four weights are 12, 4, 12 and 4, which add up to
        // 32.
        const int w00 = (w - fx) * (h - fy) * scale, w10 = fx * (h - fy) * scale;
        const int w01 = (w - fx) * fy * scale, w11 = fx * fy * scale;
        const sColour5554& c00 = image[size_t(y0) * m_blocksX + x0];
        const sColour5554& c10 = image[size_t(y0) * m_blocksX + x1];
        const sColour5554& c01 = image[size_t(y1) * m_blocksX + x0];
        const sColour5554& c11 = image[size_t(y1) * m_blocksX + x1];
        const int r = c00.r * w00 + c10.r * w10 + c01.r * w01 + c11.r * w11;
        const int g = c00.g * w00 + c10.g * w10 + c01.g * w01 + c11.g * w11;
        const int b = c00.b * w00 + c10.b * w10 + c01.b * w01 + c11.b * w11;
        const int a = c00.a * w00 + c10.a * w10 + c01.a * w01 + c11.a * w11;
        // A 5-bit value v arrives as 32v: 8v + v/4 repeats its top bits; a
        // 4-bit alpha likewise becomes 17a.
        out[0] = (b >> 2) + (b >> 7);
        // Full green arrives as 31 * 32 = 992 and gives 248 + 7 = 255.
        out[1] = (g >> 2) + (g >> 7);
        out[2] = (r >> 2) + (r >> 7);
        // Alpha starts with one bit less and so has smaller shifts: 15 arrives as 480 and gives
        // 240 + 15 = 255, while the highest translucent value, 14, gives 238.
        out[3] = (a >> 1) + (a >> 5);
    }

    void Texel(uint32_t x, uint32_t y, uint8_t* out) const {
        int a[4];
        int b[4];
        Sample(m_colourA, x, y, a);
        Sample(m_colourB, x, y, b);
        const size_t at = WeightIndex(x, y);
        const int weight = m_weights[at];
        // With A at 100, B at 200 and weight 3 the result is (500 + 600) / 8 = 137, the fraction
        // dropped. The two factors add up to 8, so the result never exceeds 255 and fits the byte.
        for (int ch = 0; ch < 4; ++ch)
            out[ch] = uint8_t((a[ch] * (8 - weight) + b[ch] * weight) / 8);
        // Done after the mix, so the colour channels keep the half-and-half blend and only alpha
        // is cleared.
        if (m_punchThrough[at])
            out[3] = 0;
    }

    // Borrowed: the block data must stay valid until Expand returns.
    const uint8_t* m_data;
    bool m_twoBit;
    uint32_t m_blocksX;
    uint32_t m_blocksY;
    // Must stay declared before m_fullWidth, whose initialiser reads it; members are initialised
    // in the order of declaration.
    uint32_t m_blockWidth;
    uint32_t m_fullWidth;
    uint32_t m_fullHeight;
    std::vector<sColour5554> m_colourA;
    std::vector<sColour5554> m_colourB;
    // One entry per texel of the full grid, in eighths of colour B. kInterpolated may stand here
    // only between ReadBlocks and FillInterpolatedWeights.
    std::vector<int8_t> m_weights;
    std::vector<uint8_t> m_punchThrough;
    std::vector<uint8_t> m_fill;
};

}  // namespace

void GetPvrtcBlockCounts(bool twoBit, uint32_t width, uint32_t height, uint32_t& blocksX, uint32_t& blocksY) {
    const uint32_t bw = BlockWidth(twoBit);
    // The remainder test rounds up without an addition to width that could overflow. A 20 x 4
    // image at 2 bpp has 3 blocks across, raised to 4, and 1 down, raised to 2.
    blocksX = RoundUpPowerOfTwo(std::max<uint32_t>(2, width / bw + (width % bw != 0)));
    blocksY = RoundUpPowerOfTwo(std::max<uint32_t>(2, height / kBlockHeight + (height % kBlockHeight != 0)));
}

uint64_t GetPvrtcDataSize(bool twoBit, uint32_t width, uint32_t height) {
    if (width == 0 || height == 0)
        return 0;
    uint32_t blocksX = 0;
    uint32_t blocksY = 0;
    GetPvrtcBlockCounts(twoBit, width, height, blocksX, blocksY);
    return uint64_t(blocksX) * blocksY * kPvrtcBlockBytes;
}

// Example in a grid of 8 x 4 for block (5, 2): the two low bits of each coordinate interleave to
// 6, and the rest of x, 5 / 4 = 1, goes in at bit 4, which makes 22.
uint32_t GetPvrtcBlockIndex(uint32_t x, uint32_t y, uint32_t blocksX, uint32_t blocksY) {
    const uint32_t smaller = std::min(blocksX, blocksY);
    uint32_t index = 0;
    uint32_t shift = 0;
    for (uint32_t bit = 1; bit < smaller; bit <<= 1, shift += 2) {
        if (y & bit)
            index |= 1u << shift;
        if (x & bit)
            index |= 1u << (shift + 1);
    }
    // For a square grid this picks y, which is below the side, so the division gives 0 and adds
    // nothing.
    const uint32_t rest = blocksX > blocksY ? x : y;
    return index | ((rest / smaller) << shift);
}

bool DecompressPvrtc(std::span<const uint8_t> data, bool twoBit, uint32_t width, uint32_t height,
                     uint8_t* bgra, const char* name) {
    if (width == 0 || height == 0) {
        LOG_ERROR("%s: PVRTC image of %u x %u refused", name, width, height);
        return false;
    }
    uint64_t bytes = 0;
    if (!CheckTextureSize(PIXEL_FORMAT_A8R8G8B8, width, height, bytes, name))
        return false;
    const uint64_t needed = GetPvrtcDataSize(twoBit, width, height);
    // Block indices stay below blocksX * blocksY, so this one comparison covers each read the
    // expander makes.
    if (data.size() < needed) {
        LOG_ERROR("%s: PVRTC data of %zu bytes is shorter than the %llu its %u x %u image needs", name,
                  data.size(), static_cast<unsigned long long>(needed), width, height);
        return false;
    }
    uint32_t blocksX = 0;
    uint32_t blocksY = 0;
    GetPvrtcBlockCounts(twoBit, width, height, blocksX, blocksY);
    cPvrtcExpander expander(data.data(), twoBit, blocksX, blocksY);
    expander.Expand(width, height, bgra);
    return true;
}
