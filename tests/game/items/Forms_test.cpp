// The fire flower and the feathers: the form each gives from every form, what goes into the
// reserve box, the sounds and the points; character 3 and the flower; the hops and knocks.
#include "FormsCoinsWorld.h"

using namespace items_test;

namespace {
class Forms : public FormsCoinsWorld {};

constexpr double kUnchanged = -1;
}  // namespace

// One table for both items over the four forms: the transform's forms (none when the form stays),
// the form and the reserve box after, and the sounds. The collection pays 1000 unless a sprout
// says no points; the pop-up stands 8 pixels left of the item.
TEST_F(Forms, EachFormChangesAndStoresAsItsItemSays) {
    struct Case {
        const char* item;
        bool nopoints;
        double powerup, reserve;
        bool transform;
        double powerupAfter, reserveAfter;
        const char* sound;  // besides the same-form one
        bool same;
    } cases[] = {
        {"obj_fireflower", false, 0, 0, true, 2, 0, "power-up", false},
        {"obj_fireflower", false, 1, 0, true, 2, 0, "power-up", false},
        {"obj_fireflower", false, 1, 3, true, 2, 3, "power-up", false},
        {"obj_fireflower", false, 2, 0, false, 2, 2, "power-up", true},
        {"obj_fireflower", false, 3, 1, true, 2, 3, "power-up", false},
        {"obj_feather", false, 0, 0, true, 3, 0, "feather", false},
        {"obj_feather", false, 1, 0, true, 3, 1, "feather", false},
        {"obj_feather", false, 1, 2, true, 3, 2, "feather", false},
        {"obj_feather", false, 2, 0, true, 3, 2, "feather", false},
        {"obj_feather", false, 3, 1, false, 3, 3, "power-up", true},
        {"obj_feather_sprout", false, 1, 0, true, 3, 1, "feather", false},
        {"obj_feather_sprout", true, 2, 0, true, 3, 2, "feather", false},
        {"obj_feather_sprout", true, 3, 0, false, 3, 3, "power-up", true},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.item) + " powerup " + std::to_string(int(c.powerup)) + " reserve " +
                                 std::to_string(int(c.reserve)) + (c.nopoints ? " no points" : "");
        G[v::powerup] = c.powerup;
        G[v::reserveitem] = c.reserve;
        txl::SetBuiltinGlobal(v::score, 0);
        CInstance* item = Make(c.item, 100, 60);
        const double oldpowerup = c.powerup;
        if (std::string(c.item) == "obj_feather_sprout") {
            At(item)[v::action] = "nright";
            At(item)[v::nopoints] = c.nopoints;
            At(item).alarm[0] = -1;
        }
        Player(100, 80);
        world.Step(1);
        EXPECT_FALSE(Alive(item)) << what;
        EXPECT_EQ(G[v::powerup], Value(c.powerupAfter)) << what;
        EXPECT_EQ(G[v::reserveitem], Value(c.reserveAfter)) << what;
        ASSERT_EQ(Count(obj::obj_player_transform), c.transform ? 1 : 0) << what;
        if (c.transform) {
            EXPECT_EQ(Value(First(obj::obj_player_transform)[v::oldpowerup]), Value(oldpowerup)) << what;
            EXPECT_EQ(Value(First(obj::obj_player_transform)[v::newpowerup]), Value(c.powerupAfter)) << what;
        }
        const bool feather = std::string(c.sound) == "feather";
        EXPECT_EQ(Playing(Named("snd_feather")), feather) << what;
        EXPECT_EQ(Playing(kPowerupSound), !feather) << what;
        EXPECT_EQ(Playing(Named("snd_powerup_same")), c.same) << what;
        EXPECT_EQ(Score(), c.nopoints ? 0 : 1000) << what;
        ASSERT_EQ(Count(obj::obj_score), c.nopoints ? 0 : 1) << what;
        if (!c.nopoints) EXPECT_NEAR(First(obj::obj_score).x.Real(), 92, 1e-9) << what;
        ClearAll();
    }
}

// Character 3 dies at a flower: the player goes, a dead player stands at the flower, no points,
// no form change, the box as it was (the dead player itself sets the next life's form). Feathers
// are taken as by everyone.
TEST_F(Forms, CharacterThreeDiesAtAFlowerButTakesFeathers) {
    G[v::player] = 3;
    G[v::powerup] = 2;
    G[v::reserveitem] = 3;
    CInstance* flower = Make("obj_fireflower", 100, 60);
    CInstance* p = Player(100, 80);
    world.Step(1);
    EXPECT_FALSE(Alive(flower));
    EXPECT_FALSE(Alive(p));
    ASSERT_EQ(Count(obj::obj_player_dead), 1);
    EXPECT_EQ(Count(obj::obj_player_transform), 0);
    EXPECT_EQ(Count(obj::obj_score), 0);
    EXPECT_EQ(Score(), 0);
    EXPECT_EQ(G[v::reserveitem], Value(3));
    EXPECT_FALSE(Playing(kPowerupSound));
    // Where the flower was when it was touched (it had fallen with this step's motion).
    EXPECT_EQ(First(obj::obj_player_dead).x.Real(), 100);
    EXPECT_GT(First(obj::obj_player_dead).y.Real(), 59.9);
    ClearAll();

    G[v::powerup] = 0;
    CInstance* feather = Make("obj_feather", 100, 60);
    Player(100, 80);
    world.Step(1);
    EXPECT_FALSE(Alive(feather));
    EXPECT_EQ(G[v::powerup], Value(3));
    EXPECT_EQ(Count(obj::obj_player_dead), 0);
    EXPECT_EQ(Score(), 1000);
}

// A spin or a block bumped from below: the flower hops at 5, the feather takes to the air as a
// sprout where it was. Not while rising, nor on a block whose top is within 11 pixels of it.
TEST_F(Forms, SpinsAndBumpsKnockTheRestingItems) {
    struct Case {
        const char* item;
        const char* by;  // "spin", "bump", "still block"
        double y, vspeed;
        bool knocked;
    } cases[] = {
        {"obj_fireflower", "spin", 81, 0, true},        {"obj_fireflower", "spin", 81, -2, false},
        {"obj_fireflower", "bump", 81, 0, true},        {"obj_fireflower", "bump", 81, -1, false},
        {"obj_fireflower", "bump", 88, 0, false},       {"obj_fireflower", "still block", 81, 0, false},
        {"obj_feather", "spin", 81, 0, true},           {"obj_feather", "spin", 81, -2, false},
        {"obj_feather", "bump", 81, 0, true},           {"obj_feather", "bump", 88, 0, false},
        {"obj_feather", "still block", 81, 0, false},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.item) + " " + c.by + " y " + std::to_string(int(c.y)) + " vspeed " +
                                 std::to_string(c.vspeed);
        const bool spin = std::string(c.by) == "spin";
        if (spin) Make("obj_spinner", 72, c.y);
        else Probe(64, 96, std::string(c.by) == "bump" ? -2 : 0);
        CInstance* item = Make(c.item, 72, c.y);
        At(item).vspeed = c.vspeed;
        At(item).gravity = 0;
        const double x = At(item).x.Real();
        world.Step(1);
        const bool flower = std::string(c.item) == "obj_fireflower";
        if (flower) {
            ASSERT_TRUE(Alive(item)) << what;
            if (c.knocked) EXPECT_DOUBLE_EQ(At(item).vspeed.Real(), -5) << what;
            else EXPECT_GT(At(item).vspeed.Real(), -5) << what;
        } else {
            EXPECT_EQ(Alive(item), !c.knocked) << what;
            ASSERT_EQ(Count(obj::obj_feather_sprout), c.knocked ? 1 : 0) << what;
            if (c.knocked) {
                txl::Instance sprout = First(obj::obj_feather_sprout);
                EXPECT_EQ(sprout.xstart.Real(), x) << what;
                EXPECT_NEAR(sprout.ystart.Real(), c.y + c.vspeed, 1.5) << what;
                EXPECT_EQ(Value(sprout[v::action]), Value("sprout")) << what;
            }
        }
        if (flower) EXPECT_EQ(At(item).sprite_index.Real(), kFireFlowerSprite) << what;
        ClearAll();
    }
}

// A flower out of a question block's sprout is the flower that gives the fire form.
TEST_F(Forms, AFlowerSproutBecomesTheFireFlower) {
    CInstance* s = Make("obj_powerup_sprout", 100, 60);
    At(s).sprite_index = kFireFlowerSprite;
    At(s)[v::ready] = 1;
    At(s).alarm[0] = -1;
    world.Step(1);
    ASSERT_EQ(Count(obj::obj_fireflower), 1);
    EXPECT_EQ(Value(First(obj::obj_fireflower)[v::powerup]), Value(2));
    EXPECT_EQ(First(obj::obj_fireflower).depth.Real(), -2);
    Clear({obj::obj_powerup_sprout});
}
