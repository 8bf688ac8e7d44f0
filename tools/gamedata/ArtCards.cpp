// The story's scene title cards, each 320x180 in three frames as the scene card lays them: a
// still picture over the whole card (frame 0), a motif at its middle that slides in (frame 1),
// and a counter layer round its sides that slides against it (frame 2). The first scene's is the
// flyer for the magic show (a top hat and wand on a night-blue poster under stars), the second
// the show itself (the magician's box on a purple stage between curtains). Beside them, the level
// start's four dim backdrops under its tips. No words: the game writes its texts with its own
// fonts.
#include <cmath>
#include <initializer_list>
#include <tuple>
#include <vector>

#include "ArtCanvas.h"

namespace gamedata::art {

namespace {

constexpr uint32_t kOutline = 0x100C18, kGold = 0xD8B040, kSpark = 0xF8E878;

// Glints round a motif, each at (x, y) with its arm's length.
void Glints(Canvas& c, std::initializer_list<std::tuple<int32_t, int32_t, int32_t>> at) {
    for (const auto& [x, y, arm] : at) Glint(c, x, y, arm, kSpark);
}

// Small stars scattered over the card from a seed: most a dot, some a glint.
void StarField(Canvas& c, int n, uint32_t seed, uint32_t dim, uint32_t bright) {
    for (int i = 0; i < n; ++i) {
        const uint32_t k = uint32_t(i) * 2654435761u + seed;
        const int32_t x = int32_t(k % uint32_t(c.w)), y = int32_t((k / 641u) % uint32_t(c.h));
        if (i % 7 == 0) Glint(c, x, y, 2, bright);
        else c.put(x, y, i % 3 ? dim : bright);
    }
}

// --- the first scene: the flyer for the magic show.

// The poster's ground: night blue deepening to the top, a soft glow behind the middle, the
// spotlight falling on it and stars in the card's own blues.
void FlyerGround(Canvas& c, uint32_t colour) {
    for (int32_t y = 0; y < c.h; ++y) {
        const uint32_t row = Mix(Shade(colour, -0.6), colour, std::min(1.0, double(y) / (c.h * 0.7)));
        for (int32_t x = 0; x < c.w; ++x) c.put(x, y, row);
    }
    StarField(c, 140, 11, Shade(colour, 0.45), Shade(colour, 0.8));
    Spotlight(c, 16, 96, Shade(colour, 0.7), 0.28);
    Pool(c, 160, 150, 84, 14, Shade(colour, 0.75), 0.3);
}

// The magician's top hat, a band round it, the wand leaning from it and glints off its tip.
void TopHat(Canvas& c) {
    const uint32_t felt = 0x2C2440, band = 0xC83048;
    c.oval(160, 108, 44, 9, Shade(felt, -0.25));                            // the brim
    c.poly({{133, 52}, {187, 52}, {183, 106}, {137, 106}}, felt);            // the crown
    c.oval(160, 52, 27, 5, Shade(felt, 0.2));                                // its top
    c.rect(141, 56, 144, 103, Shade(felt, 0.3));                             // the sheen down its side
    c.poly({{136, 90}, {184, 90}, {183.5, 101}, {136.5, 101}}, band);
    c.rect(137, 91, 183, 91, Shade(band, 0.35));
    c.oval(160, 104, 41, 3, Shade(felt, 0.15));                              // the brim's lit lip
    // The wand, black with white ends, out of the hat's right side.
    c.line(178, 98, 212, 58, 0x181820, 4);
    c.line(178, 98, 182, 93, 0xF0F0F0, 4), c.line(207, 64, 212, 58, 0xF0F0F0, 4);
    c.edge(kOutline);
    Glints(c, {{218, 51, 8}, {112, 62, 5}, {204, 116, 4}, {150, 36, 4}, {234, 80, 4}, {118, 110, 3}, {196, 34, 3}});
}

// Light bulbs in a gilt frame round the poster's edge, alternately warm and pale.
void BulbFrame(Canvas& c) {
    constexpr int32_t kBand = 11;
    const uint32_t gilt = 0x7A5428;
    c.rect(0, 0, c.w - 1, kBand - 1, gilt), c.rect(0, c.h - kBand, c.w - 1, c.h - 1, gilt);
    c.rect(0, 0, kBand - 1, c.h - 1, gilt), c.rect(c.w - kBand, 0, c.w - 1, c.h - 1, gilt);
    c.rect(kBand - 2, kBand - 2, c.w - kBand + 1, kBand - 2, kGold), c.rect(kBand - 2, c.h - kBand + 1, c.w - kBand + 1, c.h - kBand + 1, kGold);
    c.rect(kBand - 2, kBand - 2, kBand - 2, c.h - kBand + 1, kGold), c.rect(c.w - kBand + 1, kBand - 2, c.w - kBand + 1, c.h - kBand + 1, kGold);
    int i = 0;
    const auto bulb = [&](double x, double y) {
        const uint32_t glass = i++ % 2 ? 0xF8E8A8 : 0xF8B048;
        c.oval(x, y, 3.5, 3.5, 0x3A2810);
        c.oval(x, y, 2.5, 2.5, glass);
        c.put(int32_t(x) - 1, int32_t(y) - 1, 0xFFFFFF);
    };
    for (int32_t x = 10; x <= c.w - 10; x += 15) bulb(x, 4.5), bulb(x, c.h - 4.5);
    for (int32_t y = 25; y <= c.h - 25; y += 15) bulb(4.5, y), bulb(c.w - 4.5, y);
    c.edge(kOutline);
}

// --- the second scene: the magician's show.

// The stage: the back curtain in the card's purple, its folds in flat bands, over boards lit by
// the spotlight's pool.
constexpr int32_t kStageFront = 140;

void Stage(Canvas& c, uint32_t colour) {
    for (int32_t y = 0; y < kStageFront; ++y)
        for (int32_t x = 0; x < c.w; ++x) {
            const double fold = std::sin((x + 0.5) * 2 * M_PI / 22 + 0.6 * std::sin(y * 0.02));
            const int step = int(std::floor((fold + 1) * 2));  // 0..4
            const double tone = -0.45 + 0.15 * std::min(step, 3) - 0.25 * (1 - double(y) / kStageFront);
            c.put(x, y, Shade(colour, tone));
        }
    const uint32_t board = 0x6A3C30;
    for (int32_t y = kStageFront; y < c.h; ++y) {
        const int32_t v = y - kStageFront, course = v < 8 ? 0 : v < 18 ? 1 : v < 30 ? 2 : 3;
        const int32_t top = course == 0 ? 0 : course == 1 ? 8 : course == 2 ? 18 : 30;
        for (int32_t x = 0; x < c.w; ++x) {
            const bool joint = v == top || (x + course * 29) % (48 + course * 10) == 0;
            c.put(x, y, joint ? Shade(board, -0.35) : course % 2 ? Shade(board, 0.08) : board);
        }
    }
    c.rect(0, kStageFront, c.w - 1, kStageFront, 0xB08060);
    Spotlight(c, 14, 80, 0xF8E8D0, 0.22);
    Pool(c, 160, 152, 78, 11, 0xF8E8D0, 0.3);
}

// The magic box: a tall cabinet in blue, gilt at its edges and the split of its doors, stars on
// its face, on four short legs, seen a little from the right; glints round it.
void MagicBox(Canvas& c) {
    const uint32_t face = 0x2C50B8;
    c.poly({{134, 50}, {146, 42}, {192, 42}, {180, 50}}, Shade(face, 0.3));   // its lid
    c.poly({{180, 50}, {192, 42}, {192, 121}, {180, 129}}, Shade(face, -0.35)); // its right side
    c.rect(134, 50, 179, 128, face);
    c.rect(134, 50, 179, 51, kGold), c.rect(134, 127, 179, 128, kGold);
    c.rect(134, 50, 135, 128, kGold), c.rect(178, 50, 179, 128, kGold);
    c.rect(156, 52, 157, 126, Shade(kGold, -0.2));                            // the doors' split
    c.rect(152, 86, 153, 91, kGold), c.rect(160, 86, 161, 91, kGold);        // their handles
    FivePoint(c, 146, 70, 8, 0xF8D858), FivePoint(c, 168, 70, 8, 0xF8D858);
    FivePoint(c, 146, 108, 6, 0xF8E8A8), FivePoint(c, 168, 108, 6, 0xF8E8A8);
    for (const auto& [x0, x1] : {std::pair{137, 141}, std::pair{172, 176}}) c.rect(x0, 129, x1, 137, 0x3A2418);
    c.rect(187, 122, 190, 130, 0x3A2418);
    c.edge(kOutline);
    Glints(c, {{118, 54, 6}, {206, 36, 5}, {212, 104, 4}, {112, 116, 4}, {160, 30, 4}, {124, 84, 3}});
}

// The front curtains' edges: a drape on each side, tied back with a gold cord, and the valance
// along the top with its scalloped, fringed hem.
void FrontCurtains(Canvas& c) {
    const uint32_t velvet = 0x9A2038;
    constexpr int32_t kTie = 116;
    // How far in the drape reaches at row y: full above, drawn in to the cord, flaring below it.
    const auto reach = [](int32_t y) {
        return y < kTie ? 46 - 24 * std::pow(double(y) / kTie, 1.6) : 22 + 14 * double(y - kTie) / (180 - kTie);
    };
    for (int32_t y = 0; y < c.h; ++y) {
        const double r = reach(y);
        for (int32_t x = 0; x < int32_t(r); ++x) {
            const int fold = int(std::floor(x / r * 5));
            const uint32_t tone = fold % 2 ? Shade(velvet, -0.3) : x / r > 0.85 ? Shade(velvet, 0.2) : velvet;
            c.put(x, y, tone), c.put(c.w - 1 - x, y, tone);
        }
    }
    for (int32_t y = kTie - 2; y <= kTie + 2; ++y) {
        const int32_t r = int32_t(reach(y)) + 2;
        c.rect(0, y, r, y, y == kTie - 2 ? Shade(kGold, 0.3) : kGold), c.rect(c.w - 1 - r, y, c.w - 1, y, y == kTie - 2 ? Shade(kGold, 0.3) : kGold);
    }
    c.oval(int32_t(reach(kTie)) + 3, kTie + 5, 3, 4, kGold), c.oval(c.w - 4 - int32_t(reach(kTie)), kTie + 5, 3, 4, kGold);  // the tassels
    // The valance: scallops 32 wide below a band, a gold fringe along their hem.
    for (int32_t x = 0; x < c.w; ++x) {
        const double u = std::fmod(x + 0.5, 32.0) / 32.0, hem = 12 + 7 * std::sqrt(std::max(0.0, 1 - (2 * u - 1) * (2 * u - 1)));
        for (int32_t y = 0; y < int32_t(hem); ++y) c.put(x, y, y < 4 ? Shade(velvet, -0.25) : u < 0.5 ? velvet : Shade(velvet, -0.12));
        c.put(x, int32_t(hem), kGold), c.put(x, int32_t(hem) + 1, Shade(kGold, -0.2));
    }
    c.edge(kOutline);
}

}  // namespace

// The level start's backdrops, behind its white tip text: dim scenes, night hills, a town at dusk,
// the sea under the moon and a forest, every part dark enough for the text to read on it.
void TipsBackdrop(Canvas& c, int frame) {
    constexpr uint32_t kSkies[][2] = {{0x0C1430, 0x26345A}, {0x1A1030, 0x4A2A4C}, {0x081828, 0x1C3A54}, {0x0C1C1C, 0x1E3A36}};
    const uint32_t top = kSkies[frame % 4][0], low = kSkies[frame % 4][1];
    for (int32_t y = 0; y < c.h; ++y) c.rect(0, y, c.w - 1, y, Mix(top, low, double(y) / c.h));
    for (int32_t i = 0; i < 40; ++i) {  // a scatter of faint stars, the same on every frame
        const int32_t x = (i * 97 + 13) % c.w, y = (i * 53 + 7) % 120;
        c.put(x, y, Mix(low, 0xC8D0E8, frame == 3 ? 0.2 : 0.45));
    }
    const auto ground = [&](double base, double amp, double wave, double phase, uint32_t colour) {
        for (int32_t x = 0; x < c.w; ++x) {
            const double h = base - amp * (0.6 * std::sin(x * wave + phase) + 0.4 * std::sin(x * wave * 2.3 + phase * 1.7));
            c.rect(x, h, x, c.h - 1, colour);
        }
    };
    if (frame % 4 == 0) {
        ground(170, 18, 0.018, 0.4, 0x141E38);
        ground(200, 12, 0.03, 2.0, 0x0C1428);
    } else if (frame % 4 == 1) {
        for (int32_t x = 0, i = 0; x < c.w; x += 22 + (i * 7) % 14, ++i) {
            const int32_t top = 120 + (i * 37) % 70, right = x + 18 + (i * 5) % 10;
            c.rect(x, top, right, c.h - 1, 0x1C1428);
            for (int32_t wy = top + 6; wy < c.h - 8; wy += 10)
                for (int32_t wx = x + 4; wx + 3 <= right - 2; wx += 7)
                    if ((wx * 3 + wy * 5 + i) % 4 == 0) c.rect(wx, wy, wx + 2, wy + 3, 0x5A4A30);
        }
    } else if (frame % 4 == 2) {
        c.oval(250, 48, 14, 14, 0x8A92A8);
        c.rect(0, 150, c.w - 1, c.h - 1, 0x0A1A2C);
        for (int32_t y = 156; y < c.h; y += 9)
            for (int32_t x = (y * 13) % 40; x < c.w; x += 40) c.rect(x, y, x + 11, y, 0x24405C);
        for (int32_t y = 152; y < c.h; y += 6) c.rect(244 - (y - 150) / 6, y, 256 + (y - 150) / 6, y, 0x3A4A62);  // the moon's path
    } else {
        ground(206, 6, 0.02, 1.0, 0x0A1612);
        for (int32_t x = 6, i = 0; x < c.w; x += 26 + (i * 11) % 12, ++i) {
            const double crown = 120 + (i * 29) % 50, r = 14 + (i * 3) % 8;
            c.rect(x + r - 2, crown, x + r + 1, c.h - 1, 0x141008);
            c.oval(x + r, crown, r, r * 1.2, i % 2 ? 0x10281C : 0x0C2016);
        }
    }
}

const char* DrawSceneCard(const ArtSpec& s, Canvas& c) {
    if (s.has("tips_backdrop")) {
        TipsBackdrop(c, s.frame);
        return "cards";
    }
    if (!s.has("title_card")) return nullptr;
    const bool show = s.has("show");
    if (s.frame % 3 == 0) show ? Stage(c, s.colour) : FlyerGround(c, s.colour);
    else if (s.frame % 3 == 1) show ? MagicBox(c) : TopHat(c);
    else show ? FrontCurtains(c) : BulbFrame(c);
    return "cards";
}

}  // namespace gamedata::art
