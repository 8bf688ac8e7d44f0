// The sets of the story's scene rooms and of the castle's entrance, drawn where the rooms place
// their figures: the street before the theatre (its pavement from y 144, where the magician's
// figure and the passers-by stand), the town square seen from above, the interview's studio and
// its floor (from y 192, where the hero stands), the magic show's stage (its boards from y 160);
// the story's small props (the flyer, the device, the magician's box); the castle's front round
// the doorway its door stands in, and the arch over that door. Each picture is drawn in its room's
// coordinates, so its parts meet what the room places.
#include <cmath>
#include <cstdlib>
#include <tuple>

#include "ArtCanvas.h"

namespace gamedata::art {

namespace {

constexpr uint32_t kOutline = 0x201818;

// Stone courses of 8 rows and blocks of 16 columns, each course offset by half a block, as the
// room's coordinates give them (ox, oy: the picture's corner in the room), so that two pictures
// of one wall join without a seam.
uint32_t Stone(int32_t x, int32_t y, int32_t ox, int32_t oy, uint32_t stone) {
    const int32_t rx = x + ox, ry = y + oy, course = ry / 8, off = course % 2 ? 8 : 0;
    if (ry % 8 == 7 || (rx + off) % 16 == 15) return Shade(stone, -0.28);
    const uint32_t noise = uint32_t((rx * 7 + ry * 13) ^ (rx * ry)) % 13;
    return noise == 0 ? Shade(stone, -0.1) : noise == 6 ? Shade(stone, 0.12) : stone;
}

void StoneRect(Canvas& c, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t stone) {
    for (int32_t y = std::max(0, y0); y <= std::min(c.h - 1, y1); ++y)
        for (int32_t x = std::max(0, x0); x <= std::min(c.w - 1, x1); ++x) c.put(x, y, Stone(x, y, 0, 0, stone));
}

// Merlons along a wall's top from x0 to x1: `tooth` wide, `gap` apart, `high` tall above `top`.
void Battlements(Canvas& c, int32_t x0, int32_t x1, int32_t top, int32_t tooth, int32_t gap, int32_t high, uint32_t stone) {
    for (int32_t x = x0; x + tooth - 1 <= x1; x += tooth + gap) StoneRect(c, x, top - high, x + tooth - 1, top - 1, stone);
}

// --- the castle's entrance (room coordinates: the ground's top at 192, the door's doorway from
// x 192 to 255 and y 112 to 191, the arch over it from (184, 56) to (263, 111)).

constexpr uint32_t kCastleStone = 0xA0A0A8, kRoof = 0xC03030;
constexpr int32_t kDoorLeft = 192, kDoorRight = 255, kDoorTop = 112, kGroundTop = 192;

// The castle as the map shows it, close up: a curtain wall with battlements between two towers, the
// keep behind it under its red spire, arrow slits, and the doorway left open for the door and the
// dark passage behind it, so the walker who goes in is seen in it and hidden by the wall past it.
void CastleFront(Canvas& c) {
    const uint32_t stone = kCastleStone;
    // The keep and its spire, behind the wall.
    StoneRect(c, 184, 24, 263, 79, Shade(stone, -0.08));
    Battlements(c, 184, 263, 24, 10, 4, 8, Shade(stone, -0.08));
    c.poly({{180, 18}, {224, -1}, {268, 18}}, kRoof);
    c.poly({{224, -1}, {268, 18}, {224, 18}}, Shade(kRoof, -0.25));
    for (const int32_t x : {198, 246}) c.rect(x - 2, 36, x + 1, 49, kOutline);
    // The wall between the towers.
    StoneRect(c, 160, 80, 287, kGroundTop - 1, stone);
    Battlements(c, 160, 287, 80, 8, 4, 8, stone);
    // The towers, a little forward: lit on the left face.
    for (const int32_t x0 : {128, 288}) {
        StoneRect(c, x0, 48, x0 + 31, kGroundTop - 1, Shade(stone, 0.06));
        c.rect(x0, 48, x0 + 1, kGroundTop - 1, Shade(stone, 0.3));
        Battlements(c, x0, x0 + 31, 48, 8, 4, 8, Shade(stone, 0.06));
        for (const int32_t y : {72, 124}) c.rect(x0 + 14, y, x0 + 17, y + 15, kOutline);
    }
    // A plinth course along the foot.
    for (int32_t x = 128; x < 320; ++x)
        for (int32_t y = kGroundTop - 8; y < kGroundTop; ++y) c.put(x, y, Stone(x, y, 0, 0, Shade(stone, -0.18)));
    // The jambs either side of the doorway, dressed lighter.
    for (const int32_t x0 : {kDoorLeft - 8, kDoorRight + 1})
        for (int32_t y = kDoorTop; y < kGroundTop; ++y)
            for (int32_t x = x0; x < x0 + 8; ++x) c.put(x, y, (y % 12 == 11) ? Shade(stone, -0.3) : Shade(stone, 0.18));
    for (int32_t y = kDoorTop; y < kGroundTop; ++y)
        for (int32_t x = kDoorLeft; x <= kDoorRight; ++x) c.clear(x, y);
    c.edge(kOutline);
}

// The arch over the door, drawn where the frame's sprite stands (its top left at (184, 56) in the
// room): the wall's courses round a band of wedge stones springing from the jambs, a keystone,
// and the castle's red shield in the dark arch over the doorway. Opaque throughout: the door's
// panel slides up behind it.
void GateArch(Canvas& c) {
    constexpr int32_t kLeft = 184, kTop = 56;
    const double cx = 40, cy = c.h;  // the arch's centre, at the doorway's top middle
    for (int32_t y = 0; y < c.h; ++y)
        for (int32_t x = 0; x < c.w; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, r = std::sqrt(dx * dx + dy * dy);
            uint32_t colour = Stone(x, y, kLeft, kTop, kCastleStone);
            if (r < 31) {
                colour = Shade(kCastleStone, -0.45);  // the arch's dark tympanum
            } else if (r < 40) {
                const double a = std::atan2(-dy, dx) / M_PI;  // 0 right .. 1 left
                const bool joint = std::fmod(a * 9 + 0.5, 1.0) < 0.12 || r < 32 || r >= 39;
                colour = joint ? Shade(kCastleStone, -0.35) : Shade(kCastleStone, 0.2);
                if (std::fabs(a - 0.5) < 0.055 && !(r < 32 || r >= 39)) colour = Shade(kCastleStone, 0.35);  // the keystone
            }
            c.put(x, y, colour);
        }
    // The shield: red, its point down, a light chevron.
    c.poly({{31, 33}, {49, 33}, {49, 44}, {40, 52}, {31, 44}}, kRoof);
    c.line(33, 42, 40, 37, 0xE8D8A0, 2), c.line(40, 37, 47, 42, 0xE8D8A0, 2);
}

// --- the street before the theatre (room 22: the curtain strip over the view's top 32 rows, the
// pavement from y 144 down to the kerb).

constexpr int32_t kPavementTop = 144, kKerb = 226;

void TheatreStreet(Canvas& c) {
    // Lower houses either side, their windows lit.
    for (const auto& [x0, x1, top] : {std::tuple{0, 47, 64}, std::tuple{272, 319, 72}}) {
        c.rect(x0, top, x1, kPavementTop - 1, 0x5A4858);
        c.rect(x0, top, x1, top + 2, 0x3A2838);
        Windows(c, x0 + 6, x1, top + 10, kPavementTop - 16, 8, 10, 14, 18, 0xF0C868, 0x403040);
    }
    // The theatre's front: warm stone between dark red pillars, a cornice under the curtain.
    const uint32_t wall = 0xC8A070, pillar = 0x8A2A30;
    c.rect(48, 32, 271, kPavementTop - 1, wall);
    c.rect(48, 32, 271, 36, Shade(wall, -0.35));
    c.rect(48, 86, 271, 89, Shade(wall, 0.25));
    for (const int32_t x : {52, 112, 200, 260}) {
        c.rect(x, 37, x + 7, kPavementTop - 1, pillar);
        c.rect(x + 1, 37, x + 2, kPavementTop - 1, Shade(pillar, 0.3));
    }
    // The marquee: a dark board ringed with bulbs, its bill in light blocks.
    c.rect(96, 42, 223, 66, 0x2A1C30);
    for (int32_t x = 98; x <= 221; x += 6) c.put(x, 44, 0xF8E080), c.put(x, 64, 0xF8E080);
    for (int32_t y = 46; y <= 62; y += 6) c.put(98, y, 0xF8E080), c.put(221, y, 0xF8E080);
    for (int32_t i = 0; i < 7; ++i) c.rect(108 + i * 15, 50, 117 + i * 15, 58, i % 2 ? 0xF8F0D0 : 0xF8D070);
    // Posters in gold frames: the magician's hat and his box.
    for (const int32_t x0 : {68, 224}) {
        c.rect(x0, 96, x0 + 23, 129, 0xD8B040);
        c.rect(x0 + 2, 98, x0 + 21, 127, 0x283070);
        c.rect(x0 + 7, 104, x0 + 16, 114, 0x101018), c.rect(x0 + 4, 114, x0 + 19, 116, 0x101018);
        c.rect(x0 + 6, 119, x0 + 17, 125, 0xC03040);
    }
    // The doors, lit from within, and the lamps beside them.
    c.rect(128, 94, 191, kPavementTop - 1, 0x402018);
    for (const int32_t x0 : {131, 161}) {
        c.rect(x0, 97, x0 + 27, kPavementTop - 1, 0x7A3A20);
        c.rect(x0 + 4, 101, x0 + 23, 118, 0xF8D890);
        c.rect(x0 + 13, 101, x0 + 14, 118, 0x7A3A20);
    }
    for (const int32_t x : {122, 197}) c.oval(x + 0.5, 104, 3, 4, 0xF8E8A0), c.rect(x, 108, x + 1, 112, 0x302020);
    c.rect(48, kPavementTop - 4, 271, kPavementTop - 1, Shade(wall, -0.3));  // the step along its foot
    // The pavement: slabs growing larger towards the kerb, shadowed along the walls' feet.
    const uint32_t slab = 0xA8A096, joint = 0x847C72;
    int32_t row = 0;
    for (int32_t y0 = kPavementTop, size = 8; y0 < kKerb; y0 += size, size += 2, ++row)
        for (int32_t y = y0; y < std::min(kKerb, y0 + size); ++y)
            for (int32_t x = 0; x < c.w; ++x) {
                const int32_t width = size * 3, off = row % 2 ? width / 2 : 0;
                const bool line = y == y0 || (x + off) % width == 0;
                const uint32_t noise = uint32_t((x * 7 + y * 13) ^ (x * y)) % 17;
                c.put(x, y, line ? joint : noise == 0 ? Shade(slab, -0.08) : slab);
            }
    for (int32_t y = kPavementTop; y < kPavementTop + 3; ++y)
        for (int32_t x = 0; x < c.w; ++x) c.put(x, y, Shade(c.at(x, y), -0.3 + 0.1 * (y - kPavementTop)));
    // The kerb and the road beyond it.
    c.rect(0, kKerb, c.w - 1, kKerb + 3, 0xC8C0B4);
    c.rect(0, kKerb + 4, c.w - 1, c.h - 1, 0x3A3840);
    for (int32_t x = 8; x < c.w; x += 40) c.rect(x, 234, x + 19, 235, 0xE8E0C0);
    c.edge(kOutline);
}

// --- the town square seen from above (room 23: the companion walks up the path at x 160 from
// y 200 to 140, the seer waits at (192, 140)).

void TownSquare(Canvas& c) {
    const uint32_t cobble = 0xB0A894, joint = 0x8E8674;
    for (int32_t y = 0; y < c.h; ++y)
        for (int32_t x = 0; x < c.w; ++x) {
            const int32_t course = y / 6, off = course % 2 ? 4 : 0;
            const bool line = y % 6 == 5 || (x + off) % 8 == 7;
            const uint32_t noise = uint32_t((x * 5 + y * 11) ^ (x * y)) % 9;
            c.put(x, y, line ? joint : noise == 0 ? Shade(cobble, 0.1) : cobble);
        }
    // The path of light slabs up to the fountain.
    for (int32_t y = 0; y < c.h; ++y)
        for (int32_t x = 140; x <= 179; ++x) c.put(x, y, x == 140 || x == 179 || y % 12 == 0 ? 0x9A927E : 0xD4CCB8);
    // Beds of grass in the corners, each under a tree's crown, ringed in stone.
    for (const auto& [x0, y0] : {std::pair{0, 0}, std::pair{252, 0}, std::pair{0, 172}, std::pair{252, 172}}) {
        c.rect(x0, y0, x0 + 67, y0 + 67, joint);
        for (int32_t y = y0 + 2; y <= y0 + 65; ++y)
            for (int32_t x = x0 + 2; x <= x0 + 65; ++x) c.put(x, y, (x * 3 + y * 7) % 11 ? 0x4E9E44 : 0x3E8A3A);
        const double tx = x0 + 34, ty = y0 + 34;
        c.oval(tx + 4, ty + 4, 24, 22, 0x2A5A28);  // the crown's shadow
        c.oval(tx, ty, 24, 22, 0x2E7A34);
        c.oval(tx - 7, ty - 6, 12, 10, 0x3E9A44);
    }
    // The fountain at the square's head.
    c.oval(160, 52, 38, 28, 0xC8C8D0);
    c.oval(160, 52, 31, 22, 0x3878C0);
    c.oval(160, 52, 22, 15, 0x4A8CD0);
    c.oval(160, 52, 6, 5, 0xD8D8E0);
    c.oval(154, 46, 4, 2, 0xA8D0F0);
    // Benches along the path, lamps at its sides.
    for (const int32_t x0 : {100, 212})
        for (int32_t y = 110; y <= 145; ++y) c.put(x0, y, 0x5A3A20), c.put(x0 + 7, y, 0x5A3A20), c.rect(x0 + 1, y, x0 + 6, y, y % 4 ? 0x9A6A38 : 0x6A4424);
    for (const auto& [x, y] : {std::pair{126, 96}, std::pair{193, 96}, std::pair{126, 190}, std::pair{193, 190}})
        c.oval(x, y, 4, 4, 0x303038), c.oval(x, y, 2, 2, 0xF8E8A0);
    // The seer's rug, where she waits.
    c.oval(192, 140, 15, 12, 0xD8B040);
    c.oval(192, 140, 13, 10, 0x6A3080);
    c.oval(192, 140, 7, 5, 0x8A50A0);
}

// --- the interview's studio (room 25: its floor from y 192, where the hero stands).

constexpr int32_t kStudioFloor = 192;

// A floor of polished boards from `top` down: a lit lip along its front edge, the lamps' sheen.
void BoardFloor(Canvas& c, int32_t top, uint32_t board) {
    for (int32_t y = top; y < c.h; ++y)
        for (int32_t x = 0; x < c.w; ++x) {
            const int32_t v = y - top;
            uint32_t colour = v % 6 == 5 ? Shade(board, -0.3) : (x + (v / 6) * 37) % 48 == 0 ? Shade(board, -0.2) : board;
            if (v % 6 == 2 && (x + v * 3) % 40 < 9) colour = Shade(board, 0.18);
            c.put(x, y, colour);
        }
    c.rect(0, top, c.w - 1, top, 0xC8B090);
    c.rect(0, top + 1, c.w - 1, top + 1, 0x8A6A50);
}

void Studio(Canvas& c) {
    const uint32_t wall = 0x2A3058;
    for (int32_t y = 0; y < c.h; ++y)
        for (int32_t x = 0; x < c.w; ++x) c.put(x, y, x % 40 == 0 ? Shade(wall, -0.25) : Mix(Shade(wall, -0.3), wall, y / 120.0));
    // Pools of light the lamps throw on the wall.
    for (const int32_t x : {40, 120, 200, 280})
        for (int32_t y = 22; y < kStudioFloor; ++y)
            for (int32_t u = -30; u <= 30; ++u) {
                const double spread = 6 + (y - 22) * 0.16;
                if (std::abs(u) < spread && x + u >= 0 && x + u < c.w)
                    c.put(x + u, y, Mix(c.at(x + u, y), 0xF8F0C0, 0.12 * (1 - std::abs(u) / spread)));
            }
    // The lighting truss and its lamps.
    c.rect(0, 6, c.w - 1, 7, 0x9A9AA4), c.rect(0, 13, c.w - 1, 14, 0x9A9AA4);
    for (int32_t x = 0; x < c.w; x += 8) c.line(x, 8, x + 4, 12, 0x7A7A84), c.line(x + 4, 12, x + 8, 8, 0x7A7A84);
    for (const int32_t x : {40, 120, 200, 280}) c.rect(x - 4, 15, x + 4, 21, 0x202028), c.rect(x - 3, 21, x + 3, 22, 0xF8F0C0);
    // The big screen behind the guest: the programme's mark on blue.
    c.rect(98, 38, 221, 121, 0x181820);
    for (int32_t y = 41; y <= 118; ++y) c.rect(101, y, 218, y, Mix(0x2870C8, 0x58A8E8, (y - 41) / 77.0));
    c.oval(160, 72, 16, 16, 0xF0F4F8), c.oval(160, 72, 11, 11, 0x2870C8), c.oval(160, 72, 5, 5, 0xE04040);
    c.rect(124, 98, 196, 103, 0xF0F4F8), c.rect(136, 108, 184, 111, 0xA8D0F0);
    // The "on air" light.
    c.rect(250, 40, 292, 53, 0x401010), c.rect(252, 42, 290, 51, 0xD83030);
    for (int32_t i = 0; i < 4; ++i) c.rect(256 + i * 9, 45, 261 + i * 9, 48, 0xF8D0C0);
    // The interviewer's desk on the right, a plant on the left.
    c.rect(230, 152, 305, 157, 0x9A7AB0), c.rect(234, 158, 301, 191, 0x5A3A70);
    c.rect(240, 164, 295, 166, 0xD8B040);
    c.rect(250, 142, 251, 151, 0x303038), c.oval(250.5, 141, 2, 2, 0x505058);  // its microphone
    c.rect(28, 172, 47, 191, 0x8A5030), c.rect(26, 170, 49, 173, 0xA86838);
    for (const auto& [x, y, rx] : {std::tuple{37.0, 150.0, 9.0}, std::tuple{30.0, 160.0, 7.0}, std::tuple{45.0, 158.0, 7.0}, std::tuple{38.0, 138.0, 5.0}})
        c.oval(x, y, rx, rx * 1.4, 0x3E9A44);
    BoardFloor(c, kStudioFloor, 0x4A3428);
}

// --- the magic show's stage (rooms 21 and 26: its boards from y 160, where the magician, his box
// and the volunteers stand).

constexpr int32_t kStageFloor = 160;

// The curtain behind the show in deep folds, darker towards the flies, the spotlight's cone on it
// and its pool on the boards.
void Stage(Canvas& c) {
    for (int32_t y = 0; y < kStageFloor; ++y)
        for (int32_t x = 0; x < c.w; ++x) {
            const double fold = 0.5 + 0.5 * std::sin(x * 2 * M_PI / 22);
            c.put(x, y, Mix(Mix(0x4A0C1C, 0x902638, fold), 0x180408, 0.45 * (1 - double(y) / kStageFloor)));
        }
    BoardFloor(c, kStageFloor, 0x6A4428);
    for (int32_t y = 0; y < c.h; ++y)
        for (int32_t x = 0; x < c.w; ++x) {
            const double spread = y < kStageFloor ? 20 + y * 0.35 : 0, u = std::abs(x - 160.0);
            double light = y < kStageFloor ? (u < spread ? 0.16 * (1 - u / spread) : 0) : 0;
            if (y >= kStageFloor + 2) {
                const double dx = (x - 160.0) / 96, dy = (y - 182.0) / 16;
                if (dx * dx + dy * dy < 1) light = 0.22 * (1 - dx * dx - dy * dy);
            }
            if (light > 0) c.put(x, y, Mix(c.at(x, y), 0xF8E8C0, light));
        }
}

// The magician's box on the stage (32 x 48, standing on its foot): a tall blue cabinet, gilt at its
// edges, on short legs. Frame 0 stands open, its left door swung out and the dark inside shown;
// frame 1 is shut, the volunteers inside, stars on its doors.
void StageBox(Canvas& c, int frame) {
    constexpr uint32_t kFace = 0x2C50B8, kGilt = 0xE0B040, kInside = 0x140C24;
    c.rect(4, 2, 27, 43, kFace);
    c.rect(4, 2, 27, 3, kGilt), c.rect(4, 42, 27, 43, kGilt), c.rect(4, 2, 5, 43, kGilt), c.rect(26, 2, 27, 43, kGilt);
    c.rect(6, 44, 8, 47, 0x3A2418), c.rect(23, 44, 25, 47, 0x3A2418);
    if (frame == 0) {
        c.rect(6, 4, 25, 41, kInside);
        c.poly({{0, 6}, {5, 4}, {5, 42}, {0, 40}}, Shade(kFace, -0.25));  // the door, swung out
    } else {
        c.rect(15, 4, 16, 41, Shade(kGilt, -0.2));
        for (const auto& [x, y] : {std::pair{10.5, 14.0}, std::pair{21.5, 14.0}, std::pair{10.5, 30.0}, std::pair{21.5, 30.0}})
            c.oval(x, y, 2.5, 2.5, 0xF8D858);
    }
    c.edge(kOutline);
}

// The flyer on the first scene's pavement (8 x 8, standing on its foot): a sheet lying aslant, a
// red band across its head and lines of print under it.
void Flyer(Canvas& c) {
    c.poly({{0.5, 7.9}, {1.8, 3.6}, {7.6, 3.6}, {6.6, 7.9}}, 0xF8F0D8);
    c.edge(0x403830);
    c.rect(2, 4, 6, 4, 0xD03028);
    c.rect(2, 6, 5, 6, 0x807870);
}

// The device lying in the street after the tutorial (8 x 8, on its foot): a small dark case, its
// screen lit, a button beside it.
void Device(Canvas& c) {
    c.rect(0, 3, 7, 7, 0x384058);
    c.edge(0x101420);
    c.rect(1, 4, 4, 6, 0x40C0E0);
    c.put(2, 4, 0xB0F0F8);
    c.put(6, 5, 0xF0C020);
}

}  // namespace

const char* DrawSceneSet(const ArtSpec& s, Canvas& c) {
    if (s.has("stage_magic_box")) {
        StageBox(c, s.frame);
        return "props";
    }
    const struct {
        const char* word;
        void (*draw)(Canvas&);
        const char* family;
    } kSets[] = {{"back_castle_front", CastleFront, "backdrops"}, {"castle_gate_arch", GateArch, "fixtures"},
                 {"back_theatre_street", TheatreStreet, "backdrops"}, {"back_town_square", TownSquare, "backdrops"},
                 {"back_studio", Studio, "backdrops"}, {"back_stage", Stage, "backdrops"}, {"scene_flyer", Flyer, "props"}, {"street_device", Device, "props"}};
    for (const auto& set : kSets)
        if (s.has(set.word)) {
            set.draw(c);
            return set.family;
        }
    return nullptr;
}

}  // namespace gamedata::art
