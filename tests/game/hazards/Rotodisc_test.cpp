// The rotodiscs: the plain pivot's discs made at 2 steps and circling from 3 by cosine and sine, the
// flower's discs pulsing in and out about their centre, and the moving pivot's blue discs turned by
// the player's run; their palettes, lights and trails.
#include "HarmWorld.h"

#include <map>

using namespace hazards_test;

namespace {
constexpr int kDiscPalette = 1021, kBluePalette = 1020, kPivotSprite = 1239;

double Rgb(int r, int g, int b) { return r + g * 256.0 + b * 65536.0; }

class Rotodisc : public HarmWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_rotodisc, obj::obj_rotodisc_disc, obj::obj_rotodisc_trail, obj::obj_rotodisc_flower,
               obj::obj_rotodisc_flower_disc, obj::obj_rotodisc_move, obj::obj_rotodisc_move_disc,
               obj::obj_rotodisc_trail_blue, obj::obj_walker_player, obj::obj_tavro, obj::obj_lightcontrol,
               obj::obj_light_npc});
        HarmWorld::TearDown();
    }
    // Placed at (96, 96), its centre (104, 104); `setup` is its creation code.
    template <class Setup>
    static Value Placed(int object, Setup setup) {
        const Value pivot = Make(96, 96, object);
        setup(At(pivot));
        return pivot;
    }
    static double Distance(const Value& disc) { return std::hypot(Real(At(disc).x) - 104, Real(At(disc).y) - 104); }
};
}  // namespace

// Made at the centre when alarm 0 fires in step 2, held there, circling from step 3 at angle +
// k x 360 / discs from the last step's angle; counter-clockwise on screen, a turn in 144 steps.
TEST_F(Rotodisc, DiscsCircleThePivotByCosineAndSine) {
    struct Row {
        int step;
        double angle;  // the pivot's, after the step
        double x0, y0;  // disc 0
    } const rows[] = {
        {1, 42.5, -1, -1}, {2, 40, 104, 104}, {19, -2.5, 152, 104}, {55, -92.5, 104, 56}, {163, -362.5, 152, 104},
    };
    for (int discs : {1, 4}) {
        const Value pivot = Placed(obj::obj_rotodisc, [&](txl::Instance p) { p[v::discs] = discs; });
        EXPECT_EQ(Real(At(pivot).x), 104);
        EXPECT_EQ(Real(At(pivot).depth), -7);
        int at = 0;
        for (const Row& r : rows) {
            world.Step(r.step - at);
            at = r.step;
            EXPECT_NEAR(Num(pivot, v::angle), r.angle, 1e-9) << discs << " step " << r.step;
            const auto made = All(obj::obj_rotodisc_disc);
            if (r.x0 < 0) {
                EXPECT_TRUE(made.empty()) << r.step;
                continue;
            }
            ASSERT_EQ(made.size(), size_t(discs)) << r.step;
            for (int k = 0; k < discs; ++k) {
                EXPECT_EQ(Real(At(pivot)[v::mydisc][k]), Real(made[k])) << k;
                // Disc k is disc 0 turned on by k quarter turns about the centre (y down).
                double dx = r.x0 - 104, dy = r.y0 - 104;
                for (int q = 0; q < k; ++q) std::tie(dx, dy) = std::make_tuple(-dy, dx);
                EXPECT_NEAR(Real(At(made[k]).x), 104 + dx, 1e-9) << discs << " disc " << k << " step " << r.step;
                EXPECT_NEAR(Real(At(made[k]).y), 104 + dy, 1e-9) << discs << " disc " << k << " step " << r.step;
                EXPECT_EQ(Real(At(made[k]).depth), -2);
            }
        }
        Clear({obj::obj_rotodisc, obj::obj_rotodisc_disc, obj::obj_rotodisc_trail});
    }
}

// clockwise -1 turns the other way and wraps above 360; no discs leaves only the turn.
TEST_F(Rotodisc, TheTurnsSenseAndNoDiscs) {
    const Value back = Placed(obj::obj_rotodisc, [](txl::Instance p) { p[v::clockwise] = -1; });
    world.Step(127);
    EXPECT_NEAR(Num(back, v::angle), 45 + 127 * 2.5 - 360, 1e-9);
    Clear({obj::obj_rotodisc, obj::obj_rotodisc_disc, obj::obj_rotodisc_trail});
    const Value none = Placed(obj::obj_rotodisc, [](txl::Instance p) { p[v::discs] = 0; });
    world.Step(5);
    EXPECT_TRUE(All(obj::obj_rotodisc_disc).empty());
    EXPECT_NEAR(Num(none, v::angle), 45 - 5 * 2.5, 1e-9);
}

// The palette runs 0 to 5, each held 2 steps; the light takes the colours of 1 to 4 and keeps 4's
// through 5 and 0; with no lighting controller there is no light.
TEST_F(Rotodisc, PaletteCyclesAndTheLightFollows) {
    const std::map<int, double> colours = {{1, Rgb(152, 112, 80)}, {2, Rgb(248, 216, 32)}, {3, Rgb(200, 248, 0)},
                                           {4, Rgb(200, 184, 160)}};
    for (bool lighting : {true, false}) {
        if (lighting) Make(0, 0, obj::obj_lightcontrol);
        Placed(obj::obj_rotodisc, [](txl::Instance) {});
        world.Step(2);
        const Value disc = All(obj::obj_rotodisc_disc)[0];
        const Value light = At(disc)[v::light];
        ASSERT_EQ(Alive(light), lighting);
        if (lighting) {
            EXPECT_EQ(Num(light, v::target), Real(disc));
            EXPECT_EQ(Num(light, v::radius), 24);
            EXPECT_EQ(Real(At(light).image_blend), Rgb(248, 144, 32));
        }
        std::vector<double> palettes;
        double colour = Rgb(248, 144, 32);
        for (int step = 0; step < 14; ++step) {
            palettes.push_back(Num(disc, v::palette));
            const int p = int(palettes.back());
            if (colours.count(p)) colour = colours.at(p);
            if (lighting) EXPECT_EQ(Real(At(light).image_blend), colour) << "palette " << p;
            world.Step(1);
        }
        EXPECT_EQ(palettes, (std::vector<double>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 0, 0}));
        Clear({obj::obj_rotodisc, obj::obj_rotodisc_disc, obj::obj_rotodisc_trail, obj::obj_lightcontrol,
               obj::obj_light_npc});
    }
}

// A trail every 2 steps where the disc stood, in its palette then, behind the disc: frame 1 for 4
// steps, frame 2 for 4, gone after 8.
TEST_F(Rotodisc, TrailsFadeBehindTheDisc) {
    Placed(obj::obj_rotodisc, [](txl::Instance) {});
    world.Step(2);
    const Value disc = All(obj::obj_rotodisc_disc)[0];
    Value first;
    bool found = false;
    for (int step = 0; step < 12 && !found; ++step) {
        const double x = Real(At(disc).x), y = Real(At(disc).y), palette = Num(disc, v::palette);
        world.Step(1);
        for (const Value& t : All(obj::obj_rotodisc_trail)) {
            first = t;
            found = true;
            EXPECT_EQ(Real(At(t).x), x);
            EXPECT_EQ(Real(At(t).y), y);
            EXPECT_EQ(Num(t, v::palette), palette);
            EXPECT_EQ(Real(At(t).depth), -1);
        }
    }
    ASSERT_TRUE(Alive(first));
    std::vector<double> frames;
    while (Alive(first) && frames.size() < 20) {
        frames.push_back(Real(At(first).image_index));
        world.Step(1);
    }
    EXPECT_EQ(frames, (std::vector<double>{1, 1, 1, 1, 2, 2, 2, 2}));
}

// Disc and trail draw their own frame at the rounded place through their palette sprite; the
// pivot draws its block where it was placed.
TEST_F(Rotodisc, DrawsThroughThePalette) {
    struct Case {
        int pivot, disc, trail, palette;
        double pivotX, trailDepth;
    } const cases[] = {{obj::obj_rotodisc, obj::obj_rotodisc_disc, obj::obj_rotodisc_trail, kDiscPalette, 96, -1},
                       {obj::obj_rotodisc_move, obj::obj_rotodisc_move_disc, obj::obj_rotodisc_trail_blue,
                        kBluePalette, 104, 0}};
    for (const Case& c : cases) {
        const Value pivot = Placed(c.pivot, [](txl::Instance) {});
        world.Step(4);
        const Value disc = All(c.disc)[0];
        const Value trail = All(c.trail)[0];
        At(disc).x = 120.4;
        Calls calls({{"draw_sprite", nullptr}, {"draw_sprite_ext", nullptr}, {"sprite_get_texture", nullptr},
                     {"shader_set_uniform_f", nullptr}});
        for (const Value& who : {pivot, disc, trail}) Perform(who, kDraw, 0);
        // The palette swap takes the palette sprite's texture and the palette as its index.
        const auto palettes = calls.Of("sprite_get_texture");
        ASSERT_EQ(palettes.size(), 2u);
        for (const auto& a : palettes) EXPECT_EQ(a[0].Real(), c.palette);
        std::vector<double> indices;
        for (const auto& a : calls.Of("shader_set_uniform_f"))
            if (a.size() == 2 && a[0].Real() == Value(G[v::Pal_Index]).Real()) indices.push_back(a[1].Real());
        EXPECT_EQ(indices, (std::vector<double>{Num(disc, v::palette), Num(trail, v::palette)}));
        const auto blocks = calls.Of("draw_sprite");
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(Numbers(blocks[0], 0), (std::vector<double>{kPivotSprite, 0, c.pivotX, c.pivotX}));
        const auto own = calls.Of("draw_sprite_ext");
        ASSERT_EQ(own.size(), 2u);
        EXPECT_EQ(own[0][0].Real(), Real(At(disc).sprite_index));
        EXPECT_EQ(own[0][1].Real(), -1);
        EXPECT_EQ(own[0][2].Real(), 120);
        EXPECT_EQ(Real(At(trail).depth), c.trailDepth);
        Clear({c.pivot, c.disc, c.trail});
    }
}

// Every disc hurts a touching player each step, a spin jump included.
TEST_F(Rotodisc, DiscsHurtEveryTouch) {
    for (int disc : {obj::obj_rotodisc_disc, obj::obj_rotodisc_flower_disc, obj::obj_rotodisc_move_disc}) {
        const Value d = Make(200, 100, disc);
        const Value p = Walker(200, 110);
        At(p)[v::jumpstyle] = 1;
        At(p).vspeed = 1;
        Touch(d, p);
        Touch(d, p);
        EXPECT_EQ(Hurts(p), 2) << disc;
        Clear({disc, obj::obj_walker_player});
    }
}

// The flower's discs start at (k + 1) x 360 / discs at full radius and place themselves by
// lengthdir from the radius before each step's swing: 80 through the first Step, 0 after the 41st,
// back at 80 40 Steps later; the clamps hold a radius that is not a multiple of the speed.
TEST_F(Rotodisc, FlowerDiscsPulse) {
    struct Case {
        const char* what;
        double myspd, clockwise;
        std::vector<std::pair<int, double>> radii;  // after the disc's n-th Step
        double angleAfter3;
    } const cases[] = {
        {"defaults", 2, 1, {{1, 80}, {2, 78}, {41, 0}, {42, 2}, {81, 80}, {82, 78}}, 354},
        {"myspd 3", 3, 1, {{1, 80}, {2, 77}, {27, 2}, {28, 0}, {29, 3}, {54, 78}, {55, 80}}, 351},
        {"counter-clockwise", 2, -1, {{1, 80}, {41, 0}}, 366},
    };
    for (const Case& c : cases) {
        const Value centre = Placed(obj::obj_rotodisc_flower, [&](txl::Instance f) {
            f[v::myspd] = c.myspd;
            f[v::clockwise] = c.clockwise;
        });
        EXPECT_EQ(Real(At(centre).depth), -4);
        world.Step(1);
        EXPECT_TRUE(All(obj::obj_rotodisc_flower_disc).empty()) << c.what;
        world.Step(1);  // made, and its first Step
        const Value disc = All(obj::obj_rotodisc_flower_disc)[0];
        EXPECT_EQ(Real(At(disc).xstart), 104) << c.what;
        EXPECT_EQ(Real(At(disc).depth), -2) << c.what;
        int n = 1;
        double before = 80;
        for (const auto& [at, radius] : c.radii) {
            for (; n < at; ++n) {
                before = Num(disc, v::radius);
                world.Step(1);
            }
            EXPECT_EQ(Num(disc, v::radius), radius) << c.what << " Step " << at;
            if (n == 3) EXPECT_EQ(Num(disc, v::angle), c.angleAfter3) << c.what;
            const double a = Num(disc, v::angle) * M_PI / 180;
            EXPECT_NEAR(Real(At(disc).x), 104 + before * std::cos(a), 1e-3) << c.what << " Step " << at;
            EXPECT_NEAR(Real(At(disc).y), 104 - before * std::sin(a), 1e-3) << c.what << " Step " << at;
        }
        Clear({obj::obj_rotodisc_flower, obj::obj_rotodisc_flower_disc, obj::obj_rotodisc_trail});
    }
}

TEST_F(Rotodisc, FlowerDiscsSpreadEvenly) {
    const Value centre = Placed(obj::obj_rotodisc_flower, [](txl::Instance f) {
        f[v::discs] = 3;
        f[v::maxrad] = 48;
    });
    world.Step(2);
    std::vector<double> angles;
    for (const Value& d : All(obj::obj_rotodisc_flower_disc)) {
        angles.push_back(Num(d, v::angle));
        EXPECT_EQ(Num(d, v::radius), 48);
        EXPECT_EQ(Num(d, v::maxradius), 48);
    }
    EXPECT_EQ(angles, (std::vector<double>{118, 238, 358}));
    EXPECT_EQ(Num(centre, v::ID), Real(All(obj::obj_rotodisc_flower_disc).back()));
    // A flower with no discs makes none.
    Placed(obj::obj_rotodisc_flower, [](txl::Instance f) { f[v::discs] = 0; });
    world.Step(2);
    EXPECT_EQ(All(obj::obj_rotodisc_flower_disc).size(), 3u);
}

// The moving pivot turns by the first player's run: clockwise x hspeed a step, so running right
// turns it clockwise on screen; without a player at the speed it was made with.
TEST_F(Rotodisc, MovingDiscsRollWithThePlayer) {
    const Value alone = Placed(obj::obj_rotodisc_move, [](txl::Instance) {});
    EXPECT_EQ(Real(At(alone).depth), 0);
    world.Step(3);
    EXPECT_NEAR(Num(alone, v::angle), 45 - 3 * 2.5, 1e-9);
    EXPECT_EQ(Real(At(All(obj::obj_rotodisc_move_disc)[0]).depth), 0);
    Clear({obj::obj_rotodisc_move, obj::obj_rotodisc_move_disc, obj::obj_rotodisc_trail_blue});
    struct Case {
        float hspeed;
        double clockwise, turn;
    } const cases[] = {{2.25f, 1, 2.25}, {-2.25f, 1, -2.25}, {0, 1, 0}, {2.25f, -1, -2.25}};
    for (const Case& c : cases) {
        const Value hero = Make(300, 100, obj::obj_tavro);
        const Value pivot = Placed(obj::obj_rotodisc_move, [&](txl::Instance p) { p[v::clockwise] = c.clockwise; });
        At(hero).hspeed = c.hspeed;
        const double before = Num(pivot, v::angle);
        Perform(pivot, 3, 0);
        EXPECT_NEAR(Num(pivot, v::myspeed), -c.hspeed, 1e-6) << c.hspeed;
        EXPECT_NEAR(Num(pivot, v::angle) - before, c.turn, 1e-6) << c.hspeed << " " << c.clockwise;
        Clear({obj::obj_rotodisc_move, obj::obj_tavro});
    }
}

// The blue palette's next change comes in the whole part of hspeedmax + 1 - hspeed steps of the
// player, 2 without one, and never in less than one step: a zero or negative period would stop it.
// The light takes the blue colours.
TEST_F(Rotodisc, MovingDiscsPaletteFollowsThePlayer) {
    struct Case {
        bool player;
        float hspeed;
        double period;
    } const cases[] = {{false, 0, 2}, {true, 0, 3}, {true, 2.25f, 1}, {true, -2.25f, 5}, {true, 3, 1}, {true, 6, 1}};
    Make(0, 0, obj::obj_lightcontrol);
    for (const Case& c : cases) {
        const Value disc = Make(200, 100, obj::obj_rotodisc_move_disc);
        if (c.player) {
            const Value hero = Make(300, 100, obj::obj_tavro);
            At(hero)[v::hspeedmax] = 2.25;
            At(hero).hspeed = c.hspeed;
        }
        Perform(disc, kAlarm, 1);
        EXPECT_EQ(Real(Value(At(disc).alarm[1])), c.period) << c.player << " " << c.hspeed;
        EXPECT_EQ(Num(disc, v::palette), 1);
        EXPECT_EQ(Real(At(At(disc)[v::light]).image_blend), Rgb(80, 112, 152));
        Clear({obj::obj_rotodisc_move_disc, obj::obj_tavro, obj::obj_light_npc});
    }
    // The rest of the blue light colours, and 5 keeps 4's.
    const Value disc = Make(200, 100, obj::obj_rotodisc_move_disc);
    const double expected[] = {Rgb(32, 216, 248), Rgb(0, 248, 0), Rgb(160, 184, 200), Rgb(160, 184, 200)};
    At(disc)[v::palette] = 1;
    for (double colour : expected) {
        Perform(disc, kAlarm, 1);
        EXPECT_EQ(Real(At(At(disc)[v::light]).image_blend), colour);
    }
    Perform(disc, kAlarm, 1);
    EXPECT_EQ(Num(disc, v::palette), 0);
}
