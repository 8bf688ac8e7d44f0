// The mushroom: towards the player once it lands, its hops on a bumped block and at the spin
// attack, and what collecting it does in each mode and form.
#include "ItemsWorld.h"

using namespace items_test;

namespace {
class Mushroom : public ItemsWorld {
protected:
    // A mushroom standing on a floor whose top is row 112 (it hangs from its top middle).
    CInstance* Floor() {
        CInstance* f = Solid(0, 112);
        At(f).image_xscale = 20;
        return f;
    }
    CInstance* Shroom(double x, double y, int sprite = kMushroomSprite) {
        CInstance* m = Make("obj_mushroom", x, y);
        At(m).sprite_index = sprite;
        return m;
    }
};
}  // namespace

// Left sideways (permission 0), it waits for the ground and then heads for the player; left with
// none; the 1-up beside a bonus game's centre block at half speed.
TEST_F(Mushroom, ALandedMushroomHeadsForThePlayer) {
    struct Case {
        double player;  // 0: none
        int sprite;
        bool bonus;
        double hspeed;
    } cases[] = {
        {200, kMushroomSprite, false, 1}, {20, kMushroomSprite, false, -1}, {0, kMushroomSprite, false, -1},
        {200, kMushroomSprite, true, 1},  {200, kOneUpSprite, true, 0.5},    {20, kOneUpSprite, true, -0.5},
        {0, kOneUpSprite, true, -0.5},    {200, kOneUpSprite, false, 1},
    };
    for (const Case& c : cases) {
        const std::string what = "player " + std::to_string(int(c.player)) + " sprite " + std::to_string(c.sprite) +
                                 (c.bonus ? " bonus" : "");
        Floor();
        if (c.player != 0) Player(c.player, 111);
        if (c.bonus) Make("obj_bonusblock_center", 0, 0);
        CInstance* m = Shroom(100, 80, c.sprite);
        At(m)[v::permission] = 0;
        world.Step(1);
        EXPECT_EQ(At(m).hspeed.Real(), 0) << what << ": still in the air";
        EXPECT_EQ(Num(m, v::permission), 0) << what;
        for (int n = 0; n < 40 && Num(m, v::permission) == 0; ++n) world.Step(1);
        EXPECT_EQ(Num(m, v::permission), 1) << what;
        EXPECT_DOUBLE_EQ(At(m).hspeed.Real(), c.hspeed) << what;
        EXPECT_EQ(At(m).image_index.Real(), c.hspeed < 0 ? 1 : 0) << what;
        Clear({obj::obj_solid, obj::obj_playerparent, obj::obj_bonusblock_center, obj::obj_physicsparent});
    }
}

// A block bumped under it: away from the block's middle (right with permission 0, which it takes
// back) and up unless a solid is 8 pixels above; a rising mushroom, or one not on the block's
// top, is left alone.
TEST_F(Mushroom, ABumpedBlockKnocksItUpAndAway) {
    struct Case {
        const char* name;
        double x, y, vspeed, permission;
        bool ceiling;
        double hspeed, vspeedAfter;  // 99: unchanged
    } cases[] = {
        {"right of the middle", 76, 81, 0, 1, false, 1, -5},
        {"left of the middle", 66, 81, 0, 1, false, -1, -5},
        {"on the middle", 72, 81, 0, 1, false, 1, -5},
        {"falling, waiting to land", 66, 77, 3, 0, false, 1, -5},
        {"under a ceiling", 76, 81, 0, 1, true, 1, 99},
        {"rising", 76, 81, -1, 1, false, 99, 99},
    };
    for (const Case& c : cases) {
        CInstance* b = Block(64, 96);
        CInstance* m = Shroom(c.x, c.y);
        if (c.ceiling) Solid(64, 60);
        At(m).vspeed = c.vspeed;
        At(m)[v::permission] = c.permission;
        At(b).vspeed = -2.25;
        At(b)[v::ready] = 1;
        At(b).alarm[0] = 4;
        const double hspeedBefore = At(m).hspeed.Real();
        world.Step(1);
        EXPECT_DOUBLE_EQ(At(m).hspeed.Real(), c.hspeed == 99 ? hspeedBefore : c.hspeed) << c.name;
        if (c.vspeedAfter != 99) EXPECT_DOUBLE_EQ(At(m).vspeed.Real(), c.vspeedAfter) << c.name;
        else EXPECT_GT(At(m).vspeed.Real(), -5) << c.name;
        EXPECT_EQ(Num(m, v::permission), 1) << c.name;
        Clear({obj::obj_blockparent, obj::obj_solid, obj::obj_physicsparent, obj::obj_emptyblock, obj::obj_blockcoin,
               obj::obj_score, obj::obj_sparkle});
    }
}

// The spin attack knocks a mushroom that is not rising up and away from the spin.
TEST_F(Mushroom, TheSpinKnocksItAway) {
    struct Case {
        double spinnerX, vspeed, hspeed, vspeedAfter;
    } cases[] = {{90, 0, 1, -5}, {104, 0, -1, -5}, {100, 0, -1, -5}, {90, -2, 0, 99}};
    for (const Case& c : cases) {
        CInstance* m = Shroom(100, 60);
        At(m).vspeed = c.vspeed;
        Make("obj_spinner", c.spinnerX, 60);
        world.Step(1);
        EXPECT_DOUBLE_EQ(At(m).hspeed.Real(), c.hspeed) << c.spinnerX << " " << c.vspeed;
        if (c.vspeedAfter != 99) EXPECT_DOUBLE_EQ(At(m).vspeed.Real(), c.vspeedAfter) << c.spinnerX;
        else EXPECT_GT(At(m).vspeed.Real(), c.vspeed - 0.01) << c.spinnerX << ": falls on as before";
        Clear({obj::obj_physicsparent, obj::obj_spinner});
    }
}

// Collected: 1000 points always; a small player gets a form change from 0 to 1 (the form itself
// is the change's to write); a bigger one the no-change sound. In the health mode a point of
// health below 4, else one more mushroom in the backpack.
TEST_F(Mushroom, CollectingItGrowsOrHealsThePlayer) {
    struct Case {
        bool healthmode;
        double powerup, health;
        bool transform, powerupSound, sameSound;
        double healthAfter, mushroomsAfter;
        bool ring, notice;
    } cases[] = {
        {false, 0, 2, true, true, false, 2, 0, false, false},
        {false, 1, 2, false, false, true, 2, 0, false, false},
        {false, 2, 2, false, false, true, 2, 0, false, false},
        {false, 3, 2, false, false, true, 2, 0, false, false},
        {true, 0, 3, false, true, false, 4, 0, true, false},
        {true, 0, 1, false, true, false, 2, 0, true, false},
        {true, 0, 4, false, false, true, 4, 1, false, true},
        {true, 1, 5, false, false, true, 5, 1, false, true},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.healthmode ? "health mode" : "normal") + " powerup " +
                                 std::to_string(int(c.powerup)) + " health " + std::to_string(int(c.health));
        Controller();
        CInstance* hud = Make("obj_hud", 0, 0);
        At(hud)[v::show] = false;
        At(hud).alarm[2] = -1;
        G[v::healthmode] = c.healthmode;
        G[v::powerup] = c.powerup;
        G[v::reserveitem] = 0;
        G[v::mushrooms] = 0;
        txl::SetBuiltinGlobal(v::health, c.health);
        txl::SetBuiltinGlobal(v::score, 0);
        CInstance* m = Shroom(100, 60);
        CInstance* p = Player(100, 80);
        world.RunEvent(m, 4, obj::obj_playerparent);
        EXPECT_FALSE(Alive(m)) << what;
        EXPECT_TRUE(Alive(p)) << what;
        EXPECT_EQ(Score(), 1000) << what;
        EXPECT_EQ(G[v::powerup], Value(c.powerup)) << what;
        EXPECT_EQ(G[v::reserveitem], Value(0)) << what;
        EXPECT_EQ(Count(obj::obj_player_transform), c.transform ? 1 : 0) << what;
        if (c.transform) {
            EXPECT_EQ(Value(First(obj::obj_player_transform)[v::oldpowerup]).Real(), 0) << what;
            EXPECT_EQ(Value(First(obj::obj_player_transform)[v::newpowerup]).Real(), 1) << what;
        }
        EXPECT_EQ(Playing(kPowerupSound), c.powerupSound) << what;
        EXPECT_EQ(Playing(Named("snd_powerup_same")), c.sameSound) << what;
        EXPECT_EQ(txl::BuiltinGlobal(v::health).Real(), c.healthAfter) << what;
        EXPECT_EQ(G[v::mushrooms], Value(c.mushroomsAfter)) << what;
        EXPECT_EQ(Value(At(hud)[v::show]).Truthy(), c.ring) << what;
        EXPECT_EQ(Value(At(hud).alarm[2]).Real(), c.ring ? 240 : -1) << what;
        EXPECT_EQ(Count(obj::obj_ring), c.ring ? 1 : 0) << what;
        if (c.ring) {
            EXPECT_EQ(Value(First(obj::obj_ring)[v::blend]).Real(), 1) << what;
            EXPECT_EQ(First(obj::obj_ring).y.Real(), 68) << what;
        }
        EXPECT_EQ(Count(obj::obj_smallnotification), c.notice ? 1 : 0) << what;
        if (c.notice) {
            EXPECT_EQ(First(obj::obj_smallnotification).x.Real(), 160) << what;
            EXPECT_EQ(First(obj::obj_smallnotification).y.Real(), 256) << what;
        }
        Clear({obj::obj_controller, obj::obj_hud, obj::obj_playerparent, obj::obj_player_transform, obj::obj_ring,
               obj::obj_smallnotification, obj::obj_score});
        bi::audio_stop_all();
    }
}
