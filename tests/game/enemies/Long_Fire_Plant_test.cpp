// The long and hanging fire plants: the fire plant's cycle, theirs with it (the hanging one down
// out of a ceiling pipe), spits and facing from a mouth 8 above or below the origin, the sound of each spit, and
// aims drawn only while out, at the player and at what stands for it in a pipe or dead.
#include "EnemiesWorld.h"

using namespace enemies_test;

namespace {
class LongFirePlant : public EnemiesWorld {
protected:
    static constexpr double kPipeTop = 200, kPlantX = 160, kOut = 32;
    static constexpr double kFireSound = 25, kAimSprite = 477;
    struct Kind {
        const char* object;
        double mouth, away;  // the mouth below the origin, the way out of the pipe (down positive)
    };
    static constexpr Kind kLong = {"obj_fireplant_long", -8, -1}, kHanging = {"obj_fireplant_long_down", 8, 1};
    static constexpr Kind kFirePlant = {"obj_fireplant", 0, -1};
    void SetUp() override {
        EnemiesWorld::SetUp();
        View();
        lives = txl::BuiltinGlobal(v::lives);
        health = txl::BuiltinGlobal(v::health);
    }
    // The dead player takes a life and readies the next player as it is made.
    void TearDown() override {
        Clear({obj::obj_player_warp, obj::obj_player_dead});
        txl::SetBuiltinGlobal(v::lives, lives);
        txl::SetBuiltinGlobal(v::health, health);
        EnemiesWorld::TearDown();
    }
    Value lives, health;
    CInstance* Plant(const Kind& k) {
        Block("obj_solid", kPlantX - 8, k.away > 0 ? kPipeTop - 32 : kPipeTop, 16, 32);
        return world.Create(float(kPlantX), float(kPipeTop), k.object);
    }
    // Out of its pipe with its cycle stopped, for one event at a time.
    CInstance* PlantOut(const Kind& k) {
        CInstance* plant = Plant(k);
        At(plant).alarm[0] = -1;
        At(plant).y = float(kPipeTop + k.away * kOut);
        At(plant)[v::appear] = true;
        return plant;
    }
    // An instance placed by its origin, relative to the plant's mouth out of its pipe.
    CInstance* Near(const Kind& k, const char* object, double dx, double dy) {
        const double x = kPlantX + dx, y = kPipeTop + k.away * kOut + k.mouth + dy;
        CInstance* i = world.Create(float(x), float(y), object);
        At(i).x = float(x);
        At(i).y = float(y);
        return i;
    }
};
}  // namespace

// Out 32 (the hanging one down), 120 out with spits 30 and 90 steps after the top, back, 60 in, as
// the fire plant. The runner counts an alarm set by a lower-numbered one in the same step, so the
// move out, the stay, the wait for each spit and the way back each end a step early: spits at 61
// and 120, a cycle of 241 steps. It is out, and shows its aims, from the start of the move out to
// the end of the way back.
TEST_F(LongFirePlant, TheyRunTheFirePlantsCycle) {
    struct Sample {
        int frame;
        double out;
        int spat;
        bool appear;
    } samples[] = {{1, 1, 0, true},    {32, 32, 0, true},  {61, 32, 1, true},   {120, 32, 2, true},
                   {151, 31, 2, true}, {182, 0, 2, false}, {241, 0, 2, false},  {242, 1, 2, true}};
    for (const Kind& k : {kFirePlant, kLong, kHanging}) {
        Near(k, "obj_walker_player", 200, 0);
        CInstance* plant = Plant(k);
        Sounds sounds;
        int frame = 0;
        for (const Sample& s : samples) {
            world.Step(s.frame - frame);
            frame = s.frame;
            EXPECT_EQ(Real(At(plant).y), kPipeTop + k.away * s.out) << k.object << " " << frame;
            EXPECT_EQ(sounds.Of(kFireSound), s.spat) << k.object << " " << frame;
            EXPECT_EQ(Value(At(plant)[v::appear]).Truthy(), s.appear) << k.object << " " << frame;
        }
        ClearAll();
        Clear({obj::obj_plantfire});
    }
}

// Each spit leaves the mouth straight at the nearest player as seen from there.
TEST_F(LongFirePlant, TheySpitFromTheMouth) {
    struct Case {
        double dx, dy;
    } cases[] = {{100, 0}, {0, -100}, {-50, 50}, {30, -40}};
    for (const Kind& k : {kLong, kHanging})
        for (int alarm : {4, 5})
            for (const Case& c : cases) {
                CInstance* plant = PlantOut(k);
                Near(k, "obj_walker_player", c.dx, c.dy);
                Perform(plant, kAlarm, alarm);
                const std::vector<CInstance*> fire = All(obj::obj_plantfire);
                ASSERT_EQ(fire.size(), 1u) << k.object;
                const double mouthY = Real(At(plant).y) + k.mouth;
                EXPECT_EQ(Value(At(plant)[v::fire]), Id(fire[0]));
                EXPECT_EQ(Real(At(fire[0]).x), kPlantX);
                EXPECT_EQ(Real(At(fire[0]).y), mouthY) << k.object;
                EXPECT_NEAR(Real(At(fire[0]).direction), Direction(0, 0, c.dx, c.dy), 1e-4) << k.object;
                if (alarm == 4) EXPECT_EQ(Real(At(plant).alarm[5]), 60);
                ClearAll();
                Clear({obj::obj_plantfire});
            }
}

// Where each spit is heard: the long plant's first at its x and the target's height, its second
// alike everywhere; the hanging plant's first at itself, its second at the target's height; with
// no player, what was to be at its height is at the plant.
TEST_F(LongFirePlant, EachSpitIsHeardWhereItsKindSays) {
    struct Case {
        const Kind* kind;
        int alarm;
        bool player;
        bool placed;
        double heardAtPlayer;  // 1: at the player's height, 0: at the plant's own
    } cases[] = {
        {&kLong, 4, true, true, 1},     {&kLong, 4, false, true, 0},     {&kLong, 5, true, false, 0},
        {&kLong, 5, false, false, 0},   {&kHanging, 4, true, true, 0},   {&kHanging, 4, false, true, 0},
        {&kHanging, 5, true, true, 1},  {&kHanging, 5, false, true, 0},
    };
    for (const Case& c : cases) {
        CInstance* plant = PlantOut(*c.kind);
        CInstance* player = c.player ? Near(*c.kind, "obj_walker_player", 60, 70) : nullptr;
        Sounds sounds;
        Perform(plant, kAlarm, c.alarm);
        EXPECT_EQ(sounds.Played(), std::vector<double>{kFireSound}) << c.kind->object << " " << c.alarm;
        const auto placed = sounds.Placed();
        ASSERT_EQ(placed.size(), c.placed ? 1u : 0u) << c.kind->object << " " << c.alarm;
        if (c.placed) {
            EXPECT_EQ(placed[0][1].Real(), kPlantX);
            EXPECT_EQ(placed[0][2].Real(), c.heardAtPlayer ? Real(At(player).y) : Real(At(plant).y))
                << c.kind->object << " " << c.alarm << " " << c.player;
            EXPECT_EQ(placed[0][4].Real(), 36);
            EXPECT_EQ(placed[0][5].Real(), 18);
            EXPECT_EQ(placed[0][6].Real(), 2);
        }
        ClearAll();
        Clear({obj::obj_plantfire});
    }
}

// The facing is judged from the mouth: a player level with it leaves aim and facing as they were.
// The hanging plant shows its up and down body frames the other way round.
TEST_F(LongFirePlant, TheyFaceThePlayerFromTheMouth) {
    struct Case {
        double dx, dy;
        double direct, xscale, longFrame, hangingFrame;
    } cases[] = {
        {10, -1, 45, 1, 0, 2},  {-10, -1, 135, -1, 0, 2}, {10, 1, 315, 1, 2, 0},
        {-10, 1, 225, -1, 2, 0}, {10, 0, 225, -1, 2, 0},
    };
    for (const Kind& k : {kLong, kHanging})
        for (const Case& c : cases) {
            CInstance* plant = PlantOut(k);
            Near(k, "obj_walker_player", c.dx, c.dy);
            Perform(plant, kStep, 0);
            EXPECT_EQ(Var(plant, v::direct), c.direct) << k.object << " " << c.dx << "," << c.dy;
            EXPECT_EQ(Var(plant, v::xscale), c.xscale) << k.object << " " << c.dx << "," << c.dy;
            EXPECT_EQ(Real(At(plant).image_index), k.away > 0 ? c.hangingFrame : c.longFrame) << k.object;
            ClearAll();
        }
}

// While out, one aim from the mouth at the nearest of each kind there is: player, player in a
// pipe, player dead; none while resting. The body is drawn either way, upside down when hanging.
TEST_F(LongFirePlant, TheyAimAtEachKindThatStandsForThePlayer) {
    struct Case {
        bool appear;
        std::vector<const char*> present;
        size_t aims;
    } cases[] = {
        {false, {"obj_walker_player", "obj_player_warp"}, 0}, {true, {}, 0},
        {true, {"obj_walker_player"}, 1},                    {true, {"obj_player_warp"}, 1},
        {true, {"obj_player_dead"}, 1},                      {true, {"obj_walker_player", "obj_player_warp"}, 2},
        {true, {"obj_player_dead", "obj_walker_player", "obj_player_warp"}, 3},
    };
    for (const Kind& k : {kLong, kHanging})
        for (const Case& c : cases) {
            CInstance* plant = PlantOut(k);
            At(plant)[v::appear] = c.appear;
            At(plant)[v::anim] = 1;
            std::vector<CInstance*> aimed;
            double dx = 40;
            for (const char* object : c.present) {
                aimed.push_back(Near(k, object, dx, -30 + dx));
                dx += 30;
            }
            const auto drawn = Drawn(plant);
            ASSERT_EQ(drawn.size(), 1 + c.aims) << k.object << " " << c.present.size();
            EXPECT_EQ(drawn[0][5].Real(), -k.away) << k.object;
            // Drawn in the order player, in a pipe, dead.
            std::vector<CInstance*> order;
            for (const char* object : {"obj_walker_player", "obj_player_warp", "obj_player_dead"})
                for (size_t n = 0; n < c.present.size(); ++n)
                    if (std::string(c.present[n]) == object) order.push_back(aimed[n]);
            const double mouthY = Real(At(plant).y) + k.mouth;
            for (size_t a = 0; a < c.aims; ++a) {
                const std::vector<Value>& aim = drawn[1 + a];
                EXPECT_EQ(aim[0].Real(), kAimSprite);
                EXPECT_EQ(aim[1].Real(), 1);
                EXPECT_EQ(aim[3].Real(), mouthY);
                EXPECT_NEAR(aim[6].Real(), Direction(kPlantX, mouthY, Real(At(order[a]).x), Real(At(order[a]).y)), 1e-4)
                    << k.object << " aim " << a;
            }
            ClearAll();
            Clear({obj::obj_player_warp, obj::obj_player_dead});
        }
}

// Only a player draws fire: the player in a pipe or dead is aimed at, never spat at.
TEST_F(LongFirePlant, TheySpitOnlyAtPlayers) {
    for (const Kind& k : {kLong, kHanging})
        for (const char* object : {"obj_player_warp", "obj_player_dead"}) {
            CInstance* plant = PlantOut(k);
            Near(k, object, 40, 10);
            Perform(plant, kAlarm, 4);
            Perform(plant, kAlarm, 5);
            EXPECT_TRUE(All(obj::obj_plantfire).empty()) << k.object << " " << object;
            ClearAll();
            Clear({obj::obj_player_warp, obj::obj_player_dead});
        }
}
