// The fire-spitting plant: a straight fireball at the nearest player from the top (its cycle is
// tested with the long fire plants'); its facing by the first player, its spitting frame, its aim
// at the nearest player and the listener it keeps there.
#include "EnemiesWorld.h"

using namespace enemies_test;

namespace {
class FirePlant : public EnemiesWorld {
protected:
    static constexpr double kPipeTop = 200, kPlantX = 160, kTop = kPipeTop - 32;
    static constexpr double kFireSound = 25, kAimSprite = 476;
    void SetUp() override {
        EnemiesWorld::SetUp();
        View();
    }
    // In a solid pipe 16 wide, hanging from its origin at the mouth, as placed.
    CInstance* Plant() {
        Block("obj_solid", kPlantX - 8, kPipeTop, 16, 32);
        return world.Create(float(kPlantX), float(kPipeTop), "obj_fireplant");
    }
    // Out at the top with its cycle stopped, for one event at a time.
    CInstance* PlantOut() {
        CInstance* plant = Plant();
        At(plant).alarm[0] = -1;
        At(plant).y = kTop;
        return plant;
    }
    // A player placed by its origin, relative to the plant at the top.
    CInstance* PlayerAt(double dx, double dy) {
        CInstance* player = Player(kPlantX + dx, kTop + dy);
        At(player).x = kPlantX + dx;
        At(player).y = kTop + dy;
        return player;
    }
};
}  // namespace

// The fireball leaves the plant's origin straight at the nearest player as it stands; exactly
// above or below is 90 or 270. The sound plays at the plant's x and the target's y.
TEST_F(FirePlant, ItAimsEachFireballAtTheNearestPlayer) {
    struct Case {
        double dx, dy, direction;
    } cases[] = {
        {100, 0, 0},    {0, -100, 90},  {-100, 0, 180}, {0, 100, 270},
        {100, -100, 45}, {-50, 50, 225}, {30, -40, Direction(0, 0, 30, -40)},
    };
    for (const Case& c : cases) {
        CInstance* plant = PlantOut();
        PlayerAt(c.dx, c.dy);
        Sounds sounds;
        Perform(plant, kAlarm, 4);
        EXPECT_EQ(Real(At(plant).alarm[5]), 60);
        const std::vector<CInstance*> fire = All(obj::obj_plantfire);
        ASSERT_EQ(fire.size(), 1u) << c.dx << "," << c.dy;
        EXPECT_EQ(Value(At(plant)[v::fire]), Id(fire[0]));
        EXPECT_EQ(Real(At(fire[0]).x), kPlantX);
        EXPECT_EQ(Real(At(fire[0]).y), kTop);
        EXPECT_NEAR(Real(At(fire[0]).direction), c.direction, 1e-4) << c.dx << "," << c.dy;
        EXPECT_FLOAT_EQ(Real(At(fire[0]).speed), 1.5);
        const auto placed = sounds.Placed();
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(placed[0][0].Real(), kFireSound);
        EXPECT_EQ(placed[0][1].Real(), kPlantX);
        EXPECT_EQ(placed[0][2].Real(), kTop + c.dy);
        EXPECT_EQ(placed[0][4].Real(), 36);
        EXPECT_EQ(placed[0][5].Real(), 18);
        EXPECT_EQ(placed[0][6].Real(), 2);
        ClearAll();
        Clear({obj::obj_plantfire});
    }
}

// Without a player the spit is a sound at the plant and no fireball; it keeps its aim and draws
// no aim sprite.
TEST_F(FirePlant, WithoutAPlayerItSpitsOnlyASound) {
    CInstance* plant = PlantOut();
    Sounds sounds;
    Perform(plant, kAlarm, 5);
    Perform(plant, kStep, 0);
    EXPECT_TRUE(All(obj::obj_plantfire).empty());
    const auto placed = sounds.Placed();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0][1].Real(), kPlantX);
    EXPECT_EQ(placed[0][2].Real(), kTop);
    EXPECT_EQ(Var(plant, v::fire), -4);
    EXPECT_EQ(Var(plant, v::direct), 225);
    EXPECT_EQ(Drawn(plant).size(), 1u);
}

// The first player's quadrant sets the aim and the facing; level with it or straight above or
// below, both stay. The body shows up or down by the aim.
TEST_F(FirePlant, TheFirstPlayerSetsItsFacing) {
    struct Case {
        double dx, dy;
        double direct, xscale, frame;
    } cases[] = {
        {10, -10, 45, 1, 0},  {-10, -10, 135, -1, 0}, {10, 10, 315, 1, 2}, {-10, 10, 225, -1, 2},
        {0, -10, 225, -1, 2}, {10, 0, 225, -1, 2},    {0, 0, 225, -1, 2},
    };
    for (const Case& c : cases) {
        CInstance* plant = PlantOut();
        PlayerAt(c.dx, c.dy);
        PlayerAt(-c.dx * 0.5 + 3, -c.dy * 0.5 + 1);  // a nearer second player counts for nothing here
        Perform(plant, kStep, 0);
        EXPECT_EQ(Var(plant, v::direct), c.direct) << c.dx << "," << c.dy;
        EXPECT_EQ(Var(plant, v::xscale), c.xscale) << c.dx << "," << c.dy;
        EXPECT_EQ(Real(At(plant).image_index), c.frame) << c.dx << "," << c.dy;
        ClearAll();
    }
}

// The listener, the fireball and the aim sprite follow the nearest player; the facing the first.
TEST_F(FirePlant, TheNearestPlayerIsTheTarget) {
    CInstance* plant = PlantOut();
    PlayerAt(100, -50);                      // first
    CInstance* nearest = PlayerAt(-30, 40);  // nearest
    const double toNearest = Direction(kPlantX, kTop, kPlantX - 30, kTop + 40);
    richtext_test::Calls listener(
        std::map<std::string, richtext_test::Calls::Answer>{{"audio_listener_position", {}}});
    Perform(plant, kStep, 0);
    const auto moved = listener.Of("audio_listener_position");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0][0].Real(), Real(At(nearest).x));
    EXPECT_EQ(moved[0][1].Real(), Real(At(nearest).y));
    EXPECT_EQ(moved[0][2].Real(), 0);
    EXPECT_EQ(Var(plant, v::direct), 45);
    Perform(plant, kAlarm, 4);
    ASSERT_EQ(All(obj::obj_plantfire).size(), 1u);
    EXPECT_NEAR(Real(At(First(obj::obj_plantfire)).direction), toNearest, 1e-4);
    const auto drawn = Drawn(plant);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1][0].Real(), kAimSprite);
    EXPECT_NEAR(drawn[1][6].Real(), toNearest, 1e-4);
}

// While it overlaps its newest fireball the body shows the spitting frame of its aim and the aim
// sprite frame 1 from then until it is back in the pipe; a fireball gone or none counts as apart.
TEST_F(FirePlant, ItShowsWhenItSpits) {
    CInstance* plant = PlantOut();
    PlayerAt(-60, 60);
    Perform(plant, kStep, 0);
    EXPECT_EQ(Real(At(plant).image_index), 2);
    Perform(plant, kAlarm, 4);
    Perform(plant, kStep, 0);
    EXPECT_EQ(Real(At(plant).image_index), 3);
    EXPECT_EQ(Var(plant, v::anim), 1);
    Clear({obj::obj_plantfire});
    Perform(plant, kStep, 0);
    EXPECT_EQ(Real(At(plant).image_index), 2);
    EXPECT_EQ(Var(plant, v::anim), 1);
    EXPECT_EQ(Drawn(plant)[1][1].Real(), 1);
    Perform(plant, kAlarm, 3);
    EXPECT_EQ(Var(plant, v::anim), 0);
    EXPECT_EQ(Real(At(plant).y), kPipeTop);
}

// The body at a whole-pixel x by its facing, the aim over it from the same point.
TEST_F(FirePlant, ItDrawsItsBodyAndItsAim) {
    CInstance* plant = PlantOut();
    At(plant).x = 160.6f;
    At(plant).y = 180.5f;
    PlayerAt(200, -68);
    const auto drawn = Drawn(plant);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0][0].Real(), Real(At(plant).sprite_index));
    EXPECT_EQ(drawn[0][2].Real(), 161);
    EXPECT_EQ(drawn[0][3].Real(), 180.5);
    EXPECT_EQ(drawn[0][4].Real(), -1);
    EXPECT_EQ(drawn[1][0].Real(), kAimSprite);
    EXPECT_EQ(drawn[1][1].Real(), 0);
    EXPECT_EQ(drawn[1][2].Real(), 161);
    EXPECT_EQ(drawn[1][3].Real(), 180.5);
    EXPECT_NEAR(drawn[1][6].Real(), Direction(160.6f, 180.5f, kPlantX + 200, kTop - 68), 1e-3);
}
