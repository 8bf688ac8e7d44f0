// The item out of the reserve box: its blink and sink, the feather that floats instead, the way
// out of the room, and what catching it gives by its look and the player's form.
#include "StarWorld.h"

#include <string>

using namespace items_test;

namespace {
constexpr double kNone = -1;

class ReserveItem : public StarWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_reserveitem, obj::obj_feather_sprout, obj::obj_player_transform, obj::obj_invincibility,
               obj::obj_invincibility_trail});
        G[v::reserveitem] = 0;
        G[v::healthmode] = false;
        StarWorld::TearDown();
    }
    // Made as the level controller makes it: the look set right after.
    CInstance* Item(double sprite, double x = 100, double y = 60) {
        CInstance* i = Make("obj_reserveitem", x, y);
        At(i).sprite_index = sprite;
        return i;
    }
};
}  // namespace

// From its first step it blinks, hidden a few steps and shown 12, sinking a pixel a step; a mushroom
// shows its second frame, a flower animates, a feather becomes the floating feather a step on,
// giving no points; one that leaves the room by its bottom is gone.
TEST_F(ReserveItem, ItsWayDown) {
    CInstance* i = Item(kMushroomSprite);
    EXPECT_TRUE(Playing(Named("snd_reserve")));
    std::string seen;
    for (int n = 0; n < 34; ++n) {
        world.Step(1);
        seen += Value(At(i).visible).Truthy() ? '#' : '.';
    }
    // The hiding alarm is set by the showing one's, which runs first in the same step, so it
    // counts that step already: 3 steps hidden, 12 shown.
    EXPECT_EQ(seen, "...############...############...#");
    EXPECT_NEAR(At(i).y.Real(), 60 + 34, 1e-9);
    EXPECT_EQ(At(i).image_index.Real(), 1);
    EXPECT_EQ(At(i).image_speed.Real(), 0);

    CInstance* flower = Item(kFireFlowerSprite);
    world.Step(1);
    EXPECT_NEAR(At(flower).image_speed.Real(), 0.15, 1e-6);

    CInstance* feather = Item(kFeatherSprite);
    world.Step(1);
    EXPECT_FALSE(Alive(feather));
    ASSERT_EQ(Count(obj::obj_feather_sprout), 1);
    EXPECT_TRUE(Value(First(obj::obj_feather_sprout)[v::nopoints]).Truthy());
    EXPECT_EQ(First(obj::obj_feather_sprout).x.Real(), 100);

    const double bottom = txl::BuiltinGlobal(v::room_height).Real();
    CInstance* low = Item(kMushroomSprite, 100, bottom);
    world.Step(1);
    EXPECT_TRUE(Alive(low)) << "its top on the first row under the room";
    world.Step(1);
    EXPECT_FALSE(Alive(low));
}

// Caught by the player: the form change (from, to), the form and the box after, the sounds, the
// points, the invincibility. A mushroom grows only a small player (the change writes the form
// later) or heals below 4 in the health mode; a flower sends a fire or cape form to the box; a
// star starts or renews the invincibility and alone gives points.
TEST_F(ReserveItem, WhatCatchingGives) {
    struct Case {
        const char* what;
        double sprite, powerup;
        bool healthmode, invincible;
        double from, to;  // the form change, kNone: none
        double powerupAfter, reserveAfter;
        bool powerupSound, sameSound, ring;
        double score, health, healthAfter;
    } cases[] = {
        {"mushroom, small", kMushroomSprite, 0, false, false, 0, 1, 0, 0, true, false, false, 0, 3, 3},
        {"mushroom, big", kMushroomSprite, 1, false, false, kNone, kNone, 1, 0, false, true, false, 0, 3, 3},
        {"mushroom, big, health 3", kMushroomSprite, 1, true, false, kNone, kNone, 1, 0, true, false, true, 0, 3, 4},
        {"mushroom, fire, health 4", kMushroomSprite, 2, true, false, kNone, kNone, 2, 0, false, true, false, 0, 4, 4},
        {"flower, small", kFireFlowerSprite, 0, false, false, 0, 2, 2, 0, true, false, false, 0, 3, 3},
        {"flower, big", kFireFlowerSprite, 1, false, false, 1, 2, 2, 0, true, false, false, 0, 3, 3},
        {"flower, fire", kFireFlowerSprite, 2, false, false, kNone, kNone, 2, 2, true, true, false, 0, 3, 3},
        {"flower, cape", kFireFlowerSprite, 3, false, false, 3, 2, 2, 3, true, false, false, 0, 3, 3},
        {"star", kStarSprite, 1, false, false, kNone, kNone, 1, 0, true, false, false, 1000, 3, 3},
        {"star, invincible", kStarSprite, 1, false, true, kNone, kNone, 1, 0, true, false, false, 1000, 3, 3},
    };
    for (const Case& c : cases) {
        G[v::powerup] = c.powerup;
        G[v::reserveitem] = 0;
        G[v::healthmode] = c.healthmode;
        txl::SetBuiltinGlobal(v::health, c.health);
        txl::SetBuiltinGlobal(v::score, 0);
        CInstance* effect = c.invincible ? Effect() : nullptr;
        if (effect) {
            At(effect).alarm[0] = 30;
            At(effect).alarm[1] = 5;
        }
        CInstance* item = Item(c.sprite);
        bi::audio_stop_all();
        FormPlayer(100, 80);
        world.Step(1);
        EXPECT_FALSE(Alive(item)) << c.what;
        ASSERT_EQ(Count(obj::obj_player_transform), c.from == kNone ? 0 : 1) << c.what;
        if (c.from != kNone) {
            EXPECT_EQ(Value(First(obj::obj_player_transform)[v::oldpowerup]), Value(c.from)) << c.what;
            EXPECT_EQ(Value(First(obj::obj_player_transform)[v::newpowerup]), Value(c.to)) << c.what;
        }
        EXPECT_EQ(G[v::powerup], Value(c.powerupAfter)) << c.what;
        EXPECT_EQ(G[v::reserveitem], Value(c.reserveAfter)) << c.what;
        EXPECT_EQ(Playing(kPowerupSound), c.powerupSound) << c.what;
        EXPECT_EQ(Playing(Named("snd_powerup_same")), c.sameSound) << c.what;
        EXPECT_EQ(Count(obj::obj_ring), c.ring ? 1 : 0) << c.what;
        EXPECT_EQ(txl::BuiltinGlobal(v::health).Real(), c.healthAfter) << c.what;
        EXPECT_EQ(Score(), c.score) << c.what;
        const bool star = c.sprite == kStarSprite;
        ASSERT_EQ(Count(obj::obj_invincibility), star ? 1 : 0) << c.what;
        if (c.invincible) {
            EXPECT_TRUE(Alive(effect)) << c.what << ": the same one";
            EXPECT_NEAR(Value(At(effect).alarm[0]).Real(), 720, 1) << c.what << ": its time again";
            EXPECT_EQ(Value(At(effect).alarm[1]).Real(), -1) << c.what;
        }
        Clear({obj::obj_player_transform, obj::obj_playerparent, obj::obj_invincibility, obj::obj_invincibility_trail,
               obj::obj_ring, obj::obj_score, obj::obj_sparkle, obj::obj_smoke});
        bi::audio_stop_all();
        G[v::powerup] = 0;
    }
}
