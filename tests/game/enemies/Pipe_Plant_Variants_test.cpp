// The pipe plant variants: the blue plant out whenever there is a player, the tall plant's 64
// pixels and its own puff, the long plant as the pipe plant, the hanging plant out downwards and
// drawn upside down, and the stompable plant's remains.
#include "EnemiesWorld.h"

using namespace enemies_test;

namespace {
class PipePlantVariants : public EnemiesWorld {
protected:
    static constexpr double kPipeTop = 200, kPlantX = 160;
    static constexpr double kTallPuff = 1314, kRemains = 530;
    void SetUp() override {
        EnemiesWorld::SetUp();
        View();
    }
    // At the mouth of a solid pipe 16 wide: below it for a standing plant, above for a hanging one.
    CInstance* PlantInPipe(const char* object, bool hanging = false) {
        Block("obj_solid", kPlantX - 8, hanging ? kPipeTop - 32 : kPipeTop, 16, 32);
        return world.Create(float(kPlantX), float(kPipeTop), object);
    }
    // Out by `out` pixels (below its pipe for a hanging plant), its cycle stopped.
    CInstance* PlantOut(const char* object, double out, bool hanging = false) {
        CInstance* plant = PlantInPipe(object, hanging);
        At(plant).alarm[0] = -1;
        At(plant).y = float(kPipeTop + (hanging ? out : -out));
        return plant;
    }
};

struct Variant {
    const char* object;
    double reach;  // pixels out of the pipe: up, or down when negative
    double playerOffset;
};
const Variant kStanding[] = {{"obj_piranhaplant_blue", 32, 200}, {"obj_piranhacus", 64, 200},
                             {"obj_piranhaplant_long", 32, 200}, {"obj_mushletplant", 32, 200}};
}  // namespace

// Each runs the pipe cycle by its own vertical speed, out its reach and back. The runner counts an
// alarm set by a lower-numbered one at once, so the move out, the stay and the way back each end a
// step early; the rest, set by the higher end-of-sink alarm, does not. The blue plant comes out
// with the player standing right on its pipe.
TEST_F(PipePlantVariants, TheyRunThePipeCycleToTheirReach) {
    struct Sample {
        int frame;
        double out, speed;  // out of the pipe, and the speed away from it
    };
    const std::vector<Sample> shortCycle = {{1, 1, 1},   {31, 31, 1},  {32, 32, 0}, {90, 32, 0}, {91, 31, -1},
                                            {121, 1, -1}, {122, 0, 0}, {181, 0, 0}, {182, 1, 1}, {213, 32, 0}};
    const std::vector<Sample> tallCycle = {{1, 1, 1},     {63, 63, 1},  {64, 64, 0},  {122, 64, 0}, {123, 63, -1},
                                           {185, 1, -1}, {186, 0, 0},  {245, 0, 0},  {246, 1, 1}};
    struct Case {
        const char* object;
        bool hanging;
        double playerOffset;
        const std::vector<Sample>* samples;
    } cases[] = {
        {"obj_piranhaplant_blue", false, 0, &shortCycle},   {"obj_piranhacus", false, 200, &tallCycle},
        {"obj_piranhaplant_long", false, 200, &shortCycle}, {"obj_piranhaplant_long_down", true, 200, &shortCycle},
        {"obj_mushletplant", false, 200, &shortCycle},
    };
    for (const Case& c : cases) {
        CInstance* player = Player(kPlantX + c.playerOffset, 150);
        At(player).x = float(kPlantX + c.playerOffset);
        CInstance* plant = PlantInPipe(c.object, c.hanging);
        const double away = c.hanging ? 1 : -1;
        int frame = 0;
        for (const Sample& s : *c.samples) {
            world.Step(s.frame - frame);
            frame = s.frame;
            EXPECT_EQ(Real(At(plant).y), kPipeTop + away * s.out) << c.object << " frame " << frame;
            EXPECT_EQ(Real(At(plant).vspeed), away * s.speed) << c.object << " frame " << frame;
        }
        ClearAll();
    }
}

// The first player strictly within 32 pixels keeps each in, the tall and the hanging ones too; the
// blue one only needs a player to exist. With no player none comes out.
TEST_F(PipePlantVariants, WhoKeepsThemIn) {
    struct Case {
        const char* object;
        std::vector<double> players;
        bool out;
    } cases[] = {
        {"obj_piranhacus", {31.9}, false},          {"obj_piranhacus", {-32}, true},
        {"obj_piranhacus", {}, false},              {"obj_piranhaplant_long", {-31.9}, false},
        {"obj_piranhaplant_long", {32}, true},      {"obj_piranhaplant_long_down", {0}, false},
        {"obj_piranhaplant_long_down", {32}, true}, {"obj_piranhaplant_long_down", {}, false},
        {"obj_mushletplant", {10}, false},          {"obj_mushletplant", {200, 0}, true},
        {"obj_piranhaplant_blue", {0}, true},       {"obj_piranhaplant_blue", {}, false},
    };
    for (const Case& c : cases) {
        const bool hanging = std::string(c.object) == "obj_piranhaplant_long_down";
        // Beneath a hanging plant or above a standing one: the height does not count.
        for (double offset : c.players) At(Player(kPlantX + offset, hanging ? 260 : 100)).x = float(kPlantX + offset);
        CInstance* plant = PlantInPipe(c.object, hanging);
        world.Step(10);
        EXPECT_EQ(Real(At(plant).y) != kPipeTop, c.out) << c.object << " " << c.players.size();
        ClearAll();
    }
}

// In its pipe a touching player is not hurt; a pixel out, the enemy parent's contact hurts.
TEST_F(PipePlantVariants, TheyTouchOnlyOutOfTheirPipe) {
    for (const Variant& p : kStanding)
        for (double out : {0.0, 1.0, 16.0}) {
            PlantOut(p.object, out);
            CInstance* player = Player(kPlantX + 4, kPipeTop + 8);
            world.Step(1);
            EXPECT_EQ(Hurts(player), out == 0 ? 0 : 1) << p.object << " out " << out;
            ClearAll();
        }
    for (double out : {0.0, 1.0}) {
        PlantOut("obj_piranhaplant_long_down", out, true);
        CInstance* player = Player(kPlantX + 4, kPipeTop - 4);  // inside its reach up into the pipe
        world.Step(1);
        EXPECT_EQ(Hurts(player), out == 0 ? 0 : 1) << "hanging, out " << out;
        ClearAll();
    }
}

// Killed: the tall plant's puff is its own, its fire puff the pipe plant's; the others the pipe
// plant's puffs, grey after fire, with the extra cloud from graphics level 2.
TEST_F(PipePlantVariants, KilledTheyVanishInTheirPuff) {
    struct Case {
        const char* object;
        int event;
        double graphics;
        std::vector<double> smoke;
    } cases[] = {
        {"obj_piranhacus", kKilled, 0, {kTallPuff}},
        {"obj_piranhacus", kKilled, 2, {kExtraSmoke, kTallPuff}},
        {"obj_piranhacus", kFire, 2, {kExtraSmoke, kPuff}},
        {"obj_piranhaplant_blue", kKilled, 1, {kPuff}},
        {"obj_piranhaplant_blue", kFire, 2, {kExtraSmoke, kPuff}},
        {"obj_piranhaplant_long_down", kKilled, 2, {kExtraSmoke, kPuff}},
        {"obj_mushletplant", kKilled, 0, {kPuff}},
        {"obj_mushletplant", kKilled, 3, {kExtraSmoke, kPuff}},
    };
    for (const Case& c : cases) {
        G[v::graphiclevel] = c.graphics;
        CInstance* plant = PlantOut(c.object, 16);
        const Value id = Id(plant);
        Perform(plant, kOther, c.event);
        EXPECT_FALSE(Exists(id)) << c.object;
        EXPECT_EQ(SmokeSprites(), c.smoke) << c.object << " " << c.event << " " << c.graphics;
        for (CInstance* smoke : All(obj::obj_smoke))
            if (Real(At(smoke).sprite_index) == kExtraSmoke)
                EXPECT_EQ(Real(At(smoke).image_blend), c.event == kFire ? kGrey : 16777215) << c.object;
        ClearAll();
    }
}

// Stomped, the stompable plant leaves its flattened remains at the middle of its box (the sums
// rounded before halving), facing as it faced, and the extra cloud only from graphics level 2.
TEST_F(PipePlantVariants, StompedTheStompablePlantLeavesItsRemains) {
    struct Case {
        double x, xscale, graphics;
        double remainsX, remainsY;
        std::vector<double> smoke;
    } cases[] = {
        {160, -1, 0, 159.5, 183.5, {}},
        {160, 1, 2, 159.5, 183.5, {kExtraSmoke}},
        {160.6, 1, 1, 160.5, 183.5, {}},
    };
    for (const Case& c : cases) {
        G[v::graphiclevel] = c.graphics;
        CInstance* plant = PlantOut("obj_mushletplant", 32);
        At(plant).x = float(c.x);
        At(plant)[v::xscale] = c.xscale;
        const Value id = Id(plant);
        Perform(plant, kOther, kStomped);
        EXPECT_FALSE(Exists(id));
        const std::vector<CInstance*> remains = All(obj::obj_enemy_stomped);
        ASSERT_EQ(remains.size(), 1u) << c.x;
        EXPECT_EQ(Real(At(remains[0]).sprite_index), kRemains);
        EXPECT_EQ(Real(At(remains[0]).image_xscale), c.xscale);
        EXPECT_EQ(Real(At(remains[0]).xstart), c.remainsX) << c.x;
        EXPECT_EQ(Real(At(remains[0]).ystart), c.remainsY) << c.x;
        EXPECT_EQ(SmokeSprites(), c.smoke) << c.graphics;
        Clear({obj::obj_enemy_stomped});
        ClearAll();
    }
}

// Fire kills the stompable plant as the enemy parent kills any enemy: a tumbling body of its
// remains' sprite, no puff.
TEST_F(PipePlantVariants, FireLeavesTheStompablePlantsBody) {
    G[v::graphiclevel] = 2;
    CInstance* plant = PlantOut("obj_mushletplant", 32);
    const Value id = Id(plant);
    Perform(plant, kOther, kFire);
    EXPECT_FALSE(Exists(id));
    const std::vector<CInstance*> bodies = All(obj::obj_enemy_dead);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(Real(At(bodies[0]).sprite_index), kRemains);
    EXPECT_EQ(SmokeSprites(), std::vector<double>{});
}

// A player landing on the stompable plant out of its pipe stomps it, unhurt; the long biting
// plant a plain stomp does not defeat.
TEST_F(PipePlantVariants, APlayerLandingOnItStompsIt) {
    struct Case {
        const char* object;
        bool stomped;
    } cases[] = {{"obj_mushletplant", true}, {"obj_piranhaplant_long", false}};
    for (const Case& c : cases) {
        CInstance* plant = PlantOut(c.object, 32);
        const Value id = Id(plant);
        CInstance* player = Player(kPlantX, kPipeTop - 32);
        At(player).vspeed = 2;
        At(player).y = At(plant).bbox_top - 2;  // its feet two rows above the plant's top
        Run(plant, kCollision, obj::obj_playerparent, player);
        EXPECT_EQ(!Exists(id), c.stomped) << c.object;
        EXPECT_EQ(All(obj::obj_enemy_stomped).size(), c.stomped ? 1u : 0u) << c.object;
        if (c.stomped) EXPECT_EQ(Hurts(player), 0);
        Clear({obj::obj_enemy_stomped});
        ClearAll();
    }
}

// The hanging plant is drawn upside down about its origin, never mirrored sideways, at a
// whole-pixel x and its y as it stands.
TEST_F(PipePlantVariants, TheHangingPlantIsDrawnUpsideDown) {
    for (double xscale : {-1.0, 1.0}) {
        CInstance* plant = PlantOut("obj_piranhaplant_long_down", 20, true);
        At(plant)[v::xscale] = xscale;
        At(plant).x = 160.6f;
        const auto drawn = Drawn(plant);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0][0].Real(), Real(At(plant).sprite_index));
        EXPECT_EQ(drawn[0][2].Real(), 161);
        EXPECT_EQ(drawn[0][3].Real(), kPipeTop + 20);
        EXPECT_EQ(drawn[0][4].Real(), 1);
        EXPECT_EQ(drawn[0][5].Real(), -1);
        ClearAll();
    }
}
