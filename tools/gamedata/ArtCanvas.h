// A frame of pixel art as it is drawn: shapes in flat colours, then a dark edge round each
// shape, so that a thing reads by its silhouette at one or two pixels a texel.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gamedata::art {

// 0xRRGGBB helpers.
inline uint32_t Mix(uint32_t a, uint32_t b, double t) {
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8) {
        const double v = (a >> s & 255) * (1 - t) + (b >> s & 255) * t;
        out |= uint32_t(std::lround(std::clamp(v, 0.0, 255.0))) << s;
    }
    return out;
}
inline uint32_t Shade(uint32_t rgb, double by) { return by < 0 ? Mix(rgb, 0x000000, -by) : Mix(rgb, 0xFFFFFF, by); }

struct Canvas {
    int32_t w = 0, h = 0;
    std::vector<uint32_t> rgb;    // 0xRRGGBB
    std::vector<uint8_t> ink;     // 0 clear, 1 drawn, 2 drawn and kept from the edge pass
    double opacity = 1.0;         // of every drawn pixel: effects are light, the world seen through them
    Canvas(int32_t width, int32_t height) : w(width), h(height), rgb(size_t(w) * size_t(h), 0), ink(rgb.size(), 0) {}

    bool inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    bool drawn(int32_t x, int32_t y) const { return inside(x, y) && ink[size_t(y) * size_t(w) + size_t(x)] != 0; }
    void put(int32_t x, int32_t y, uint32_t c, uint8_t kind = 1) {
        if (!inside(x, y)) return;
        rgb[size_t(y) * size_t(w) + size_t(x)] = c;
        ink[size_t(y) * size_t(w) + size_t(x)] = kind;
    }
    void clear(int32_t x, int32_t y) {
        if (inside(x, y)) ink[size_t(y) * size_t(w) + size_t(x)] = 0;
    }
    uint32_t at(int32_t x, int32_t y) const { return inside(x, y) ? rgb[size_t(y) * size_t(w) + size_t(x)] : 0; }
    void rect(double x0, double y0, double x1, double y1, uint32_t c) {
        for (int32_t y = int32_t(std::floor(y0)); y <= int32_t(std::floor(y1)); ++y)
            for (int32_t x = int32_t(std::floor(x0)); x <= int32_t(std::floor(x1)); ++x) put(x, y, c);
    }
    // Pixel centres inside the ellipse round (cx, cy).
    void oval(double cx, double cy, double rx, double ry, uint32_t c) {
        if (rx <= 0 || ry <= 0) return;
        for (int32_t y = int32_t(std::floor(cy - ry)); y <= int32_t(std::ceil(cy + ry)); ++y)
            for (int32_t x = int32_t(std::floor(cx - rx)); x <= int32_t(std::ceil(cx + rx)); ++x) {
                const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
                if (dx * dx + dy * dy <= 1.0) put(x, y, c);
            }
    }
    void line(double x0, double y0, double x1, double y1, uint32_t c, double width = 1) {
        const int32_t steps = std::max(1, int32_t(std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)) * 2)));
        for (int32_t i = 0; i <= steps; ++i) {
            const double t = double(i) / steps, x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
            if (width <= 1) put(int32_t(std::floor(x)), int32_t(std::floor(y)), c);
            else oval(x, y, width / 2, width / 2, c);
        }
    }
    // A filled polygon (pixel centres inside, even-odd).
    void poly(const std::vector<std::pair<double, double>>& p, uint32_t c) {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                bool in = false;
                const double px = x + 0.5, py = y + 0.5;
                for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
                    if ((p[i].second > py) != (p[j].second > py) &&
                        px < (p[j].first - p[i].first) * (py - p[i].second) / (p[j].second - p[i].second) + p[i].first)
                        in = !in;
                if (in) put(x, y, c);
            }
    }
    // Every drawn pixel beside a clear one (or the frame's edge when `frame` is set) darkened into
    // an edge, except those drawn as kept (eyes' whites reaching the edge stay white).
    void edge(uint32_t c, bool frame = false) {
        std::vector<uint8_t> mark(ink.size(), 0);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                if (!drawn(x, y) || ink[size_t(y) * size_t(w) + size_t(x)] == 2) continue;
                const auto open = [&](int32_t u, int32_t v) { return inside(u, v) ? !drawn(u, v) : frame; };
                if (open(x - 1, y) || open(x + 1, y) || open(x, y - 1) || open(x, y + 1)) mark[size_t(y) * size_t(w) + size_t(x)] = 1;
            }
        for (size_t i = 0; i < mark.size(); ++i)
            if (mark[i]) rgb[i] = c == 0xFFFFFFFF ? Shade(rgb[i], -0.55) : c;
    }
    void mirror() {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w / 2; ++x) {
                std::swap(rgb[size_t(y) * size_t(w) + size_t(x)], rgb[size_t(y) * size_t(w) + size_t(w - 1 - x)]);
                std::swap(ink[size_t(y) * size_t(w) + size_t(x)], ink[size_t(y) * size_t(w) + size_t(w - 1 - x)]);
            }
    }
    // Upside down: a defeated creature falls on its back.
    void flip() {
        for (int32_t y = 0; y < h / 2; ++y)
            for (int32_t x = 0; x < w; ++x) {
                std::swap(rgb[size_t(y) * size_t(w) + size_t(x)], rgb[size_t(h - 1 - y) * size_t(w) + size_t(x)]);
                std::swap(ink[size_t(y) * size_t(w) + size_t(x)], ink[size_t(h - 1 - y) * size_t(w) + size_t(x)]);
            }
    }
    // Only what `keep` allows stays (a sprite's precise mask).
    void clip(const std::function<bool(int32_t, int32_t)>& keep) {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                if (!keep(x, y)) clear(x, y);
    }
    // What `top` drew laid over this (of the same size): a thing outlined on its own canvas, then
    // set into a picture drawn edge to edge.
    void over(const Canvas& top) {
        for (size_t i = 0; i < rgb.size() && i < top.rgb.size(); ++i)
            if (top.ink[i]) rgb[i] = top.rgb[i], ink[i] = top.ink[i];
    }
    // The page's pixels, 0xAABBGGRR.
    std::vector<uint32_t> pixels() const {
        const uint32_t alpha = uint32_t(std::lround(std::clamp(opacity, 0.0, 1.0) * 255)) << 24;
        std::vector<uint32_t> out(rgb.size(), 0);
        for (size_t i = 0; i < rgb.size(); ++i)
            if (ink[i]) out[i] = alpha | (rgb[i] & 0xFF) << 16 | (rgb[i] & 0xFF00) | (rgb[i] >> 16 & 0xFF);
        return out;
    }
};

// A block's body from (x0, y0) to (x1, y1): a bevelled square lit at the top left, rimmed in `rim`.
inline void BevelledBlock(Canvas& c, uint32_t face, uint32_t rim, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    c.rect(x0, y0, x1, y1, face);
    c.rect(x0 + 1, y0 + 1, x1 - 1, y0 + 1, Shade(face, 0.35));
    c.rect(x0 + 1, y0 + 1, x0 + 1, y1 - 1, Shade(face, 0.2));
    c.rect(x0 + 1, y1 - 1, x1 - 1, y1 - 1, Shade(face, -0.3));
    c.rect(x1 - 1, y0 + 1, x1 - 1, y1 - 1, Shade(face, -0.3));
    for (int32_t x = x0; x <= x1; ++x) c.put(x, y0, rim), c.put(x, y1, rim);
    for (int32_t y = y0; y <= y1; ++y) c.put(x0, y, rim), c.put(x1, y, rim);
}

// A grid of windows pw x ph, sx and sy apart, from (x0, y0) while they end left of x1 and start
// above y1; most lit, every third dark.
inline void Windows(Canvas& c, int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t pw, int32_t ph, int32_t sx, int32_t sy,
                    uint32_t lit, uint32_t dark) {
    for (int32_t y = y0; y < y1; y += sy)
        for (int32_t x = x0; x + pw - 1 < x1; x += sx) c.rect(x, y, x + pw - 1, y + ph - 1, (x + y) % 3 ? lit : dark);
}

// A light from above the picture's top middle: everything inside the cone brightened towards
// `light`, most at its axis, in a few flat steps so it reads as drawn, not blurred.
inline void Spotlight(Canvas& c, double top, double bottom, uint32_t light, double strength) {
    for (int32_t y = 0; y < c.h; ++y) {
        const double half = top + (bottom - top) * y / std::max(1, c.h - 1);
        for (int32_t x = 0; x < c.w; ++x) {
            const double d = std::fabs(x + 0.5 - c.w / 2.0) / half;
            if (d >= 1) continue;
            c.put(x, y, Mix(c.at(x, y), light, strength * (d < 0.45 ? 1.0 : d < 0.8 ? 0.66 : 0.33)));
        }
    }
}

// The pool the spotlight throws on what it falls on, in two rings.
inline void Pool(Canvas& c, double cx, double cy, double rx, double ry, uint32_t light, double strength) {
    for (int32_t y = int32_t(cy - ry); y <= int32_t(cy + ry) + 1; ++y)
        for (int32_t x = int32_t(cx - rx); x <= int32_t(cx + rx) + 1; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry, r = dx * dx + dy * dy;
            if (r <= 1 && c.inside(x, y)) c.put(x, y, Mix(c.at(x, y), light, strength * (r < 0.4 ? 1.0 : 0.5)));
        }
}

// A four-pointed glint: a cross of light fading along its arms, a white heart. Drawn after the
// edge pass, as its arms are a pixel wide and would be all edge.
inline void Glint(Canvas& c, int32_t x, int32_t y, int32_t arm, uint32_t colour) {
    for (int32_t i = 1; i <= arm; ++i) {
        const uint32_t tone = i * 2 > arm ? Shade(colour, -0.25) : colour;
        c.put(x - i, y, tone), c.put(x + i, y, tone), c.put(x, y - i, tone), c.put(x, y + i, tone);
    }
    if (arm >= 4) c.put(x - 1, y - 1, colour), c.put(x + 1, y - 1, colour), c.put(x - 1, y + 1, colour), c.put(x + 1, y + 1, colour);
    c.put(x, y, 0xFFFFFF);
}

// A five-pointed star round (cx, cy), a point up.
inline void FivePoint(Canvas& c, double cx, double cy, double r, uint32_t colour) {
    std::vector<std::pair<double, double>> p;
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5, rr = i % 2 ? r * 0.45 : r;
        p.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
    }
    c.poly(p, colour);
}

// What a plan draws from: the sprite as its row gives it and the frame asked for.
struct ArtSpec {
    std::string what;     // the words it is known by: the sprite's name, the objects that show it
    int32_t w = 16, h = 16, frame = 0, frames = 1, ox = 0, oy = 0;
    int32_t left = 0, top = 0, right = 15, bottom = 15;  // the bounding box
    uint32_t colour = 0x808080;   // the row's colour (a variant's tint), 0xRRGGBB
    bool coloured = false;        // the row gives its colour (else it is one derived from the name)
    std::function<bool(int32_t, int32_t)> solid;  // the precise mask, or everywhere
    bool has(const char* word) const { return what.find(word) != std::string::npos; }
    double phase() const { return frames > 0 ? double(frame) / frames : 0; }
};

// The families' drawers: each draws the described frame when the name is one of its own and gives
// the family it drew it as (the contact sheets' names), else null and draws nothing.
const char* DrawCharacter(const ArtSpec& s, Canvas& c);
// Asked first: the hazards whose words other plans would take for harmless things.
const char* DrawHazardLook(const ArtSpec& s, Canvas& c);
// Asked before the characters: the foes that stand like people (the worker, the whistler).
const char* DrawFoeLikeAPerson(const ArtSpec& s, Canvas& c);
const char* DrawCreature(const ArtSpec& s, Canvas& c);
const char* DrawWorld(const ArtSpec& s, Canvas& c);
const char* DrawMapAndHud(const ArtSpec& s, Canvas& c);
const char* DrawBackdrop(const ArtSpec& s, Canvas& c);
// The story's scene rooms' sets and the castle entrance's front and arch, asked first: their
// names hold words (castle, back_) that other plans draw otherwise.
const char* DrawSceneSet(const ArtSpec& s, Canvas& c);
// The story's scene title cards: their picture, sliding motif and counter layer.
const char* DrawSceneCard(const ArtSpec& s, Canvas& c);
// The title's opening pictures and the title room's clouds and sky.
const char* DrawOpening(const ArtSpec& s, Canvas& c);
// The video clips' pictures (a clip's row name as `what`, its frame of `frames`, the row's colour),
// 128 x 96, the size the clips are drawn at.
constexpr int32_t kClipArtWidth = 128, kClipArtHeight = 96;
const char* DrawClip(const ArtSpec& s, Canvas& c);
// Asked last: its words are short and common.
const char* DrawEffect(const ArtSpec& s, Canvas& c);

}  // namespace gamedata::art
