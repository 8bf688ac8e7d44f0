// The accordion block, the engine rope, the crate, the ghost-house floor and the seesaw, met by the
// terrain tests' standing player (16 wide, rows y - 16 .. y + 15).
#include "GadgetWorld.h"
#include "richtext/Richtext_Calls.h"

#include <cmath>
#include <string>
#include <vector>

using namespace terrain_test;
using richtext_test::Calls;

namespace {
class Contraptions : public GadgetWorld {
protected:
    // A block of 16 pixels made at (100, ystart) and now at (100, y), moving at the given speeds.
    CInstance* Block(double y, double ystart, double hspeed, double vspeed) {
        CInstance* b = Make("obj_accordion_block", 100, ystart);
        At(b).y = y;
        At(b).yprevious = y;
        At(b).hspeed = hspeed;
        At(b).vspeed = vspeed;
        return b;
    }
    // A climbing player on a rope at x 100: columns 92..107, rows 69..100.
    CInstance* Climber() {
        CInstance* p = Player(100, 100);
        At(p)[v::state] = 3;
        return p;
    }
    static std::vector<double> Numbers(const std::vector<Value>& args) {
        std::vector<double> out;
        for (const Value& a : args) out.push_back(a.Real());
        return out;
    }
};
}  // namespace

// A block at speed 1 goes behind (depth 1), at 0.5 in front (depth 0), within the runtime's 1e-05;
// any other speed, rest included, keeps the depth it had. It shows frame 1, unanimated.
TEST_F(Contraptions, AnAccordionBlockSortsItselfBySpeed) {
    struct Case {
        double hspeed, vspeed, depth;
    } cases[] = {
        {1, 0, 1}, {0, -1, 1}, {0, 0.5, 0}, {-0.5, 0, 0}, {0.999999, 0, 1}, {0, 0, 7}, {2, 0, 7}, {0.75, 0, 7},
    };
    for (const Case& c : cases) {
        CInstance* b = Block(100, 100, c.hspeed, c.vspeed);
        EXPECT_EQ(At(b).image_speed.Real(), 0);
        EXPECT_EQ(At(b).image_index.Real(), 1);
        At(b).depth = 7;
        Run(b, kStep, 0);
        EXPECT_EQ(At(b).depth.Real(), c.depth) << c.hspeed << "," << c.vspeed;
        Clear({obj::obj_accordion_block});
    }
}

// A rider in the band from 5 rows over the top to 4 under it, feet over the block's previous y + 5
// and not airborne, goes to ceil(top - 16), but only while the block is above its start and moves
// up or down at a whole speed. There is no foot test: standing on a one-way platform as well, the
// player is lifted all the same.
TEST_F(Contraptions, AnAccordionBlockLiftsItsRider) {
    struct Case {
        const char* what;
        double y, ystart, vspeed, feet, state;
        bool platform, lifted;
    } cases[] = {
        {"above its start, still", 100, 110, 0, 101, 0, false, true},
        {"rising at 1", 100.5, 110, -1, 101, 1, false, true},
        {"sinking at 1", 100, 110, 1, 103, 0, false, true},
        {"rising at 0.5", 100, 110, -0.5, 101, 0, false, false},
        {"at its start", 110, 110, -1, 111, 0, false, false},
        {"below its start", 112, 110, 0, 113, 0, false, false},
        {"airborne", 100, 110, 0, 101, 2, false, false},
        {"5 rows over", 100, 110, 0, 95, 0, false, true},
        {"6 rows over", 100, 110, 0, 94, 0, false, false},
        {"feet at previous y + 5", 100, 110, 0, 105, 0, false, false},
        {"on a one-way platform as well", 100, 110, 0, 101, 0, true, true},
    };
    for (const Case& c : cases) {
        CInstance* b = Block(c.y, c.ystart, 0, c.vspeed);
        CInstance* p = Player(108, c.feet);
        if (c.platform) Make("obj_semisolid", 80, c.feet + 1);
        At(p)[v::state] = c.state;
        const double y = At(p).y.Real();
        Run(b, kStep, kEndStep);
        EXPECT_EQ(At(p).y.Real(), c.lifted ? std::ceil(At(b).bbox_top.Real() - 16) : y) << c.what;
        EXPECT_EQ(At(p).x.Real(), 108) << c.what;
        Clear({obj::obj_accordion_block, obj::obj_terrain_player, obj::obj_semisolid});
    }
}

// Sliding at exactly 1 a step (within 1e-05), the block shoves a player its leading edge sweeps
// over by that pixel, airborne or not; at any other speed, or on its trailing side, it does not.
TEST_F(Contraptions, AnAccordionBlockShovesAtExactlyOne) {
    // The block spans columns 100..115: a player at x 92 touches column 99, at 124 column 116.
    struct Case {
        double hspeed, x, state, after;
    } cases[] = {
        {-1, 92, 0, 91},  {-1, 92, 2, 91},   {1, 124, 0, 125},  {1, 124, 2, 125},  {-1, 91, 0, 91},
        {1, 125, 0, 125}, {-1, 124, 0, 124}, {1, 92, 0, 92},    {-0.5, 92, 0, 92}, {2, 124, 0, 124},
        {-2, 92, 0, 92},  {1.000001, 124, 0, 125},
    };
    for (const Case& c : cases) {
        CInstance* b = Block(100, 100, c.hspeed, 0);
        CInstance* p = Player(c.x, 115);
        At(p)[v::state] = c.state;
        Run(b, kStep, kEndStep);
        EXPECT_NEAR(At(p).x.Real(), c.after, 1e-5) << c.hspeed << " at " << c.x;
        EXPECT_EQ(At(p).y.Real(), 100) << c.hspeed << " at " << c.x;
        Clear({obj::obj_accordion_block, obj::obj_terrain_player});
    }
}

// A climbing player on the rope moves by the carrier's move of this step, on both axes, unless a wall
// is in its box less the top four rows and the bottom row, one pixel wider to the right. The first
// climbing touch sets ison, blocked or not; any other touch counts for nothing.
TEST_F(Contraptions, TheEngineRopeCarriesAClimber) {
    // The player spans columns 92..107 and rows 69..100; the wall strip is 92..108 by 73..99.
    struct Wall {
        const char* object;
        double x, y;
    };
    struct Case {
        const char* what;
        double state;
        std::vector<Wall> walls;
        bool carried, on;
    } cases[] = {
        {"climbing", 3, {}, true, true},
        {"walking", 1, {}, false, false},
        {"airborne", 2, {}, false, false},
        {"a wall a pixel to the right", 3, {{"obj_solid", 108, 80}}, false, true},
        {"a wall two pixels to the right", 3, {{"obj_solid", 109, 80}}, true, true},
        {"a wall a pixel to the left", 3, {{"obj_solid", 76, 80}}, true, true},
        {"a moving wall in the box", 3, {{"obj_solid_moving", 80, 80}}, false, true},
        {"a wall at the top four rows", 3, {{"obj_solid", 92, 57}}, true, true},
        {"a wall at the fifth row", 3, {{"obj_solid", 92, 58}}, false, true},
        {"a floor under the bottom row", 3, {{"obj_solid", 92, 100}}, true, true},
        {"a one-way platform in the box", 3, {{"obj_semisolid", 92, 80}}, true, true},
    };
    for (const Case& c : cases) {
        for (const Wall& w : c.walls) Make(w.object, w.x, w.y);
        CInstance* carrier = Make("obj_movingrope", 200, 50);
        At(carrier).xprevious = 197;
        At(carrier).yprevious = 48.5;
        CInstance* rope = Make("obj_engine_rope", 100, 50, 1, 4);
        At(rope)[v::parent] = Id(carrier);
        CInstance* p = Player(100, 100);
        At(p)[v::state] = c.state;
        Touch(rope, p);
        EXPECT_EQ(At(p).x.Real(), c.carried ? 103 : 100) << c.what;
        EXPECT_EQ(At(p).y.Real(), c.carried ? 86.5 : 85) << c.what;
        EXPECT_EQ(Num(rope, v::ison), c.on ? 1 : 0) << c.what;
        Clear({obj::obj_engine_rope, obj::obj_movingrope, obj::obj_terrain_player, obj::obj_semisolid,
               obj::obj_solid_moving});
    }
}

// ison latches: once used it stays so, whoever touches it after. A rope nobody gave a carrier
// (parent -1, itself) passes on its own move; one that does not move leaves the climber alone.
TEST_F(Contraptions, TheEngineRopeLatchesAndWithoutACarrierPassesItsOwnMove) {
    CInstance* rope = Make("obj_engine_rope", 100, 50, 1, 4);
    EXPECT_EQ(Num(rope, v::parent), -1);
    EXPECT_EQ(Num(rope, v::ison), 0);
    CInstance* p = Climber();
    Touch(rope, p);
    EXPECT_EQ(At(p).x.Real(), 100);
    EXPECT_EQ(At(p).y.Real(), 85);
    EXPECT_EQ(Num(rope, v::ison), 1);
    At(rope).x = 102;
    At(rope).y = 49;
    At(p).x = 101;  // what its own climbing did this step: the carrying adds to it
    Touch(rope, p);
    EXPECT_EQ(At(p).x.Real(), 103);
    EXPECT_EQ(At(p).y.Real(), 84);
    At(p)[v::state] = 1;
    Touch(rope, p);
    EXPECT_EQ(Num(rope, v::ison), 1);
}

// A rope whose carrier has gone carries nobody, and says nothing is wrong.
TEST_F(Contraptions, AnEngineRopeWhoseCarrierHasGoneCarriesNobody) {
    CInstance* carrier = Make("obj_movingrope", 200, 50);
    CInstance* rope = Make("obj_engine_rope", 102, 50, 1, 4);
    At(rope)[v::parent] = Id(carrier);
    At(rope).xprevious = 100;
    Clear({obj::obj_movingrope});
    CInstance* p = Climber();
    Touch(rope, p);
    EXPECT_EQ(std::vector<double>({At(p).x.Real(), At(p).y.Real(), Num(rope, v::ison)}), std::vector<double>({100, 85, 1}));
}

// The crate keeps a one-way top at (x - 8, y + 1) while it lies free, from where it stood before its
// own motion; carried, the top is at (-1000, -1000); the first step after it is let go brings the
// top back.
TEST_F(Contraptions, TheCrateKeepsItsTopWhileFree) {
    CInstance* crate = Make("obj_crate", 100, 100);
    EXPECT_NEAR(At(crate).image_speed.Real(), 0.1, kSpeedError);
    EXPECT_EQ(Num(crate, v::ready), 0);
    EXPECT_EQ(Num(crate, v::held), 0);
    const Value top = At(crate)[v::mytop];
    ASSERT_TRUE(Exists(top));
    EXPECT_EQ(txl::Of(top).object_index.Real(), obj::obj_semisolid);
    struct Row {
        double x, y, held, topX, topY;
    } rows[] = {
        {100, 100, 0, 92, 101}, {130.5, 90, 0, 122.5, 91}, {140, 80, 1, -1000, -1000}, {150, 70, 1, -1000, -1000},
        {160, 60, 0, 152, 61},
    };
    for (const Row& r : rows) {
        At(crate).x = r.x;
        At(crate).y = r.y;
        At(crate)[v::held] = r.held;
        Run(crate, kStep, 0);
        EXPECT_EQ(txl::Of(top).x.Real(), r.topX) << r.x;
        EXPECT_EQ(txl::Of(top).y.Real(), r.topY) << r.x;
    }
    // A top destroyed by something else is simply not moved.
    {
        txl::Instance self{nullptr};
        TXL_WITH(top) bi::instance_destroy();
    }
    Run(crate, kStep, 0);
    At(crate)[v::held] = 1;
    Run(crate, kStep, 0);
    EXPECT_TRUE(Exists(Id(crate)));
}

// A player standing on the free crate (its mask on the row just over it) who presses the run
// button and may hold things lifts it: holding 1, held 1, no speed or gravity left. Beside the
// crate, with the button only held, or with hands full, the press does nothing here.
TEST_F(Contraptions, StandingOnTheCrateAndPressingRunLiftsIt) {
    struct Case {
        const char* what;
        double x, feet;
        bool pressed, held, handsFull, lifted;
    } cases[] = {
        {"on top", 100, 99, true, true, false, true},
        {"on its edge", 115, 99, true, true, false, true},
        {"past its edge", 116, 99, true, true, false, false},
        {"a row over the top", 100, 98, true, true, false, false},
        {"beside it", 120, 110, true, true, false, false},
        {"the button held, not pressed", 100, 99, false, true, false, false},
        {"no button", 100, 99, false, false, false, false},
        {"hands full", 100, 99, true, true, true, false},
    };
    for (const Case& c : cases) {
        CInstance* crate = Make("obj_crate", 100, 100);
        At(crate).hspeed = 1;
        At(crate).gravity = 0.2;
        CInstance* p = Rider(c.x, c.feet);
        At(p)[v::holding] = c.handsFull ? 1 : 0;
        Keys(false, c.held, false);
        if (!c.pressed) IO_StartStep();  // a step later: held, no longer pressed
        Run(crate, kStep, 0);
        const std::string what = c.what;
        EXPECT_EQ(Num(crate, v::held), c.lifted ? 1 : 0) << what;
        EXPECT_EQ(Num(p, v::holding), c.lifted || c.handsFull ? 1 : 0) << what;
        EXPECT_NEAR(At(crate).speed.Real(), c.lifted ? 0 : 1, kSpeedError) << what;
        EXPECT_NEAR(At(crate).gravity.Real(), c.lifted ? 0 : 0.2, kSpeedError) << what;
        // The top still follows in the step of the lift; it is parked from the next on.
        const Value top = At(crate)[v::mytop];
        EXPECT_EQ(txl::Of(top).x.Real(), 92) << what;
        Run(crate, kStep, 0);
        EXPECT_EQ(txl::Of(top).x.Real(), c.lifted ? -1000 : 92) << what;
        Clear({obj::obj_crate, obj::obj_terrain_player});
        EXPECT_FALSE(Exists(top)) << what << ": the top goes with the crate";
    }
}

// The floor starts towards the player: left with no player or one to its left, right with one
// level with its origin or to its right.
TEST_F(Contraptions, TheGhostFloorStartsTowardsThePlayer) {
    struct Case {
        bool player;
        double x, hspeed;
    } cases[] = {{false, 0, -1}, {true, 99, -1}, {true, 100, 1}, {true, 300, 1}, {true, 99.99999, 1}};
    for (const Case& c : cases) {
        if (c.player) Player(c.x, 50);
        CInstance* floor = Make("obj_ghostfloor", 100, 100);
        EXPECT_EQ(At(floor).hspeed.Real(), c.hspeed) << c.player << " " << c.x;
        Clear({obj::obj_ghostfloor, obj::obj_terrain_player});
    }
}

// A right marker in the floor's first column or the one before it sends it right; a left marker
// anywhere from its origin column to 33 right of it sends it left; with both, right wins.
TEST_F(Contraptions, TheGhostFloorTurnsAtMarkers) {
    struct Marker {
        const char* object;
        double x;
    };
    struct Case {
        std::vector<Marker> markers;
        double before, after;
    } cases[] = {
        {{}, -1, -1},
        {{}, 1, 1},
        {{{"obj_right", 84}}, -1, 1},
        {{{"obj_right", 83}}, -1, -1},
        {{{"obj_right", 100}}, -1, 1},
        {{{"obj_right", 101}}, -1, -1},
        {{{"obj_left", 133}}, 1, -1},
        {{{"obj_left", 134}}, 1, 1},
        {{{"obj_left", 85}}, 1, -1},
        {{{"obj_left", 84}}, 1, 1},
        {{{"obj_left", 116}, {"obj_right", 90}}, -1, 1},
        {{{"obj_left", 116}, {"obj_right", 90}}, 1, 1},
    };
    for (const Case& c : cases) {
        for (const Marker& m : c.markers) Make(m.object, m.x, 100);
        CInstance* floor = Make("obj_ghostfloor", 100, 100);
        At(floor).hspeed = c.before;
        Run(floor, kStep, 0);
        EXPECT_EQ(At(floor).hspeed.Real(), c.after) << c.markers.size() << " markers, first at "
                                                    << (c.markers.empty() ? 0 : c.markers[0].x);
        Clear({obj::obj_ghostfloor, obj::obj_left, obj::obj_right});
    }
}

// Moving right towards a left marker at 140, the floor turns in the step in which 140 reaches its
// x + 33, moving back at once; with no marker in its way it goes on for ever.
TEST_F(Contraptions, TheGhostFloorPatrols) {
    Make("obj_left", 140, 100);
    CInstance* floor = Make("obj_ghostfloor", 100, 100);
    At(floor).hspeed = 1;
    world.Step(7);
    EXPECT_EQ(At(floor).x.Real(), 107);
    EXPECT_EQ(At(floor).hspeed.Real(), 1);
    world.Step(1);
    EXPECT_EQ(At(floor).hspeed.Real(), -1);
    EXPECT_EQ(At(floor).x.Real(), 106);
    world.Step(50);
    EXPECT_EQ(At(floor).x.Real(), 56);
    EXPECT_EQ(At(floor).hspeed.Real(), -1);
}

// The seesaw draws its base, then the plank with the instance's scale, angle and alpha (a vertical
// scale of 1, no tint), then the cap; base and cap stay upright. Positions are not rounded.
TEST_F(Contraptions, TheSeesawDrawsItsThreeLayers) {
    struct Case {
        double x, y, xscale, angle, alpha;
    } cases[] = {{100, 100, 1, 0, 1}, {100.5, 60.25, 1, 30, 1}, {40, 80, -1, -15, 1}, {40, 80, 2, 0, 0.5}};
    for (const Case& c : cases) {
        CInstance* s = Make("obj_seesaw", c.x, c.y, c.xscale, 3);
        At(s).image_angle = c.angle;
        At(s).image_alpha = c.alpha;
        const auto none = [](const std::vector<Value>&) { return Value(0); };
        Calls calls({{"draw_sprite", none}, {"draw_sprite_ext", none}});
        Run(s, kDraw, 0);
        const double spr = At(s).sprite_index.Real(), x = At(s).x.Real(), y = At(s).y.Real();
        ASSERT_EQ(calls.log.size(), 3u);
        EXPECT_EQ(calls.log[0].name, "draw_sprite");
        EXPECT_EQ(Numbers(calls.log[0].args), (std::vector<double>{spr, 2, x, y}));
        EXPECT_EQ(calls.log[1].name, "draw_sprite_ext");
        EXPECT_EQ(Numbers(calls.log[1].args), (std::vector<double>{spr, 0, x, y, c.xscale, 1, c.angle, 0xFFFFFF, c.alpha}));
        EXPECT_EQ(calls.log[2].name, "draw_sprite");
        EXPECT_EQ(Numbers(calls.log[2].args), (std::vector<double>{spr, 1, x, y}));
        Clear({obj::obj_seesaw});
    }
}
