#include "art_painters.h"

#include <algorithm>
#include <cmath>

namespace art {
namespace {

constexpr float Pi = 3.14159265f;

struct Rgb {
    float r, g, b;
};

float SmoothStep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

Rgb Scale(Rgb c, float k) { return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k)}; }

// Paints c at alpha a over what is already there.
void Over(Rgba& dst, Rgb c, float a) {
    const float keep = 1.0f - a;
    dst = {c.r * a + dst.r * keep, c.g * a + dst.g * keep, c.b * a + dst.b * keep, a + dst.a * keep};
}

Rgba White(float a) { return {a, a, a, a}; }

// --- Soft white effect shapes: the game gives them their colour ---

Rgba Glow(float x, float y) {
    // Broad enough that the part showing around what stands on it still glows.
    const float r2 = x * x + y * y;
    return White(r2 < 1.0f ? std::pow(1.0f - r2, 1.4f) : 0.0f);
}

Rgba Rays(float x, float y) {
    constexpr int Count = 12;
    const float r = std::sqrt(x * x + y * y);
    const float theta = std::atan2(y, x);
    float across = SmoothStep(0.35f, 0.95f, 0.5f + 0.5f * std::cos(Count * theta));
    // Near the centre the rays would crowd into single pixels: let them merge.
    across = 0.6f + (across - 0.6f) * SmoothStep(0.0f, 0.25f, r);
    // Long and short rays in turn.
    const float length = 0.82f + 0.16f * std::cos(Count / 2.0f * theta);
    return White(across * (1.0f - SmoothStep(0.1f, length, r)));
}

Rgba ThinRing(float x, float y) {
    // Its middle lies just inside the picture's edge, so a ring scaled to a
    // diameter marks that circle.
    const float r = std::sqrt(x * x + y * y);
    return White(1.0f - SmoothStep(0.018f, 0.04f, std::fabs(r - 0.955f)));
}

Rgba Band(float x, float y) {
    // A ring of middle weight for the range, pad, slot and effect rings: the
    // scene draws it white over what it encircles, so its band must leave
    // the middle clear and not hide what lies under it.
    const float r = std::sqrt(x * x + y * y);
    return White(1.0f - SmoothStep(0.055f, 0.08f, std::fabs(r - 0.88f)));
}

// --- Pictures ---

// A pearl lit from the upper left: soft shading, a pink sheen at the rim and
// a bright highlight.
Rgba Pearl(float x, float y) {
    constexpr float R = 0.82f, Cy = 0.02f;
    const float nx = x / R, ny = (y - Cy) / R;
    const float d2 = nx * nx + ny * ny;
    Rgba out;
    if (d2 > 1.0f) return out;
    const float nz = std::sqrt(1.0f - d2);
    // Light from the upper left and in front (y down).
    const float lx = -0.45f, ly = -0.55f, lz = 0.70f;
    const float diffuse = std::max(0.0f, nx * lx + ny * ly + nz * lz);
    const float rim = std::pow(1.0f - nz, 2.0f);
    Rgb c = Mix(Rgb{0.97f, 0.95f, 0.93f}, Rgb{0.88f, 0.78f, 0.90f}, std::min(1.0f, rim * 1.6f));
    c = Scale(c, 0.42f + 0.53f * diffuse);
    // Light thrown back from below.
    const float bounce = std::pow(std::max(0.0f, ny * 0.8f + nz * 0.2f), 3.0f);
    c = Mix(c, Rgb{0.95f, 0.88f, 0.80f}, 0.35f * bounce);
    // Highlight: the half vector between the light and the eye.
    const float hx = lx, hy = ly, hz = lz + 1.0f;
    const float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    const float facing = std::max(0.0f, (nx * hx + ny * hy + nz * hz) / hl);
    // A broad sheen and a small sharp glint inside it.
    const float spec = 0.5f * std::pow(facing, 16.0f) + std::pow(facing, 180.0f);
    c = Mix(c, Rgb{1, 1, 1}, std::min(1.0f, spec));
    Over(out, c, 1.0f);
    return out;
}

// A square sail seen from above on its yard across the hull, bellied toward
// the bow, with its mast at the yard's middle.
void Sail(Rgba& out, float x, float y, float yard, float span, float belly, Rgb wood) {
    if (std::fabs(x) < span) {
        const float q = 1.0f - (x / span) * (x / span);
        const float front = yard - belly * q, back = yard - 0.25f * belly * q;
        if (y > front && y < back) {
            const float s = (back - y) / (back - front);
            Rgb cloth = Scale(Rgb{1.0f, 0.99f, 0.96f}, (0.84f + 0.16f * std::sqrt(s)) * (1.0f - 0.1f * (1.0f - q)));
            if (y - front < 0.03f) cloth = Rgb{0.78f, 0.80f, 0.84f};
            Over(out, cloth, 1.0f);
        }
        if (std::fabs(y - back) < 0.04f) Over(out, wood, 1.0f);
    }
    const float my = y - (yard - 0.25f * belly);
    if (x * x + my * my < 0.08f * 0.08f) {
        const float lit = std::max(0.0f, -(x + my) / 0.08f);
        Over(out, Mix(Rgb{0.30f, 0.16f, 0.07f}, Rgb{0.65f, 0.42f, 0.22f}, lit), 1.0f);
    }
}

// A sailing boat seen from above, bow up: a wooden hull, two sails across it
// on their yards, and a pennant at the stern. It reads as a boat at any turn,
// so the GUI shows it upright and the sea turns it by its heading.
Rgba Boat(float x, float y) {
    constexpr float Bow = -0.94f, Stern = 0.80f, Beam = 0.42f;
    Rgba out;
    const Rgb darkWood{0.40f, 0.22f, 0.10f};

    // Pennant behind the stern, streaming aft.
    if (y > Stern - 0.06f && y < 0.97f && std::fabs(x) < 0.08f * (0.97f - y) / (0.97f - Stern + 0.06f)) Over(out, Rgb{0.86f, 0.16f, 0.16f}, 1.0f);

    const float t = (y - Bow) / (Stern - Bow);
    if (t >= 0.0f && t <= 1.0f) {
        const float halfWidth = t < 0.6f ? Beam * std::pow(std::sin(Pi / 2.0f * t / 0.6f), 0.7f)
                                         : Beam * (1.0f - 0.3f * std::pow((t - 0.6f) / 0.4f, 2.0f));
        const float inside = halfWidth - std::fabs(x);
        if (inside > 0.0f) {
            const float fromEnd = std::min(y - Bow, Stern - y);
            if (std::min(inside, fromEnd) < 0.07f) {
                Over(out, darkWood, 1.0f);
            } else {
                // Planks along the hull, lit from the left.
                Rgb deck{0.80f, 0.57f, 0.32f};
                const float plank = std::fabs(std::fmod(x + 1.0f + 0.07f, 0.14f) - 0.07f);
                if (plank < 0.01f) deck = Rgb{0.60f, 0.40f, 0.20f};
                Over(out, Scale(deck, 1.0f - 0.14f * x / Beam), 1.0f);
            }
        }
    }
    Sail(out, x, y, -0.42f, 0.50f, 0.30f, darkWood);
    Sail(out, x, y, 0.30f, 0.72f, 0.46f, darkWood);
    return out;
}

// A lighthouse: a tapered tower in red and white bands on a rock, a gallery,
// a lit lantern under a red roof, and its beams to either side.
Rgba Lighthouse(float x, float y) {
    Rgba out;
    constexpr float LanternY = -0.49f;
    const Rgb dark{0.18f, 0.20f, 0.25f};

    // Beams, behind everything.
    const float bx = std::fabs(x), by = y - LanternY;
    const float dist = std::sqrt(bx * bx + by * by);
    if (bx > 0.1f && dist < 0.98f) {
        const float spread = std::fabs(std::atan2(by, bx));
        const float a = 0.6f * (1.0f - SmoothStep(0.12f, 0.24f, spread)) * (1.0f - SmoothStep(0.3f, 0.98f, dist));
        Over(out, Rgb{1.0f, 0.93f, 0.55f}, a);
    }

    // The rock it stands on.
    {
        const float ex = x / 0.58f, ey = (y - 0.84f) / 0.15f;
        if (ex * ex + ey * ey < 1.0f) Over(out, Scale(Rgb{0.50f, 0.52f, 0.56f}, 1.0f - 0.25f * (ey + 1.0f) / 2.0f - 0.12f * ex), 1.0f);
    }

    // The tower, widening toward its foot; cylinder shading, light from the left.
    constexpr float Top = -0.30f, Foot = 0.80f;
    if (y > Top && y < Foot) {
        const float halfWidth = 0.19f + 0.13f * (y - Top) / (Foot - Top);
        if (std::fabs(x) < halfWidth) {
            const int band = static_cast<int>((y - Top) / 0.275f);
            Rgb c = band % 2 == 1 ? Rgb{0.86f, 0.18f, 0.16f} : Rgb{0.97f, 0.96f, 0.94f};
            // The door and a window.
            if (std::fabs(x) < 0.075f && y > 0.60f && (y > 0.66f || x * x + (y - 0.66f) * (y - 0.66f) < 0.075f * 0.075f))
                c = Rgb{0.36f, 0.22f, 0.14f};
            if (std::fabs(x) < 0.045f && std::fabs(y - 0.13f) < 0.06f) c = Rgb{0.20f, 0.26f, 0.36f};
            const float k = x / halfWidth;
            Over(out, Scale(c, 1.0f - 0.30f * SmoothStep(-0.2f, 1.0f, k) - 0.08f * SmoothStep(-0.6f, -1.0f, k)), 1.0f);
        }
    }

    // Gallery and its railing.
    if (y > -0.37f && y < -0.29f && std::fabs(x) < 0.31f) Over(out, dark, 1.0f);
    if (y > -0.47f && y <= -0.37f && std::fabs(x) < 0.29f) {
        const bool rail = y < -0.445f || std::fabs(std::fmod(x + 1.0f, 0.0967f) - 0.048f) > 0.036f;
        if (rail) Over(out, dark, 1.0f);
    }

    // Lantern: glowing glass in a dark frame.
    if (y > -0.63f && y <= -0.37f && std::fabs(x) < 0.16f) {
        const float ax = std::fabs(x);
        if (ax > 0.135f || ax < 0.012f) {
            Over(out, dark, 1.0f);
        } else {
            const float core = 1.0f - std::min(1.0f, std::sqrt(x * x + (y - LanternY) * (y - LanternY)) / 0.18f);
            Over(out, Mix(Rgb{1.0f, 0.84f, 0.30f}, Rgb{1.0f, 1.0f, 0.88f}, core), 1.0f);
        }
    }

    // Roof: a red cone with its rim, and a ball on top.
    if (y > -0.66f && y <= -0.60f && std::fabs(x) < 0.21f) Over(out, Rgb{0.45f, 0.07f, 0.07f}, 1.0f);
    if (y > -0.86f && y <= -0.66f && std::fabs(x) < 0.2f * (y + 0.86f) / 0.2f)
        Over(out, Scale(Rgb{0.75f, 0.13f, 0.12f}, 1.0f - 0.3f * SmoothStep(-0.3f, 1.0f, x / 0.2f)), 1.0f);
    if (x * x + (y + 0.88f) * (y + 0.88f) < 0.04f * 0.04f) Over(out, dark, 1.0f);
    return out;
}

struct Named {
    std::string_view name;
    Painter paint;
};

constexpr Named kPainters[] = {
    {"glow", Glow}, {"rays", Rays}, {"ring", ThinRing}, {"band", Band}, {"pearl", Pearl}, {"boat", Boat}, {"lighthouse", Lighthouse},
};

}  // namespace

Painter FindPainter(std::string_view name) {
    for (const Named& p : kPainters)
        if (p.name == name) return p.paint;
    return nullptr;
}

}  // namespace art
