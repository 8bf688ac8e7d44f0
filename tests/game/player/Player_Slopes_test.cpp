// The hero walking up the game's slopes through whole frames: each kind, either way, walking and
// running, over the top onto flat ground and onto a second piece of the same kind, on its feet
// all the way and never stopped by the ground level with a slope's top.
#include "PlayerWorld.h"

#include <algorithm>
#include <string>

namespace player_test {
namespace {

constexpr double kGround = 208;  // the top row of the floor the hero starts on
constexpr double kFoot = 240;    // the column where every hill's climb starts

struct Kind {
    const char* right;  // the piece that rises to the right
    const char* left;   // its mirror
    double width, height;
};
constexpr Kind kKinds[] = {
    {"obj_slope_r", "obj_slope_l", 32, 16},
    {"obj_slope_wide_r", "obj_slope_wide_l", 64, 16},
    {"obj_slope_steep_r", "obj_slope_steep_l", 16, 16},
    {"obj_slope_trunk_r", "obj_slope_trunk_l", 8, 8},
};

class HeroSlopes : public PlayerWorld {
protected:
    void TearDown() override {
        Hold({});
        Clear({obj::obj_solid, obj::obj_slopeparent, obj::obj_smoke});
        PlayerWorld::TearDown();
    }

    // Solid ground under columns from..to-1, its top on row `top`, down to the floor's bottom.
    void Ground(double from, double to, double top) {
        for (double x = from; x < to; x += 16) Block("obj_solid", x, top, std::min(16.0, to - x), kGround + 16 - top);
    }

    // A hill climbed in `dir` (1 right, -1 left): the floor, `pieces` slopes of the kind one on the
    // next, each on solid ground under its foot, and flat ground from the last top on. The climb
    // starts at kFoot and the top lies pieces x width further on. Returns the row
    // of the top.
    double Hill(const Kind& k, int dir, int pieces) {
        const double foot = kFoot, top = kGround - pieces * k.height;
        const double end = foot + dir * pieces * k.width;
        if (dir > 0) {
            Ground(0, foot, kGround);
            Ground(end, 560, top);
        } else {
            Ground(foot, 560, kGround);
            Ground(0, end, top);
        }
        for (int i = 0; i < pieces; ++i) {
            const double level = kGround - i * k.height;  // the piece's lower edge
            const double near = foot + dir * i * k.width;  // the end it is climbed from
            const double x = dir > 0 ? near : near - k.width;
            if (i > 0) Ground(x, x + k.width, level);
            world.Create(float(x), float(level - k.height), dir > 0 ? k.right : k.left);
        }
        return top;
    }
};

// Held toward the hill from 48 pixels before its foot the hero climbs every piece without
// stopping, its feet keeping to the slopes' line all the way, and walks on over the
// top: 40 pixels past it, let go, it stands on the upper ground.
TEST_F(HeroSlopes, ClimbsOverTheTop) {
    for (const Kind& k : kKinds) {
        for (const int dir : {1, -1}) {
            for (const bool run : {false, true}) {
                for (const int pieces : {1, 2}) {
                    const std::string what = std::string(dir > 0 ? k.right : k.left) + (run ? " running" : " walking") +
                                             (pieces > 1 ? " onto a second piece" : " onto flat ground");
                    const double top = Hill(k, dir, pieces);
                    const double start = kFoot - dir * 48, goal = kFoot + dir * (pieces * k.width + 40);
                    CInstance* hero = world.Create(float(start), float(kGround - 16), "obj_tavro");
                    world.Step(5);
                    ASSERT_EQ(At(hero).y.Real(), kGround - 16) << what;
                    double last = At(hero).x.Real();
                    int frames = 0;
                    for (; frames < 400 && dir * (At(hero).x.Real() - goal) < 0; ++frames) {
                        if (run)
                            Hold({dir > 0 ? kRight : kLeft, kRun});
                        else
                            Hold({dir > 0 ? kRight : kLeft});
                        world.Step(1);
                        const double x = At(hero).x.Real();
                        if (frames > 20) ASSERT_GT(dir * (x - last), 0) << what << ": stopped at x " << x;
                        last = x;
                        // Over the climb the bottom of the sprite keeps to the slope's line: the
                        // snap puts it there at the start of a Step, so it trails the line by at most
                        // the rise of the last steps' motion; near a top the ground level with it may hold
                        // the box up to a box's width of rise above the line.
                        const double along = dir * (x - kFoot) / k.width;
                        if (along > 0 && along < pieces) {
                            const double line = kGround - along * k.height, feet = At(hero).y.Real() + 16;
                            ASSERT_GE(feet, line - 16 * k.height / k.width) << what << " at x " << x;
                            ASSERT_LE(feet, line + 8 * k.height / k.width) << what << " at x " << x;
                        }
                    }
                    EXPECT_LT(frames, 400) << what << ": got no further than x " << last;
                    Hold({});
                    world.Step(40);
                    // (off the slope y keeps what the line gave it; the box stands on the ground)
                    EXPECT_EQ(At(hero).bbox_bottom.Real(), top - 1) << what;
                    EXPECT_EQ(Num(hero, v::state), 0) << what;
                    Clear({obj::obj_playerparent, obj::obj_solid, obj::obj_slopeparent, obj::obj_camera, obj::obj_smoke});
                }
            }
        }
    }
}

// A wall standing on the ground at a slope's top still stops the climber there: its box ends
// against the wall, not in it.
TEST_F(HeroSlopes, AWallAtTheTopStillStops) {
    for (const Kind& k : kKinds) {
        for (const int dir : {1, -1}) {
            const std::string what = dir > 0 ? k.right : k.left;
            const double top = Hill(k, dir, 1), edge = kFoot + dir * (k.width + 16);
            CInstance* wall = Block("obj_solid", dir > 0 ? edge : edge - 16, top - 32, 16, 32);
            CInstance* hero = world.Create(float(kFoot - dir * 48), float(kGround - 16), "obj_tavro");
            world.Step(5);
            for (int frames = 0; frames < 300; ++frames) {
                Hold({dir > 0 ? kRight : kLeft});
                world.Step(1);
            }
            const txl::Instance w = At(wall), h = At(hero);
            if (dir > 0)
                EXPECT_EQ(h.bbox_right.Real(), w.bbox_left.Real() - 1) << what;
            else
                EXPECT_EQ(h.bbox_left.Real(), w.bbox_right.Real() + 1) << what;
            EXPECT_EQ(h.bbox_bottom.Real(), top - 1) << what;
            Hold({});
            Clear({obj::obj_playerparent, obj::obj_solid, obj::obj_slopeparent, obj::obj_camera, obj::obj_smoke});
        }
    }
}

}  // namespace
}  // namespace player_test
