// The title's opening: its three pictures over the whole view (the kingdom's castle by night, the
// hero's home at dawn, the road ahead at sunset), and the title room it pans down (two fields of
// clouds drifting apart, the far one over a sky from night down to the title's).
#include <cmath>
#include <tuple>

#include "ArtCanvas.h"

namespace gamedata::art {

namespace {

void Gradient(Canvas& c, const std::vector<uint32_t>& stops) {
    for (int32_t y = 0; y < c.h; ++y) {
        const double t = double(y) / std::max(1, c.h - 1) * double(stops.size() - 1);
        const size_t i = std::min(stops.size() - 2, size_t(t));
        const uint32_t colour = Mix(stops[i], stops[i + 1], t - double(i));
        for (int32_t x = 0; x < c.w; ++x) c.put(x, y, colour);
    }
}

// A ridge across the frame: a sum of sines, everything below it in `colour`, its crest lit.
void Ridge(Canvas& c, double base, double height, double seed, uint32_t colour, uint32_t crest) {
    for (int32_t x = 0; x < c.w; ++x) {
        const double y = base - height * (0.5 + 0.25 * std::sin(x * 0.021 + seed) + 0.18 * std::sin(x * 0.057 + seed * 2.3) +
                                          0.07 * std::sin(x * 0.17 + seed * 5.1));
        for (int32_t v = std::max(0, int32_t(y)); v < c.h; ++v) c.put(x, v, v < y + 2 ? crest : colour);
    }
}

void Stars(Canvas& c, int n, double below, uint32_t seed) {
    for (int i = 0; i < n; ++i) {
        const uint32_t k = uint32_t(i) * 2654435761u + seed;
        const int32_t x = int32_t(k % uint32_t(c.w)), y = int32_t((k / 977u) % uint32_t(std::max(1.0, below)));
        c.put(x, y, i % 5 ? 0xB8C0E8 : 0xFFFFFF);
        if (i % 11 == 0) c.put(x + 1, y, 0x8890C0), c.put(x - 1, y, 0x8890C0), c.put(x, y + 1, 0x8890C0), c.put(x, y - 1, 0x8890C0);
    }
}

void Cloud(Canvas& c, double x, double y, double size, uint32_t body, uint32_t shade) {
    c.oval(x, y, size * 1.4, size * 0.55, shade);
    c.oval(x - size * 0.6, y - size * 0.2, size * 0.7, size * 0.55, body);
    c.oval(x + size * 0.3, y - size * 0.45, size * 0.8, size * 0.7, body);
    c.oval(x + size * 0.9, y - size * 0.1, size * 0.6, size * 0.45, body);
}

// The kingdom by night: the castle on its hill over the sleeping town, under the moon.
void Castle(Canvas& c) {
    const double w = c.w, h = c.h;
    Gradient(c, {0x060A24, 0x14205A, 0x3A3A7A, 0x6A4A80});
    Stars(c, 120, h * 0.6, 7);
    c.oval(w * 0.8, h * 0.2, 22, 22, 0xF8F0C8);
    c.oval(w * 0.8 - 6, h * 0.2 - 5, 5, 4, 0xE0D8B0), c.oval(w * 0.8 + 8, h * 0.2 + 6, 4, 3, 0xE0D8B0);
    Ridge(c, h * 0.66, h * 0.22, 1.0, 0x222450, 0x2E3266);  // far mountains
    // The hill and its castle: keep, towers, battlements and lit windows.
    c.oval(w * 0.42, h * 0.86, w * 0.36, h * 0.28, 0x1A2A3A);
    const double cx = w * 0.42, base = h * 0.64;
    c.rect(cx - 40, base - 44, cx + 40, base, 0x3A3A52);
    for (double x = cx - 40; x < cx + 40; x += 8) c.rect(x, base - 50, x + 4, base - 44, 0x3A3A52);
    for (const double tx : {cx - 52.0, cx + 40.0}) {
        c.rect(tx, base - 70, tx + 12, base, 0x444460);
        c.poly({{tx - 3, base - 70}, {tx + 6, base - 92}, {tx + 15, base - 70}}, 0x8A2A3A);
    }
    c.rect(cx - 12, base - 78, cx + 12, base - 44, 0x4A4A66);
    c.poly({{cx - 16, base - 78}, {cx, base - 106}, {cx + 16, base - 78}}, 0x9A2A3A);
    c.line(cx, base - 106, cx, base - 118, 0x808090), c.rect(cx + 1, base - 118, cx + 8, base - 113, 0xE0B020);
    for (const auto& [x, y] : {std::pair{cx - 30, base - 30}, {cx - 6, base - 62}, {cx + 4, base - 62}, {cx + 22, base - 30},
                               {cx - 48, base - 56}, {cx + 44, base - 56}, {cx - 2, base - 26}})
        c.rect(x, y, x + 3, y + 5, 0xF8D870);
    c.rect(cx - 6, base - 14, cx + 6, base, 0x181420);
    // The town below: roofs and warm windows.
    for (int i = 0; i < 14; ++i) {
        const double x = i * w / 13 - 8, top = h * (0.8 + 0.04 * ((i * 7) % 3));
        c.rect(x, top, x + 18, h - 1, 0x202438);
        c.poly({{x - 3, top}, {x + 9, top - 10}, {x + 21, top}}, 0x3A2A3A);
        if (i % 3 != 1) c.rect(x + 6, top + 6, x + 9, top + 10, 0xF8C860);
    }
}

// The hero's home at dawn: the sun over green hills, a house with a red roof by a winding path.
void Dawn(Canvas& c) {
    const double w = c.w, h = c.h;
    Gradient(c, {0x4A78C8, 0x98B8E0, 0xF8C890, 0xF8A070});
    c.oval(w * 0.3, h * 0.58, 26, 26, 0xF8E8A0);
    c.oval(w * 0.3, h * 0.58, 20, 20, 0xFFF8D8);
    for (const auto& [x, y, sz] : {std::tuple{w * 0.7, h * 0.16, 14.0}, {w * 0.15, h * 0.22, 10.0}, {w * 0.9, h * 0.34, 9.0}})
        Cloud(c, x, y, sz, 0xF8F0F0, 0xE0C8D0);
    Ridge(c, h * 0.66, h * 0.12, 2.0, 0x6AA870, 0x88C088);
    Ridge(c, h * 0.8, h * 0.14, 4.0, 0x48A048, 0x70C060);
    // The path winding up from the front to the door.
    for (int32_t y = int32_t(h * 0.74); y < c.h; ++y) {
        const double t = (y - h * 0.74) / (h * 0.26), x = w * 0.62 + std::sin(t * 3.2) * w * 0.08 - t * w * 0.1;
        c.rect(x - 3 - t * 14, y, x + 3 + t * 14, y, 0xD8B878);
    }
    // The house: walls, roof, door, windows, chimney.
    const double hx = w * 0.6, hy = h * 0.74;
    c.rect(hx - 22, hy - 26, hx + 22, hy, 0xF0E0C0);
    c.poly({{hx - 28, hy - 26}, {hx, hy - 48}, {hx + 28, hy - 26}}, 0xC83828);
    c.rect(hx + 12, hy - 46, hx + 18, hy - 34, 0x8A5A40);
    c.rect(hx - 4, hy - 14, hx + 4, hy, 0x7A4A28);
    c.rect(hx - 16, hy - 20, hx - 8, hy - 12, 0x90C8F0), c.rect(hx + 8, hy - 20, hx + 16, hy - 12, 0x90C8F0);
    // Trees on the hills.
    for (const double x : {w * 0.12, w * 0.2, w * 0.85, w * 0.93}) {
        c.rect(x - 2, h * 0.72, x + 2, h * 0.82, 0x6A4020);
        c.oval(x, h * 0.68, 10, 12, 0x2E8A3A);
        c.oval(x - 3, h * 0.65, 5, 5, 0x48A848);
    }
}

// The road ahead: the hero on a cliff at sunset, looking over the valley to far islands and a
// castle on the horizon.
void Road(Canvas& c) {
    const double w = c.w, h = c.h;
    Gradient(c, {0x2A1A50, 0x8A3A70, 0xF07848, 0xF8C870});
    c.oval(w * 0.66, h * 0.6, 30, 30, 0xF8E0A0);
    Ridge(c, h * 0.64, h * 0.1, 3.0, 0x7A3A60, 0x9A5070);
    // Far islands floating over the haze, and the far castle.
    for (const auto& [x, y, sz] : {std::tuple{w * 0.5, h * 0.32, 16.0}, {w * 0.85, h * 0.22, 12.0}, {w * 0.3, h * 0.18, 9.0}}) {
        c.poly({{x - sz * 1.6, y}, {x + sz * 1.6, y}, {x + sz * 0.3, y + sz * 1.4}, {x - sz * 0.4, y + sz}}, 0x5A3050);
        c.rect(x - sz * 1.6, y - 2, x + sz * 1.6, y, 0x4A8A50);
    }
    c.rect(w * 0.8, h * 0.5, w * 0.84, h * 0.6, 0x4A2848), c.poly({{w * 0.8 - 2, h * 0.5}, {w * 0.82, h * 0.44}, {w * 0.84 + 2, h * 0.5}}, 0x4A2848);
    Ridge(c, h * 0.82, h * 0.1, 5.0, 0x3A2048, 0x5A3060);
    // The cliff and the hero standing on its edge, cap and scarf against the sky.
    c.poly({{0, h * 0.7}, {w * 0.34, h * 0.72}, {w * 0.4, h * 0.8}, {w * 0.36, h}, {0, h}}, 0x1A1020);
    const double px = w * 0.3, py = h * 0.72;
    c.rect(px - 3, py - 14, px + 3, py - 6, 0x1A1020);              // the body
    c.rect(px - 3, py - 6, px - 1, py, 0x1A1020), c.rect(px + 1, py - 6, px + 3, py, 0x1A1020);
    c.oval(px, py - 18, 4, 4, 0x1A1020);                             // the head
    c.rect(px - 4, py - 23, px + 6, py - 21, 0xC82828);              // the cap
    c.line(px - 3, py - 14, px - 10, py - 12, 0xC82828, 2);          // the scarf in the wind
}

// The title room's sky behind its far clouds: night at the top, brightening down to the sky the
// title stands in over the last view's height, where its texts are read.
void TitleSky(Canvas& c) {
    constexpr uint32_t kTitleSky = 0x2E5A8C;  // the plain sky a room without backdrops shows
    const int32_t plain = c.h - 240;
    for (int32_t y = 0; y < c.h; ++y) {
        const double t = y >= plain ? 1.0 : double(y) / std::max(1, plain);
        const uint32_t colour = t < 0.5 ? Mix(0x0A1238, 0x1C2C60, t * 2) : Mix(0x1C2C60, kTitleSky, (t - 0.5) * 2);
        for (int32_t x = 0; x < c.w; ++x) c.put(x, y, colour);
    }
}

// A field of clouds that tiles across: soft clouds at heights down the room; the far field paler,
// over the sky itself (the layers drift, so the sky tiles with them rather than being stretched);
// none over the last view's height but its top, where the title, its prompt and credit lines
// are read against the sky.
void Clouds(Canvas& c, bool far) {
    const double w = c.w, lowest = c.h - 200;
    const uint32_t body = far ? 0x8890B8 : 0xF8F8FF, shade = far ? 0x6870A0 : 0xD0D8F0;
    if (far) TitleSky(c);
    for (int i = 0; i < 9; ++i) {
        const double y = 40 + i * (lowest - 40) / 8.0 + (far ? 12 : 0), x = std::fmod(i * 137.0 + (far ? 60 : 0), w);
        const double size = (far ? 9 : 14) + (i * 5) % 7;
        for (const double dx : {-w, 0.0, w}) Cloud(c, x + dx, y, size, body, shade);
    }
}

}  // namespace

const char* DrawOpening(const ArtSpec& s, Canvas& c) {
    if (s.has("title_clouds")) return Clouds(c, s.has("far")), "backdrops";
    if (!s.has("opening")) return nullptr;
    const int picture = s.has("opening_first") ? 0 : s.frame % 3;
    if (picture == 0) Castle(c);
    else if (picture == 1) Dawn(c);
    else Road(c);
    return "backdrops";
}

}  // namespace gamedata::art
