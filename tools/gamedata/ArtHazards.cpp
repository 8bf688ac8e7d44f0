// Hazards that show what hurts: spike blocks with their tips in slots, peeking, rising and out;
// the hurt block a block round a hot spiked core; the toppling slab's heavy face and its striped
// falling edge; the volcano's rocks jagged and hot; a thrower's floor flames as fire, not walkers;
// the fire bar's hub; and the rotodisc, a toothed saw in its palettes' colours, its faint trails
// and its round pivot of the same gold.
#include <cmath>

#include "ArtCanvas.h"

namespace gamedata::art {

namespace {

constexpr uint32_t kIron = 0x202028;

// A bevelled plate from (x0, y0) to (x1, y1), with rivets in its corners.
void Plate(Canvas& c, uint32_t face, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    BevelledBlock(c, face, kIron, x0, y0, x1, y1);
    if (x1 - x0 >= 10)
        for (const auto& [x, y] : {std::pair{x0 + 3, y0 + 3}, {x1 - 3, y0 + 3}, {x0 + 3, y1 - 3}, {x1 - 3, y1 - 3}})
            c.put(x, y, Shade(face, -0.55)), c.put(x - 1, y - 1, Shade(face, 0.4));
}

// One tooth from its base (a, b along the face) pointing out by `out` beyond the face line at
// `face`, `dir` the way out: 0 up, 1 down, 2 left, 3 right; steel with a lit side, and a red tip
// when it stands out far enough to hurt.
void Tooth(Canvas& c, double a, double b, double face, double out, int dir, uint32_t steel, bool hot = true) {
    if (out <= 0.3) return;
    const double mid = (a + b) / 2, tip = dir == 0 || dir == 2 ? face - out : face + out;
    const auto at = [&](double along, double across) { return dir < 2 ? std::pair{along, across} : std::pair{across, along}; };
    c.poly({at(a, face), at(mid, tip), at(b, face)}, steel);
    c.poly({at(a + (b - a) * 0.2, face), at(mid, tip), at(mid, face)}, Shade(steel, 0.45));
    if (hot && out >= 3) {
        const double near = dir == 0 || dir == 2 ? tip + 1.2 : tip - 1.2;
        c.poly({at(mid - (b - a) * 0.12, near), at(mid, tip), at(mid + (b - a) * 0.12, near)}, 0xE03828);
    }
}

// The boss in the middle of a spike block's body: a hub with short spikes all round, the mark of
// what the block does (no face: a face is the crushers').
void SpikedBoss(Canvas& c, double cx, double cy, double r, uint32_t steel, uint32_t body) {
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4 + M_PI / 8, s = 0.42;
        c.poly({{cx + std::cos(a - s) * r * 0.55, cy + std::sin(a - s) * r * 0.55}, {cx + std::cos(a) * r, cy + std::sin(a) * r},
                {cx + std::cos(a + s) * r * 0.55, cy + std::sin(a + s) * r * 0.55}},
               i < 4 ? Shade(steel, -0.15) : steel);
    }
    c.oval(cx, cy, r * 0.58, r * 0.58, kIron);
    c.oval(cx, cy, r * 0.58 - 1, r * 0.58 - 1, Shade(body, -0.3));
    c.oval(cx - r * 0.12, cy - r * 0.12, r * 0.22, r * 0.22, Shade(body, 0.35));
}

// A spike block: a steel body filling its box, and on every side teeth that sit in their slots
// with only their tips showing (frame 0), peek out (1), rise (2) and stand out to the frame's
// edge (3). The tips show in every frame, so the block reads as spiked while they are in.
const char* SpikeBlock(const ArtSpec& s, Canvas& c) {
    const double w = s.w, h = s.h;
    const uint32_t steel = s.has("red") ? 0xE89090 : s.has("blue") ? 0xA0B8F0 : s.has("_g") ? 0xA0E0A0 : 0xD8D8E0;
    const uint32_t body = s.has("red") ? 0xA03030 : s.has("blue") ? 0x3050A8 : s.has("_g") ? 0x308040 : 0x686878;
    const bool margin = s.left > 1 && s.top > 1;
    const double x0 = margin ? s.left : 3, y0 = margin ? s.top : 3;
    const double x1 = margin ? s.right + 1 : w - 3, y1 = margin ? s.bottom + 1 : h - 3;
    const double reach = std::min(x0, y0);
    // How far the teeth stand out: the frames of the rise, or out for good on a block without frames.
    static constexpr double kOut[] = {0, 0.4, 0.7, 1.0};
    const double out = reach * (s.frames >= 4 ? kOut[std::min(s.frame, 3)] : s.frames > 1 ? (s.frame > 0 ? 1.0 : 0) : 1.0);
    const int32_t n = std::max(2, int32_t(std::lround((x1 - x0) / 8)));
    const double tx = (x1 - x0) / n, ty = (y1 - y0) / n;
    for (int32_t i = 0; i < n; ++i) {
        const double a = x0 + i * tx + 0.5, b = y0 + i * ty + 0.5;
        Tooth(c, a, a + tx - 1, y0, out, 0, steel);
        Tooth(c, a, a + tx - 1, y1, out, 1, steel);
        Tooth(c, b, b + ty - 1, x0, out, 2, steel);
        Tooth(c, b, b + ty - 1, x1, out, 3, steel);
    }
    c.edge(kIron);
    BevelledBlock(c, body, kIron, int32_t(x0), int32_t(y0), int32_t(x1) - 1, int32_t(y1) - 1);
    // Each tooth's slot on the body, its tip in it: the tooth's root, which the rise pushes out.
    constexpr double kSunk = 4;
    for (int32_t i = 0; i < n; ++i) {
        const double a = x0 + i * tx + 1.5, b = y0 + i * ty + 1.5;
        c.rect(a, y0 + 1, a + tx - 3.01, y0 + kSunk - 0.01, kIron), c.rect(a, y1 - kSunk, a + tx - 3.01, y1 - 1.01, kIron);
        c.rect(x0 + 1, b, x0 + kSunk - 0.01, b + ty - 3.01, kIron), c.rect(x1 - kSunk, b, x1 - 1.01, b + ty - 3.01, kIron);
        Tooth(c, a, a + tx - 3, y0 + kSunk, kSunk - 1, 0, steel, false);
        Tooth(c, a, a + tx - 3, y1 - kSunk, kSunk - 1, 1, steel, false);
        Tooth(c, b, b + ty - 3, x0 + kSunk, kSunk - 1, 2, steel, false);
        Tooth(c, b, b + ty - 3, x1 - kSunk, kSunk - 1, 3, steel, false);
    }
    SpikedBoss(c, (x0 + x1) / 2, (y0 + y1) / 2, std::min(x1 - x0, y1 - y0) * 0.26, steel, body);
    return "hazards";
}

// A hurt block: a square block like the others, its rim along the whole cell, and inside the rim
// the hazard: a core glowing with heat, spikes standing out of it (the lethal block's white-hot).
// The spikes standing out of the block's own rim read as a rolling spiny creature.
const char* HurtBlock(const ArtSpec& s, Canvas& c) {
    const bool lethal = s.has("lethal");
    const uint32_t tone = s.coloured ? s.colour : 0xB05030, steel = 0xD8D8E0;
    const double w = s.w, h = s.h, cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 2.5;
    BevelledBlock(c, Shade(tone, -0.45), kIron, 0, 0, s.w - 1, s.h - 1);
    c.rect(2, 2, s.w - 3, s.h - 3, Shade(tone, -0.25));
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4, half = 0.45, reach = i % 2 ? r * 0.95 : r + 0.5;
        c.poly({{cx + std::cos(a - half) * r * 0.5, cy + std::sin(a - half) * r * 0.5}, {cx + std::cos(a) * reach, cy + std::sin(a) * reach},
                {cx + std::cos(a + half) * r * 0.5, cy + std::sin(a + half) * r * 0.5}},
               i == 0 || i > 4 ? Shade(steel, -0.3) : steel);
    }
    c.oval(cx, cy, r * 0.58, r * 0.58, lethal ? 0xF8F0C0 : 0xF07018);
    c.oval(cx, cy, r * 0.3, r * 0.3, lethal ? 0xFFFFFF : 0xF8E070);
    return "hazards";
}

// The toppling slab: a face of heavy dressed stone, cracked, with hazard stripes along the top
// edge that falls on whoever stands in front (its second frame the shadow laid over it as it
// falls); its top a striped edge.
const char* Slab(const ArtSpec& s, Canvas& c) {
    const double w = s.w, h = s.h;
    const bool top = s.has("slab_top");
    const uint32_t stone = 0x8C8070;
    if (s.frame == 1 && !top) {
        c.rect(0, 0, w - 1, h - 1, 0x181410);  // the shadow the game lays over the falling face
        return "hazards";
    }
    for (int32_t y = 0; y < s.h; ++y)
        for (int32_t x = 0; x < s.w; ++x) {
            const uint32_t grain = uint32_t(x * 31 + y * 17 + (x * y) % 7) % 13;
            c.put(x, y, grain == 0 ? Shade(stone, -0.2) : grain == 6 ? Shade(stone, 0.15) : stone);
        }
    const double band = top ? h : std::max(4.0, h * 0.14);
    // Yellow and black stripes along the falling edge.
    for (int32_t y = 0; y < int32_t(band); ++y)
        for (int32_t x = 0; x < s.w; ++x) c.put(x, y, ((x + y) / 4) % 2 ? 0x181818 : 0xF0C020);
    if (top) {
        c.edge(0x302820, true);
        return "hazards";
    }
    // Courses of stone, cracks across them, the lit left side and the dark foot.
    for (double y = band + 12; y < h - 2; y += 14) c.rect(0, y, w - 1, y, Shade(stone, -0.4));
    c.line(w * 0.2, band + 2, w * 0.35, h * 0.55, Shade(stone, -0.55));
    c.line(w * 0.35, h * 0.55, w * 0.28, h * 0.8, Shade(stone, -0.55));
    c.line(w * 0.75, h * 0.35, w * 0.62, h * 0.7, Shade(stone, -0.55));
    c.rect(0, band, 1, h - 1, Shade(stone, 0.3));
    c.rect(0, h - 3, w - 1, h - 1, Shade(stone, -0.45));
    c.edge(0x302820, true);
    return "hazards";
}

// A rock the volcano spits: jagged, dark, its cracks glowing, turning over between frames.
const char* FallingRock(const ArtSpec& s, Canvas& c) {
    const double w = s.w, h = s.h, cx = w / 2, cy = h / 2, turn = s.phase() * M_PI;
    std::vector<std::pair<double, double>> p;
    static constexpr double kRadii[] = {1.0, 0.72, 0.95, 0.8, 1.0, 0.68, 0.9, 0.78};
    for (int i = 0; i < 8; ++i) {
        const double a = turn + i * M_PI / 4, r = kRadii[i] * std::min(w, h) * 0.47;
        p.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    c.poly(p, 0x4A3428);
    c.poly({p[7], p[0], p[1], {cx, cy}}, 0x6A4C38);  // the lit face
    c.edge(0x140C08);
    const uint32_t glow = 0xF87020;
    c.line(cx - w * 0.25 * std::cos(turn), cy - h * 0.1, cx + w * 0.1, cy + h * 0.2 * std::cos(turn), glow);
    c.line(cx + w * 0.1, cy + h * 0.2 * std::cos(turn), cx + w * 0.3, cy + h * 0.05, glow);
    c.put(int32_t(cx), int32_t(cy), 0xF8E070);
    return "hazards";
}

// Flames running along the floor: tongues of fire rising from a burning strip, flickering.
const char* FloorFlames(const ArtSpec& s, Canvas& c) {
    const double w = s.w, h = s.h;
    const int f = s.frame;
    for (int i = 0; i < 3; ++i) {
        const double x = w * (0.2 + 0.3 * i), tall = h * (0.55 + 0.25 * ((i + f) % 2));
        c.poly({{x - w * 0.16, h - 1}, {x + (f % 2 ? 1 : -1), h - tall}, {x + w * 0.16, h - 1}}, 0xE03010);
        c.poly({{x - w * 0.09, h - 1}, {x, h - tall * 0.62}, {x + w * 0.09, h - 1}}, 0xF8A020);
    }
    c.rect(0, h - 3, w - 1, h - 1, 0xF8D040);
    c.edge(0x801000);
    return "hazards";
}

// The fire bar's hub: charred stone with its axle glowing, so it reads as neither the used block
// nor a fireball.
const char* FireHub(const ArtSpec& s, Canvas& c) {
    const double w = s.w, h = s.h, r = std::min(w, h) * 0.3;
    Plate(c, 0x5A4A44, 0, 0, s.w - 1, s.h - 1);
    c.oval(w / 2, h / 2, r, r, 0xF07018);
    c.oval(w / 2, h / 2, r * 0.55, r * 0.55, 0x401010);
    c.put(int32_t(w / 2 - r * 0.5), int32_t(h / 2 - r * 0.7), 0xFFFFFF);
    return "blocks";
}

// The rotodisc: a toothed saw of gold that circles its pivot. The disc is drawn through a palette
// swap, so its colours are the palettes' keys (their first column, a row each): its teeth in three
// sets, one lit at a time by the palette the disc steps through every two steps (the lit teeth
// go round: it spins), and its ring. Every other colour (its outline, its hub) is kept.
constexpr uint32_t kDiscLit = 0xFFF0A8, kDiscTeeth = 0xE09018, kDiscTeethToo = 0xE0901E, kDiscRing = 0xF8C840;
constexpr uint32_t kDiscKeys[] = {kDiscLit, kDiscTeeth, kDiscTeethToo, kDiscRing};
constexpr uint32_t kDiscHub = 0x50382A, kDiscInk = 0x402008;

// The palettes, a column each: palette p lights the tooth set p mod 3; the blue rotodisc's turn
// its teeth and ring blue from palette 1 on (palette 0 is the keys themselves, the disc as drawn).
const char* RotodiscColours(const ArtSpec& s, Canvas& c) {
    const bool blue = s.has("blue");
    for (int32_t p = 0; p < s.w; ++p)
        for (int32_t row = 0; row < s.h && row < 4; ++row) {
            uint32_t colour = kDiscKeys[row];
            if (p > 0 && row < 3) colour = p % 3 == row ? (blue ? 0xA8D0FF : kDiscLit) : (blue ? 0x3070F0 : kDiscTeeth);
            if (p > 0 && row == 3 && blue) colour = 0x88B8F8;
            c.put(p, row, colour, 2);
        }
    return "hazards";
}

// Frame 0 the disc: six saw teeth round a bright ring about a dark hub. Frames 1 and 2 the
// trail it leaves every two steps where it was: faint rings of the ring's colour, the second
// smaller and fainter, so the trails behind a disc lay a faint stretch of its orbit.
const char* Rotodisc(const ArtSpec& s, Canvas& c) {
    const double cx = s.w / 2.0, cy = s.h / 2.0, r = std::min(s.w, s.h) / 2.0;
    if (s.frame > 0) {
        const double ring = r * (s.frame == 1 ? 0.8 : 0.55);
        c.opacity = s.frame == 1 ? 0.45 : 0.28;
        c.oval(cx, cy, ring, ring, kDiscRing);
        c.oval(cx, cy, ring - 1.6, ring - 1.6, 0);
        for (int32_t y = 0; y < c.h; ++y)
            for (int32_t x = 0; x < c.w; ++x)
                if (c.drawn(x, y) && c.at(x, y) == 0) c.clear(x, y);
        return "hazards";
    }
    // Six saw teeth round the ring: each rises along its back to its point, then drops straight
    // to the next, the drop drawn dark so each tooth stands apart.
    constexpr int kTeeth = 6;
    constexpr double kRoot = 0.58, kHub = 0.3;
    for (int32_t y = 0; y < c.h; ++y)
        for (int32_t x = 0; x < c.w; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::hypot(dx, dy) / r;
            double turn = std::atan2(dy, dx) / (2 * M_PI) * kTeeth;
            turn -= std::floor(turn);  // 0 at a tooth's root, rising to its point at 1
            const int tooth = int(std::floor(std::atan2(dy, dx) / (2 * M_PI) * kTeeth + kTeeth)) % kTeeth;
            if (d > kRoot + (1.0 - kRoot) * turn) continue;
            const uint32_t set = tooth % 3 == 0 ? kDiscLit : tooth % 3 == 1 ? kDiscTeeth : kDiscTeethToo;
            uint32_t colour = d <= kHub ? kDiscHub : d <= kRoot ? kDiscRing : set;
            if (d > kRoot - 0.06 && (turn > 0.86 || d > kRoot + (1.0 - kRoot) * turn - 0.1)) colour = kDiscInk;
            if (d > kHub - 0.14 && d <= kHub) colour = kDiscInk;
            c.put(x, y, colour);
        }
    c.put(int32_t(cx - 1), int32_t(cy - 1), Shade(kDiscHub, 0.5));
    return "hazards";
}

// The rotodisc's pivot: a round mount, no block, its spokes and rim the disc's gold and its hub the
// disc's hub, so the two are seen as one thing however far apart they stand.
const char* RotodiscPivot(const ArtSpec& s, Canvas& c) {
    const double cx = s.w / 2.0, cy = s.h / 2.0, r = std::min(s.w, s.h) / 2.0;
    c.oval(cx, cy, r, r, kDiscRing);
    c.oval(cx, cy, r - 2, r - 2, 0x383C48);
    for (int i = 0; i < 4; ++i) {
        const double a = i * M_PI / 2 + M_PI / 4;
        c.line(cx, cy, cx + std::cos(a) * (r - 1.5), cy + std::sin(a) * (r - 1.5), kDiscTeeth, 2.2);
    }
    c.edge(kDiscInk);
    c.oval(cx, cy, r * 0.34 + 0.8, r * 0.34 + 0.8, kDiscInk);
    c.oval(cx, cy, r * 0.34, r * 0.34, kDiscHub);
    c.put(int32_t(cx - 1), int32_t(cy - 1), Shade(kDiscHub, 0.5));
    return "hazards";
}

}  // namespace

const char* DrawHazardLook(const ArtSpec& s, Canvas& c) {
    if (s.has("spikeblock")) return SpikeBlock(s, c);
    if (s.has("hurtblock")) return HurtBlock(s, c);
    if (s.has("firebar_hub")) return FireHub(s, c);
    if (s.has("rotodisc_colours")) return RotodiscColours(s, c);
    if (s.has("rotodisc_pivot")) return RotodiscPivot(s, c);
    if (s.has("rotodisc")) return Rotodisc(s, c);
    // The toppling slab's own, not the crushers' (slabbo) that share the word.
    if (s.has("slab_top") || s.has("slab_face") || (s.has("spr_slab") && !s.has("slabbo"))) return Slab(s, c);
    if (s.has("fallingrock")) return FallingRock(s, c);
    if (s.has("sumobro_lightning")) return FloorFlames(s, c);
    return nullptr;
}

}  // namespace gamedata::art
