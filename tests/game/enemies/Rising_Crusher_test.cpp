// The rising crusher: what sets it off, the climb to a ceiling and the ceilings that stop it, the
// thud and puffs, the sink home, its alert face and its downward grey switch coin.
#include "EnemiesWorld.h"

using namespace enemies_test;

namespace {

class RisingCrusher : public EnemiesWorld {
protected:
    static constexpr int kResting = 0, kRisingUp = 1, kStuck = 2, kSinking = 3;
    void TearDown() override {
        Clear({obj::obj_tilesolid, obj::obj_slopeparent_ceiling, obj::obj_coin_silver});
        EnemiesWorld::TearDown();
    }
    // 24 x 32 about its centre: columns x-12..x+11, rows y-16..y+15.
    CInstance* Up(double x = 100, double y = 100) { return world.Create(float(x), float(y), "obj_slabbo_up"); }
    static double Ready(CInstance* c) { return Var(c, v::ready); }
    // A ceiling whose underside is row 55, over the crusher's columns.
    void Ceiling(const char* object = "obj_solid") { Block(object, 80, 40, 32, 16); }
};
}  // namespace

// The nearest player sets it off only strictly within 32 pixels beyond either edge of its box and
// strictly above its origin; it then climbs at 4.
TEST_F(RisingCrusher, ItShootsUpForAPlayerStrictlyInsideTheWindowAndAboveIt) {
    struct Case {
        double x, y;
        bool rises;
    } cases[] = {
        {100, 30, true}, {88 - 32, 30, false}, {88 - 31, 30, true}, {111 + 32, 30, false},
        {111 + 31, 30, true}, {100, 100, false}, {100, 99, true}, {100, kFloor, false},
    };
    for (const Case& c : cases) {
        Player(c.x, c.y);
        CInstance* up = Up();
        world.Step(1);
        EXPECT_EQ(Ready(up), c.rises ? kRisingUp : kResting) << c.x << "," << c.y;
        EXPECT_EQ(Real(At(up).y), c.rises ? 96 : 100) << c.x << "," << c.y;
        ClearAll();
    }
}

// A solid stops it, and a solid tile does, unless a ceiling slope meets its top edge there too.
// It stops in the step after its top entered the ceiling, where it is, without snapping.
TEST_F(RisingCrusher, ItStopsAtASolidCeilingButNotAtATileUnderACeilingSlope) {
    struct Case {
        const char* ceiling;
        const char* slope;
        bool stops;
    } cases[] = {
        {"obj_solid", nullptr, true},
        {"obj_tilesolid", nullptr, true},
        {"obj_tilesolid", "obj_ceiling_slope_r", false},
        {"obj_solid", "obj_ceiling_slope_r", true},
    };
    for (const Case& c : cases) {
        Ceiling(c.ceiling);
        if (c.slope) Block(c.slope, 80, 40, 32, 16);
        Player(100, 20);
        CInstance* up = Up();
        world.Step(12);
        EXPECT_EQ(Ready(up), c.stops ? kStuck : kRisingUp) << c.ceiling << (c.slope ? " under a slope" : "");
        // 100, 96, ..., 68: the top (row 52) first meets the underside (row 55) after the move to 68.
        if (c.stops) EXPECT_EQ(Real(At(up).y), 68) << c.ceiling;
        else EXPECT_LT(Real(At(up).y), 60) << c.ceiling;
        ClearAll();
        Clear({obj::obj_tilesolid, obj::obj_slopeparent_ceiling});
    }
}

// At the ceiling: the thud at its x and the player's height, two puffs at its bottom corners, 60
// steps still, then down a pixel a step until it rests where it started, ready again.
TEST_F(RisingCrusher, ItThudsSitsAndSinksHome) {
    Ceiling();
    CInstance* player = Player(100, 20);
    CInstance* up = Up();
    Sounds sounds;
    for (int k = 0; k < 50 && Ready(up) != kStuck; ++k) world.Step(1);
    ASSERT_EQ(Ready(up), kStuck);
    const auto placed = sounds.Placed();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0][0].Real(), 127);
    EXPECT_EQ(placed[0][1].Real(), 100);
    EXPECT_EQ(placed[0][2].Real(), Real(At(player).y));
    const auto smokes = All(obj::obj_smoke);
    ASSERT_EQ(smokes.size(), 2u);
    EXPECT_EQ(Real(At(smokes[0]).x), 88);
    EXPECT_EQ(Real(At(smokes[1]).x), 111);
    for (CInstance* s : smokes) {
        EXPECT_EQ(Real(At(s).sprite_index), kPuff);
        EXPECT_EQ(Real(At(s).y), 68 + 15);
    }
    world.Step(59);
    EXPECT_EQ(Ready(up), kStuck);
    EXPECT_EQ(Real(At(up).y), 68);
    world.Step(1);
    EXPECT_EQ(Ready(up), kSinking);
    EXPECT_EQ(Real(At(up).y), 69);
    At(player).x = 300;  // out of its window, so it stays home
    for (int k = 0; k < 100 && Ready(up) == kSinking; ++k) world.Step(1);
    EXPECT_EQ(Ready(up), kResting);
    EXPECT_EQ(Real(At(up).y), 100);
    EXPECT_EQ(Real(At(up).vspeed), 0);
    world.Step(5);
    EXPECT_EQ(Real(At(up).y), 100);
}

// With no ceiling it climbs on at 4 a step, and nothing fails.
TEST_F(RisingCrusher, WithNoCeilingItClimbsOnAndOn) {
    Player(100, 20);
    CInstance* up = Up();
    world.Step(1);
    const double y = Real(At(up).y);
    world.Step(100);
    EXPECT_EQ(Ready(up), kRisingUp);
    EXPECT_EQ(Real(At(up).y), y - 400);
}

// The alert face shows while it rests, for a first player not below it within 64 pixels beyond
// its box; angry while it rises or sits, calm on the way down.
TEST_F(RisingCrusher, ItsFaceFollowsItsStateAndThePlayer) {
    struct Case {
        double x, y;
        int ready;
        double face;
    } cases[] = {
        {100, 30, kResting, 1},   {88 - 63, 30, kResting, 1}, {88 - 64, 30, kResting, 0},
        {111 + 64, 30, kResting, 0}, {100, 100, kResting, 1}, {100, 101, kResting, 0},
        {100, 30, kRisingUp, 2},  {100, 30, kStuck, 2},      {100, 30, kSinking, 0},
    };
    for (const Case& c : cases) {
        Player(c.x, c.y);
        CInstance* up = Up();
        At(up)[v::ready] = c.ready;
        Perform(up, kStep, 2);
        EXPECT_EQ(Real(At(up).image_index), c.face) << c.x << "," << c.y << " ready " << c.ready;
        EXPECT_EQ(Var(up, v::xscale), c.x >= 100 ? 1 : -1) << c.x;
        ClearAll();
    }
}

// The grey switch's coin: the rising crusher's starts downward, a pixel lower; the falling
// crusher's (the enemy parent's) upward, a pixel higher; both away from the player.
TEST_F(RisingCrusher, ItsGreySwitchCoinStartsDownward) {
    struct Case {
        const char* crusher;
        double vspeed, dy;
    } cases[] = {{"obj_slabbo_up", 4, 1}, {"obj_slabbo", -4, -1}};
    for (const Case& c : cases) {
        CInstance* control = LevelControl();
        At(control)[v::gswitchon] = 1;
        Player(150, 30);
        CInstance* crusher = world.Create(100, 100, c.crusher);
        const Value id = Id(crusher);
        Perform(crusher, kStep, 1);
        EXPECT_FALSE(Exists(id)) << c.crusher;
        CInstance* coin = First(obj::obj_coin_silver);
        ASSERT_NE(coin, nullptr) << c.crusher;
        EXPECT_EQ(Real(At(coin).vspeed), c.vspeed) << c.crusher;
        // Rows 84..115: their sum halved, 8 up.
        EXPECT_EQ(Real(At(coin).y), 99.5 - 8 + c.dy) << c.crusher;
        EXPECT_EQ(Real(At(coin).hspeed), -0.5) << c.crusher;
        ClearAll();
        Clear({obj::obj_coin_silver});
    }
}
