// The lighthouse at night (LighthousePicture.h), drawn pixel by pixel from
// layers: sky, stars, moon, clouds, sea, headland, tower, lamp and beam.
// Positions are in picture heights (x from the left edge, y down from the
// top edge), so the picture keeps its shapes at any size.

#include "tools/movie_maker/LighthousePicture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lighthouse_art {

struct sColour {
    float r, g, b;
};

sColour operator+(sColour a, sColour b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
sColour operator*(sColour a, float k) {
    return {a.r * k, a.g * k, a.b * k};
}
sColour Mix(sColour a, sColour b, float k) {
    return a * (1.0f - k) + b * k;
}
float Clamp01(float x) {
    return std::clamp(x, 0.0f, 1.0f);
}
float Smooth(float edge0, float edge1, float x) {
    const float k = Clamp01((x - edge0) / (edge1 - edge0));
    return k * k * (3.0f - 2.0f * k);
}
// How much of a pixel at distance d from a shape's middle lies within its
// edge at distance edge: 1 inside, 0 outside, soft across one pixel px.
float Inside(float d, float edge, float px) {
    return Smooth(edge + px, edge - px, d);
}
// A whole-number hash of a cell to 0..1.
float Hash(int x, int y) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
}

constexpr float kHorizon = 0.60f;
constexpr float kTowerX = 0.40f;  // the tower's axis
constexpr float kLampY = 0.16f;   // the middle of the lamp room
constexpr float kTowerTop = 0.20f, kTowerBase = 0.48f;
constexpr sColour kWarm{1.0f, 0.78f, 0.42f};
constexpr sColour kBeam{1.0f, 0.93f, 0.68f};

// Everything that changes with the clock, worked out once a frame.
struct sMoment {
    float t = 0.0f;         // seconds
    float aspect = 1.6f;    // width / height
    float pixel = 0.003f;   // one pixel in picture heights
    float climb = 0.0f;     // the keeper's lamp: 0 at the door, 1 in the lamp room
    float lantern = 0.0f;   // how bright the keeper's lamp is
    float lit = 0.0f;       // the great lamp: 0 dark, 1 burning
    float beamSide = 0.0f;  // the beam points right (> 0) or left (< 0), its length with it
    float flare = 0.0f;     // the beam points at the viewer
    float moonX = 1.28f, moonY = 0.17f;
};

sColour Sky(const sMoment& m, float x, float y) {
    const sColour top{0.03f, 0.05f, 0.14f}, low{0.14f, 0.19f, 0.33f};
    sColour c = Mix(top, low, std::pow(Clamp01(y / kHorizon), 1.6f));
    // Stars: one maybe in each cell of a coarse grid, twinkling.
    const float cell = 0.045f;
    const int cx = int(std::floor(x / cell)), cy = int(std::floor(y / cell));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int gx = cx + dx, gy = cy + dy;
            const float h = Hash(gx, gy);
            if (h > 0.32f)
                continue;
            const float sx = (float(gx) + Hash(gx + 91, gy)) * cell,
                        sy = (float(gy) + Hash(gx, gy + 57)) * cell;
            const float d2 = ((x - sx) * (x - sx) + (y - sy) * (y - sy)) / (m.pixel * m.pixel);
            const float twinkle = 0.55f + 0.45f * std::sin(m.t * (1.5f + 3.0f * h) + h * 40.0f);
            const float fade = Clamp01((kHorizon - 0.08f - sy) / 0.15f);
            c = c + sColour{0.85f, 0.88f, 1.0f} * (std::exp(-d2 * 0.9f) * twinkle * fade * (0.4f + h * 1.8f));
        }
    // The moon and its halo.
    const float dm = std::hypot(x - m.moonX, y - m.moonY);
    c = c + sColour{0.22f, 0.26f, 0.36f} * std::exp(-dm * dm / 0.02f);
    const float disc = Inside(dm, 0.05f, m.pixel);
    const float crater = 0.06f * std::sin(x * 90.0f) * std::sin(y * 70.0f);
    c = Mix(c, sColour{0.96f, 0.94f, 0.82f} * (0.97f + crater), disc);
    return c;
}

// 0..1: how much of a cloud covers the point; the clouds drift right.
float Cloud(const sMoment& m, float x, float y) {
    struct sBlob {
        float x, y, rx, ry;
    };
    static constexpr sBlob kBlobs[] = {
        {0.00f, 0.00f, 0.16f, 0.030f},  {0.09f, -0.02f, 0.09f, 0.030f}, {-0.08f, 0.01f, 0.10f, 0.022f},
        {0.70f, 0.13f, 0.20f, 0.028f},  {0.78f, 0.11f, 0.10f, 0.030f},  {0.62f, 0.14f, 0.09f, 0.020f},
        {1.30f, -0.04f, 0.14f, 0.024f}, {1.38f, -0.06f, 0.08f, 0.026f},
    };
    const float span = m.aspect + 0.6f;
    float cover = 0.0f;
    for (const sBlob& b : kBlobs) {
        float bx = std::fmod(b.x + 0.012f * m.t + 0.3f, span);
        if (bx < 0.0f)
            bx += span;
        bx -= 0.3f;
        const float by = 0.24f + b.y;
        const float e = ((x - bx) * (x - bx)) / (b.rx * b.rx) + ((y - by) * (y - by)) / (b.ry * b.ry);
        cover = std::max(cover, Smooth(1.0f, 0.55f, e));
    }
    return cover;
}

// The headland's top edge at x: flat under the tower, falling into the sea.
float LandTop(float x) {
    const float flat = 0.475f + 0.008f * std::sin(x * 31.0f);
    return flat + 5.0f * std::pow(std::max(0.0f, x - 0.55f), 1.35f);
}

sColour Sea(const sMoment& m, float x, float y) {
    const float depth = Clamp01((y - kHorizon) / (1.0f - kHorizon));
    sColour c = Mix(sColour{0.07f, 0.13f, 0.21f}, sColour{0.01f, 0.04f, 0.08f}, std::pow(depth, 0.7f));
    // The swell: crests that come nearer, closer together far away.
    const float distance = 1.0f / (depth + 0.06f);
    const float wobble = std::sin(x * (2.0f + 9.0f / distance) + m.t * 0.5f + distance * 0.5f) * 0.6f;
    const float wave = std::sin(distance * 7.0f - m.t * 1.6f + wobble);
    const float crest = Smooth(0.55f, 0.98f, wave);
    c = c + sColour{0.06f, 0.12f, 0.16f} * (crest * (0.5f + 0.5f * depth));
    // The moon's glitter: a path of sparks under the moon.
    const float path = std::exp(-(x - m.moonX) * (x - m.moonX) / (0.0008f + depth * 0.012f));
    const float spark =
        Smooth(0.85f, 1.0f, wave) * (0.5f + 0.5f * std::sin(x * 157.0f + distance * 23.0f + m.t * 4.0f));
    c = c + sColour{0.85f, 0.82f, 0.62f} * (path * spark * 0.9f);
    // The beam's light on the water on the side it points to.
    if (m.lit > 0.0f && (x - kTowerX) * m.beamSide > 0.0f) {
        const float reach = std::fabs(m.beamSide) * 1.4f;
        const float along = std::fabs(x - kTowerX);
        const float onWater = Smooth(reach, reach * 0.3f, along) * std::exp(-depth * 3.0f);
        c = c + kBeam * (onWater * crest * 0.45f * m.lit);
    }
    // The surf where the sea meets the rocks.
    const float shore = y - LandTop(x);
    c = c + sColour{0.55f, 0.62f, 0.68f} *
                (std::exp(-shore * shore / 0.00012f) * (0.45f + 0.4f * std::sin(m.t * 2.1f + x * 60.0f)));
    return c;
}

sColour Land(const sMoment& m, float x, float y) {
    const float below = y - LandTop(x);
    sColour c = Mix(sColour{0.08f, 0.10f, 0.13f}, sColour{0.02f, 0.035f, 0.045f}, Clamp01(below / 0.05f));
    // The cliff's face towards the sea: ledges of rock catching the moon.
    if (x > 0.52f) {
        const float ledge = std::fabs(std::sin(y * 95.0f + std::sin(x * 23.0f) * 1.5f));
        const float face = Smooth(0.52f, 0.62f, x) * Smooth(0.99f, 1.0f, ledge);
        c = c + sColour{0.04f, 0.05f, 0.06f} * face;
    }
    // Grass tufts lit by the lamp once it burns.
    c = c + sColour{0.10f, 0.09f, 0.05f} * (m.lit * std::exp(-below * below / 0.0004f) *
                                            std::exp(-(x - kTowerX) * (x - kTowerX) / 0.05f));
    return c;
}

// The tower, its gallery, lamp room and roof; coverage in alpha.
struct sLayer {
    sColour colour{0.0f, 0.0f, 0.0f};
    float alpha = 0.0f;
};

// The layer laid over the colour beneath.
sColour Over(sColour below, const sLayer& layer) {
    return layer.alpha > 0.0f ? Mix(below, layer.colour, layer.alpha) : below;
}

constexpr float kWindowY[] = {0.43f, 0.35f, 0.27f};

float TowerHalfWidth(float y) {
    return 0.026f + (0.044f - 0.026f) * Clamp01((y - kTowerTop) / (kTowerBase - kTowerTop));
}

// Where the keeper's lamp is on its way up.
float LanternY(const sMoment& m) {
    return kTowerBase - 0.02f - (kTowerBase - 0.02f - kLampY) * m.climb;
}

sLayer Tower(const sMoment& m, float x, float y) {
    sLayer out;
    const float dx = x - kTowerX, px = m.pixel;
    if (y >= kTowerTop && y <= kTowerBase + px) {
        const float hw = TowerHalfWidth(y);
        out.alpha = Inside(std::fabs(dx), hw, px);
        // Moonlight from the right: the left side is in shade.
        const float shade = 0.35f + 0.45f * Clamp01(0.5f + 0.5f * dx / hw);
        const bool band = (y > 0.255f && y < 0.295f) || (y > 0.355f && y < 0.395f);
        out.colour = (band ? sColour{0.62f, 0.16f, 0.14f} : sColour{0.80f, 0.82f, 0.86f}) * shade;
        // The windows up the tower, warm while the keeper's lamp passes.
        for (float wy : kWindowY) {
            if (std::fabs(y - wy) < 0.012f && std::fabs(dx) < 0.0065f) {
                const float near = std::exp(-(LanternY(m) - wy) * (LanternY(m) - wy) / 0.0006f);
                out.colour = Mix(sColour{0.05f, 0.06f, 0.09f}, kWarm, near * m.lantern);
            }
        }
        // The door at the foot.
        if (y > kTowerBase - 0.035f && std::fabs(dx) < 0.009f) {
            const float atDoor = m.climb < 0.05f ? m.lantern : 0.0f;
            out.colour = Mix(sColour{0.05f, 0.04f, 0.04f}, kWarm, atDoor);
        }
        return out;
    }
    // The gallery with its rail.
    if (y >= kTowerTop - 0.016f && y < kTowerTop) {
        out.alpha = Inside(std::fabs(dx), 0.042f, px);
        const bool rail = y < kTowerTop - 0.012f || std::fmod(std::fabs(dx), 0.012f) < 0.002f;
        out.colour = rail ? sColour{0.12f, 0.12f, 0.14f} : sColour{0.04f, 0.04f, 0.05f};
        return out;
    }
    // The lamp room: glass between dark mullions.
    if (y >= 0.135f && y < kTowerTop - 0.016f) {
        out.alpha = Inside(std::fabs(dx), 0.025f, px);
        const bool mullion = std::fmod(dx + 0.05f, 0.0125f) < 0.0022f;
        const sColour glass = Mix(sColour{0.06f, 0.08f, 0.12f}, sColour{1.0f, 0.90f, 0.60f}, m.lit);
        out.colour = mullion ? sColour{0.05f, 0.05f, 0.06f} : glass;
        return out;
    }
    // The roof and its knob.
    if (y >= 0.10f && y < 0.135f) {
        const float hw = 0.032f * (y - 0.10f) / 0.035f;
        out.alpha = Inside(std::fabs(dx), hw, px);
        out.colour = sColour{0.30f, 0.08f, 0.07f} * (0.6f + 0.4f * Clamp01(0.5f + dx / 0.06f));
        return out;
    }
    const float knob = std::hypot(dx, y - 0.098f);
    out.alpha = Inside(knob, 0.006f, px);
    out.colour = sColour{0.25f, 0.07f, 0.06f};
    return out;
}

// The light that spills over everything: the keeper's lamp's halo, the
// lamp room's glow and the beam.
sColour Light(const sMoment& m, float x, float y) {
    sColour c{0.0f, 0.0f, 0.0f};
    const float dx = x - kTowerX;
    if (m.lantern > 0.0f) {
        const float ly = m.climb < 0.05f ? kTowerBase - 0.018f : LanternY(m);
        const float d2 = dx * dx + (y - ly) * (y - ly);
        c = c + kWarm * (m.lantern * 0.35f * std::exp(-d2 / 0.0012f));
    }
    if (m.lit > 0.0f) {
        const float d2 = dx * dx + (y - kLampY) * (y - kLampY);
        c = c + kBeam * (m.lit * (0.5f + 0.8f * m.flare) * std::exp(-d2 / (0.004f + 0.01f * m.flare)));
        if (dx * m.beamSide > 0.0f) {
            const float along = std::fabs(dx);
            const float spread = 0.010f + along * 0.09f;
            const float off = y - kLampY - along * 0.03f;
            const float reach = std::fabs(m.beamSide) * 1.6f;
            const float strength = std::exp(-off * off / (spread * spread)) *
                                   Smooth(reach, reach * 0.2f, along) / (1.0f + along * 1.2f);
            c = c + kBeam * (m.lit * 0.6f * strength);
        }
    }
    return c;
}

// The keeper's cottage on the headland, left of the tower: walls, a roof and
// a window, dark while the keeper is away, warm once the great lamp burns.
sLayer Cottage(const sMoment& m, float x, float y) {
    sLayer out;
    const float left = 0.10f, right = 0.27f, eaves = 0.425f, ground = 0.48f, px = m.pixel;
    const float middle = (left + right) * 0.5f, half = (right - left) * 0.5f;
    const float peak = 0.37f;
    if (y >= eaves && y <= ground && x >= left && x <= right) {
        out.alpha = Smooth(left - px, left + px, x) * Inside(x, right, px);
        out.colour = sColour{0.16f, 0.16f, 0.19f} * (0.55f + 0.45f * Clamp01((x - left) / (right - left)));
        const bool window = std::fabs(x - (middle - 0.03f)) < 0.014f && std::fabs(y - 0.447f) < 0.011f;
        const bool door = std::fabs(x - (middle + 0.04f)) < 0.011f && y > 0.452f;
        if (window)
            out.colour = Mix(sColour{0.04f, 0.05f, 0.08f}, kWarm, m.lit * 0.8f);
        if (door)
            out.colour = sColour{0.08f, 0.06f, 0.05f};
        return out;
    }
    // The chimney, behind the roof.
    if (y >= 0.355f && y < 0.40f && x > middle - 0.055f && x < middle - 0.035f) {
        out.alpha = 1.0f;
        out.colour = sColour{0.12f, 0.10f, 0.10f};
        return out;
    }
    // The roof, a little wider than the walls.
    const float overhang = 0.012f;
    if (y >= peak && y < eaves) {
        const float reach = (half + overhang) * (y - peak) / (eaves - peak);
        out.alpha = Inside(std::fabs(x - middle), reach, px);
        out.colour =
            sColour{0.22f, 0.10f, 0.09f} * (0.6f + 0.4f * Clamp01(0.5f + (x - middle) / (2.0f * half)));
    }
    return out;
}

uint8_t ToByte(float v) {
    return uint8_t(std::lround(Clamp01(v) * 255.0f));
}

}  // namespace lighthouse_art

void DrawLighthouseFrame(int width, int height, int frames, float fps, int n, std::vector<uint8_t>& rgb) {
    using namespace lighthouse_art;
    rgb.assign(size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 3, 0);
    if (width < 1 || height < 1 || frames < 1 || !(fps > 0.0f))
        return;
    sMoment m;
    m.t = float(n) / fps;
    const float story = Clamp01(float(n) / float(std::max(frames - 1, 1)));
    m.aspect = float(width) / float(height);
    m.pixel = 1.0f / float(height);
    m.moonX = m.aspect * 0.80f;
    m.lantern = Smooth(0.20f, 0.28f, story) * (0.85f + 0.15f * std::sin(m.t * 13.0f));
    m.climb = Smooth(0.30f, 0.60f, story);
    m.lit = Smooth(0.60f, 0.68f, story);
    m.lantern *= 1.0f - m.lit;
    // The beam turns once in five seconds from the moment the lamp burns.
    const float litAt = 0.60f * float(frames - 1) / fps;
    const float phase = 2.0f * std::numbers::pi_v<float> * std::max(0.0f, m.t - litAt) / 5.0f;
    m.beamSide = std::cos(phase);
    m.flare = std::pow(std::max(0.0f, std::sin(phase)), 8.0f);

    for (int row = 0; row < height; ++row) {
        const float y = (float(row) + 0.5f) / float(height);
        for (int col = 0; col < width; ++col) {
            const float x = (float(col) + 0.5f) / float(height);
            sColour c;
            if (y < kHorizon) {
                c = Sky(m, x, y);
                const float cover = Cloud(m, x, y);
                if (cover > 0.0f) {
                    const float rim = std::exp(-std::hypot(x - m.moonX, y - m.moonY) * 4.0f);
                    c = Mix(c, sColour{0.10f, 0.12f, 0.20f} + sColour{0.20f, 0.20f, 0.22f} * rim,
                            cover * 0.9f);
                }
            } else {
                c = Sea(m, x, y);
            }
            if (y > LandTop(x)) {
                const float edge = Smooth(0.0f, m.pixel * 1.5f, y - LandTop(x));
                c = Mix(c, Land(m, x, y), edge);
            }
            c = Over(c, Cottage(m, x, y));
            c = Over(c, Tower(m, x, y));
            c = c + Light(m, x, y);
            // A soft vignette.
            const float vx = x / m.aspect - 0.5f, vy = y - 0.5f;
            c = c * (1.0f - 0.45f * (vx * vx + vy * vy));
            uint8_t* pixel = rgb.data() + (size_t(row) * size_t(width) + size_t(col)) * 3;
            pixel[0] = ToByte(c.r);
            pixel[1] = ToByte(c.g);
            pixel[2] = ToByte(c.b);
        }
    }
}
