// The rooms' backdrops by theme: skies as gradients, and layers of scenery that tile across
// (hills, trees, dunes, mountains, pines, sea and palms, buildings), the farther ones paler and
// lower in contrast, so the layers read as depth behind the play field.
#include <cmath>

#include "ArtCanvas.h"

namespace gamedata::art {

namespace {

struct Sky {
    const char* word;
    uint32_t top, bottom;
};
constexpr Sky kSkies[] = {{"sky_day", 0x3878D8, 0xA8D8F8},   {"sky_night", 0x080C28, 0x283868},
                          {"sky_desert", 0xE08848, 0xF8E0A0}, {"sky_snow", 0x7CA0D0, 0xE8F0F8},
                          {"sky_dusk", 0x302058, 0xE08050},   {"sky_tropics", 0x1898E0, 0xB0F0F8}};

// A ridge line that tiles across w: a sum of sines whose periods divide the width.
double Ridge(double x, double w, double base, double height, int seed) {
    double y = 0;
    for (int k = 1; k <= 3; ++k) y += std::sin(2 * M_PI * (k + seed % 2) * x / w + seed * 1.7 + k) / k;
    return base - height * (0.5 + 0.35 * y);
}

void FillBelow(Canvas& c, double base, double height, int seed, uint32_t colour, uint32_t lit) {
    for (int32_t x = 0; x < c.w; ++x) {
        const double top = Ridge(x, c.w, base, height, seed);
        for (int32_t y = std::max(0, int32_t(top)); y < c.h; ++y) c.put(x, y, y < top + 2 ? lit : colour);
    }
}

}  // namespace

const char* DrawScenery(const ArtSpec& s, Canvas& c);

// Scenery stands behind the ground: nothing of it below the ground's top (the last two cells), so
// a pit shows the sky's shadowed depths, not a hill.
const char* DrawBackdrop(const ArtSpec& s, Canvas& c) {
    const char* family = DrawScenery(s, c);
    if (family && !s.has("sky_"))
        for (int32_t y = std::max(0, s.h - 32); y < s.h; ++y)
            for (int32_t x = 0; x < s.w; ++x) c.clear(x, y);
    return family;
}

const char* DrawScenery(const ArtSpec& s, Canvas& c) {
    if (!s.has("back_")) return nullptr;
    const double w = s.w, h = s.h;
    for (const Sky& sky : kSkies)
        if (s.has(sky.word)) {
            for (int32_t y = 0; y < s.h; ++y)
                for (int32_t x = 0; x < s.w; ++x) c.put(x, y, Mix(sky.top, sky.bottom, double(y) / std::max(1, s.h - 1)));
            // The last rows fall off into shadow: seen only through a pit, they show its depth.
            for (int32_t y = std::max(0, s.h - 30); y < s.h; ++y)
                for (int32_t x = 0; x < s.w; ++x)
                    c.put(x, y, Mix(c.at(x, y), 0x101018, std::min(1.0, (y - (s.h - 30)) / 24.0)));
            return "backdrops";
        }
    if (s.has("hills_far")) {
        FillBelow(c, h * 0.62, h * 0.2, 1, 0x88B8A8, 0x98C8B8);
        return "backdrops";
    }
    if (s.has("hills_night")) {
        // The stars are the hills' layer's, which tiles at its own size: the sky is stretched
        // across the whole room, and a star in it would be a streak.
        for (int i = 0; i < 40; ++i) c.put((i * 97) % s.w, (i * 53) % (s.h / 2), i % 3 ? 0xC0C8F0 : 0xFFFFFF);
        FillBelow(c, h * 0.66, h * 0.22, 2, 0x18304A, 0x284868);
        return "backdrops";
    }
    if (s.has("hills_near")) {
        for (int i = 0; i < 4; ++i) c.oval(w * (i + 0.5) / 4, h * 0.86, w * 0.17, h * 0.2, 0x4E9E44);
        c.rect(0, h * 0.86, w - 1, h - 1, 0x4E9E44);
        c.edge(0x2E6E2C);
        for (int i = 0; i < 4; ++i) c.oval(w * (i + 0.5) / 4 - 8, h * 0.8, 3, 2, 0x78C868);
        return "backdrops";
    }
    if (s.has("trees")) {
        for (int i = 0; i < 8; ++i) {
            const double x = w * (i + 0.5) / 8, top = h * (0.5 + 0.06 * ((i * 5) % 3));
            c.rect(x - 2, top + 10, x + 2, h - 1, 0x5A3A20);
            c.oval(x, top + 4, w / 16 + 3, 14, 0x2E7A34);
            c.oval(x - 3, top, w / 24 + 2, 9, 0x3E9A44);
        }
        c.edge(0x1E4A20);
        return "backdrops";
    }
    if (s.has("dunes")) {
        // Mesas far off, dunes nearer.
        for (int i = 0; i < 3; ++i) c.rect(w * (i * 0.33 + 0.05), h * 0.45, w * (i * 0.33 + 0.2), h * 0.7, 0xC88858);
        FillBelow(c, h * 0.78, h * 0.15, 3, 0xE0B060, 0xF0C878);
        return "backdrops";
    }
    if (s.has("mountains")) {
        for (int i = 0; i < 4; ++i) {
            const double x = w * (i + 0.5) / 4, peak = h * (0.25 + 0.08 * (i % 2));
            c.poly({{x - w * 0.2, h * 0.75}, {x, peak}, {x + w * 0.2, h * 0.75}}, 0x7888A8);
            c.poly({{x - w * 0.05, peak + h * 0.08}, {x, peak}, {x + w * 0.05, peak + h * 0.08}}, 0xF8F8FF);
        }
        c.rect(0, h * 0.75, w - 1, h - 1, 0xD8E4F0);
        return "backdrops";
    }
    if (s.has("pines")) {
        for (int i = 0; i < 10; ++i) {
            const double x = w * (i + 0.5) / 10, top = h * (0.55 + 0.05 * (i % 3));
            c.rect(x - 1, h * 0.85, x + 1, h - 1, 0x4A3020);
            c.poly({{x - 10, h * 0.87}, {x, top}, {x + 10, h * 0.87}}, 0x1E5A3A);
            c.poly({{x - 4, top + 10}, {x, top}, {x + 4, top + 10}}, 0xF0F8FF);
        }
        c.rect(0, h * 0.9, w - 1, h - 1, 0xF0F8FF);
        return "backdrops";
    }
    if (s.has("sea")) {
        for (int32_t y = int32_t(h * 0.62); y < s.h; ++y)
            for (int32_t x = 0; x < s.w; ++x)
                c.put(x, y, (y % 7 == 0 && (x + y * 3) % 24 < 10) ? 0xC0F0F8 : Mix(0x40A8E0, 0x1870B0, (y - h * 0.62) / (h * 0.38)));
        return "backdrops";
    }
    if (s.has("palms")) {
        for (int i = 0; i < 3; ++i) {
            const double x = w * (i + 0.5) / 3, top = h * 0.45;
            c.line(x, h - 1, x + 8, top, 0x8A6038, 3);
            for (int f = 0; f < 5; ++f) {
                const double a = M_PI * (0.1 + 0.2 * f);
                c.line(x + 8, top, x + 8 + std::cos(a) * 22, top - std::sin(a) * 6 + 10, 0x2E9A44, 3);
            }
        }
        c.rect(0, h * 0.92, w - 1, h - 1, 0xF0D890);
        return "backdrops";
    }
    if (s.has("castle")) {
        // Stone courses with a dark arched window between pillars.
        for (int32_t y = 0; y < s.h; ++y)
            for (int32_t x = 0; x < s.w; ++x) {
                const int32_t row = y / 12, off = row % 2 ? 12 : 0;
                const bool joint = y % 12 == 0 || (x + off) % 24 == 0;
                c.put(x, y, joint ? 0x2A2630 : ((x * 7 + y * 3) % 13 ? 0x4A4452 : 0x524C5A));
            }
        for (int i = 0; i < 2; ++i) {
            const double cx = w * (i + 0.5) / 2;
            c.rect(cx - 14, h * 0.3, cx + 14, h * 0.62, 0x141018);
            c.oval(cx, h * 0.3, 14, 12, 0x141018);
            c.rect(cx - 1, h * 0.22, cx + 1, h * 0.62, 0x4A4452);
        }
        return "backdrops";
    }
    if (s.has("cave")) {
        c.rect(0, 0, w - 1, h - 1, 0x1E1A22);
        for (int i = 0; i < 8; ++i) {
            const double x = w * (i + 0.5) / 8, len = h * (0.15 + 0.1 * ((i * 3) % 4));
            c.poly({{x - 10, 0}, {x, len}, {x + 10, 0}}, 0x3A3040);        // stalactites
            c.poly({{x + 10, h * 0.87}, {x + 20, h * 0.87 - len * 0.6}, {x + 30, h * 0.87}}, 0x342A3A);
        }
        return "backdrops";
    }
    if (s.has("factory") || s.has("city")) {
        const bool far = s.has("far");
        const uint32_t wall = far ? 0x6A5A88 : s.has("factory") ? 0x383848 : 0x302840;
        for (int i = 0; i < 8; ++i) {
            const double x0 = w * i / 8, top = h * (0.35 + 0.08 * ((i * 7) % 4)) + (far ? 20 : 0);
            c.rect(x0 + 2, top, x0 + w / 8 - 2, h - 1, wall);
            if (s.has("factory") && i % 3 == 0) c.rect(x0 + 6, top - 30, x0 + 11, top, wall);
            if (!far)
                for (double y = top + 6; y < h - 6; y += 10)
                    for (double x = x0 + 6; x < x0 + w / 8 - 6; x += 8)
                        if ((int(x * 3 + y) / 7) % 3) c.rect(x, y, x + 2, y + 3, 0xF8D878);
        }
        return "backdrops";
    }
    return nullptr;
}

}  // namespace gamedata::art
