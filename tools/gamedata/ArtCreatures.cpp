// The creatures by body plan: walkers (a round body, eyes, feet stepping), shelled walkers and
// their shells (dome and rim, spinning), flyers (wings beating), plants (stem, head, a mouth that
// opens), fish, ghosts, spiked and armoured ones, stone crushers, throwers and what they throw,
// bullets, and the bosses larger, crowned.
#include <cmath>

#include "ArtCanvas.h"

namespace gamedata::art {

namespace {

// Turns the words an ArtSpec answers to into a drawing: DrawCreature runs down a fixed list of
// word tests, the first that matches picks a body routine, and the group name it returns tells the
// caller what was drawn. The routines place their parts mostly as fractions of the spec's width
// and height, so one plan serves several sizes. They paint back to front, later parts covering
// earlier ones, and mostly call edge() before the eyes and small highlights so that these keep
// their own colours. Movement comes from the spec's frame or phase(), usually with a fixed pose
// for a single frame.
constexpr uint32_t kInk = 0x181010;

void Eye(Canvas& c, double x, double y, double size, bool angry = false) {
    c.oval(x, y, size * 0.75, size, 0xFFFFFF);
    c.put(int32_t(x + size * 0.3), int32_t(y), 0x101010, 2);
    c.put(int32_t(x + size * 0.3), int32_t(y + size * 0.6), 0x101010, 2);
    if (angry) c.line(x - size, y - size * 1.3, x + size, y - size * 0.5, kInk);
}

// The two feet take the same step with opposite signs, so they close and part about cx. A single
// frame has step 0 and stands at the full spread. The second foot is darker, to read as the far
// one.
void Feet(Canvas& c, const ArtSpec& s, double cx, double y, double spread, double size, uint32_t colour) {
    const double step = s.frames > 1 ? std::sin(s.phase() * 2 * M_PI) * size * 0.8 : 0;
    c.oval(cx - spread + step, y, size, size * 0.6, colour);
    c.oval(cx + spread - step, y, size, size * 0.6, Shade(colour, -0.2));
}

// The sine swings the tips from 0.9 of the span above the root to 0.3 below it, level there with
// the trailing corner. A still picture uses 0.6, which puts the tips 0.66 of the span up.
void Wings(Canvas& c, const ArtSpec& s, double cx, double cy, double span) {
    const double beat = s.frames > 1 ? std::sin(s.phase() * 2 * M_PI) : 0.6;
    const double tip = cy - span * (0.3 + 0.6 * beat);
    c.poly({{cx - 1, cy}, {cx - span, tip}, {cx - span * 0.6, cy + span * 0.3}}, 0xF8F8F0);
    c.poly({{cx + 1, cy}, {cx + span, tip}, {cx + span * 0.6, cy + span * 0.3}}, 0xE8E8E0);
}

// Each spike is a triangle with its base corners at 0.7 r and its tip at r, so the body drawn with
// it should reach about 0.7 r to meet them. A base is 0.5 radians wide; at n = 12 the spacing is
// 0.52, so the spikes just fit side by side, and more would overlap.
void Spikes(Canvas& c, double cx, double cy, double r, int n, uint32_t colour, double turn = 0) {
    for (int i = 0; i < n; ++i) {
        const double a = turn + i * 2 * M_PI / n;
        c.poly({{cx + std::cos(a - 0.25) * r * 0.7, cy + std::sin(a - 0.25) * r * 0.7},
                {cx + std::cos(a) * r, cy + std::sin(a) * r},
                {cx + std::cos(a + 0.25) * r * 0.7, cy + std::sin(a + 0.25) * r * 0.7}},
               colour);
    }
}

// A colour word beats the spec's own colour, which in turn beats the fallback. With two colour
// words the earlier test wins, so red with blue gives red.
uint32_t Tint(const ArtSpec& s, uint32_t fallback) {
    if (s.has("red")) return 0xD03830;
    if (s.has("blue")) return 0x3860D0;
    if (s.has("yellow")) return 0xE0C030;
    if (s.has("cyan")) return 0x30C0C0;
    if (s.has("green")) return 0x30A040;
    return s.coloured ? s.colour : fallback;
}

// A walker: a round body over two stepping feet, eyes forward.
void Walker(Canvas& c, const ArtSpec& s, uint32_t body, bool spiked, bool mushroomCap) {
    const double w = s.w, h = s.h, cx = w / 2;
    // A dead walker is squashed, except a shellless one, which keeps its standing pose unless it
    // is also flat or squashed.
    const bool flat = s.has("flat") || s.has("squash") || (s.has("dead") && !s.has("shellless"));
    if (flat) {
        // Centre 0.85 h plus radius 0.15 h makes exactly h, so the squashed body rests on the
        // picture's foot. The eyes become two short dashes, and the early return skips feet,
        // spikes and open eyes.
        c.oval(cx, h * 0.85, w * 0.48, h * 0.15, body);
        c.edge(kInk);
        c.line(cx - 3, h * 0.85, cx - 1, h * 0.85, kInk);
        c.line(cx + 1, h * 0.85, cx + 3, h * 0.85, kInk);
        return;
    }
    // The feet go down first so that the body overlaps their tops.
    Feet(c, s, cx, h - h * 0.1, w * 0.22, w * 0.18, 0x402018);
    if (mushroomCap) {
        c.rect(cx - w * 0.28, h * 0.45, cx + w * 0.28, h * 0.85, 0xF0D8B0);
        c.oval(cx, h * 0.42, w * 0.48, h * 0.36, body);
    } else {
        c.oval(cx, h * 0.55, w * 0.44, h * 0.38, body);
        c.oval(cx + w * 0.05, h * 0.7, w * 0.3, h * 0.18, Shade(body, 0.35));
    }
    // The turn of -pi points the first spike straight left; the seven are spread round the whole
    // body, not just its back. They come before edge() so that it takes them in with the body.
    if (spiked) Spikes(c, cx, h * 0.55, std::min(w, h) * 0.55, 7, 0xF0F0E0, -M_PI);
    c.edge(kInk);
    // The floor of 1.2 keeps the eyes visible on small pictures: at w = 8 the fraction gives 0.72
    // and the floor applies, at w = 16 it gives 1.44.
    Eye(c, cx + w * 0.1, h * (mushroomCap ? 0.6 : 0.45), std::max(1.2, w * 0.09), true);
    Eye(c, cx + w * 0.3, h * (mushroomCap ? 0.6 : 0.45), std::max(1.2, w * 0.09), true);
}

// A shell: a dome with its plates and a pale rim; spinning frames turn the plates.
void Shell(Canvas& c, const ArtSpec& s, uint32_t colour, double x0, double y0, double w, double h) {
    // x0, y0, w and h are a box on the canvas, so the same code draws a lone shell filling the
    // picture or one on a walker's back. It leaves edge() to the caller, which may have more parts
    // to add first.
    const double cx = x0 + w / 2;
    c.oval(cx, y0 + h * 0.6, w / 2 - 0.2, h * 0.55, colour);
    c.rect(x0, y0 + h * 0.72, x0 + w - 1, y0 + h * 0.88, 0xF8F0D0);
    // The plates stand w / 3 apart, so the turn is taken modulo that spacing and the pattern
    // closes on itself. With w = 15 and phase 0.25 the turn is 3.75 and lines fall at x0 + 5.75
    // and x0 + 10.75. Without the word shell the plates stay still.
    const double turn = s.has("shell") && s.frames > 1 ? s.phase() * w : 0;
    for (double x = x0 + 2 + std::fmod(turn, w / 3); x < x0 + w - 2; x += w / 3)
        c.line(x, y0 + h * 0.3, x, y0 + h * 0.68, Shade(colour, 0.4));
    c.oval(cx - w * 0.15, y0 + h * 0.35, w * 0.12, h * 0.1, Shade(colour, 0.55));
}

// A shelled walker: the head up front, the shell on its back, legs under it.
void Shelled(Canvas& c, const ArtSpec& s, uint32_t colour, bool winged, bool bony) {
    const double w = s.w, h = s.h;
    // Bony ones use fixed bone colours for skin, feet and shell; the colour passed in is then
    // ignored.
    const uint32_t skin = bony ? 0xE8E0D0 : 0xF0D040;
    Feet(c, s, w * 0.45, h - 1.5, w * 0.15, w * 0.14, bony ? 0xC8C0B0 : 0xE8A040);
    c.oval(w * 0.72, h * 0.3, w * 0.2, h * 0.2, skin);           // the head
    c.rect(w * 0.62, h * 0.3, w * 0.76, h * 0.6, skin);          // the neck
    // The shell is drawn after the head and neck so that it covers where the neck joins, and
    // before the wings, which lie on top of it.
    Shell(c, s, bony ? 0xB0A898 : colour, w * 0.05, h * 0.3, w * 0.68, h * 0.6);
    if (winged) Wings(c, s, w * 0.3, h * 0.35, w * 0.35);
    c.edge(kInk);
    Eye(c, w * 0.78, h * 0.26, std::max(1.0, w * 0.07));
}

// A thrower: an upright shelled body with a helmet, an arm raised with what it throws.
void Thrower(Canvas& c, const ArtSpec& s, uint32_t colour) {
    const double w = s.w, h = s.h;
    Feet(c, s, w * 0.5, h - 1.5, w * 0.18, w * 0.15, 0xE8A040);
    c.oval(w * 0.45, h * 0.62, w * 0.33, h * 0.28, colour);          // the shell
    c.oval(w * 0.58, h * 0.62, w * 0.2, h * 0.24, 0xF8E8A0);         // the belly
    c.oval(w * 0.55, h * 0.25, w * 0.26, h * 0.2, 0xF0D040);         // the head
    c.oval(w * 0.5, h * 0.15, w * 0.3, h * 0.12, s.has("sumo") ? 0xF0F0F0 : Shade(colour, -0.1));  // the helmet
    // lift is an angle measured from straight down, since y grows downwards: 0 would hang the arm
    // and pi would point it up. At w = 16, odd frames (2.6) put the hand about 2.9 ahead of the
    // shoulder and 4.8 above it, even frames (1.4) 5.5 ahead and 1 below. A still picture holds
    // 2.2, in between.
    const double lift = s.frames > 1 ? (s.frame % 2 ? 2.6 : 1.4) : 2.2;
    const double hx = w * 0.6 + std::sin(lift) * w * 0.35, hy = h * 0.45 + std::cos(lift) * w * 0.35;
    c.line(w * 0.6, h * 0.45, hx, hy, 0xF0D040, 2.2);
    // What it throws, in the raised hand.
    if (s.has("boomerang")) c.line(hx - 2, hy - 2, hx + 2, hy, 0xE0A030, 1.5), c.line(hx - 2, hy - 2, hx - 1, hy + 2, 0xE0A030, 1.5);
    else if (s.has("sumo") || s.has("fire")) c.oval(hx, hy - 1, 1.8, 1.8, 0xF86020);
    else if (s.has("crab") || s.has("rock")) c.oval(hx, hy - 1, 2, 2, 0x806850);
    else c.rect(hx - 2, hy - 3, hx + 1.5, hy - 1, 0x707880), c.rect(hx - 0.5, hy - 1, hx + 0.5, hy + 1, 0xA07040);
    c.edge(kInk);
    Eye(c, w * 0.66, h * 0.26, std::max(1.0, w * 0.07));
}

// The sledge thrower: a hulking shelled brute, broad-shouldered under a dark helmet, a great
// sledgehammer raised over its head (wound up) or swung down before it (thrown).
void SledgeThrower(Canvas& c, const ArtSpec& s) {
    const double w = s.w, h = s.h;
    const bool down = s.has("thrown");
    Feet(c, s, w * 0.5, h - 2, w * 0.22, w * 0.17, 0xD88830);
    // The shell on its back, plated, the belly in front.
    c.oval(w * 0.4, h * 0.66, w * 0.38, h * 0.3, 0x2E6A3A);
    for (double x = w * 0.14; x < w * 0.6; x += w * 0.14) c.line(x, h * 0.46, x - w * 0.04, h * 0.86, 0x5AA050);
    c.oval(w * 0.62, h * 0.68, w * 0.22, h * 0.22, 0xF0E0A0);
    for (double y = h * 0.56; y < h * 0.86; y += h * 0.08) c.rect(w * 0.5, y, w * 0.76, y, 0xC8B070);
    // The head forward, a snout and a dark cap.
    c.oval(w * 0.58, h * 0.33, w * 0.24, h * 0.15, 0xE8C040);
    c.oval(w * 0.82, h * 0.37, w * 0.14, h * 0.08, 0xE8C040);
    c.rect(w * 0.34, h * 0.18, w * 0.8, h * 0.24, 0x404048);
    c.line(w * 0.64, h * 0.5, w * 0.9, h * 0.58, 0xE8C040, 2.4);  // the arm
    // The sledgehammer: a long haft and a great iron head, raised behind it or swung down ahead.
    const double hx = down ? w * 0.92 : w * 0.2, hy = down ? h * 0.78 : h * 0.04;
    // The haft ends 0.06 h below the head's top edge, inside its 0.14 h depth, so the head drawn
    // next hides the end in both poses.
    c.line(w * 0.86, h * 0.56, hx, hy + h * 0.06, 0x8A5A28, 2);
    c.rect(hx - w * 0.2, hy, hx + w * 0.2, hy + h * 0.14, 0x606068);
    c.edge(kInk);
    // This gleam follows edge() so that the outline cannot cover it.
    c.rect(hx - w * 0.18, hy + 1, hx + w * 0.18, hy + 1, 0xA8A8B0);
    Eye(c, w * 0.66, h * 0.31, std::max(1.2, w * 0.07), true);
}

// The sumo thrower: a heavy round wrestler, bare-bellied, a knot of hair on its head and a thick
// belt, one foot raised to stomp the ground.
void SumoThrower(Canvas& c, const ArtSpec& s) {
    const double w = s.w, h = s.h;
    // Here flat means the stomping pose, not the squashed body it means in Walker.
    const bool stomp = s.has("flat") || s.has("stomp");
    // The lift runs in steps of three frames: at h = 32 it is 0, 3.84, 7.68, then 0 again. The
    // foot and the lower end of its leg both subtract it, which keeps them joined, while the other
    // leg stays planted.
    const double lift = stomp ? h * 0.12 * (s.frame % 3) : 0;
    c.oval(w * 0.32, h - 2.5 - lift, w * 0.2, h * 0.07, 0xC07848);       // the raised foot
    c.oval(w * 0.68, h - 2.5, w * 0.2, h * 0.07, 0xA86038);
    c.rect(w * 0.26, h * 0.7, w * 0.4, h - 3 - lift, 0xC88858);
    c.rect(w * 0.6, h * 0.7, w * 0.74, h - 3, 0xB07848);
    c.oval(w * 0.5, h * 0.55, w * 0.49, h * 0.26, 0xD89868);            // the great belly
    c.oval(w * 0.56, h * 0.5, w * 0.24, h * 0.13, 0xE8B888);
    c.rect(w * 0.04, h * 0.68, w * 0.96, h * 0.76, 0x6030A0);             // the belt
    c.oval(w * 0.5, h * 0.22, w * 0.3, h * 0.13, 0xD89868);              // the head
    c.oval(w * 0.5, h * 0.08, w * 0.14, h * 0.06, 0x201818);              // the knot of hair
    c.rect(w * 0.22, h * 0.14, w * 0.78, h * 0.17, 0x201818);
    c.edge(kInk);
    Eye(c, w * 0.4, h * 0.22, std::max(1.0, w * 0.07), true);
    Eye(c, w * 0.62, h * 0.22, std::max(1.0, w * 0.07), true);
}

// The plant is drawn upright with its mouth towards the left, and a hanging one is turned over at
// the end, so every part can be placed as if it stood on the ground.
void Plant(Canvas& c, const ArtSpec& s, uint32_t head) {
    const double w = s.w, h = s.h;
    const bool hanging = s.has("hanging");
    // Half the mouth's gap, as a share of the head's height: 0.08 on even frames, 0.28 on odd
    // ones, 0.15 for a still. The right end of the mouth takes 0.3 of it, which makes the wedge.
    const double open = s.frames > 1 ? 0.08 + 0.2 * (s.frame % 2) : 0.15;
    Canvas& d = c;
    // The head is limited by both sides of the picture: at 16 x 32 it is min(17.6, 14.4) = 14.4
    // high. The stem starts at 0.8 of that, 11.52, so the head painted later covers its top and
    // leaves no gap.
    const double headH = std::min(h * 0.55, w * 0.9), stemTop = headH * 0.8;
    d.rect(w / 2 - 1, stemTop, w / 2 + 0.99, h - 1, 0x30A040);
    d.oval(w / 2 - w * 0.2, h * 0.8, w * 0.2, h * 0.06, 0x30A040);
    d.oval(w / 2 + w * 0.2, h * 0.72, w * 0.2, h * 0.06, 0x30A040);
    // The head: two jaws round a mouth, white spots, lips.
    d.oval(w / 2, headH / 2, w * 0.46, headH / 2, head);
    d.poly({{w * 0.05, headH * (0.5 - open)}, {w * 0.95, headH * (0.5 - open * 0.3)}, {w * 0.95, headH * (0.5 + open * 0.3)},
            {w * 0.05, headH * (0.5 + open)}},
           0x500818);
    d.oval(w * 0.3, headH * 0.18, w * 0.08, headH * 0.07, 0xFFFFFF);
    d.oval(w * 0.6, headH * 0.15, w * 0.08, headH * 0.07, 0xFFFFFF);
    d.edge(kInk);
    if (hanging) {
        // Upside down from a ceiling pipe.
        for (int32_t y = 0; y < c.h / 2; ++y)
            for (int32_t x = 0; x < c.w; ++x) {
                // Rows trade places with their mirror rows. The loop stops at half the height,
                // since going on would swap them back, and an odd middle row stays put. rgb and
                // ink must move together, or colours would part from their marks.
                std::swap(c.rgb[size_t(y) * size_t(c.w) + size_t(x)], c.rgb[size_t(c.h - 1 - y) * size_t(c.w) + size_t(x)]);
                std::swap(c.ink[size_t(y) * size_t(c.w) + size_t(x)], c.ink[size_t(c.h - 1 - y) * size_t(c.w) + size_t(x)]);
            }
    }
}

// The tail's two outer corners shift by 0.2 h together, down on odd frames and up on even ones,
// while its root stays at 0.3 w, under the body, which is drawn after it.
void Fish(Canvas& c, const ArtSpec& s, uint32_t body) {
    const double w = s.w, h = s.h, flap = s.frames > 1 ? (s.frame % 2 ? 0.2 : -0.2) : 0;
    c.poly({{w * 0.3, h * 0.5}, {0, h * (0.15 + flap)}, {0, h * (0.85 + flap)}}, Shade(body, -0.15));
    c.oval(w * 0.58, h * 0.5, w * 0.4, h * 0.38, body);
    c.oval(w * 0.6, h * 0.65, w * 0.25, h * 0.15, Shade(body, 0.4));
    c.poly({{w * 0.45, h * 0.2}, {w * 0.6, 0}, {w * 0.7, h * 0.2}}, 0xF8F0E0);
    if (s.has("porchu") || s.has("spik")) Spikes(c, w * 0.55, h * 0.5, std::min(w, h) * 0.55, 9, 0xF0F0E0);
    c.edge(kInk);
    Eye(c, w * 0.75, h * 0.4, std::max(1.0, w * 0.08));
}

// Odd frames of an animation hide the face behind the hands; even frames and still pictures show
// eyes, mouth and tongue. The face is added after edge(), so it gets no outline of its own.
void Ghost(Canvas& c, const ArtSpec& s, uint32_t body) {
    const double w = s.w, h = s.h, shy = s.frames > 1 && s.frame % 2;
    c.oval(w / 2, h / 2, w * 0.46, h * 0.44, body);
    c.poly({{w * 0.05, h * 0.5}, {w * 0.1, h * 0.95}, {w * 0.3, h * 0.8}}, body);  // the tail
    c.edge(0x606080);
    if (shy) {
        c.oval(w * 0.4, h * 0.45, w * 0.15, h * 0.12, Shade(body, -0.15));  // hands over the eyes
        c.oval(w * 0.7, h * 0.45, w * 0.15, h * 0.12, Shade(body, -0.15));
    } else {
        c.rect(w * 0.42, h * 0.3, w * 0.48, h * 0.45, 0x101010);
        c.rect(w * 0.65, h * 0.3, w * 0.71, h * 0.45, 0x101010);
        c.oval(w * 0.6, h * 0.66, w * 0.15, h * 0.1, 0x801020);
        c.rect(w * 0.55, h * 0.72, w * 0.62, h * 0.82, 0xF05070);  // the tongue
    }
}

// The nose oval is centred on the casing's right end and has the same half height, 0.4 h, so the
// two join flush. The eye is sized from the height, which leaves it unchanged on a longer bullet.
void Bullet(Canvas& c, const ArtSpec& s, uint32_t body) {
    const double w = s.w, h = s.h;
    c.rect(w * 0.12, h * 0.1, w * 0.6, h * 0.9, body);
    c.oval(w * 0.6, h / 2, w * 0.38, h * 0.4, body);
    c.rect(0, h * 0.05, w * 0.14, h * 0.95, Shade(body, 0.25));
    c.edge(kInk);
    Eye(c, w * 0.65, h * 0.4, std::max(1.2, h * 0.1), true);
    c.rect(w * 0.7, h * 0.65, w * 0.85, h * 0.7, 0xFFFFFF);
}

void Crusher(Canvas& c, const ArtSpec& s) {
    const double w = s.w, h = s.h;
    c.rect(0, 0, w - 1, h - 1, 0x8890A0);
    for (int32_t x = 0; x < s.w; x += 4) c.poly({{double(x), 0}, {x + 2.0, -2}, {x + 4.0, 0}}, 0x8890A0);
    c.edge(0x303040, true);
    // Every frame after the first is the angry one: the mouth's top edge rises from 0.72 h to 0.68
    // h, making it deeper.
    const bool mad = s.frames > 1 && s.frame > 0;
    Eye(c, w * 0.3, h * 0.4, std::max(1.5, w * 0.1), true);
    Eye(c, w * 0.7, h * 0.4, std::max(1.5, w * 0.1), true);
    c.rect(w * 0.25, h * (mad ? 0.68 : 0.72), w * 0.75, h * 0.78, 0x202028);
}

// The whole turn of phase() is the spin. r is half the shorter side less 0.5, 7.5 in a 16 x 16
// picture, and the long shapes are measured from it so that they fit at every angle.
void Thrown(Canvas& c, const ArtSpec& s) {
    const double w = s.w, h = s.h, a = s.phase() * 2 * M_PI;
    const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 0.5;
    if (s.has("hammer")) {
        c.line(cx - std::cos(a) * r, cy - std::sin(a) * r, cx + std::cos(a) * r * 0.3, cy + std::sin(a) * r * 0.3, 0xA07040, 2);
        const double hx = cx + std::cos(a) * r * 0.5, hy = cy + std::sin(a) * r * 0.5;
        c.oval(hx, hy, r * 0.45, r * 0.45, 0x707880);
    } else if (s.has("boomerang")) {
        // The two arms leave the centre at right angles, b and b + pi / 2, and turn as one.
        const double b = a + M_PI / 4;
        c.line(cx, cy, cx + std::cos(b) * r, cy + std::sin(b) * r, s.has("ice") ? 0x90D0F0 : 0xE0A030, 3);
        c.line(cx, cy, cx + std::cos(b + M_PI / 2) * r, cy + std::sin(b + M_PI / 2) * r, s.has("ice") ? 0x90D0F0 : 0xE0A030, 3);
    } else if (s.has("bone")) {
        c.line(cx - std::cos(a) * r * 0.7, cy - std::sin(a) * r * 0.7, cx + std::cos(a) * r * 0.7, cy + std::sin(a) * r * 0.7,
               0xF0E8D8, 2);
        c.oval(cx + std::cos(a) * r * 0.7, cy + std::sin(a) * r * 0.7, 1.6, 1.6, 0xF0E8D8);
        c.oval(cx - std::cos(a) * r * 0.7, cy - std::sin(a) * r * 0.7, 1.6, 1.6, 0xF0E8D8);
    } else if (s.has("wrench")) {
        c.line(cx - std::cos(a) * r, cy - std::sin(a) * r, cx + std::cos(a) * r * 0.6, cy + std::sin(a) * r * 0.6, 0xA0A8B0, 2);
        c.oval(cx + std::cos(a) * r * 0.7, cy + std::sin(a) * r * 0.7, 2, 2, 0xA0A8B0);
    } else {
        // A rock, a ball, a spike ball, a lotus seed, an arrow's head.
        const uint32_t body = s.has("rock") || s.has("mud") ? 0x806850 : s.has("lotus") ? 0xF8E080 : s.has("arrow") ? 0xC0C0C8
                              : 0x303038;
        c.oval(cx, cy, r * 0.75, r * 0.75, body);
        if (s.has("spike")) Spikes(c, cx, cy, r, 8, 0xE0E0E8, a);
        // The highlight does not use the angle, so the light seems to stay in place while spikes
        // turn under it. A rock is left dull.
        if (!s.has("rock")) c.oval(cx - r * 0.3, cy - r * 0.3, r * 0.18, r * 0.18, 0xFFFFFF);
    }
    c.edge(kInk);
}

bool Any(const ArtSpec& s, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (s.has(w)) return true;
    return false;
}

}  // namespace

// The order of the tests matters, since a spec can match several lists and the first hit returns.
// Narrow cases therefore stand before broad ones, and a word added to an early list takes its
// specs away from all the later ones.
const char* DrawCreature(const ArtSpec& s, Canvas& c) {
    if (Any(s, {"_hammer", "_boomerang", "_bone", "_wrench", "_rock", "spike_ball", "lotusball", "cannon_ball", "_arrow",
                "mudball", "coconut", "baseball", "football", "puffspit_ball", "cannon_bomb"})) {
        Thrown(c, s);
        return "thrown";
    }
    if (Any(s, {"bill", "bulletshot", "blaster_bullet", "blaster_missile", "blaster_banzai", "torpedo", "blastaturtek_bullet"})) {
        Bullet(c, s, s.has("missile") || s.has("bullseye") ? 0xC03030 : 0x303038);
        return "thrown";
    }
    // Big counts as a boss from a width of 32 up; the other three words count at any size. The
    // flag matters to ghosts, shelled walkers and plain walkers; for the shelled ones it changes
    // the group but adds no crown.
    const bool boss = s.has("boss") || s.has("mega") || s.has("giant") || (s.has("big") && s.w >= 32);
    // booblock and boostpanel begin with the letters of boo but are no ghosts, so they are passed
    // on to the later tests.
    if (Any(s, {"boo", "eerie", "ghost", "slimebubble"}) && !s.has("booblock") && !s.has("boostpanel")) {
        Ghost(c, s, s.has("fishin") ? 0xF0F0F8 : 0xF8F8FF);
        if (boss) c.poly({{s.w * 0.35, s.h * 0.12}, {s.w * 0.4, 0}, {s.w * 0.5, s.h * 0.08}, {s.w * 0.6, 0}, {s.w * 0.65, s.h * 0.12}}, 0xF8D030);
        return boss ? "bosses" : "ghosts";
    }
    if (Any(s, {"piranha", "plant", "lotus", "puffspit", "muncher"}) && !s.has("mask")) {
        // Plants choose from these four colours and do not go through Tint, so the spec's own
        // colour has no effect on them.
        Plant(c, s, s.has("blue") ? 0x3860D0 : s.has("fire") ? 0xF07020 : s.has("lotus") ? 0xF0A0C0 : 0xD03030);
        return "plants";
    }
    if (Any(s, {"finnip", "blurp", "porchupuffer", "cheep", "fish", "blooper", "urchin"})) {
        if (s.has("blooper")) {
            const double w = s.w, h = s.h;
            c.oval(w / 2, h * 0.3, w * 0.35, h * 0.28, 0xF8F8F8);
            // The tentacles fan out: their tops run from 0.25 w to 0.76 w, their ends from 0.2 w
            // to 0.8 w.
            for (int i = 0; i < 4; ++i) c.line(w * (0.25 + i * 0.17), h * 0.5, w * (0.2 + i * 0.2), h - 1, 0xF0F0F0, 1.6);
            c.edge(0x606080);
            Eye(c, w * 0.4, h * 0.35, 1.2), Eye(c, w * 0.6, h * 0.35, 1.2);
            return "fish";
        }
        Fish(c, s, Tint(s, s.has("blurp") ? 0x40A060 : s.has("porchu") ? 0xC89050 : 0xE04830));
        // A band of fish the game adds over the background glows faintly: dim blue-green shapes,
        // so the sum lights the water, not a row of red fish over it.
        if (s.has("glow"))
            for (int32_t y = 0; y < c.h; ++y)
                for (int32_t x = 0; x < c.w; ++x)
                    if (c.drawn(x, y)) c.put(x, y, Mix(Mix(c.at(x, y), 0x40C0C0, 0.6), 0x000000, 0.7));
        return "fish";
    }
    if (Any(s, {"thwimp", "slabbo", "slab"})) {
        Crusher(c, s);
        return "spiked";
    }
    if (Any(s, {"fuzzy", "grinder"})) {
        const double r = std::min(s.w, s.h) / 2.0;
        c.oval(s.w / 2.0, s.h / 2.0, r * 0.65, r * 0.65, s.has("grinder") ? 0xA0A0B0 : 0x302828);
        // A full phase makes half a turn here. With 12 spikes 30 degrees apart that is six whole
        // spacings, so the loop closes without a jump.
        Spikes(c, s.w / 2.0, s.h / 2.0, r, 12, s.has("grinder") ? 0xD0D0D8 : 0x302828, s.phase() * M_PI);
        c.edge(kInk);
        if (s.has("fuzzy")) Eye(c, s.w * 0.4, s.h * 0.45, 1.2), Eye(c, s.w * 0.6, s.h * 0.45, 1.2);
        return "spiked";
    }
    if (Any(s, {"chomp"}) && !s.has("chain")) {
        const double w = s.w, h = s.h;
        c.oval(w / 2, h / 2, w * 0.47, h * 0.47, 0x202028);
        c.poly({{w * 0.55, h * 0.45}, {w, h * 0.3}, {w, h * 0.75}}, 0x700010);
        // Teeth on every second column along both lips: at w = 32 they fall on columns 20, 22 and
        // so on to 30.
        for (double x = w * 0.65; x < w; x += 2) c.put(int32_t(x), int32_t(h * 0.42), 0xFFFFFF), c.put(int32_t(x), int32_t(h * 0.68), 0xFFFFFF);
        c.edge(0x000000);
        Eye(c, w * 0.55, h * 0.28, std::max(1.2, w * 0.08));
        return "spiked";
    }
    if (Any(s, {"chain"})) {
        c.oval(s.w / 2.0, s.h / 2.0, s.w / 2.0 - 0.5, s.h / 2.0 - 0.5, 0x707880);
        // Pure black marks the hole: the loop below clears each drawn pixel whose colour is
        // exactly 0. The link's own colour must therefore not be 0, and edge() has to wait until
        // the hole is cut.
        c.oval(s.w / 2.0, s.h / 2.0, s.w / 4.0, s.h / 4.0, 0x000000);
        for (int32_t y = 0; y < c.h; ++y)
            for (int32_t x = 0; x < c.w; ++x)
                if (c.drawn(x, y) && c.at(x, y) == 0) c.clear(x, y);
        c.edge(0x303038);
        return "spiked";
    }
    if (Any(s, {"ballnchain_ball", "spikeball"})) {
        // The spikes' bases lie at 0.7 of w / 2, which is 0.35 w, the ball's own radius, so the
        // ball painted over them meets them exactly.
        Spikes(c, s.w / 2.0, s.h / 2.0, s.w / 2.0, 10, 0xC0C0C8);
        c.oval(s.w / 2.0, s.h / 2.0, s.w * 0.35, s.h * 0.35, 0x505058);
        c.edge(kInk);
        return "spiked";
    }
    if (Any(s, {"pokey"})) {
        const double w = s.w, h = s.h;
        // Segments are stacked from the foot upwards, 0.8 w apart and 0.84 w high, so they overlap
        // slightly. At 16 x 48 the centres are 40, 27.2, 14.4 and 1.6; the next, -11.2, is past
        // the limit of -8. The eyes are placed from the top edge, whatever the height.
        for (double y = h - w / 2; y > -w / 2; y -= w * 0.8) {
            c.oval(w / 2, y, w * 0.45, w * 0.42, 0xB0C830);
            Spikes(c, w / 2, y, w * 0.5, 6, 0xF0F0E0);
        }
        c.edge(kInk);
        Eye(c, w * 0.45, w * 0.4, 1.2), Eye(c, w * 0.65, w * 0.4, 1.2);
        return "spiked";
    }
    // A sledge spec that also names its hammer is passed over here and can still reach the general
    // throwers below.
    if (Any(s, {"sledge"}) && !Any(s, {"hammer_", "sledgehammer"})) {
        SledgeThrower(c, s);
        return "throwers";
    }
    if (Any(s, {"sumo"}) && !s.has("lightning")) {
        SumoThrower(c, s);
        return "throwers";
    }
    // sledge and sumo appear again for the specs the two tests above turned away, such as a sumo
    // with lightning; they get the common thrower body with their own fallback colours.
    if (Any(s, {"bro", "hammerkin", "sledge", "sumo", "rockywrench", "hurlcrab", "drybones_throw", "firesnake_"})) {
        Thrower(c, s, Tint(s, s.has("sledge") ? 0x307040 : s.has("sumo") ? 0xD04030 : 0x30A040));
        return "throwers";
    }
    if (Any(s, {"shell", "turtek", "drybones", "crumblebones", "koop", "superturtek"})) {
        const uint32_t colour = Tint(s, 0x30A040);
        // Tested before the plain shell, because shellless contains that word too. The body is a
        // bare walker, but it stays in the shells group.
        if (s.has("shellless")) {
            Walker(c, s, Tint(s, 0xF0D040), false, false);
            return "shells";
        }
        // A lone shell fills the picture. With turtek in the spec it goes on to the full walker
        // instead.
        if (s.has("shell") && !s.has("turtek")) {
            Shell(c, s, colour, 0, 0, s.w, s.h);
            c.edge(kInk);
            // The flip comes last so that the finished drawing, outline included, turns over as
            // one.
            if (s.has("dead")) c.flip();
            return "shells";
        }
        Shelled(c, s, colour, s.has("para") || s.has("wing"), s.has("bones"));
        if (s.has("magi")) c.poly({{s.w * 0.6, s.h * 0.15}, {s.w * 0.72, -1}, {s.w * 0.9, s.h * 0.15}}, 0x4040C0);
        if (s.has("dead")) c.flip();
        return boss ? "bosses" : "shells";
    }
    if (Any(s, {"mushlet", "roundlet", "mushbud", "trolloomba", "goomba", "grayrus", "walrus", "bunbun", "anttrooper", "hopnik",
                "monty", "mole", "dinorhino", "rex", "beetle", "spiny", "spiketop", "worker", "chuck", "blargg", "crawl", "nokobom",
                "fusebo", "oink", "twister", "egg", "nimbok"})) {
        const bool spiked = Any(s, {"spiny", "spiketop", "spike"});
        const bool cap = Any(s, {"mushlet", "mushbud", "trolloomba"});
        // The body's fallback colour goes by kind, the first match winning: a cap outranks chuck,
        // beetle and the spiked red. Tint still lets a colour word or the spec's colour replace
        // it.
        const uint32_t body = Tint(s, cap ? 0x9A5A28 : s.has("chuck") ? 0x30A040 : s.has("beetle") ? 0x404058
                                      : spiked ? 0xD03030 : s.has("monty") || s.has("mole") ? 0x6A4A28 : 0x9A6A48);
        Walker(c, s, body, spiked, cap);
        if (s.has("para") && !s.has("parachute")) {
            Wings(c, s, s.w * 0.3, s.h * 0.45, s.w * 0.3);
            // Walker has already run edge() before the wings existed, so it is run again to take
            // them in.
            c.edge(kInk);
        }
        if (s.has("chuck")) c.oval(s.w / 2.0, s.h * 0.25, s.w * 0.35, s.h * 0.2, 0xF0F0F0);  // the helmet
        if (boss) c.poly({{s.w * 0.3, s.h * 0.12}, {s.w * 0.35, 0}, {s.w * 0.5, s.h * 0.08}, {s.w * 0.65, 0}, {s.w * 0.7, s.h * 0.12}}, 0xF8D030);
        // Boss outranks spiked, so a giant spiny is filed under bosses.
        return boss ? "bosses" : spiked ? "spiked" : "walkers";
    }
    if (Any(s, {"swoop", "fighterfly", "fly", "parachute", "bat"})) {
        const double w = s.w, h = s.h;
        c.oval(w / 2, h * 0.55, w * 0.3, h * 0.3, Tint(s, s.has("swoop") ? 0x4050A0 : 0x404040));
        Wings(c, s, w / 2, h * 0.45, w * 0.48);
        c.edge(kInk);
        Eye(c, w * 0.45, h * 0.5, 1.2), Eye(c, w * 0.6, h * 0.5, 1.2);
        return "flyers";
    }
    // No list matched. Nothing has been drawn by this point, so the caller gets its canvas back
    // untouched.
    return nullptr;
}

}  // namespace gamedata::art
