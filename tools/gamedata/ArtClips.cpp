// The story's two video clips, each drawn a frame at a time at 128 x 96: the magic show's trick
// (the magician's blue box on a dark stage under the spotlight, its doors flashing, a burst of
// stars and smoke out of it, and the box standing open and empty as the smoke settles) and the
// interview's field report (the theatre's front at dusk on a news picture, the reporter with her
// microphone at its side, a passer-by, the bulbs blinking, the camera drifting a few pixels, and
// the programme's band along the foot). No words: a picture holds none.
#include <cmath>
#include <tuple>
#include <utility>

#include "ArtCanvas.h"

namespace gamedata::art {

namespace {

constexpr uint32_t kOutline = 0x100C18, kGold = 0xD8B040;

// How far into the clip frame f is, 0 at its first frame and 1 at its last.
double Progress(const ArtSpec& s) { return s.frames > 1 ? double(s.frame) / (s.frames - 1) : 0; }

// How far t is through the span from a to b, held at 0 before it and 1 after.
double Through(double t, double a, double b) { return std::clamp((t - a) / (b - a), 0.0, 1.0); }

// --- the magic show's trick.

constexpr int32_t kShowFloor = 70;

// The curtain behind the show in folds of the row's colour, darker towards the flies; boards
// below it; the spotlight's cone and its pool round the box.
void ShowStage(Canvas& c, uint32_t curtain) {
    for (int32_t y = 0; y < kShowFloor; ++y)
        for (int32_t x = 0; x < c.w; ++x) {
            const double fold = 0.5 + 0.5 * std::sin((x + 0.5) * 2 * M_PI / 12);
            const uint32_t cloth = Mix(Shade(curtain, -0.6), Shade(curtain, -0.05), std::floor(fold * 3) / 3);
            c.put(x, y, Mix(cloth, 0x08040C, 0.55 * (1 - double(y) / kShowFloor)));
        }
    const uint32_t board = 0x5A3424;
    for (int32_t y = kShowFloor; y < c.h; ++y)
        for (int32_t x = 0; x < c.w; ++x) {
            const int32_t v = y - kShowFloor, course = v / 5;
            const bool joint = v % 5 == 4 || (x + course * 23) % 40 == 0;
            c.put(x, y, joint ? Shade(board, -0.35) : course % 2 ? Shade(board, 0.08) : board);
        }
    c.rect(0, kShowFloor, c.w - 1, kShowFloor, 0x9A7050);
    Spotlight(c, 12, 34, 0xF8E8D0, 0.24);
    Pool(c, 64, 78, 36, 7, 0xF8E8D0, 0.32);
}

// The box: a blue cabinet with gilt edges and stars on its doors, seen a little from the right.
// `flash` lights its face towards white; `open` swings its doors out, the inside dark and empty.
void ShowBox(Canvas& c, double flash, double open) {
    const uint32_t face = Mix(0x2C50B8, 0xF0F0FF, flash), star = Mix(0xF8D858, 0xFFFFFF, flash);
    c.poly({{48, 28}, {54, 24}, {81, 24}, {75, 28}}, Shade(face, 0.3));     // its lid
    c.poly({{75, 28}, {81, 24}, {81, 68}, {75, 72}}, Shade(face, -0.35));   // its right side
    for (const auto& [x0, x1] : {std::pair{50, 52}, std::pair{71, 73}}) c.rect(x0, 73, x1, 77, 0x3A2418);
    c.rect(79, 68, 80, 73, 0x3A2418);
    if (open <= 0) {
        c.rect(48, 28, 75, 72, face);
        c.rect(61, 29, 62, 71, Shade(kGold, -0.2));                          // the doors' split
        c.rect(59, 48, 59, 52, kGold), c.rect(64, 48, 64, 52, kGold);        // their handles
        FivePoint(c, 55, 39, 4.5, star), FivePoint(c, 68, 39, 4.5, star);
        FivePoint(c, 55, 61, 3.5, star), FivePoint(c, 68, 61, 3.5, star);
    } else {
        c.rect(48, 28, 75, 72, 0x140C24);                                    // the empty inside
        c.rect(50, 30, 73, 32, 0x0A0614);
        const double reach = 10 * open;  // how far each door stands out from its hinge
        c.poly({{48, 28}, {48 - reach, 31}, {48 - reach, 75}, {48, 72}}, Shade(face, -0.15));
        c.poly({{75, 28}, {75 + reach, 26}, {75 + reach, 70}, {75, 72}}, Shade(face, 0.1));
        FivePoint(c, 48 - reach / 2, 40, 3, star), FivePoint(c, 75 + reach / 2, 38, 3, star);
    }
    c.rect(48, 28, 75, 28, kGold), c.rect(48, 72, 75, 72, kGold);
    c.rect(48, 28, 48, 72, kGold), c.rect(75, 28, 75, 72, kGold);
    c.edge(kOutline);
}

// Smoke out of the box's lid rising and spreading, then thinning as it settles to the boards.
void ShowSmoke(Canvas& c, double rise, double settle) {
    if (rise <= 0 || settle >= 1) return;
    const uint32_t smoke = 0xD0C4E0;
    for (int k = 0; k < 5; ++k) {
        const double cx = 64 + (k - 2) * 9 * (0.5 + rise), cy = 24 - rise * (14 + 5 * (k % 3)) + settle * 30;
        const double r = 4 + 12 * rise;
        Pool(c, cx, cy, r, r * 0.75, smoke, 0.6 * (1 - settle));
    }
}

// The burst: stars thrown up and out of the box, falling back and dimming as they go.
void ShowBurst(Canvas& c, double t) {
    if (t <= 0 || t >= 1) return;
    static constexpr uint32_t kColours[] = {0xF8D858, 0xF8F0C0, 0xF890C8, 0x98D8F8};
    for (int i = 0; i < 9; ++i) {
        const double a = -M_PI / 2 + (i - 4) * 0.34, speed = 44 + 10 * (i % 3);
        const double x = 64 + std::cos(a) * speed * t, y = 24 + std::sin(a) * speed * t + 40 * t * t;
        const uint32_t colour = Mix(kColours[i % 4], 0x605070, t * 0.6);
        if (i % 2) FivePoint(c, x, y, 4 - 2 * t, colour);
        else Glint(c, int32_t(x), int32_t(y), 3 - int32_t(2 * t), colour);
    }
}

void MagicShow(const ArtSpec& s, Canvas& c) {
    const double t = Progress(s);
    ShowStage(c, s.colour);
    // Before the trick the box stands shut under a twinkle; then its doors flash on every other
    // frame, the burst and the smoke go up, and last it stands open and empty.
    const double flash = t > 0.22 && t < 0.48 ? (s.frame % 2 ? 0.75 : 0.3) : 0;
    Canvas box(c.w, c.h);
    ShowBox(box, flash, Through(t, 0.6, 0.75));
    c.over(box);
    ShowSmoke(c, Through(t, 0.3, 0.65), Through(t, 0.7, 1.0));
    ShowBurst(c, Through(t, 0.32, 0.8));
    if (t < 0.25) {
        const int32_t arm = s.frame % 2 ? 3 : 2;
        Glint(c, 42, 22, arm, 0xF8E878), Glint(c, 88, 18, 5 - arm, 0xF8E878), Glint(c, 84, 50, arm, 0xF8E878);
    }
}

// --- the interview's field report.

constexpr int32_t kPavement = 62, kRoad = 80, kBand = 78;

// The street before the theatre at dusk, drawn wider than the picture so that the camera can
// drift across it; the marquee's bulbs blink in two sets.
void DuskStreet(Canvas& c, uint32_t sky, int frame) {
    for (int32_t y = 0; y < kPavement; ++y) {
        const uint32_t row = Mix(Shade(sky, -0.45), 0xE89058, std::pow(double(y) / kPavement, 1.8));
        for (int32_t x = 0; x < c.w; ++x) c.put(x, y, row);
    }
    for (const auto& [x0, x1, top] : {std::tuple{0, 27, 30}, std::tuple{108, 135, 34}}) {
        c.rect(x0, top, x1, kPavement - 1, 0x3E3048);
        Windows(c, x0 + 4, x1, top + 5, kPavement - 8, 4, 6, 8, 10, 0xF0C868, 0x282030);
    }
    const uint32_t wall = 0xA88660, pillar = 0x7A2430;
    c.rect(28, 16, 107, kPavement - 1, wall);
    c.rect(28, 16, 107, 18, Shade(wall, -0.4));
    c.rect(28, 36, 107, 37, Shade(wall, 0.2));
    for (const int32_t x : {30, 50, 83, 103}) c.rect(x, 19, x + 2, kPavement - 1, pillar);
    c.rect(42, 21, 93, 33, 0x2A1C30);  // the marquee, its bulbs round a bill of light blocks
    for (int32_t x = 44, i = 0; x <= 91; x += 3, ++i) {
        const uint32_t bulb = (i + frame / 2) % 2 ? 0xF8E080 : 0x806838;
        c.put(x, 22, bulb), c.put(x, 32, bulb);
    }
    for (int32_t i = 0; i < 5; ++i) c.rect(47 + i * 9, 25, 52 + i * 9, 29, i % 2 ? 0xF8F0D0 : 0xF8D070);
    for (const int32_t x0 : {35, 89}) {  // posters: the hat and the box
        c.rect(x0, 40, x0 + 10, 54, kGold);
        c.rect(x0 + 1, 41, x0 + 9, 53, 0x283070);
        c.rect(x0 + 3, 43, x0 + 7, 47, 0x101018), c.rect(x0 + 4, 49, x0 + 6, 52, 0xC03040);
    }
    c.rect(55, 42, 80, kPavement - 1, 0x402018);  // the doors, lit from within
    c.rect(57, 44, 66, kPavement - 1, 0xF0C888), c.rect(69, 44, 78, kPavement - 1, 0xF0C888);
    for (int32_t y = kPavement; y < kRoad; ++y)
        for (int32_t x = 0; x < c.w; ++x) c.put(x, y, y % 6 == 0 || (x + (y / 6) * 7) % 18 == 0 ? 0x6A6470 : 0x8A8490);
    c.rect(0, kRoad, c.w - 1, c.h - 1, 0x2A2830);
}

// A figure standing or walking: legs, a coat, a head; its feet at (cx, foot), `stride` the legs'
// spread.
void Person(Canvas& c, double cx, double foot, double height, uint32_t coat, uint32_t hair, double stride) {
    const double u = height / 16;
    c.line(cx - u, foot - 6 * u, cx - u - stride * u, foot, 0x2A2838, 1.6 * u);
    c.line(cx + u, foot - 6 * u, cx + u + stride * u, foot, 0x2A2838, 1.6 * u);
    c.poly({{cx - 3 * u, foot - 12 * u}, {cx + 3 * u, foot - 12 * u}, {cx + 3.6 * u, foot - 5 * u}, {cx - 3.6 * u, foot - 5 * u}}, coat);
    c.oval(cx, foot - 14 * u, 2.2 * u, 2.4 * u, 0xE8B890);
    c.oval(cx, foot - 15.4 * u, 2.3 * u, 1.3 * u, hair);
}

// The reporter at the picture's right, facing the camera in a belted tan coat, her microphone
// raised to her chin and her free hand moving as she speaks.
void Reporter(Canvas& c, int frame) {
    const uint32_t skin = 0xE8B890, hair = 0x5A3018, coat = 0xB07A40;
    c.poly({{99, 49}, {117, 49}, {121, 80}, {95, 80}}, coat);
    c.line(108, 49, 104, 58, Shade(coat, -0.3)), c.line(108, 49, 112, 58, Shade(coat, -0.3));  // the lapels
    c.rect(97, 64, 119, 66, Shade(coat, -0.25));                                                // the belt
    c.rect(106, 45, 110, 49, Shade(skin, -0.15));                                               // the neck
    c.oval(108, 40, 5.5, 6.5, skin);
    c.oval(108, 35, 6.5, 3.5, hair), c.rect(102, 35, 103, 46, hair), c.rect(113, 35, 114, 46, hair);
    const uint32_t sleeve = Shade(coat, -0.15);
    c.line(100, 52, 96, 61, sleeve, 4), c.line(96, 61, 100, 51, sleeve, 4);                     // the arm raised
    c.oval(100, 49.5, 1.8, 1.8, skin);
    c.rect(99, 43, 100, 49, 0x202028), c.oval(99.5, 42, 2.4, 2.4, 0x505058);                   // the microphone
    c.rect(97, 45, 102, 47, 0xD03030);                                                          // its flag
    const double lift = frame % 4 < 2 ? 0 : 5;
    c.line(116, 52, 119, 66 - lift, sleeve, 4), c.oval(119.5, 67.5 - lift, 1.8, 1.8, skin);
    c.edge(kOutline);
    c.put(106, 40, 0x3A2018), c.put(110, 40, 0x3A2018);                                        // her eyes
    c.rect(107, 43, 109, 43, frame % 3 ? 0x8A3A30 : Shade(skin, -0.2));                        // speaking
}

// The programme's band along the foot: its mark at the left in a box, a gloss line along its top;
// the "live" light in the top corner blinks.
void NewsBand(Canvas& c, int frame) {
    c.rect(0, kBand, c.w - 1, kBand + 11, 0xB02830);
    c.rect(0, kBand, c.w - 1, kBand, 0xF0E0E0);
    c.rect(0, kBand + 12, c.w - 1, kBand + 14, 0x182048);
    c.rect(0, kBand - 2, 19, kBand + 14, 0x182048);
    c.oval(10, kBand + 6, 6, 6, 0xF0F4F8), c.oval(10, kBand + 6, 4, 4, 0x2870C8), c.oval(10, kBand + 6, 1.6, 1.6, 0xE04040);
    c.rect(24, kBand + 4, 86, kBand + 7, Shade(0xB02830, 0.35));
    if (frame % 6 < 4) c.oval(6, 6, 2.6, 2.6, 0xF03030), c.put(5, 5, 0xF8C0C0);
}

void FieldReport(const ArtSpec& s, Canvas& c) {
    const double t = Progress(s);
    constexpr int32_t kDrift = 6;  // the camera's pan over the clip, in pixels
    Canvas street(c.w + kDrift, c.h);
    DuskStreet(street, s.colour, s.frame);
    Canvas walker(street.w, street.h);
    Person(walker, 14 + 52 * t, 76, 16, 0x506888, 0x2A1A10, s.frame % 2 ? 1.2 : -1.2);
    walker.edge(kOutline);
    street.over(walker);
    const int32_t pan = int32_t(std::lround(kDrift * t));
    for (int32_t y = 0; y < c.h; ++y)
        for (int32_t x = 0; x < c.w; ++x) c.put(x, y, street.at(x + pan, y));
    Canvas reporter(c.w, c.h);
    Reporter(reporter, s.frame);
    c.over(reporter);
    NewsBand(c, s.frame);
}

}  // namespace

const char* DrawClip(const ArtSpec& s, Canvas& c) {
    if (s.has("magic_show")) MagicShow(s, c);
    else if (s.has("interview")) FieldReport(s, c);
    else return nullptr;
    return "clips";
}

}  // namespace gamedata::art
