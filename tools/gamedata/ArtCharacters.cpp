// The playable characters and the people of the story: one body plan (head, cap or hair, eyes,
// tunic, trousers, boots, arms), each character its own colours and hair, every pose of one
// character the same silhouette moved, small and big forms in their frames' heights.
#include <cmath>
#include <cstring>

#include "ArtCanvas.h"

namespace gamedata::art {

namespace {

// One character's colours as 0xRRGGBB. Figure draws every body from these alone, so a new
// character is one more row in kLooks, with no drawing code of its own.
struct Looks {
    const char* name;
    uint32_t cap, tunic, trousers, hair, skin, boots;
    bool capped;  // a cap with a brim, else loose hair
};
// LooksOf searches these names as substrings of the sprite's words and takes the first row that
// fits, so order decides when a sprite's words hold two of them.
constexpr Looks kLooks[] = {
    {"tavro", 0xE03020, 0xE03020, 0x2848B0, 0x5A2C10, 0xF8C090, 0x5A3018, true},   // the hero: red cap, blue trousers
    {"oskel", 0x30A040, 0x30A040, 0x604020, 0x202020, 0xF0B888, 0x402010, true},
    {"bramb", 0x8038C0, 0xF0C020, 0x402860, 0xE07020, 0xF8C8A0, 0x301830, false},
    {"selva", 0x20A8A8, 0x20A8A8, 0xF0F0F0, 0xF8D838, 0xF8D0A8, 0x208080, false},
    {"pavik", 0xF08820, 0xF08820, 0x285828, 0xF0F0F0, 0xD89870, 0x302010, true},
};
// The fallback for people outside the table. Its name is never searched for; DrawCharacter picks
// it by its own list of words.
constexpr Looks kPerson = {"person", 0x7060A0, 0x7060A0, 0x404058, 0x403020, 0xF0C098, 0x302028, false};

enum class Facing { Side, Front, Back };

// What PoseOf hands to Figure. The defaults are a figure standing in side view with its arms
// slightly apart.
struct Pose {
    Facing facing = Facing::Side;
    // Limb takes the sine for x and the cosine for y, so 0 hangs down, about 1.57 points level to
    // the right, and 2.6 is raised nearly overhead.
    double legFront = 0, legBack = 0;   // angles from straight down, radians, forward positive
    double armFront = 0.3, armBack = -0.3;
    double squat = 0;                   // the share of the height the body sinks
    bool lying = false;                 // swimming: the body level
    bool armsUp = false;
    bool cape = false;
};

// Reads the pose from the words in the sprite's name. The tests are not exclusive: they run in
// order, and each overwrites just the fields it sets. A name with both "walk" and "hold" keeps the
// walk's legs and takes the hold's arms, so moving a test changes such mixed names.
Pose PoseOf(const ArtSpec& s) {
    Pose p;
    const double t = s.phase() * 2 * M_PI;
    const int f = s.frame;
    if (s.has("walk") || s.has("run") || s.has("_up") || s.has("_side")) {
        const double reach = s.has("run") ? 0.75 : 0.5;
        // One full stride over the animation: with four walk frames the swing is 0, 0.5, 0, -0.5.
        // A single frame would have a sine of 0 and look like standing, so it gets a fixed stride
        // instead.
        const double swing = s.frames > 1 ? std::sin(t) * reach : (s.has("run") ? reach : 0.35);
        p.legFront = swing, p.legBack = -swing;
        // Arms swing against the legs on the same side, a little less far.
        p.armFront = -swing * 0.8, p.armBack = swing * 0.8;
        if (s.has("_up")) p.facing = Facing::Back;
    }
    if (s.has("jump") || s.has("runjump")) p.legFront = 0.9, p.legBack = -0.2, p.armFront = 2.6, p.armBack = -0.6;
    if (s.has("fall")) p.legFront = 0.4, p.legBack = -0.4, p.armFront = 2.4, p.armBack = 2.2;
    if (s.has("crouch") || s.has("squat")) p.squat = 0.3, p.legFront = 1.2, p.legBack = 1.0, p.armFront = 0.9;
    if (s.has("skid")) p.legFront = 0.8, p.legBack = 0.5, p.armFront = -0.9, p.armBack = -1.2;
    if (s.has("kick")) p.legFront = 1.4, p.legBack = -0.1, p.armBack = -0.9;
    if (s.has("hold")) p.armFront = 1.5, p.armBack = 1.4;
    if (s.has("shoot")) p.armFront = 1.6, p.armBack = -0.4;
    if (s.has("slide") || s.has("ride")) p.squat = 0.25, p.legFront = 1.5, p.legBack = 1.3, p.armBack = -1.0;
    if (s.has("climb")) {
        p.facing = Facing::Back;
        p.armFront = f % 2 ? 2.9 : 2.2, p.armBack = f % 2 ? -2.2 : -2.9;
        p.legFront = f % 2 ? 0.3 : 0, p.legBack = f % 2 ? 0 : -0.3;
    }
    if (s.has("swim")) {
        p.lying = true;
        p.legFront = 0.5 * std::sin(t + 1), p.legBack = -0.5 * std::sin(t + 1);
        p.armFront = 1.6 + 0.6 * std::sin(t), p.armBack = 1.4 - 0.6 * std::sin(t);
    }
    if (s.has("dead") || s.has("clear") || s.has("powerdown") || s.has("front") || s.has("select") || s.has("grow") ||
        s.has("shrink") || s.has("read") || s.has("interview")) {
        p.facing = Facing::Front;
        p.legFront = 0.25, p.legBack = -0.25;
        if (s.has("dead") || s.has("clear") || s.has("select")) p.armsUp = true;
    }
    if (s.has("spin")) {
        const Facing turn[4] = {Facing::Side, Facing::Front, Facing::Side, Facing::Back};
        // Spreads a full turn over however many frames there are: with 8 frames, f = 0 to 7 gives
        // the entries 0, 0, 1, 1, 2, 2, 3, 3. The max keeps a frame count of 0 from dividing by
        // zero.
        p.facing = turn[(f * 4 / std::max(1, s.frames)) % 4];
        p.armFront = 1.5, p.armBack = -1.5;
    }
    if (s.has("cape")) p.cape = true;
    return p;
}

void Limb(Canvas& c, double x, double y, double angle, double length, double width, uint32_t colour, uint32_t end) {
    const double ex = x + std::sin(angle) * length, ey = y + std::cos(angle) * length;
    c.line(x, y, ex, ey, colour, width);
    // The hand or boot, slightly wider than the limb so that it shows as a separate part.
    c.oval(ex, ey, width * 0.65, width * 0.55, end);
}

// Paints from back to front, since a later put replaces an earlier one: cape, far limbs, body,
// near leg, head, near arm. Parts that reach past the canvas are cut off by put. No edge is drawn
// here; the caller decides when to run that pass.
void Figure(Canvas& c, const Looks& k, const Pose& p, double x0, double top, double w, double h, bool mirrored) {
    // Decided before the squat shortens h, so a tall figure keeps its tall proportions when it
    // crouches: 24 high with a squat of 0.3 becomes 16.8, yet is still drawn as a big one.
    const bool small = h <= 18;
    const double squat = h * p.squat;
    // Moving the top down by what the height loses keeps the feet in place: at h = 16 and squat
    // 0.3, top becomes 4.8, h becomes 11.2, and the bottom stays at 16.
    top += squat;
    h -= squat;
    const double cx = x0 + w / 2;
    const double headR = small ? std::min(w * 0.3, h * 0.27) : std::min(w * 0.3, h * 0.16);
    const double headCy = top + headR + 0.5;
    const double bodyTop = headCy + headR * 0.75, hip = top + h * (small ? 0.72 : 0.64);
    const double legLen = top + h - hip - 0.5, bodyW = small ? w * 0.42 : w * 0.46;
    const double limbW = small ? 2.2 : 3.0, armLen = (hip - bodyTop) * (small ? 1.0 : 0.85);
    const uint32_t backTrousers = Shade(k.trousers, -0.25), backTunic = Shade(k.tunic, -0.25);
    if (p.cape) c.poly({{cx - bodyW * 0.3, bodyTop}, {cx - bodyW * 1.4, top + h - 1}, {cx + bodyW * 0.2, top + h - 2}}, 0xF0D040);
    // Behind the body: the far arm and leg.
    if (p.facing == Facing::Side) {
        Limb(c, cx - 0.5, hip, p.legBack, legLen, limbW, backTrousers, Shade(k.boots, -0.2));
        Limb(c, cx, bodyTop + 1, p.armBack, armLen, limbW * 0.8, backTunic, Shade(k.skin, -0.2));
    }
    // The body: tunic over the trousers' top.
    c.oval(cx, (bodyTop + hip) / 2 + 0.5, bodyW / 2 + 0.5, (hip - bodyTop) / 2 + 1, k.tunic);
    // rect includes the pixel its far end falls in, so the 0.01 stops an end on a whole number
    // from adding a column.
    c.rect(cx - bodyW / 2, hip - 1.5, cx + bodyW / 2 - 0.01, hip + 0.5, k.trousers);
    if (p.facing == Facing::Side) {
        Limb(c, cx + 0.5, hip, p.legFront, legLen, limbW, k.trousers, k.boots);
    } else {
        // Seen from the front or back, the legs can only spread sideways. Taking the absolute
        // value makes them part outwards whatever the sign of the pose's angle; 0.25 becomes a
        // slight 0.1.
        Limb(c, cx - bodyW * 0.3, hip, -std::fabs(p.legBack) * 0.4, legLen, limbW, k.trousers, k.boots);
        Limb(c, cx + bodyW * 0.3, hip, std::fabs(p.legFront) * 0.4, legLen, limbW, k.trousers, k.boots);
    }
    // The head: face, hair or cap, the eye looking forward.
    c.oval(cx, headCy, headR + 0.3, headR, k.skin);
    const uint32_t hairOrCap = k.capped ? k.cap : k.hair;
    if (p.facing == Facing::Back) {
        // Covers the face just drawn, which leaves the back of the head.
        c.oval(cx, headCy - 0.3, headR + 0.3, headR, hairOrCap);
    } else if (k.capped) {
        c.rect(cx - headR, headCy - headR, cx + headR, headCy - headR * 0.25, k.cap);
        if (p.facing == Facing::Side) c.rect(cx, headCy - headR * 0.5, cx + headR + 1.6, headCy - headR * 0.2, k.cap);  // the brim
        c.rect(cx - headR, headCy - headR * 0.2, cx - headR * 0.5, headCy + headR * 0.4, k.hair);
    } else {
        c.oval(cx - headR * 0.25, headCy - headR * 0.35, headR + 0.6, headR * 0.75, k.hair);
        c.rect(cx - headR - 0.6, headCy - headR * 0.2, cx - headR * 0.3, headCy + headR * 0.9, k.hair);
    }
    if (p.facing == Facing::Side) {
        // Kind 2 keeps the eyes out of the edge pass, which would otherwise recolour them where
        // they touch a clear pixel.
        c.put(int32_t(cx + headR * 0.45), int32_t(headCy), 0x101018, 2);
        c.put(int32_t(cx + headR * 0.45), int32_t(headCy + 1), 0x101018, 2);
        c.put(int32_t(cx + headR + 0.8), int32_t(headCy + 0.8), k.skin);  // the nose
    } else if (p.facing == Facing::Front) {
        c.put(int32_t(cx - headR * 0.45), int32_t(headCy + 0.3), 0x101018, 2);
        c.put(int32_t(cx + headR * 0.45), int32_t(headCy + 0.3), 0x101018, 2);
    }
    // In front: the near arm (both, from the front, raised when cheering or falling).
    if (p.facing == Facing::Side) {
        Limb(c, cx + 0.5, bodyTop + 1, p.armFront, armLen, limbW * 0.8, k.tunic, k.skin);
    } else {
        const double a = p.armsUp ? 2.6 : 0.5;
        Limb(c, cx - bodyW / 2, bodyTop + 1, -a, armLen, limbW * 0.8, k.tunic, k.skin);
        Limb(c, cx + bodyW / 2, bodyTop + 1, a, armLen, limbW * 0.8, k.tunic, k.skin);
    }
    (void)mirrored;
}

const Looks* LooksOf(const ArtSpec& s) {
    for (const Looks& k : kLooks)
        if (s.has(k.name)) return &k;
    return nullptr;
}

}  // namespace

// Every refusal comes before the first pixel is drawn, so a null return leaves the canvas
// untouched. The special forms (cape alone, block, mugshot, swimming) each finish and return by
// themselves; everything else falls through to the plain figure at the end.
const char* DrawCharacter(const ArtSpec& s, Canvas& c) {
    const Looks* k = LooksOf(s);
    const bool person = !k && (s.has("magician") || s.has("char_") || s.has("char2") || s.has("char3") || s.has("crowd") ||
                               s.has("npc") || s.has("interviewer") || s.has("player_idle") || s.has("mugshot"));
    if (!k && !person && s.has("cape") && !s.has("hud")) {
        // The cape alone, drawn over its wearer: a yellow cloth from the shoulders, its hem
        // streaming back as the frames go.
        const double w = s.w, h = s.h, flow = std::sin(s.phase() * 2 * M_PI) * w * 0.12;
        // y grows downwards, so the negative lift raises the hem; the shoulder points stay where
        // they are.
        const double lift = s.has("fall") || s.has("flutter") || s.has("rise") || s.has("lift") ? -h * 0.2 : 0;
        c.poly({{w * 0.3, h * 0.28}, {w * 0.72, h * 0.28}, {w * 0.68 + flow * 0.5, h * 0.88 + lift}, {w * 0.04 + flow, h * 0.82 + lift}},
               0xF0C820);
        c.poly({{w * 0.42, h * 0.34}, {w * 0.62, h * 0.34}, {w * 0.55 + flow * 0.5, h * 0.74 + lift}, {w * 0.22 + flow, h * 0.7 + lift}},
               0xF8E060);
        c.edge(0x806000);
        return "characters";
    }
    if (!k && !person) return nullptr;
    // These words refuse the sprite even when a character's name matched.
    if (s.has("pal_") || s.has("mask") || s.has("palette") || s.has("boomerang")) return nullptr;
    // A copy, so the tints below change this drawing and not the shared table. The row's colour
    // dresses only the nameless people; named characters keep their own.
    Looks looks = k ? *k : kPerson;
    if (!k && s.coloured) looks.tunic = looks.cap = s.colour;
    if (s.has("star")) looks.tunic = 0xF8F070;
    if (s.has("block_")) {
        // A block with the character's face: the block its colour, the face on it.
        c.rect(0, 0, s.w - 1, s.h - 1, Shade(looks.cap, -0.1));
        c.rect(1, 1, s.w - 2, 2, Shade(looks.cap, 0.3));
        // The block fills its frame and has no clear neighbours, so without the frame flag no edge
        // would appear.
        c.edge(0x202020, true);
        Canvas face(s.w, s.h);
        Figure(face, looks, Pose{Facing::Front}, s.w * 0.2, s.h * 0.15, s.w * 0.6, s.h * 0.8, false);
        // Copies only the upper part of the figure, one row lower, so the legs are left out and
        // the block's top rows stay visible. At a height of 16, rows 2 to 9 land on rows 3 to 10.
        for (int32_t y = 0; y < s.h * 0.6; ++y)
            for (int32_t x = 0; x < s.w; ++x)
                if (face.drawn(x, y) && y > 1 && y < s.h - 2) c.put(x, y + 1, face.at(x, y));
        return "characters";
    }
    if (s.has("mugshot")) {
        // A portrait: the head and shoulders large on a plain card.
        c.rect(0, 0, s.w - 1, s.h - 1, 0x283048);
        // Centred below the bottom of the card, so only the top of the oval shows, as shoulders.
        c.oval(s.w / 2.0, s.h * 1.05, s.w * 0.42, s.h * 0.4, looks.tunic);
        c.oval(s.w / 2.0, s.h * 0.45, s.w * 0.3, s.h * 0.3, looks.skin);
        c.oval(s.w / 2.0, s.h * 0.25, s.w * 0.33, s.h * 0.17, looks.capped ? looks.cap : looks.hair);
        c.rect(s.w * 0.38, s.h * 0.42, s.w * 0.42, s.h * 0.5, 0x101018);
        c.rect(s.w * 0.58, s.h * 0.42, s.w * 0.62, s.h * 0.5, 0x101018);
        // The value 0xFFFFFFFF is no colour here: it tells edge to darken each edge pixel's own
        // colour by 55 percent.
        c.edge(0xFFFFFFFF, true);
        return "characters";
    }
    const Pose pose = PoseOf(s);
    if (pose.lying) {
        // Swimming: the figure drawn standing in a square and turned level.
        const int32_t side = std::max(s.w, s.h);
        Canvas up(side, side);
        Figure(up, looks, pose, side * 0.25, 0, side * 0.5, side, false);
        // Edged while still upright, since the loop below copies finished colours and c gets no
        // edge pass afterwards.
        up.edge(0xFFFFFFFF);
        for (int32_t y = 0; y < side; ++y)
            for (int32_t x = 0; x < side; ++x)
                if (up.drawn(x, y)) {
                    // up's (x, y) goes to (side - 1 - y, x): the head forward, to the right.
                    const int32_t u = int32_t((side - 1 - y) * double(s.w) / side), v = int32_t(x * double(s.h) / side);
                    // Neither scale exceeds 1, as side is the larger dimension, so the turned
                    // figure shrinks without gaps, and where several pixels land on one the last
                    // wins. In a 32 x 16 frame the head's (16, 0) goes to (31, 8).
                    c.put(u, v, up.at(x, y));
                }
        return "characters";
    }
    Figure(c, looks, pose, 0, 0, s.w, s.h, false);
    c.edge(0xFFFFFFFF);
    return "characters";
}

}  // namespace gamedata::art
