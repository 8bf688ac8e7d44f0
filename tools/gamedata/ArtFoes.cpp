// Foes that stand like people, drawn so that none is taken for one of the story's people: the
// worker, squat under a hard hat with a wrench raised and a scowl, in a safety vest; and the
// whistling footballer, a helmet and a bright jersey that read on deep water.
#include <cmath>

#include "ArtCanvas.h"

namespace gamedata::art {

namespace {

constexpr uint32_t kInk = 0x181010;
constexpr uint32_t kHat = 0xF8C818, kHatBrim = 0xD89808, kHatLit = 0xFFF080;
constexpr uint32_t kVest = 0xF06818, kStripe = 0xF0F0B8, kOveralls = 0x3C3C44, kBoot = 0x201814, kSkin = 0xE0A078;
constexpr uint32_t kSteel = 0xD0D8E0;

// The hard hat: a dome with a ridge over a brim that juts out in front, its foot on `brim` (the
// brim's lower edge), `size` 1 as worn, larger and higher as it lies on its own.
void HardHat(Canvas& c, double cx, double brim, double size) {
    const double rx = 4.4 * size, ry = 3.6 * size * size;
    for (int32_t y = int32_t(std::floor(brim - ry - 1)); y < int32_t(std::ceil(brim)); ++y)
        for (int32_t x = int32_t(std::floor(cx - rx)); x <= int32_t(std::ceil(cx + rx)); ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - (brim - 1)) / ry;
            if (dx * dx + dy * dy <= 1.0 && y + 0.5 < brim - 1) c.put(x, y, kHat);
        }
    c.rect(cx - rx - 0.6, brim - 1.2, cx + rx + 1.8 * size, brim - 0.01, kHatBrim);
    c.line(cx + 0.5, brim - ry - 0.2, cx + 0.5, brim - 1.6, kHatLit);
}

// The wrench from the hand at (hx, hy) to its open jaw at (jx, jy), outlined on its own so its
// thin shaft keeps its steel.
void Wrench(Canvas& c, double hx, double hy, double jx, double jy) {
    c.line(hx, hy, jx, jy, kInk, 3);
    c.oval(jx, jy, 2.4, 2.4, kInk);
    c.line(hx, hy, jx, jy, kSteel);
    c.oval(jx, jy, 1.5, 1.5, kSteel);
    // The jaw's opening, away from the hand.
    const double ux = (jx - hx) / std::hypot(jx - hx, jy - hy), uy = (jy - hy) / std::hypot(jx - hx, jy - hy);
    c.clear(int32_t(std::floor(jx + ux * 1.6)), int32_t(std::floor(jy + uy * 1.6)));
    c.put(int32_t(std::floor(jx + ux * 0.6)), int32_t(std::floor(jy + uy * 0.6)), kInk, 2);
}

// The worker facing right: `squash` 1 standing, less as a stomp drives it down into its hat
// (the hat keeps its size); `step` the stride; `raise` how high the wrench is; `dead` its eyes crossed.
void Worker(Canvas& c, double squash, double step, double raise, bool dead, bool wrench) {
    const double cx = 8, ground = 16;
    const auto y = [&](double at) { return ground - (ground - at) * squash; };
    if (squash > 0.5) {
        c.line(cx - 1.5, y(11.5), cx - 1.5 - step, y(14.6), Shade(kOveralls, -0.3), 2.2);
        c.line(cx + 1.5, y(11.5), cx + 1.5 + step, y(14.6), kOveralls, 2.2);
        c.oval(cx - 1 - step, 15.2, 1.7, 0.9, kBoot);
        c.oval(cx + 2 + step, 15.2, 1.7, 0.9, kBoot);
    }
    // A broad body, wider than the hat: the vest and its reflective band over the overalls.
    c.rect(cx - 3.6, y(11), cx + 3.6, y(12.6), kOveralls);
    c.oval(cx, y(9.6), 4.8, 2.9 * squash + 0.2, kVest);
    for (int32_t x = 0; x < c.w; ++x)
        if (c.drawn(x, int32_t(y(10))) && c.at(x, int32_t(y(10))) == kVest) c.put(x, int32_t(y(10)), kStripe);
    // The head pushed forward under the hat: a heavy jaw, a brow drawn down, a grim mouth.
    c.oval(cx + 1.2, y(6), 3, 2.3 * squash + 0.3, kSkin);
    c.rect(cx + 0.5, y(7.6), cx + 3.8, y(8.3), Shade(kSkin, -0.25));
    HardHat(c, cx + 0.5, y(5), 1.0);
    c.edge(kInk);
    if (squash > 0.7) {
        const int32_t ex = int32_t(cx + 2.6), ey = int32_t(y(6.1));
        if (dead) {
            c.put(ex - 1, ey - 1, kInk, 2), c.put(ex + 1, ey + 1, kInk, 2), c.put(ex + 1, ey - 1, kInk, 2), c.put(ex - 1, ey + 1, kInk, 2);
        } else {
            c.put(ex, ey, 0xFFFFFF, 2), c.put(ex + 1, ey, kInk, 2);
            c.rect(ex - 1, ey - 1, ex + 2, ey - 1, kInk);  // the brow, low over the eye
        }
        c.rect(ex, int32_t(y(7.6)), ex + 2, int32_t(y(7.6)), kInk);
    }
    if (wrench) {
        // The near arm raising the wrench in front.
        const double hx = cx + 5, hy = y(8.8 - raise);
        c.line(cx + 2, y(8.6), hx, hy, kVest, 2);
        Wrench(c, hx, hy, hx + 1.4 - raise * 0.3, hy - 4.6 + raise * 0.4);
        c.oval(hx, hy, 1.1, 1.1, kSkin);
    }
}

// The worker's sprites: its walk, its corpse, its turn into its hat, and the hat (lying with its
// foot at the frame's bottom, where its origin is, as it lies when the turn ends).
const char* DrawWorker(const ArtSpec& s, Canvas& c) {
    const bool hat = s.has("hat"), turn = s.has("transform");
    if (hat || (turn && s.frame >= s.frames - 1)) {
        HardHat(c, s.w / 2.0 - 0.5, s.h, 1.25);
        c.edge(kInk);
        return "walkers";
    }
    if (turn) {
        Worker(c, 1.0 - 0.3 * (s.frame + 1), 0, 0, false, s.frame == 0);
        return "walkers";
    }
    const bool dead = s.has("dead");
    const double stride = s.frames > 1 ? (s.frame % 2 ? -1.3 : 1.3) : 0;
    Worker(c, 1.0, stride, dead ? 0 : s.frame % 2 ? 0.8 : 0, dead, !dead);
    return "walkers";
}

// The whistling footballer facing right: a red helmet with a white stripe, its ear hole and its
// face guard, big shoulder pads in a bright jersey, white trousers; `arm` 0 down, 1 the whistle at the mouth;
// `blow` the whistle's sound in front of it.
void Footballer(Canvas& c, uint32_t jersey, double arm, int blow) {
    constexpr uint32_t kHelmet = 0xE02828, kGuard = 0xC8D0D8, kTrousers = 0xE8E8E0;
    c.line(5.5, 13, 5, 15, Shade(kTrousers, -0.25), 2.4);
    c.line(8.5, 13, 9.5, 15, kTrousers, 2.4);
    c.rect(3.5, 15, 6.5, 15.9, kBoot), c.rect(8, 15, 11.5, 15.9, kBoot);
    c.rect(3.5, 12, 10.5, 13.5, kTrousers);
    c.rect(3, 8, 11, 12.2, jersey);
    c.oval(7, 8.4, 6.6, 2.5, jersey);   // the shoulder pads, wider than the helmet
    c.oval(6.6, 4.2, 4.6, 4.0, kHelmet);
    c.edge(kInk);
    c.rect(4, 1, 8, 1, 0xF8F8F8);  // the stripe over its crown
    c.put(4, 4, 0x401010), c.put(4, 5, 0x401010);  // the ear hole
    // The face in the helmet's opening, behind the guard's bars.
    c.rect(8.5, 4, 10.99, 7.99, kSkin);
    c.rect(8, 3, 11.99, 3.99, kInk);  // the helmet's rim over the face
    c.put(10, 4, 0x101010, 2);
    c.rect(12, 3, 12.99, 7.99, kGuard), c.rect(9, 6, 12.99, 6.99, kGuard);
    c.rect(6, 9, 7.99, 9.99, 0xFFFFFF), c.rect(7, 10, 7.99, 11.99, 0xFFFFFF);  // the jersey's number
    // The near arm: down at its side, or up with the whistle at the mouth.
    const double hx = 11.5 + arm * 0.5, hy = 11.5 - arm * 5;
    c.line(9.5, 9.3, hx, hy, jersey, 2.2);
    c.oval(hx, hy, 1.1, 1.1, kSkin);
    if (arm > 0.9) {
        c.put(int32_t(hx) + 1, int32_t(hy) - 1, 0xE0E8F0, 2), c.put(int32_t(hx) + 2, int32_t(hy) - 1, 0xE0E8F0, 2);
    } else {
        c.put(8, 12, 0xE0E8F0, 2);  // the whistle hanging on its cord
    }
    for (int i = 0; i < blow; ++i) c.line(14.5 + i, 2 + i, 14.5 + i, 4.5 - i * 0.5 + blow, 0xFFFFFF);
}

const char* DrawFootballer(const ArtSpec& s, Canvas& c) {
    const uint32_t jersey = s.coloured ? s.colour : 0xF8B818;
    if (!s.has("whistle")) {
        Footballer(c, jersey, 0, 0);
        return "walkers";
    }
    // Frame 0 the whistle raised; the loop after it blows, its sound shown in front.
    Footballer(c, jersey, s.frame == 0 ? 0.6 : 1, s.frame == 0 ? 0 : s.frame);
    return "walkers";
}

}  // namespace

const char* DrawFoeLikeAPerson(const ArtSpec& s, Canvas& c) {
    if (s.has("worker")) return DrawWorker(s, c);
    if (s.has("whistlinchuck")) return DrawFootballer(s, c);
    return nullptr;
}

}  // namespace gamedata::art
