// The world's pieces: blocks by kind, coins, items, ground and its grass edge, slopes along their
// masks, ledges and clouds, pipes, doors, goals, hazards that read as danger, platforms by kind,
// water and lava.
#include <cmath>

#include "ArtCanvas.h"

namespace gamedata::art {

namespace {

// The dark brown outline that bevelled blocks and many other pieces here share; pieces in tinted
// materials pass their own edge colour instead.
constexpr uint32_t kEdge = 0x201810;

// A block's body: a bevelled square, lit at the top left.
void Block(Canvas& c, uint32_t face, int32_t x0 = 0, int32_t y0 = 0, int32_t x1 = -1, int32_t y1 = -1) {
    // Corners are inclusive, and a negative x1 or y1 stands for the last column or row: on a 16
    // wide canvas the default right side is 15. A caller holding an exclusive bound has to take
    // one off first, as the spiked block does.
    BevelledBlock(c, face, kEdge, x0, y0, x1 < 0 ? c.w - 1 : x1, y1 < 0 ? c.h - 1 : y1);
}

// Small pixel glyphs for block marks, 5 x 7, '#' inked.
void Glyph(Canvas& c, const char* rows[7], double cx, double cy, double scale, uint32_t colour) {
    // The glyph is centred on cx, cy: 2.5 cells to the left and 3.5 above. The 0.01 taken off each
    // cell's far side keeps neighbouring cells from sharing a coordinate. Nothing checks the
    // table, so it needs seven rows of at least five characters each.
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 5; ++x)
            if (rows[y][x] == '#')
                c.rect(cx + (x - 2.5) * scale, cy + (y - 3.5) * scale, cx + (x - 1.5) * scale - 0.01, cy + (y - 2.5) * scale - 0.01,
                       colour);
}
const char* kQuestion[7] = {".###.", "#...#", "....#", "..##.", "..#..", ".....", "..#.."};
const char* kBang[7] = {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."};
const char* kNote[7] = {"..###", "..#.#", "..#..", "..#..", ".##..", "###..", ".#..."};
const char* kP[7] = {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."};

// The far rivets mirror the near ones: on a 16 wide canvas they sit in columns 2 and 13.
void Rivets(Canvas& c, uint32_t colour) {
    c.put(2, 2, colour), c.put(c.w - 3, 2, colour), c.put(2, c.h - 3, colour), c.put(c.w - 3, c.h - 3, colour);
}

// Courses are four rows high and bricks eight wide, with odd courses shifted by half a brick. A
// tile therefore repeats without a break in the bond when both its sides are multiples of eight.
void Bricks(Canvas& c, uint32_t face, int32_t w, int32_t h) {
    c.rect(0, 0, w - 1, h - 1, face);
    const uint32_t mortar = Shade(face, -0.45), lit = Shade(face, 0.25);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // In even courses the upright joints fall at x 7 and 15, in odd ones at x 3 and 11.
            const int32_t row = y / 4, off = row % 2 ? 4 : 0;
            // Mortar is tested before the lit top row, so an upright joint runs through the
            // highlight instead of being cut by it.
            if (y % 4 == 3 || (x + off) % 8 == 7) c.put(x, y, mortar);
            else if (y % 4 == 0) c.put(x, y, lit);
        }
}

void Coin(Canvas& c, const ArtSpec& s, uint32_t gold) {
    // Round, with a rim and a shine along its upper left; the spin narrows it to two fifths and
    // back, never to a line, so a row of coins stays a row of coins at every frame.
    const double turn = s.frames > 1 ? 0.4 + 0.6 * std::fabs(std::cos(s.phase() * M_PI)) : 1.0;
    // The width comes from the shorter side, the height from the box's own. A 16 x 16 coin has a
    // radius of 7.2, so rx swings between 7.2 and 2.88; an 8 wide one would shrink to 1.28 and is
    // held at 1.5.
    const double r = std::min(s.w, s.h) / 2.0 - 0.8, rx = std::max(1.5, r * turn), ry = s.h / 2.0 - 0.8;
    const double cx = s.w / 2.0, cy = s.h / 2.0;
    c.oval(cx, cy, rx, ry, Shade(gold, -0.28));
    c.oval(cx, cy, rx * 0.74, ry * 0.78, gold);
    // The upright bar needs room inside the face: at its narrowest a 16 pixel coin has an rx of
    // 2.88 and loses the bar, while the glint below, which asks for 2.5, stays.
    if (rx > 3) c.rect(cx - 0.5 + rx * 0.1, cy - ry * 0.45, cx + 0.49 + rx * 0.1, cy + ry * 0.45, Shade(gold, -0.22));
    c.edge(Shade(gold, -0.62));
    // The shine: an arc inside the rim from ten to eleven o'clock, and a glint at its end.
    for (double a = 3.4; a <= 4.5; a += 0.08) {
        // The y axis points down, so these angles sweep the upper left. At 0.08 radians a step the
        // arc moves about a third of a pixel on a 16 pixel coin, which leaves no gaps in it.
        const double x = cx + std::cos(a) * rx * 0.62, y = cy + std::sin(a) * ry * 0.62;
        c.put(int32_t(std::floor(x)), int32_t(std::floor(y)), Shade(gold, 0.65));
    }
    if (rx > 2.5) c.put(int32_t(std::floor(cx - rx * 0.2)), int32_t(std::floor(cy - ry * 0.62)), 0xFFFFFF);
}

// The spin is in radians, added to every corner alike, so the star turns about its centre without
// changing size.
void Star(Canvas& c, double cx, double cy, double r, uint32_t colour, double spin = 0) {
    std::vector<std::pair<double, double>> p;
    for (int i = 0; i < 10; ++i) {
        // Ten corners stand 36 degrees apart, even ones at the full radius and odd ones at 0.45 of
        // it. Starting from minus a quarter turn puts the first point straight up, since y grows
        // downwards.
        const double a = -M_PI / 2 + i * M_PI / 5 + spin, rr = i % 2 ? r * 0.45 : r;
        p.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
    }
    c.poly(p, colour);
}

// The last argument is the distance from the centre to each eye, so the eyes stand twice that far
// from one another. Each is one pixel wide and two tall whatever the sprite's size.
void Eyes(Canvas& c, double cx, double cy, double apart) {
    c.rect(cx - apart - 0.5, cy - 1, cx - apart + 0.49, cy + 0.99, 0x101010);
    c.rect(cx + apart - 0.5, cy - 1, cx + apart + 0.49, cy + 0.99, 0x101010);
}

// The items: a mushroom's cap and stem, a flower's petals, a star with eyes, a feather, a poison cap.
const char* Item(const ArtSpec& s, Canvas& c) {
    // Like the other plans, this returns the family name once it has drawn, or null with the
    // canvas untouched, and DrawWorld relies on that to try the next plan.
    const double w = s.w, h = s.h;
    // Mushroom platforms are turned away here so that they reach the platform branch in Fixture,
    // which has a face colour for them.
    if ((s.has("mushroom") || s.has("1up") || s.has("poison")) && !s.has("platform") && !s.has("trigger")) {
        const uint32_t cap = s.has("1up") ? 0x30B040 : s.has("poison") ? 0x7030A0 : 0xE03020;
        c.rect(w * 0.28, h * 0.5, w * 0.72 - 0.01, h - 1, 0xF8E8C8);
        c.oval(w / 2, h * 0.5, w / 2 - 0.5, h * 0.45, cap);
        c.rect(0, h * 0.5, w - 1, h * 0.58, cap);
        c.oval(w * 0.5, h * 0.28, w * 0.14, h * 0.12, 0xFFFFFF);
        c.oval(w * 0.15, h * 0.45, w * 0.1, h * 0.1, 0xFFFFFF);
        c.oval(w * 0.85, h * 0.45, w * 0.1, h * 0.1, 0xFFFFFF);
        c.edge(kEdge);
        Eyes(c, w / 2, h * 0.74, w * 0.1);
        return "items";
    }
    if (s.has("fireflower") || s.has("flower")) {
        c.rect(w / 2 - 1, h * 0.5, w / 2, h - 1, 0x30A030);
        c.oval(w * 0.3, h * 0.8, w * 0.18, h * 0.08, 0x30A030);
        c.oval(w * 0.7, h * 0.8, w * 0.18, h * 0.08, 0x30A030);
        // The petals swap between two colours on even and odd frames; stem and face hold still.
        const uint32_t petal = s.frame % 2 ? 0xF8C020 : 0xF06020;
        c.oval(w / 2, h * 0.3, w * 0.45, h * 0.27, petal);
        c.oval(w / 2, h * 0.3, w * 0.3, h * 0.17, 0xF8F0A0);
        c.edge(kEdge);
        Eyes(c, w / 2, h * 0.3, w * 0.1);
        return "items";
    }
    if (s.has("feather")) {
        c.poly({{w * 0.2, h * 0.9}, {w * 0.35, h * 0.3}, {w * 0.75, h * 0.05}, {w * 0.8, h * 0.5}, {w * 0.35, h * 0.85}}, 0xF8F0D8);
        c.line(w * 0.2, h * 0.92, w * 0.72, h * 0.12, 0xC0A060);
        c.edge(0x806040);
        return "items";
    }
    // Star is a mark that other art carries too: star blocks are drawn by BlockArt, star coins by
    // DrawWorld, and stun stars and sparkles by DrawEffect. The exclusions keep this branch to the
    // item.
    if (s.has("star") && !s.has("coin") && !s.has("block") && !s.has("hud") && !s.has("stun") && !s.has("sparkle")) {
        Star(c, w / 2, h / 2 + 0.5, std::min(w, h) / 2 - 0.2, s.frame % 2 ? 0xF8E040 : 0xF8C800);
        c.edge(0x805000);
        Eyes(c, w / 2, h / 2, w * 0.1);
        return "items";
    }
    return nullptr;
}

// The kinds of block.
const char* BlockArt(const ArtSpec& s, Canvas& c) {
    // The branches go from the particular to the general, and the first match draws. Moving one
    // changes the look of any spec that has marks from two of them.
    const double w = s.w, h = s.h;
    const int f = s.frame;
    if (s.has("flying_block")) {
        // Frames 2 and 3 are the block's left and right halves (a bump lifts one), frames 0 and 1
        // its wings, up and down, drawn over both: the wings alone, beside the block's top.
        if (f >= 2) {
            const uint32_t face = s.coloured ? s.colour : 0xC09030;
            // The body leaves one column free at either side, so on a 32 wide frame it covers
            // columns 1 to 30.
            Block(c, face, 1, 0, s.w - 2, s.h - 1);
            c.rect(5, h / 2 - 1, w - 6, h / 2, Shade(face, -0.3));
            c.put(4, 4, 0x604010), c.put(s.w - 5, 4, 0x604010), c.put(4, s.h - 5, 0x604010), c.put(s.w - 5, s.h - 5, 0x604010);
            // The whole block is drawn first and the unwanted half cleared, so that bevel, band
            // and rivets agree between the two frames. Frame 2 clears from w / 2 rightwards and
            // keeps the left; frame 3 clears the columns before w / 2, and the halves meet with no
            // overlap.
            for (int32_t y = 0; y < s.h; ++y)
                for (int32_t x = f == 2 ? s.w / 2 : 0; x < (f == 2 ? s.w : s.w / 2); ++x) c.clear(x, y);
            return "blocks";
        }
        // Each wing three feathers fanned from the block's side out to the frame's edge, raised or
        // lowered.
        const double tipY = f == 0 ? 1.5 : h * 0.62, fan = f == 0 ? 3.5 : -3.5;
        // Frame 0 puts the feather tips at y 1.5, 5 and 8.5. Frame 1 starts at 0.62 of the height
        // and steps upwards, which on a 32 high frame gives 19.84, 16.34 and 12.84. Each further
        // feather is 0.7 shorter.
        for (const double dir : {-1.0, 1.0}) {
            // Turns a distance outwards from the wing's root, nine pixels in from the frame's
            // edge, into a column on either side: 7.5 out is 1.5 on the left and w - 1.5 on the
            // right.
            auto x = [&](double out) { return dir < 0 ? 9 - out : w - 9 + out; };
            for (int k = 0; k < 3; ++k) c.line(x(0.5), h * 0.32, x(7.5 - k * 0.7), tipY + fan * k, 0xF8F8F8, 3);
        }
        c.edge(0x606070);
        return "blocks";
    }
    // Shards are tested ahead of the ? block and the brick, so a chip that also has the qblock
    // mark takes that block's colour but not its full face.
    if (s.has("shard")) {
        c.poly({{0, h * 0.6}, {w * 0.4, 0}, {w - 1, h * 0.3}, {w * 0.7, h - 1}}, s.has("qblock") ? 0xE0A020 : 0xB86830);
        c.edge(kEdge);
        return "blocks";
    }
    // These come before the ? block branch, so a fake or spent block that also has its mark gets
    // the dull riveted face.
    if (s.has("used") || s.has("qblock_fake") || s.has("deathblock")) {
        Block(c, 0x9A6A38);
        Rivets(c, 0x5A3A18);
        return "blocks";
    }
    if (s.has("qblock") || s.has("guessblock") || s.has("bonusitem") || s.has("blockcoin")) {
        // Every frame is a ? block: the face's shine pulses, the mark stays white on its shadow.
        constexpr uint32_t kPulse[] = {0xE8A020, 0xF0B030, 0xF8C448, 0xF0B030};
        // The four shades go up and back down, with the brightest in the third place, so the pulse
        // loops without a jump. A coin block holds one steady shade.
        const uint32_t face = s.has("blockcoin") ? 0xF0B030 : kPulse[f % 4];
        // A winged block's box is its middle: the block stands there, the wings beside it.
        const int32_t x0 = s.has("winged") ? s.left : 0, x1 = s.has("winged") ? s.right : s.w - 1;
        // Both ends of the box are inclusive, hence the added one: a box from 8 to 23 is 16 wide
        // and centred on 16.0.
        const double side = x1 - x0 + 1, mx = (x0 + x1 + 1) / 2.0;
        // The wings and their outline go down before the block, whose body is then painted against
        // the wing roots. On a 32 wide frame with a 16 wide block, each wing reaches 8 pixels out,
        // the whole margin when the block is centred. One full beat fits one run of the phase.
        if (s.has("winged")) {
            const double beat = std::sin(s.phase() * 2 * M_PI) * h * 0.2;
            for (const double dir : {-1.0, 1.0}) {
                const double root = dir < 0 ? x0 : x1 + 1;
                c.poly({{root, h * 0.55}, {root + dir * (w - side) * 0.5, h * 0.2 - beat}, {root + dir * (w - side) * 0.45, h * 0.7}},
                       0xF8F8F8);
            }
            c.edge(0x606070);
        }
        Block(c, face, x0, 0, x1, s.h - 1);
        c.put(x0 + 2, 2, 0x804000), c.put(x1 - 2, 2, 0x804000), c.put(x0 + 2, s.h - 3, 0x804000), c.put(x1 - 2, s.h - 3, 0x804000);
        // Sized by the shorter of the box's side and the height. At 16 pixels a glyph cell is 1.4,
        // making the mark 7 wide and 9.8 tall; at 8 pixels it would be 0.7 and is held at 1, so
        // that strokes don't fall below a pixel.
        const double scale = std::max(1.0, std::min(side, h) / 16 * 1.4);
        // The shadow lies 0.7 of a cell down and right, and has to be drawn before the white mark
        // that partly covers it.
        Glyph(c, kQuestion, mx + scale * 0.7, h / 2 + scale * 0.7, scale, 0x603000);
        Glyph(c, kQuestion, mx, h / 2, scale, 0xFFFFFF);
        return "blocks";
    }
    if (s.has("brick") || s.has("woodblock") || s.has("crate")) {
        // Wood is asked before plain brick, so a brick that also has the wood mark becomes a crate
        // with crossed braces.
        if (s.has("wood") || s.has("crate")) {
            Block(c, 0xB07840);
            c.line(1, 1, w - 2, h - 2, 0x704818);
            c.line(w - 2, 1, 1, h - 2, 0x704818);
        } else {
            Bricks(c, s.coloured && !s.has("brick") ? s.colour : 0xC06830, s.w, s.h);
            c.edge(kEdge, true);
        }
        return "blocks";
    }
    if (s.has("noteblock") || s.has("quaverblock")) {
        Block(c, 0xF0F0E8);
        // Odd frames lower the note by one pixel, which makes it bob while the block stands still.
        Glyph(c, kNote, w / 2, h / 2 + (f % 2), std::max(1.0, w / 16 * 1.3), 0x302020);
        return "blocks";
    }
    if (s.has("onoff") || s.has("aswitch") || s.has("pblock") || s.has("powblock") || s.has("palaceswitch") ||
        s.has("conveyor_switch")) {
        // The first match decides, and the kind outranks the colour suffix: a pblock or powblock
        // keeps its own blue even if the spec also has _y or _g. With no colour mark the switch is
        // red.
        const uint32_t face = s.has("blue") ? 0x3060E0 : s.has("pblock") ? 0x3050D0 : s.has("powblock") ? 0x3878E0
                              : s.has("_y") ? 0xE8C820 : s.has("_g") ? 0x30B040 : s.has("_b") ? 0x3060E0 : 0xE03030;
        Block(c, face);
        Glyph(c, s.has("pblock") ? kP : kBang, w / 2, h / 2, std::max(1.0, w / 16 * 1.3), 0xFFFFFF);
        return "blocks";
    }
    if (s.has("flipblock") || s.has("turnblock")) {
        Block(c, 0xE8B828);
        // The panel shrinks to nothing halfway through the phase and grows back, as if turning
        // about a level axis. The half height is held at 0.5 or more, so on a 16 high block it
        // goes from 4.8 to a single row. The body around it doesn't move.
        const double squeeze = s.frames > 1 ? std::fabs(std::cos(s.phase() * M_PI)) : 1;
        c.rect(3, h / 2 - std::max(0.5, h * 0.3 * squeeze), w - 4, h / 2 + std::max(0.5, h * 0.3 * squeeze) - 1, 0xF8E070);
        Eyes(c, w / 2, h / 2, w * 0.15);
        return "blocks";
    }
    if (s.has("iceblock")) {
        Block(c, 0xA0E0F8);
        c.line(3, h - 4, w - 4, 3, 0xFFFFFF);
        return "blocks";
    }
    // The general branch for blocks with no shape of their own, so it stands last. Semisolid is
    // kept out because Terrain draws that as a ledge.
    if (s.has("msgblock") || s.has("lightblock") || s.has("floodblock") || s.has("bombblock") || s.has("glowblock") ||
        s.has("starblock") || s.has("yblock") || s.has("playerblock") || s.has("viewblock") || s.has("booblock") ||
        s.has("accordion_block") || (s.has("solid") && !s.has("semisolid")) || s.has("detonator")) {
        // The spec's colour is used when it brings one, else a neutral grey. The rivets are shaded
        // from this face, so they follow whatever colour is chosen.
        const uint32_t face = s.coloured ? s.colour : 0x909090;
        Block(c, face);
        if (s.has("msgblock")) c.rect(3, 4, w - 4, h - 5, 0xF8F8F0), c.rect(4, 6, w - 5, 6, 0x404040), c.rect(4, 9, w - 6, 9, 0x404040);
        else if (s.has("starblock")) Star(c, w / 2, h / 2, w * 0.35, 0xF8E040);
        else if (s.has("bombblock") || s.has("detonator")) c.oval(w / 2, h / 2 + 1, w * 0.3, h * 0.3, 0x202020);
        else Rivets(c, Shade(face, -0.5));
        return "blocks";
    }
    return nullptr;
}

// The ground: earth with pebbles under a grass edge on the tile itself; the variants by their
// material. A ledge is a plank top with its posts; a slope draws its surface along its mask.
const char* Terrain(const ArtSpec& s, Canvas& c) {
    const bool grassless = s.has("look_earth") || s.has("_inner");
    // The plain ground mark isn't enough by itself: it needs a look beside it, because other art
    // has that mark as well, such as a leaf lying on the ground.
    const bool ground = grassless || s.has("look_ground") || s.has("look_sand") || s.has("look_basalt") || s.has("slope") ||
                        (s.has("ground") && s.has("look"));
    const bool ledge = s.has("look_ledge") || s.has("semisolid") || s.has("look_boards");
    if (!ground && !ledge && !s.has("look_pipe")) return nullptr;
    const int32_t w = s.w, h = s.h;
    // A stretch of pipe wall with no rim: light and shade run the full height, so tiles stacked on
    // one another read as one pipe.
    if (s.has("look_pipe")) {
        c.rect(0, 0, w - 1, h - 1, 0x30A040);
        c.rect(2, 0, 4, h - 1, 0x70D070);
        c.rect(w - 4, 0, w - 2, h - 1, 0x207028);
        c.edge(0x103010, true);
        return "terrain";
    }
    if (ledge) {
        const uint32_t wood = s.has("boards") ? 0xB08050 : 0xC8A060;
        // The plank takes the top six rows: a highlight in row 0, a dark underside in row 5 and
        // nails at x 3, 11, 19 and so on.
        c.rect(0, 0, w - 1, 5, wood);
        c.rect(0, 0, w - 1, 0, Shade(wood, 0.35));
        c.rect(0, 5, w - 1, 5, Shade(wood, -0.45));
        for (int32_t x = 3; x < w; x += 8) c.put(x, 2, Shade(wood, -0.45)), c.put(x, 3, Shade(wood, -0.45));
        // Between the two posts of a plain ledge nothing is painted, so what lies behind shows
        // through. Boards fill that space instead, with a seam every four rows from row 9.
        if (!s.has("boards")) {
            c.rect(2, 6, 3, h - 1, Shade(wood, -0.3));
            c.rect(w - 4, 6, w - 3, h - 1, Shade(wood, -0.3));
        } else {
            c.rect(0, 6, w - 1, h - 1, Shade(wood, -0.15));
            for (int32_t y = 9; y < h; y += 4) c.rect(0, y, w - 1, y, Shade(wood, -0.4));
        }
        return "terrain";
    }
    const uint32_t earth = s.has("sand") ? 0xE0C070 : s.has("basalt") ? 0x505060 : 0x9A6030;
    const uint32_t top = s.has("sand") ? 0xF0D890 : s.has("basalt") ? 0x787890 : 0x48B030;
    // A spec without a mask counts as solid throughout, so full tiles and slopes share the loop
    // below.
    const auto solid = [&](int32_t x, int32_t y) { return !s.solid || s.solid(x, y); };
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            if (!solid(x, y)) continue;
            // How far below the surface this pixel is: the grass runs along the top of the mask.
            int32_t depth = 0;
            while (depth < 6 && y - depth - 1 >= 0 && solid(x, y - depth - 1)) ++depth;
            // The count of solid pixels overhead stops at six, so a smaller value means that open
            // space or the tile's top row is near. In a full tile row 0 is lit grass, rows 1 and 2
            // plain, row 3 dark, row 4 the fringe in every third column, and the rest earth.
            const bool surface = !grassless && depth < 6 && (y - depth - 1 < 0 ? !s.has("slope") || y - depth == 0 : true);
            // The pebbles come from the coordinates and not from a random source, so the same tile
            // comes out alike every time. At x 3, y 1 the sum is 34, the exclusive or with 3 gives
            // 33, and 33 % 11 is 0: a dark pebble. A remainder of 5 gives a light one.
            const uint32_t noise = uint32_t((x * 7 + y * 13) ^ (x * y)) % 11;
            uint32_t colour = noise == 0 ? Shade(earth, -0.25) : noise == 5 ? Shade(earth, 0.15) : earth;
            if (surface && depth < 4) colour = depth == 0 ? Shade(top, 0.3) : depth == 3 ? Shade(top, -0.35) : top;
            if (surface && depth == 4 && (x % 3 == 0)) colour = Shade(top, -0.35);  // the grass's fringe
            c.put(x, y, colour);
        }
    return "terrain";
}

const char* Hazard(const ArtSpec& s, Canvas& c) {
    const double w = s.w, h = s.h;
    // The lavabob is left out here so that it reaches the fire branch below, which gives it a
    // flame's shape and eyes.
    if ((s.has("lava") && !s.has("lavabob")) || s.has("splash_") || s.has("tides")) {
        const bool poison = s.has("poison"), choco = s.has("choco");
        const uint32_t deep = poison ? 0x602080 : choco ? 0x5A3018 : 0xC02810, lit = poison ? 0xC070F0 : choco ? 0xA06838 : 0xF8C020;
        const double wave = s.phase() * 2 * M_PI;
        for (int32_t x = 0; x < s.w; ++x) {
            // The surface moves between 0.8 and 3.2 rows down. From 8 pixels up, one whole wave
            // spans the width, so the right end meets the left of the next tile. Pixels above the
            // surface stay undrawn.
            const double surf = 2 + std::sin(x * 2 * M_PI / std::max(8.0, w) + wave) * 1.2;
            for (int32_t y = 0; y < s.h; ++y)
                if (y >= surf) c.put(x, y, y < surf + 2 ? lit : Mix(Shade(deep, 0.2), deep, std::min(1.0, y / h)));
        }
        return "hazards";
    }
    // The exclusions keep this to fixed spikes: a spiketop, a spiked ball or a spike sprite is
    // passed on to whoever draws next.
    if (s.has("spikeblock") || s.has("hurtblock") || (s.has("spike") && !s.has("spiketop") && !s.has("ball") && !s.has("sprite"))) {
        const uint32_t steel = s.has("red") ? 0xE06060 : s.has("blue") ? 0x7090E0 : s.has("_g") ? 0x70C070 : 0xC8C8D0;
        const bool block = s.has("block") || s.has("hurt");
        if (block) {
            // A block with spikes standing out of every side: the body fills the box, the teeth
            // the margin round it (or the block's own rim when it has none).
            const bool margin = s.left > 1 && s.top > 1;
            // The far sides are exclusive here, one past the box's last pixel. Without a usable
            // margin the body is drawn in to 22 and 78 percent, which leaves room for teeth inside
            // the frame.
            const double x0 = margin ? s.left : w * 0.22, y0 = margin ? s.top : h * 0.22;
            const double x1 = margin ? s.right + 1 : w * 0.78, y1 = margin ? s.bottom + 1 : h * 0.78;
            // About one tooth to eight pixels and at least two a side: a 24 wide body has three.
            // The count is taken from the width and used for the upright sides too, where the
            // teeth stretch or shrink to fit.
            const int32_t n = std::max(2, int32_t(std::lround((x1 - x0) / 8)));
            const double tx = (x1 - x0) / n, ty = (y1 - y0) / n;
            for (int32_t i = 0; i < n; ++i) {
                const double a = x0 + i * tx, b = y0 + i * ty;
                // Tooth bases lie one pixel inside the body, so the block painted over them
                // afterwards closes any gap at the join.
                c.poly({{a, y0 + 1}, {a + tx / 2, 0}, {a + tx, y0 + 1}}, steel);
                c.poly({{a, y1 - 1}, {a + tx / 2, h}, {a + tx, y1 - 1}}, steel);
                c.poly({{x0 + 1, b}, {0, b + ty / 2}, {x0 + 1, b + ty}}, steel);
                c.poly({{x1 - 1, b}, {w, b + ty / 2}, {x1 - 1, b + ty}}, steel);
            }
            c.edge(0x202028);
            // Block wants inclusive corners, hence one off the far sides; with a margin that lands
            // back on the box's own right and bottom.
            Block(c, Shade(steel, -0.35), int32_t(x0), int32_t(y0), int32_t(x1) - 1, int32_t(y1) - 1);
            Eyes(c, (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) * 0.15);
            return "hazards";
        }
        // A row of tall teeth on a base: wide enough apart to read as points, not a comb.
        const int32_t n = std::max(1, int32_t(std::lround(w / 8)));
        // The width is a double, so the division keeps its fraction and the teeth share the width
        // evenly: at 20 pixels there are three of about 6.67 each, with no strip left over.
        for (int32_t i = 0; i < n; ++i) {
            const double x0 = i * w / n;
            c.poly({{x0, h * 0.7}, {x0 + w / n / 2, 0}, {x0 + w / n, h * 0.7}}, steel);
            // A bright sliver just right of the middle line gives each tooth a facet. It is laid
            // over the tooth, and the base then covers the bottom 30 percent of both.
            c.poly({{x0 + w / n / 2, 0}, {x0 + w / n * 0.62, h * 0.45}, {x0 + w / n / 2, h * 0.7}}, Shade(steel, 0.4));
        }
        c.rect(0, h * 0.7, w - 1, h - 1, Shade(steel, -0.35));
        c.edge(0x202028);
        return "hazards";
    }
    if (s.has("icicle") || s.has("fallingspike")) {
        c.poly({{1, 0}, {w - 1, 0}, {w / 2, h}}, s.has("icicle") ? 0xB0E8F8 : 0xA0A0B0);
        c.edge(0x304050);
        return "hazards";
    }
    // Flowers and plants are kept out because Hazard is asked before Item, and a fire flower would
    // otherwise come out as a flame. Plantfire is named by itself since the plant exclusion would
    // drop it.
    if ((s.has("fire") && !s.has("flower") && !s.has("plant")) || s.has("flame") || s.has("fireball") || s.has("fire_puff") ||
        s.has("lavabob") || s.has("firebar") || s.has("plantfire") || s.has("firesnake")) {
        // Only the outer oval flickers, its half width going between 0.37 and 0.53 of the frame
        // over one sine of the phase; the tongue and the hot core stay steady.
        const double flick = std::sin(s.phase() * 2 * M_PI) * 0.08;
        c.oval(w / 2, h * 0.55, w * (0.45 + flick), h * 0.42, 0xE03010);
        c.poly({{w * 0.15, h * 0.55}, {w * 0.5, 0}, {w * 0.85, h * 0.55}}, 0xE03010);
        c.oval(w / 2, h * 0.6, w * 0.3, h * 0.28, 0xF89020);
        c.oval(w / 2, h * 0.65, w * 0.15, h * 0.15, 0xF8F080);
        if (s.has("lavabob") || s.has("snake")) Eyes(c, w / 2, h * 0.5, w * 0.15);
        return "hazards";
    }
    return nullptr;
}

// DrawWorld asks this plan last, so its broad marks, such as cloud or water, only see specs that
// the earlier plans turned down. The family it returns differs by branch: skewers, volcanoes and
// falling rocks count as hazards.
const char* Fixture(const ArtSpec& s, Canvas& c) {
    const double w = s.w, h = s.h;
    const int f = s.frame;
    // A platform that rides a track has both marks and belongs to the platform branch, which gives
    // it a stone face.
    if (s.has("track") && !s.has("platform")) {
        // A rail along its box (or round its ring), bolts along it; a stop at its limit.
        if (s.has("limit")) {
            c.oval(w / 2, h / 2, w * 0.35, h * 0.35, 0xE04040);
            c.edge(0x401010);
            return "fixtures";
        }
        // Without a shape the rail runs along the box, a pixel either side of it.
        for (int32_t y = 0; y < s.h; ++y)
            for (int32_t x = 0; x < s.w; ++x) {
                const bool on = s.solid ? s.solid(x, y)
                                        : x >= s.left - 1 && x <= s.right + 1 && y >= s.top - 1 && y <= s.bottom + 1;
                // Every fourth diagonal is light, so the bolts keep an even spacing along level
                // and upright rails alike.
                if (on) c.put(x, y, (x + y) % 4 ? 0x604838 : 0xA08870);
            }
        return "fixtures";
    }
    if ((s.has("cannon") && !s.has("_ball") && !s.has("_bomb")) || s.has("blaster_cannon")) {
        const uint32_t body = s.has("red") ? 0x803030 : 0x383840;
        c.rect(0, h * 0.3, w - 1, h - 1, body);
        c.rect(w * 0.15, 0, w * 0.85, h * 0.35, Shade(body, 0.2));
        c.oval(w / 2, h * 0.18, w * 0.2, h * 0.12, 0x101010);
        c.rect(w * 0.3, h * 0.55, w * 0.7, h * 0.75, 0xD0D0D8);
        c.edge(0x101010);
        return "fixtures";
    }
    if (s.has("skewer")) {
        // With _h the shaft fills the height and the teeth stick out left and right, one every
        // eight rows; otherwise the shaft fills the width and the teeth point up and down. The
        // shaft takes the middle 60 percent, leaving a fifth for the teeth on each side.
        const bool across = s.has("_h");
        c.rect(across ? w * 0.2 : 0, across ? 0 : h * 0.2, across ? w * 0.8 : w - 1, across ? h - 1 : h * 0.8, 0x8890A0);
        for (double t = 0; t < (across ? h : w); t += 8) {
            if (across) c.poly({{w * 0.8, t}, {w - 1.0, t + 4}, {w * 0.8, t + 8}}, 0xD0D0D8), c.poly({{w * 0.2, t}, {0, t + 4}, {w * 0.2, t + 8}}, 0xD0D0D8);
            else c.poly({{t, h * 0.8}, {t + 4, h - 1.0}, {t + 8, h * 0.8}}, 0xD0D0D8), c.poly({{t, h * 0.2}, {t + 4, 0}, {t + 8, h * 0.2}}, 0xD0D0D8);
        }
        c.edge(0x303040);
        return "hazards";
    }
    if (s.has("curtain")) {
        // The shade depends on x alone, in folds eight pixels wide, so curtain tiles stack freely
        // and join sideways when their width is a multiple of eight.
        for (int32_t x = 0; x < s.w; ++x)
            for (int32_t y = 0; y < s.h; ++y) c.put(x, y, Shade(0xA01828, 0.25 * std::sin(x * 2 * M_PI / 8)));
        return "fixtures";
    }
    if (s.has("ctree") || s.has("leafgenerator")) {
        if (s.has("ctree")) c.rect(w * 0.4, h * 0.4, w * 0.6, h - 1, 0x6A4020);
        c.oval(w / 2, s.has("ctree") ? h * 0.3 : h / 2, w * 0.48, s.has("ctree") ? h * 0.28 : h * 0.48, 0x3A8A3A);
        c.edge(0x1A4A1A);
        return "fixtures";
    }
    if (s.has("volcano") || s.has("fallingrock")) {
        if (s.has("volcano")) c.poly({{0, h - 1}, {w * 0.4, 0}, {w * 0.6, 0}, {w - 1, h - 1}}, 0x5A3A2A), c.rect(w * 0.4, 0, w * 0.6, 2, 0xF06020);
        else c.oval(w / 2, h / 2, w * 0.45, h * 0.42, 0x7A4A30), c.oval(w * 0.4, h * 0.35, w * 0.12, h * 0.1, 0xA07050);
        c.edge(0x201008);
        return "hazards";
    }
    if ((s.has("pipe") || s.has("warp_v") || s.has("warp_h")) && !s.has("puffspit") && !s.has("blowpipe")) {
        // A pipe: the body with its light and shade, a wider rim at the top.
        const uint32_t g = s.coloured ? s.colour : 0x30A040;
        // The body is one pixel narrower than the frame on each side, and the rim in rows 0 to 5
        // takes the full width, which is what makes it stand out.
        c.rect(1, 0, w - 2, h - 1, g);
        c.rect(0, 0, w - 1, std::min(h - 1, 5.0), g);
        c.rect(3, 0, 5, h - 1, Shade(g, 0.45));
        c.rect(w - 5, 0, w - 3, h - 1, Shade(g, -0.35));
        c.edge(0x103010);
        // Drawn after the outline, this dark row separates the rim from the body, as both have the
        // same fill.
        c.rect(1, 5, w - 2, 5, 0x103010);
        return "fixtures";
    }
    if (s.has("door")) {
        const uint32_t wood = s.has("boss") ? 0x803030 : s.coloured ? s.colour : 0x906030;
        c.oval(w / 2, h * 0.3, w / 2 - 0.5, h * 0.3, wood);
        c.rect(0, h * 0.3, w - 1, h - 1, wood);
        // The plank lines fall at a quarter, a half and three quarters of the width; the loop ends
        // before the right side.
        for (double x = w / 4; x < w - 1; x += w / 4) c.rect(x, 3, x, h - 1, Shade(wood, -0.35));
        c.edge(kEdge);
        c.oval(w * 0.75, h * 0.6, 1, 1, 0xF8D040);
        if (f > 0) c.rect(2, h * 0.25, w * (0.5 - 0.2 * f) , h - 2, 0x100808);  // opening
        return "fixtures";
    }
    if (s.has("goal_gate") || s.has("goal_tape") || s.has("checkpoint")) {
        // Tape is looked at first, so a checkpoint that also has the tape mark gets a flat band
        // and not the striped post.
        if (s.has("tape")) {
            c.rect(0, 0, w - 1, h - 1, s.has("check") ? 0xF0F0F0 : 0xF8D030);
            c.edge(0x806000);
            return "fixtures";
        }
        // Striped posts.
        for (int32_t y = 0; y < s.h; ++y)
            for (int32_t x = int32_t(w * 0.25); x < int32_t(w * 0.75); ++x)
                c.put(x, y, (y / 4) % 2 ? 0xF8F0E0 : (s.has("check") ? 0x3060E0 : 0xE0A020));
        c.oval(w / 2, 2.5, w * 0.35, 2.5, 0xF8D040);
        c.edge(kEdge);
        return "fixtures";
    }
    if (s.has("signpost")) {
        c.rect(w / 2 - 1, h / 2, w / 2, h - 1, 0x805020);
        c.rect(1, 1, w - 2, h * 0.55, 0xC89050);
        c.edge(kEdge);
        c.rect(3, 4, w - 4, 4, 0x603010);
        c.rect(3, 7, w - 6, 7, 0x603010);
        return "fixtures";
    }
    if (s.has("platform") || s.has("seesaw") || s.has("boltlift") || s.has("skullraft") || s.has("blocktrain") ||
        s.has("cloud") || s.has("lift")) {
        if (s.has("cloud") || s.has("nimbok")) {
            // The puffs are at least 3 pixels in half width and at least 4 apart, so a small cloud
            // still has lumps. The flat band under them joins the puffs into one shape before the
            // outline goes round it.
            for (double x = w * 0.2; x < w; x += std::max(4.0, w * 0.25)) c.oval(x, h * 0.55, std::max(3.0, w * 0.18), h * 0.42, 0xF8F8F8);
            c.rect(w * 0.1, h * 0.55, w * 0.9, h - 1, 0xF8F8F8);
            c.edge(0xA0B0C8);
            // Clouds under 16 pixels wide have no room for a face and stay plain.
            if (w >= 16) Eyes(c, w / 2, h * 0.55, 2);
            return "platforms";
        }
        const bool stone = s.has("falling") || s.has("timed") || s.has("city") || s.has("track") || s.has("boltlift");
        const bool log = s.has("island") || s.has("rolling") || s.has("fendro") || s.has("skull");
        // Blue overrides the material, and stone outranks log for the colour. The pattern below
        // asks for log first, so a platform with marks of both has stone's grey under the log's
        // grain.
        const uint32_t face = s.has("blue") ? 0x5080E0 : stone ? 0xA0A0B0 : log ? 0x9A6030 : s.has("mushroom") ? 0xE05030 : 0xC89050;
        c.rect(0, 0, w - 1, h - 1, face);
        if (log) {
            // The grain repeats every three rows, and the lighter oval at the left end shows the
            // log's cut face.
            for (int32_t y = 2; y < s.h; y += 3) c.rect(0, y, w - 1, y, Shade(face, -0.3));
            c.oval(2, h / 2, 2, h / 2, Shade(face, 0.3));
        } else if (stone) {
            for (int32_t x = 0; x < s.w; x += 8) c.rect(x, 1, x, h - 2, Shade(face, -0.35));
            c.rect(0, 0, w - 1, 0, Shade(face, 0.4));
        } else {
            for (int32_t x = 5; x < s.w; x += 8) c.rect(x, 1, x, h - 2, Shade(face, -0.4));
            c.rect(0, 0, w - 1, 0, Shade(face, 0.4));
            c.put(2, 2, 0x404040), c.put(s.w - 3, 2, 0x404040);
        }
        c.edge(kEdge);
        return "platforms";
    }
    // This has to be tested before the general water branch, whose crest and depth shading would
    // mark a line at every tile of the deep.
    if (s.has("water_body")) {
        // The deep water under a tide's surface, tiled down to the room's bottom and added to what
        // lies behind: every row alike, so the tiles join without a seam, and dark, as light added.
        const double wave = s.phase() * 2 * M_PI;
        for (int32_t x = 0; x < s.w; ++x)
            for (int32_t y = 0; y < s.h; ++y) c.put(x, y, Mix(0x0C2448, 0x143058, 0.5 + 0.5 * std::sin(x * 0.4 + wave)));
        return "fixtures";
    }
    if (s.has("water") || s.has("pool") || s.has("waterfall")) {
        const double wave = s.phase() * 2 * M_PI;
        for (int32_t x = 0; x < s.w; ++x)
            for (int32_t y = 0; y < s.h; ++y) {
                // The crest is one to three rows deep as the wave passes. Below it the colour
                // darkens with depth, so this art reads as one body with a surface and not as a
                // tile to stack.
                const bool crest = y < 2 + std::sin(x * 0.7 + wave);
                c.put(x, y, crest ? 0xA0D8F8 : Mix(0x3088D8, 0x184890, std::min(1.0, y / std::max(1.0, h))));
            }
        return "fixtures";
    }
    if (s.has("trampoline") || s.has("bumper") || s.has("boostpanel") || s.has("spring")) {
        // The top plate sinks by up to 0.3 of the height in the middle of the run, 4.8 pixels at
        // 16 high, and comes back up. The foot stays put and the coils fill what is left between
        // them, so fewer coil rows show when squashed.
        const double squash = s.frames > 1 ? std::sin(s.phase() * M_PI) * h * 0.3 : 0;
        c.rect(1, squash + 1, w - 2, squash + 4, 0xE03020);
        for (double y = squash + 5; y < h - 3; y += 2) c.rect(3, y, w - 4, y, 0xB0B0B8);
        c.rect(1, h - 3, w - 2, h - 1, 0x606070);
        c.edge(kEdge);
        return "fixtures";
    }
    return nullptr;
}


}  // namespace

// What play throws off: puffs of smoke and dust, sparkles and stun stars, snow and rain; and the
// small things carried: keys, keyholes and padlocks, melons, orbs, eggs, wings, tongues, hats.
const char* DrawEffect(const ArtSpec& s, Canvas& c) {
    // The same contract as the world's plans: the family name once drawn, null with the canvas
    // untouched when nothing matches. The puff, glint and splash branches also set the canvas's
    // opacity and leave it set.
    const double w = s.w, h = s.h, t = s.phase();
    if (s.has("disco_ball")) {
        // The mirror ball on its cord: silver facets in a grid, a glint that turns over the lit
        // frames, grey and dull when unlit.
        const bool lit = s.has("lit") && !s.has("unlit");
        c.rect(w / 2 - 0.5, 0, w / 2 + 0.49, h * 0.2, 0x404040);
        c.oval(w / 2, h * 0.58, w * 0.4, h * 0.38, lit ? 0xC8C8D8 : 0x707078);
        // The grid is painted only on pixels already drawn, which keeps it inside the ball, and it
        // starts below the cord so that the cord stays plain. It has to come before the glint, or
        // its lines would cut through it.
        for (int32_t y = int32_t(h * 0.22); y < c.h; ++y)
            for (int32_t x = 0; x < c.w; ++x)
                if (c.drawn(x, y) && (x % 4 == 1 || y % 4 == 1)) c.put(x, y, lit ? 0x8888A0 : 0x505058);
        if (lit) {
            // One full turn in radians over the phase, on a path flatter than the ball, so the
            // glint stays within it.
            const double a = t * 6.2832;
            c.oval(w / 2 + std::cos(a) * w * 0.22, h * 0.58 + std::sin(a) * h * 0.16, 2.2, 2.2, 0xFFFFFF);
        }
        c.edge(0x202028);
        return "effects";
    }
    // A blaster also has the blast mark, but it is a thing and not an explosion, so it is kept
    // out.
    if (s.has("smoke") || s.has("puff") || s.has("dust") || (s.has("blast") && !s.has("blaster"))) {
        // Puffs swell and thin out over the frames: light, the world seen through them. A small
        // one is a ring of specks spreading out; a larger one three round clouds, lit at the top.
        const bool blast = s.has("blast");
        const uint32_t body = blast ? 0xF8A030 : s.has("dust") ? 0xD8C8A8 : 0xF0F0F8;
        // As the phase goes from 0 to 1 a puff fades from 0.75 to 0.3 and a blast from 0.9 to 0.5.
        // It is set before the small and large shapes part, so both use it.
        c.opacity = blast ? 0.9 - 0.4 * t : 0.75 - 0.45 * t;
        // Up to 12 pixels three clouds would run together, so specks are used. At 8 pixels their
        // ring widens from 1.44 to 3.84 over the phase, turning a little as it goes. A blast takes
        // the cloud shape at any size.
        if (std::min(w, h) <= 12 && !blast) {
            const double spread = std::min(w, h) * (0.18 + 0.3 * t), cx = w / 2, cy = h / 2;
            for (int i = 0; i < 6; ++i) {
                const double a = i * M_PI / 3 + t;
                c.rect(cx + std::cos(a) * spread - 0.5, cy + std::sin(a) * spread - 0.5, cx + std::cos(a) * spread + 0.49,
                       cy + std::sin(a) * spread + 0.49, i % 2 ? body : Shade(body, -0.15));
            }
            return "effects";
        }
        const double grow = 0.55 + 0.45 * t, r = std::min(w, h) * 0.26 * grow;
        const double cx = w / 2, cy = h / 2 + (s.has("trail") ? 0 : h * 0.06);
        c.oval(cx - r * 0.8, cy + r * 0.3, r, r * 0.9, body);
        c.oval(cx + r * 0.8, cy + r * 0.3, r, r * 0.9, body);
        c.oval(cx, cy - r * 0.4, r * 1.1, r, body);
        c.edge(blast ? 0xA03010 : Shade(body, -0.25));
        // The highlight goes on after the outline and sits on the top cloud, moving with it as the
        // radius grows.
        c.oval(cx - r * 0.3, cy - r * 0.7, r * 0.35, r * 0.3, blast ? 0xFFF0A0 : 0xFFFFFF);
        return "effects";
    }
    if (s.has("sparkle") || s.has("glitter") || (s.has("stun") && s.has("star"))) {
        // Glints: a bright white core and long thin rays that grow and die away over the frames,
        // with no dark rim, so they show over gold as over the sky; stun stars circle in three.
        const int n = s.has("stun") ? 3 : 1;
        const uint32_t rim = s.has("glitter") ? 0xA0E0FF : 0xF8E870;
        for (int i = 0; i < n; ++i) {
            // The three stars keep a third of a turn between them and go round once over the
            // phase. Their path is wider than it is tall, so it looks like a circle seen from the
            // side.
            const double a = 2 * M_PI * (t + double(i) / n);
            const double cx = n > 1 ? w / 2 + std::cos(a) * w * 0.32 : w / 2, cy = n > 1 ? h / 2 + std::sin(a) * h * 0.18 : h / 2;
            if (n > 1) {
                const double r = std::min(w, h) * 0.3;
                c.poly({{cx, cy - r}, {cx + r * 0.25, cy - r * 0.25}, {cx + r, cy}, {cx + r * 0.25, cy + r * 0.25}, {cx, cy + r},
                        {cx - r * 0.25, cy + r * 0.25}, {cx - r, cy}, {cx - r * 0.25, cy - r * 0.25}},
                       0xF8E848);
                continue;
            }
            // The ray starts at 0.645 of its full length, peaks near phase 0.41 and ends at 0.35.
            // On a 16 pixel glint that is about 5.2, 8 and 2.8 pixels. It is held at 1 or more, so
            // tiny glints stay visible.
            const double r = std::max(1.0, std::min(w, h) * 0.5 * (0.35 + 0.65 * std::sin(M_PI * (0.15 + 0.85 * t))));
            c.line(cx - r, cy - 0.5, cx + r, cy - 0.5, rim);
            c.line(cx - 0.5, cy - r, cx - 0.5, cy + r, rim);
            // The diagonals are 0.4 of the main rays and are dropped at small radii, where they
            // would fill the glint into a blob.
            if (r > 2) c.line(cx - r * 0.4, cy - r * 0.4 - 0.5, cx + r * 0.4, cy + r * 0.4 - 0.5, rim);
            if (r > 2) c.line(cx - r * 0.4, cy + r * 0.4 - 0.5, cx + r * 0.4, cy - r * 0.4 - 0.5, rim);
            c.rect(cx - 1, cy - 1.5, cx - 0.01, cy - 0.51, 0xFFFFFF);
            // The white lines cover the inner 60 percent of the coloured rays and have to come
            // after them; only the tips keep the tint.
            c.line(cx - r * 0.6, cy - 0.5, cx + r * 0.6, cy - 0.5, 0xFFFFFF);
            c.line(cx - 0.5, cy - r * 0.6, cx - 0.5, cy + r * 0.6, 0xFFFFFF);
        }
        if (n > 1) c.edge(0x906000);
        else c.opacity = 0.95;
        return "effects";
    }
    if (s.has("spray")) {
        // A splash: drops thrown up and out of the surface it stands on, a thin ring at its foot;
        // light, and gone by the last frame.
        c.opacity = 0.8 - 0.35 * t;
        // The drops are already at 0.655 of the height in the first frame, peak at 0.75 near phase
        // 0.2 and are back at 0.25 from phase 0.7 on. For a 20 high splash that is 13.1, 15 and 5
        // pixels.
        const double rise = h * (0.25 + 0.5 * std::sin(M_PI * std::min(1.0, t + 0.3)));
        for (const double side : {-1.0, 1.0}) {
            const double x = w / 2 + side * (1 + w * 0.35 * (0.4 + t));
            c.put(int32_t(x), int32_t(h - 1 - rise), 0xE0F0FF);
            c.put(int32_t(x - side), int32_t(h - rise), 0xA0C8F0);
        }
        c.put(int32_t(w / 2), int32_t(h - 1 - rise * 1.2), 0xFFFFFF);
        c.rect(w / 2 - w * (0.2 + 0.25 * t), h - 1, w / 2 + w * (0.2 + 0.25 * t) - 0.01, h - 1, 0xA0C8F0);
        return "effects";
    }
    // Tested before the key, because a keyhole that also answers to the key mark would be drawn as
    // a key.
    if (s.has("keyhole") || s.has("padlock")) {
        const uint32_t body = s.has("padlock") ? 0xE0B030 : s.has("silhouette") ? 0x202020 : 0x303038;
        if (s.has("padlock")) {
            c.oval(w / 2, h * 0.35, w * 0.28, h * 0.28, 0x909098);
            // Pure black is used as a cutter: the oval marks the hole, and the scan then clears
            // every drawn pixel whose colour is 0. Nothing meant to stay may be 0x000000 by then,
            // which is why the other darks are shades such as 0x101010.
            c.oval(w / 2, h * 0.35, w * 0.15, h * 0.17, 0x000000);
            for (int32_t y = 0; y < c.h; ++y)
                for (int32_t x = 0; x < c.w; ++x)
                    if (c.drawn(x, y) && c.at(x, y) == 0) c.clear(x, y);
            // The body comes after the cut and starts at 0.42 of the height, while the hole
            // reaches down to 0.52, so it closes the shackle's lower end.
            c.rect(w * 0.15, h * 0.42, w * 0.85 - 0.01, h - 1, body);
        } else {
            c.oval(w / 2, h * 0.3, w * 0.3, h * 0.22, body);
            c.poly({{w * 0.35, h * 0.35}, {w * 0.65, h * 0.35}, {w * 0.8, h - 0.5}, {w * 0.2, h - 0.5}}, body);
        }
        c.edge(0x101010);
        if (s.has("padlock")) c.rect(w / 2 - 0.5, h * 0.6, w / 2 + 0.49, h * 0.8, 0x302010);
        return "effects";
    }
    if (s.has("key") && !s.has("keygate")) {
        c.oval(w * 0.3, h * 0.35, w * 0.24, h * 0.24, 0xF0C830);
        // The bow's hole is cut in black as for the padlock, before the shaft and teeth are added.
        c.oval(w * 0.3, h * 0.35, w * 0.1, h * 0.1, 0x000000);
        for (int32_t y = 0; y < c.h; ++y)
            for (int32_t x = 0; x < c.w; ++x)
                if (c.drawn(x, y) && c.at(x, y) == 0) c.clear(x, y);
        c.rect(w * 0.45, h * 0.3, w - 1.5, h * 0.42, 0xF0C830);
        c.rect(w * 0.7, h * 0.42, w * 0.78, h * 0.6, 0xF0C830);
        c.rect(w * 0.86, h * 0.42, w - 1.5, h * 0.55, 0xF0C830);
        c.edge(0x806000);
        return "effects";
    }
    if (s.has("melon") || s.has("orb") || s.has("egg")) {
        // The kind or power comes before the plain colours: a fire melon is red and a bomb melon
        // dark, and only without either mark is it green. For eggs this is the colour of the
        // spots, as the shell is near white.
        const uint32_t skin = s.has("fire") ? 0xE04020 : s.has("bomb") ? 0x404048 : s.has("melon") ? 0x40A040
                              : s.has("orb") ? 0x8060E0 : s.has("red") ? 0xE04040 : s.has("blue") ? 0x4070E0
                              : s.has("yellow") ? 0xF0D040 : 0x60C060;
        const double ry = s.has("egg") ? h * 0.45 : std::min(w, h) * 0.42, rx = s.has("egg") ? w * 0.36 : ry;
        c.oval(w / 2, h / 2 + 0.5, rx, ry, s.has("egg") ? 0xF8F8F0 : skin);
        // Three spots step across the egg, the middle one lower than its neighbours. A melon has
        // three upright stripes instead, at its centre and 0.6 of the radius to either side.
        if (s.has("egg"))
            for (int i = 0; i < 3; ++i) c.oval(w * (0.35 + 0.15 * i), h * (0.35 + 0.2 * (i % 2)), w * 0.09, h * 0.08, skin);
        else if (s.has("melon"))
            for (double x = w / 2 - rx * 0.6; x < w / 2 + rx; x += rx * 0.6) c.rect(x, h / 2 - ry * 0.7, x, h / 2 + ry * 0.7, Shade(skin, -0.35));
        c.edge(Shade(skin, -0.6));
        c.oval(w * 0.38, h * 0.32, std::max(0.8, w * 0.08), std::max(0.8, h * 0.08), 0xFFFFFF);
        return "effects";
    }
    if (s.has("wing")) {
        // The beat moves only the two upper points of the outline, so the wing flaps while its
        // root and trailing feathers hold still.
        const double beat = std::sin(t * 2 * M_PI) * h * 0.2;
        c.poly({{w * 0.1, h * 0.7}, {w * 0.3, h * 0.2 - beat}, {w * 0.9, h * 0.05 - beat}, {w * 0.75, h * 0.45}, {w * 0.9, h * 0.55},
                {w * 0.6, h * 0.8}},
               0xF8F8F8);
        c.edge(0x606070);
        return "effects";
    }
    if (s.has("tongue")) {
        c.rect(0, h / 2 - 1, w - 1, h / 2, 0xF06080);
        // Only a piece up to 16 pixels wide gets the round swelling; a longer one stays an even
        // strip.
        if (w <= 16) c.oval(w / 2, h / 2, w * 0.4, h * 0.3, 0xF06080);
        c.edge(0x801830);
        return "effects";
    }
    if (s.has("escalator")) {
        // An escalator's steps along its incline (the mask cuts the rest), their edges moving up
        // with the frames. The belts keep their plain frames: the belt's draw is told apart by
        // their shades.
        const int32_t shift = int32_t(std::lround(t * 8));
        c.rect(0, 0, w - 1, h - 1, 0x8890A0);
        for (int32_t x = 0; x < s.w; ++x)
            if ((x + shift) % 8 < 3) c.rect(x, 0, x, 1, 0xC0C8D0);
        for (int32_t y = 4; y < s.h; y += 4) c.rect(0, y, w - 1, y, 0x505868);
        c.edge(0x101018);
        return "effects";
    }
    if (s.has("bubble") || s.has("ring")) {
        // A ring is gold, a bubble clear: only its rim and shine are drawn.
        const bool ring = s.has("ring");
        const double r = std::min(w, h) / 2 - 0.5;
        // Only the presence of a mask is asked here; the two gold shades fill the whole box, split
        // at half height.
        if (ring && s.solid) {
            // A shaped ring is its mask: gold, lit along its upper half.
            for (int32_t y = 0; y < s.h; ++y)
                for (int32_t x = 0; x < s.w; ++x) c.put(x, y, y < h / 2 ? 0xF8D848 : 0xD8A018);
            return "effects";
        }
        c.oval(w / 2, h / 2, r, r, ring ? 0xF0C020 : 0xB0E0F8);
        // The centre is cut in black as above, leaving a band of at least 2 pixels for a ring and
        // 1.2 for a bubble. At 16 pixels the outer radius is 7.5 and the hole 4.875 or 6.3.
        c.oval(w / 2, h / 2, r - (ring ? std::max(2.0, r * 0.35) : 1.2), r - (ring ? std::max(2.0, r * 0.35) : 1.2), 0x000000);
        for (int32_t y = 0; y < c.h; ++y)
            for (int32_t x = 0; x < c.w; ++x)
                if (c.drawn(x, y) && c.at(x, y) == 0) c.clear(x, y);
        c.edge(ring ? 0x805000 : 0x5090C0);
        c.oval(w * 0.35, h * 0.3, std::max(0.8, r * 0.2), std::max(0.8, r * 0.2), 0xFFFFFF);
        return "effects";
    }
    if (s.has("note")) {
        Glyph(c, kNote, w / 2, h / 2, std::max(1.0, w / 8), 0x302020);
        return "effects";
    }
    if (s.has("moon")) {
        const double r = std::min(w, h) / 2 - 0.5;
        c.oval(w / 2, h / 2, r, r, 0xF8E060);
        // The cutting disc lies right of centre and a little high, so clearing its black leaves a
        // crescent on the left.
        c.oval(w / 2 + r * 0.45, h / 2 - r * 0.2, r * 0.8, r * 0.8, 0x000000);
        for (int32_t y = 0; y < c.h; ++y)
            for (int32_t x = 0; x < c.w; ++x)
                if (c.drawn(x, y) && c.at(x, y) == 0) c.clear(x, y);
        c.edge(0x806000);
        // A distance of 0.1 puts both eyes in nearly the same place, so the crescent shows one
        // eye, as in profile.
        Eyes(c, w * 0.3, h * 0.5, 0.1);
        return "effects";
    }
    if (s.has("leaf")) {
        c.poly({{w * 0.1, h * 0.5}, {w * 0.5, h * 0.15}, {w * 0.9, h * 0.5}, {w * 0.5, h * 0.85}}, s.has("ground") ? 0xC08030 : 0x50B040);
        c.line(w * 0.1, h * 0.5, w * 0.9, h * 0.5, s.has("ground") ? 0x805020 : 0x307020);
        c.edge(0x304010);
        return "effects";
    }
    if (s.has("snow") || s.has("rain")) {
        // Weather: a soft round flake, or a falling streak of rain.
        if (s.has("snow")) {
            c.oval(w / 2, h / 2, w / 2, h / 2, 0xF8F8FF);
            c.put(int32_t(w / 2) - 1, int32_t(h / 2) - 1, 0xFFFFFF);
        } else {
            c.rect(w / 2 - 0.5, 0, w / 2 - 0.01, h - 1, 0x90B8F0);
            c.put(int32_t(w / 2 - 0.5), int32_t(h) - 1, 0xD0E8FF);
        }
        return "effects";
    }
    // Each row is a short strip shifted by a sine of its height, which bends the stalk. Sway and
    // half width add up to 0.38 of the frame, so it stays inside, and a full cycle over the phase
    // makes the sway loop.
    if (s.has("seaweed") || s.has("vine") || s.has("beanstalk")) {
        for (int32_t y = 0; y < s.h; ++y) {
            const double x = w / 2 + std::sin(y * 0.5 + t * 2 * M_PI) * w * 0.2;
            c.rect(x - w * 0.18, y, x + w * 0.18, y, 0x30A050);
        }
        c.edge(0x105020);
        return "effects";
    }
    if (s.has("hat")) {
        c.rect(w * 0.1, h * 0.6, w * 0.9, h * 0.7, 0xE0E0E8);
        c.oval(w / 2, h * 0.55, w * 0.3, h * 0.3, 0xE0E0E8);
        c.edge(0x404048);
        return "effects";
    }
    return nullptr;
}

const char* DrawWorld(const ArtSpec& s, Canvas& c) {
    // Coins are settled before the plans run. Coin blocks are left to BlockArt, and the outline to
    // the branch below, since a solid coin would fill it.
    if (s.has("coin") && !s.has("block") && !s.has("snake") && !s.has("outline")) {
        if (s.has("starcoin") || s.has("coin_ace")) {
            c.oval(s.w / 2.0, s.h / 2.0, s.w / 2.0 - 0.5, s.h / 2.0 - 0.5, 0xF0B020);
            c.edge(0x805000);
            // The disc stays round and only the star turns, by up to 0.6 radians over the phase,
            // unlike the plain coin, which narrows.
            Star(c, s.w / 2.0, s.h / 2.0 + 0.5, s.w * 0.33, 0xFFF8C0, s.phase() * 0.6);
            return "coins";
        }
        Coin(c, s, s.has("silver") ? 0xD0D8E0 : s.has("_p") ? 0x5070F0 : s.has("_10") || s.has("_5") ? 0xF8D030 : 0xF8C820);
        return "coins";
    }
    // Two ovals two pixels apart, the inner one black and then cleared, leave a thin ring: at 16
    // pixels, radii 7 and 5.
    if (s.has("coin_outline")) {
        c.oval(s.w / 2.0, s.h / 2.0, s.w / 2.0 - 1, s.h / 2.0 - 1, 0x5070F0);
        c.oval(s.w / 2.0, s.h / 2.0, s.w / 2.0 - 3, s.h / 2.0 - 3, 0x000000);
        for (int32_t y = 0; y < s.h; ++y)
            for (int32_t x = 0; x < s.w; ++x)
                if (c.at(x, y) == 0 && c.drawn(x, y)) c.clear(x, y);
        return "coins";
    }
    // The first plan to return a name ends the search, so this order is part of the result. Hazard
    // before Item is why the fire test excludes flowers, and Terrain before Fixture sends a
    // semisolid piece to the ledge even if it also has a platform mark. A new plan has to leave
    // the canvas alone when it returns null.
    for (auto* plan : {BlockArt, Hazard, Item, Terrain, Fixture})
        if (const char* family = plan(s, c)) return family;
    return nullptr;
}

}  // namespace gamedata::art
