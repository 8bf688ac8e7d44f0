// The jumping plants: the leap out of the pipe by the first player's distance (away for the
// plain one, near for the blue one), the flight and its slow descent, the landing on the resting
// height, the fire-spitting kind's one spit per leap, the kill puffs and the drawing.
#include "EnemiesWorld.h"

#include <algorithm>

using namespace enemies_test;

namespace {
class JumpingPlant : public EnemiesWorld {
protected:
    static constexpr double kPipeTop = 200, kPlantX = 160;
    static constexpr double kFireSound = 25, kOverlaySprite = 1101;
    static constexpr const char* const kJumpers[] = {"obj_jumpplant", "obj_jumpplant_blue"};
    void SetUp() override {
        EnemiesWorld::SetUp();
        View();
    }
    // In a solid pipe 16 wide, its origin at the mouth; placed code may make it spit.
    CInstance* Plant(const char* object, double type = 0) {
        Block("obj_solid", kPlantX - 8, kPipeTop, 16, 32);
        CInstance* plant = world.Create(float(kPlantX), float(kPipeTop), object);
        At(plant)[v::type] = type;
        return plant;
    }
};
}  // namespace

// Only the first player counts, strictly within 32 either way: the plain plant leaps only when it
// is not near, the blue one only when it is; with no player neither leaps.
TEST_F(JumpingPlant, TheFirstPlayersDistanceDecidesTheLeap) {
    struct Case {
        std::vector<double> players;  // x offsets from the plant, first created first
        bool near;
    } cases[] = {
        {{10}, true}, {{31.9}, true}, {{-31.9}, true}, {{32}, false}, {{-32}, false},
        {{200}, false}, {{200, 0}, false}, {{0, 200}, true},
    };
    for (const char* object : kJumpers)
        for (const Case& c : cases) {
            for (double offset : c.players) At(Player(kPlantX + offset, 100)).x = kPlantX + offset;
            CInstance* plant = Plant(object);
            world.Step(5);
            const bool leaps = std::string(object) == "obj_jumpplant" ? !c.near : c.near;
            EXPECT_EQ(Real(At(plant).y) < kPipeTop, leaps) << object << " " << c.players[0];
            if (!leaps) EXPECT_EQ(Real(At(plant).alarm[0]), 1) << object;
            ClearAll();
        }
    for (const char* object : kJumpers) {
        CInstance* plant = Plant(object);
        world.Step(5);
        EXPECT_EQ(Real(At(plant).y), kPipeTop) << object;
        ClearAll();
    }
}

// A whole leap: up at 2 until clear of the pipe, slowing to about 97 pixels up, down at 0.525,
// landed exactly on the resting height with 60 steps to the next check. The fire-spitting kind
// holds its mouth from 80 pixels up and spits two arcing fireballs one step after first passing
// 88, still rising; the plain kind neither holds nor spits.
TEST_F(JumpingPlant, ALeapSpitsOnceAndLandsOnItsRest) {
    for (const char* object : kJumpers)
        for (double type : {0.0, 1.0}) {
            CInstance* player = Player(kPlantX + 200, 100);
            CInstance* plant = Plant(object, type);
            if (std::string(object) == "obj_jumpplant_blue") At(player).x = kPlantX;
            Sounds sounds;
            double highest = 0, spitY = 0, heldFrom = 0;
            int frame = 0, spitFrame = 0, passed = 0, landed = 0;
            std::vector<double> fireballs;
            while (++frame < 400 && !landed) {
                const double before = Real(At(plant).y);
                world.Step(1);
                const double y = Real(At(plant).y);
                highest = std::max(highest, kPipeTop - y);
                if (!passed && before < kPipeTop - 88) passed = frame;
                if (!heldFrom && Real(At(plant).image_speed) == 0) heldFrom = kPipeTop - before;
                if (!spitFrame && !All(obj::obj_plantfire2).empty()) {
                    spitFrame = frame;
                    spitY = before;
                    for (CInstance* f : All(obj::obj_plantfire2)) {
                        fireballs.push_back(Real(At(f).hspeed));
                        EXPECT_EQ(Real(At(f).ystart), spitY + 8) << object;
                        EXPECT_EQ(Real(At(f).xstart), kPlantX) << object;
                    }
                }
                if (Var(plant, v::ready) == 1 && y > kPipeTop - 80) {
                    EXPECT_FLOAT_EQ(Real(At(plant).vspeed), 0.525) << object << " " << frame;
                    EXPECT_NE(Real(At(plant).image_speed), 0) << object;
                }
                if (before > kPipeTop && y == kPipeTop) landed = frame;
            }
            EXPECT_NEAR(highest, 97, 1) << object;
            ASSERT_TRUE(landed) << object << " " << type;
            EXPECT_NEAR(landed, 285, 3) << object;
            EXPECT_EQ(Real(At(plant).vspeed), 0) << object;
            EXPECT_EQ(Real(At(plant).alarm[0]), 60) << object;
            EXPECT_EQ(Var(plant, v::fire), 0) << object;
            EXPECT_EQ(Var(plant, v::ready), 0) << object;
            if (type == 1) {
                EXPECT_EQ(spitFrame, passed + 1) << object;
                EXPECT_GT(heldFrom, 80) << object;
                EXPECT_LT(heldFrom, 82) << object;
                std::sort(fireballs.begin(), fireballs.end());
                EXPECT_EQ(fireballs, (std::vector<double>{-1, 1})) << object;
                EXPECT_EQ(sounds.Of(kFireSound), 1) << object;
            } else {
                EXPECT_EQ(spitFrame, 0) << object;
                EXPECT_EQ(heldFrom, 0) << object;
                EXPECT_EQ(sounds.Of(kFireSound), 0) << object;
            }
            // The next leap spits again.
            world.Step(200);
            EXPECT_EQ(sounds.Of(kFireSound), type == 1 ? 2 : 0) << object;
            ClearAll();
            Clear({obj::obj_plantfire2});
        }
}

// User event 0: one puff 8 below its origin. Fire: the puff at its origin and, from graphics
// level 2, first, a grey cloud one depth unit in front. Each smoke as (sprite, y, blend, depth in
// front), in the order made.
TEST_F(JumpingPlant, KilledItLeavesItsPuffs) {
    using Smoke = std::vector<double>;
    struct Case {
        int event;
        double graphics;
        std::vector<Smoke> smokes;
    } cases[] = {
        {kKilled, 0, {{kPuff, 158, 16777215, 0}}},
        {kKilled, 2, {{kPuff, 158, 16777215, 0}}},
        {kFire, 1, {{kPuff, 150, 16777215, 0}}},
        {kFire, 2, {{kExtraSmoke, 150, kGrey, 1}, {kPuff, 150, 16777215, 0}}},
    };
    for (const char* object : kJumpers)
        for (const Case& c : cases) {
            G[v::graphiclevel] = c.graphics;
            CInstance* plant = Plant(object);
            At(plant).y = 150;
            const Value id = Id(plant);
            const double depth = Real(At(plant).depth);
            Perform(plant, kOther, c.event);
            EXPECT_FALSE(Exists(id)) << object;
            std::vector<Smoke> smokes;
            for (CInstance* smoke : All(obj::obj_smoke)) {
                EXPECT_EQ(Real(At(smoke).x), kPlantX) << object;
                const double inFront = Real(At(smoke).sprite_index) == kExtraSmoke ? depth - Real(At(smoke).depth) : 0;
                smokes.push_back({Real(At(smoke).sprite_index), Real(At(smoke).y), Real(At(smoke).image_blend), inFront});
            }
            EXPECT_EQ(smokes, c.smokes) << object << " " << c.event << " " << c.graphics;
            ClearAll();
        }
}

// The plant and its overlay at whole pixels, unmirrored, the overlay at its own counter's frame.
TEST_F(JumpingPlant, ItDrawsItselfAndItsOverlay) {
    for (const char* object : kJumpers) {
        CInstance* plant = Plant(object);
        At(plant).x = 160.6f;
        At(plant).y = 150.4f;
        At(plant)[v::anim] = 2.7;
        EXPECT_EQ(Real(At(plant).depth), 10);
        const auto drawn = Drawn(plant);
        ASSERT_EQ(drawn.size(), 2u) << object;
        EXPECT_EQ(drawn[0][0].Real(), Real(At(plant).sprite_index));
        EXPECT_EQ(drawn[1][0].Real(), kOverlaySprite);
        EXPECT_FLOAT_EQ(drawn[1][1].Real(), 2.7);
        for (const auto& d : drawn) {
            EXPECT_EQ(d[2].Real(), 161) << object;
            EXPECT_EQ(d[3].Real(), 150) << object;
            EXPECT_EQ(d[4].Real(), 1) << object;
        }
        ClearAll();
    }
}
