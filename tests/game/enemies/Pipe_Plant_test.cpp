// The pipe plants: their cycle in a solid pipe, moved by their own vertical speed alone; the
// first player within 32 pixels keeping them in; no contact while inside; the kill puffs; the fire
// plant's three fireballs from the top, 25 steps apart.
#include "EnemiesWorld.h"

using namespace enemies_test;

namespace {
constexpr double kPipeTop = 200, kPlantX = 160;
const char* const kPlants[] = {"obj_piranhaplant", "obj_piranhaplant_fire"};
// With the fire-spitting plant, which keeps the pipe plant's rise check, contact and kill puffs.
const char* const kRisingPlants[] = {"obj_piranhaplant", "obj_piranhaplant_fire", "obj_fireplant"};

class PipePlant : public EnemiesWorld {
protected:
    void SetUp() override {
        EnemiesWorld::SetUp();
        View();
    }
    // A plant 16 x 32 hanging from its origin at the mouth of a solid pipe 16 wide, as placed.
    CInstance* PlantInPipe(const char* object, bool pipe = true) {
        if (pipe) Block("obj_solid", kPlantX - 8, kPipeTop, 16, 32);
        return world.Create(float(kPlantX), float(kPipeTop), object);
    }
};
}  // namespace

// Out of the pipe 32 pixels, 60 out, down, 60 in, then out again. The alarm phase runs the alarms
// in number order, so an alarm set by a lower one counts its first step at once: the rise ends
// 31 steps after it starts (the last pixel set outright), the stay out and the sink a step early
// too, and a cycle is 181 steps. Whether or not a pipe surrounds it, the enemy parent's step
// neither lands nor pushes it.
TEST_F(PipePlant, ItRunsTheCycleByItsOwnVerticalSpeed) {
    struct Sample {
        int frame;
        double rise, vspeed;
    } samples[] = {{1, 1, -1},  {16, 16, -1}, {31, 31, -1}, {32, 32, 0},  {90, 32, 0},   {91, 31, 1},
                   {121, 1, 1}, {122, 0, 0},  {181, 0, 0},  {182, 1, -1}, {212, 31, -1}, {213, 32, 0}};
    for (const char* object : kPlants)
        for (bool pipe : {true, false}) {
            Player(kPlantX + 200);
            CInstance* plant = PlantInPipe(object, pipe);
            int frame = 0;
            for (const Sample& s : samples) {
                world.Step(s.frame - frame);
                frame = s.frame;
                EXPECT_EQ(Real(At(plant).y), kPipeTop - s.rise) << object << " pipe " << pipe << " frame " << frame;
                EXPECT_EQ(Real(At(plant).vspeed), s.vspeed) << object << " pipe " << pipe << " frame " << frame;
            }
            ClearAll();
            Clear({obj::obj_piranha_fireball});
        }
}

// Only the first player's x counts, strictly within 32 either way; no player at all keeps it in.
TEST_F(PipePlant, TheFirstPlayerWithin32PixelsKeepsItIn) {
    struct Case {
        std::vector<double> players;  // x offsets from the plant, first created first
        bool rises;
    } cases[] = {
        {{}, false},         {{31.9}, false}, {{-31.9}, false}, {{32}, true},   {{-32}, true},
        {{0}, false},        {{200}, true},   {{200, 0}, true}, {{0, 200}, false},
    };
    for (const char* object : kRisingPlants)
        for (const Case& c : cases) {
            for (double offset : c.players) At(Player(kPlantX + offset, 100)).x = kPlantX + offset;
            CInstance* plant = PlantInPipe(object);
            world.Step(10);
            EXPECT_EQ(Real(At(plant).y) < kPipeTop, c.rises) << object << " " << c.players.size();
            if (!c.rises) EXPECT_EQ(Real(At(plant).alarm[0]), 1) << object;
            ClearAll();
        }
}

// A player walking off the pipe lets it out on the next step; walking onto it once it rises stops
// nothing.
TEST_F(PipePlant, ThePlayerIsTestedOnlyBeforeARise) {
    CInstance* player = Player(kPlantX, 150);
    CInstance* plant = PlantInPipe("obj_piranhaplant");
    world.Step(50);
    EXPECT_EQ(Real(At(plant).y), kPipeTop);
    At(player).x = kPlantX + 40;
    world.Step(1);
    EXPECT_EQ(Real(At(plant).y), kPipeTop - 1);
    At(player).x = kPlantX;
    world.Step(40);
    EXPECT_EQ(Real(At(plant).y), kPipeTop - 32);
    ClearAll();
}

// Inside the pipe a touching player is not hurt; out of it, the enemy parent's contact hurts.
TEST_F(PipePlant, ItTouchesOnlyOutOfItsPipe) {
    struct Case {
        double rise;
        double hurts;
    } cases[] = {{0, 0}, {1, 1}, {16, 1}, {32, 1}};
    for (const char* object : kRisingPlants)
        for (const Case& c : cases) {
            CInstance* plant = PlantInPipe(object);
            At(plant).alarm[0] = -1;  // held in place
            At(plant).y = kPipeTop - c.rise;
            CInstance* player = Player(kPlantX + 4, kPipeTop + 8);
            world.Step(1);
            EXPECT_EQ(Hurts(player), c.hurts) << object << " rise " << c.rise;
            ClearAll();
        }
}

// Killed in any phase it leaves the puff, and the extra cloud in front from graphics level 2,
// grey when fire killed it; the puff keeps its colours.
TEST_F(PipePlant, KilledItVanishesInAPuff) {
    struct Case {
        int event;
        double graphics;
        std::vector<double> smoke;
        double cloudBlend;
    } cases[] = {
        {kKilled, 0, {kPuff}, 0},           {kKilled, 1, {kPuff}, 0},
        {kKilled, 2, {kExtraSmoke, kPuff}, 16777215}, {kKilled, 4, {kExtraSmoke, kPuff}, 16777215},
        {kFire, 1, {kPuff}, 0},             {kFire, 2, {kExtraSmoke, kPuff}, kGrey},
    };
    for (const char* object : kRisingPlants)
        for (const Case& c : cases) {
            G[v::graphiclevel] = c.graphics;
            CInstance* plant = PlantInPipe(object);
            const Value id = Id(plant);
            const double depth = Real(At(plant).depth);
            Perform(plant, kOther, c.event);
            EXPECT_FALSE(Exists(id)) << object;
            EXPECT_EQ(SmokeSprites(), c.smoke) << object << " " << c.event << " " << c.graphics;
            for (CInstance* smoke : All(obj::obj_smoke)) {
                if (Real(At(smoke).sprite_index) == kExtraSmoke) {
                    EXPECT_EQ(Real(At(smoke).image_blend), c.cloudBlend) << object;
                    EXPECT_EQ(Real(At(smoke).depth), depth - 1) << object;
                } else {
                    EXPECT_EQ(Real(At(smoke).image_blend), 16777215) << object;
                }
            }
            ClearAll();
        }
}

// The player's fireball burns a plant that is out: the enemy parent's fire reaction, the plant's
// grey puff.
TEST_F(PipePlant, ThePlayersFireballBurnsIt) {
    G[v::graphiclevel] = 2;
    CInstance* plant = PlantInPipe("obj_piranhaplant");
    At(plant).alarm[0] = -1;
    At(plant).y = kPipeTop - 32;
    CInstance* shot = world.Create(float(kPlantX), float(kPipeTop - 16), "obj_fireball");
    const Value id = Id(plant);
    Run(plant, kCollision, obj::obj_fireball, shot);
    EXPECT_FALSE(Exists(id));
    std::vector<double> greyClouds;
    for (CInstance* smoke : All(obj::obj_smoke))
        if (Real(At(smoke).sprite_index) == kExtraSmoke) greyClouds.push_back(Real(At(smoke).image_blend));
    EXPECT_EQ(greyClouds, std::vector<double>{kGrey});
    Clear({obj::obj_fireball});
    ClearAll();
}

// Three fireballs from the top each cycle, as it gets there and two more 25 steps apart (the first
// alarm 4, set by alarm 1, counts its first step at once); none while rising or sinking.
TEST_F(PipePlant, TheFirePlantSpitsThreeFireballsFromTheTop) {
    struct Sample {
        int frame;
        int spat;
    } samples[] = {{31, 0},  {32, 1},  {55, 1},  {56, 2},  {80, 2},  {81, 3},
                   {212, 3}, {213, 4}, {237, 5}, {262, 6}, {393, 6}, {394, 7}};
    Player(kPlantX + 200, 100);
    PlantInPipe("obj_piranhaplant_fire");
    Sounds sounds;
    int frame = 0;
    for (const Sample& s : samples) {
        world.Step(s.frame - frame);
        frame = s.frame;
        EXPECT_EQ(sounds.Of(49), s.spat) << frame;
        if (s.frame == 32) {
            CInstance* first = First(obj::obj_piranha_fireball);
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(Real(At(first).xstart), kPlantX);
            EXPECT_EQ(Real(At(first).ystart), kPipeTop - 32);
        }
    }
    ClearAll();
}

// Killed while out it spits no more, and the fireballs it spat fly on.
TEST_F(PipePlant, AKilledFirePlantSpitsNoMore) {
    Player(kPlantX + 200, 100);
    CInstance* plant = PlantInPipe("obj_piranhaplant_fire");
    world.Step(33);
    ASSERT_NE(First(obj::obj_piranha_fireball), nullptr);
    const Value fireball = Id(First(obj::obj_piranha_fireball));
    Sounds sounds;
    Perform(plant, kOther, kKilled);
    world.Step(2);
    EXPECT_TRUE(Exists(fireball));
    world.Step(100);
    EXPECT_EQ(sounds.Of(49), 0);
    ClearAll();
}

// Drawn with the enemy's facing at a whole-pixel x, its y as it stands.
TEST_F(PipePlant, ItDrawsAtAWholePixelXWithItsFacing) {
    for (const char* object : kPlants) {
        CInstance* plant = PlantInPipe(object, false);
        At(plant).x = 160.6f;
        At(plant).y = 180.5f;
        const auto drawn = Drawn(plant);
        ASSERT_EQ(drawn.size(), 1u) << object;
        EXPECT_EQ(drawn[0][0].Real(), Real(At(plant).sprite_index)) << object;
        EXPECT_EQ(drawn[0][2].Real(), 161) << object;
        EXPECT_EQ(drawn[0][3].Real(), 180.5) << object;
        EXPECT_EQ(drawn[0][4].Real(), -1) << object;
        ClearAll();
    }
}

// With the level's switch on, the enemy parent's begin step turns each of them into a silver coin;
// off, they stay.
TEST_F(PipePlant, TheLevelsSwitchTurnsThemIntoCoins) {
    for (const char* object : {"obj_piranhaplant", "obj_piranhaplant_fire", "obj_hammerkin"})
        for (double on : {0.0, 1.0}) {
            CInstance* level = LevelControl();
            At(level)[v::gswitchon] = on;
            CInstance* enemy = PlantInPipe(object, false);
            const Value id = Id(enemy);
            Perform(enemy, kStep, kBeginStep);
            EXPECT_EQ(Exists(id), on == 0) << object;
            EXPECT_EQ(All(obj::obj_coin_silver).size(), on == 0 ? 0u : 1u) << object;
            Clear({obj::obj_coin_silver});
            ClearAll();
        }
}
