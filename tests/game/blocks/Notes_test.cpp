// The note blocks: the bounce on top and its cycle, what the block gives out on top and at the
// reset, the hidden block's hit from below and the slanted blocks' sideways launch.
#include "Blocks2World.h"

#include <cmath>
#include <string>

using namespace blocks_test;

namespace {
class Notes : public Blocks2World {};
}  // namespace

// A player on the top strip launches every player, also one far away; the block dips, two notes
// fly from its top corners, and the next bounce comes 14 steps later. A player a pixel higher, or
// beside the block, launches nobody.
TEST_F(Notes, APlayerOnTopLaunchesEveryPlayer) {
    struct Case {
        double dx, feet;  // the player's x from the block's, its bottom row
        bool bounce;
    } cases[] = {{8, 99, true}, {0, 99, true}, {8, 98, false}, {-9, 99, false}, {8, 100, true}};
    for (const Case& c : cases) {
        const std::string name = "dx " + std::to_string(int(c.dx)) + " feet " + std::to_string(int(c.feet));
        CInstance* b = Make("obj_noteblock", 32, 100);
        CInstance* p = Jumper(32 + c.dx, c.feet);
        CInstance* far = Jumper(200, 40);
        const double y0 = At(p).y.Real(), farY0 = At(far).y.Real();
        world.Step(1);
        for (CInstance* q : {p, far}) {
            EXPECT_EQ(At(q).vspeed.Real(), c.bounce ? -kNoteBoost : 0) << name;
            EXPECT_EQ(Num(q, v::state), c.bounce ? 2 : 0) << name;
            if (c.bounce) {
                EXPECT_EQ(Num(q, v::jumping), 2) << name;
            }
        }
        EXPECT_EQ(At(p).y.Real(), c.bounce ? y0 - 1 - kNoteBoost : y0) << name;
        EXPECT_EQ(At(far).y.Real(), c.bounce ? farY0 - 1 - kNoteBoost : farY0) << name;
        EXPECT_EQ(Count(obj::obj_note), c.bounce ? 2 : 0) << name;
        EXPECT_EQ(Num(b, v::ready), c.bounce ? 1 : 0) << name;
        EXPECT_EQ(Playing(128), c.bounce) << name;
        if (c.bounce) {
            EXPECT_DOUBLE_EQ(At(b).y.Real(), 102.25) << name;
            double left = 0, right = 0;
            txl::Instance self{nullptr};
            TXL_WITH(Value(obj::obj_note)) {
                (self.hspeed < 0 ? left : right) = self.xstart.Real();
                EXPECT_EQ(self.ystart.Real(), 100) << name;
                EXPECT_NEAR(std::abs(self.hspeed.Real()), std::sqrt(0.5), 1e-6) << name;  // speed 1 at 45 degrees
            }
            EXPECT_EQ(left, 32) << name;
            EXPECT_EQ(right, 47) << name;
            // Back to rest and ready in the 14th step counted from the bounce's.
            Clear({obj::obj_playerparent});
            int steps = 1;
            while (Num(b, v::ready) != 0 && steps < 40) {
                world.Step(1);
                ++steps;
            }
            EXPECT_EQ(steps, 14) << name;
            EXPECT_EQ(At(b).y.Real(), 100) << name;
        }
        Clear({obj::obj_blockparent, obj::obj_playerparent, obj::obj_note});
        bi::audio_stop_all();
    }
}

// The launch keeps the jump when the jump or the spin-jump control is held, and ends the rise
// early otherwise; the slanted blocks judge it the same way.
TEST_F(Notes, TheHeldJumpDecidesTheRise) {
    struct Case {
        const char* object;
        int held;  // the action held, -1 none
        double jumping;
    } cases[] = {{"obj_noteblock", -1, 2},           {"obj_noteblock", 4, 1},           {"obj_noteblock", 6, 1},
                 {"obj_noteblock_diagonal_r", -1, 2}, {"obj_noteblock_diagonal_r", 4, 1}, {"obj_noteblock_diagonal_r", 6, 1}};
    for (const Case& c : cases) {
        const std::string name = std::string(c.object) + " holding " + std::to_string(c.held);
        const bool slanted = std::string(c.object) != "obj_noteblock";
        Make(c.object, 32, 100);
        if (c.held >= 0) HoldAction(c.held, true);
        CInstance* p = Jumper(40, slanted ? 108 : 99);
        world.Step(1);
        EXPECT_EQ(Num(p, v::state), 2) << name;
        EXPECT_EQ(Num(p, v::jumping), c.jumping) << name;
        if (c.held >= 0) HoldAction(c.held, false);
        Clear({obj::obj_blockparent, obj::obj_noteblock_diagonal_r, obj::obj_slopeparent, obj::obj_playerparent,
               obj::obj_note});
        bi::audio_stop_all();
    }
}

// What the block holds (from a marker, or set for the codes no marker here gives) comes out on
// top at the bounce, and the reset then has nothing left; codes 1 and 2 stay in the block.
TEST_F(Notes, ABounceReleasesTheItemOnTop) {
    struct Case {
        const char* marker;  // nullptr: `sprout` set directly
        double code;
        int powerup;
        int32_t made;  // -1: nothing
        double sproutAfter;
    } cases[] = {
        {"obj_modifier_feather", 8, 0, obj::obj_feather_sprout, 0},
        {"obj_modifier_feather_alt", 9, 0, obj::obj_mushroom, 0},
        {"obj_modifier_feather_alt", 9, 1, obj::obj_feather_sprout, 0},
        {"obj_modifier_beanstalk", 27, 0, obj::obj_beanstalk, 0},
        {"obj_modifier_shroom", 5, 1, obj::obj_mushroom, 0},
        {"obj_modifier_coin_multi_shroom", 3, 0, -1, 0},
        {nullptr, 1, 0, -1, 1},
        {nullptr, 2, 0, -1, 2},
        {nullptr, 0, 0, -1, 0},
    };
    for (const Case& c : cases) {
        const std::string name = "code " + std::to_string(int(c.code)) + " powerup " + std::to_string(c.powerup);
        G[v::powerup] = c.powerup;
        CInstance* b = Make("obj_noteblock", 32, 100);
        if (c.marker) {
            Make(c.marker, 32, 100);
            world.Step(1);
            EXPECT_EQ(Count(obj::obj_modparent), 0) << name;
        } else {
            At(b)[v::sprout] = c.code;
        }
        EXPECT_EQ(Num(b, v::sprout), c.code) << name;
        Jumper(40, 99);
        world.Step(1);
        Clear({obj::obj_playerparent});
        EXPECT_EQ(Num(b, v::sprout), c.sproutAfter) << name;
        for (int32_t o : {obj::obj_feather_sprout, obj::obj_mushroom, obj::obj_beanstalk})
            EXPECT_EQ(Count(o), o == c.made ? 1 : 0) << name << " object " << o;
        if (c.made == obj::obj_feather_sprout) {
            EXPECT_EQ(Value(First(c.made).alarm[1]).Real(), 1) << name;
        } else if (c.made == obj::obj_beanstalk) {
            EXPECT_EQ(First(c.made).vspeed.Real(), 1) << name;
        } else if (c.made == obj::obj_mushroom) {
            EXPECT_EQ(Value(First(c.made)[v::permission]).Real(), 0) << name;
        }
        if (c.made != -1) {
            EXPECT_EQ(First(c.made).xstart.Real(), 40) << name;
            EXPECT_EQ(First(c.made).ystart.Real(), 100) << name;
        }
        world.Step(14);
        EXPECT_EQ(Count(obj::obj_powerup_sprout), 0) << name;
        Clear({obj::obj_blockparent, obj::obj_note, obj::obj_feather_sprout, obj::obj_mushroom, obj::obj_beanstalk,
               obj::obj_modparent});
        bi::audio_stop_all();
    }
}

// A hit from below only bumps the block; the item rises out of it as a sprout at the reset, 14
// steps after a spin; a block with nothing, or with code 1, leaves none.
TEST_F(Notes, AHitFromBelowReleasesASproutAtTheReset) {
    struct Case {
        double code;
        bool sprout;
    } cases[] = {{5, true}, {8, true}, {0, false}, {1, false}};
    for (const Case& c : cases) {
        const std::string name = "code " + std::to_string(int(c.code));
        CInstance* b = Make("obj_noteblock", 32, 100);
        At(b)[v::sprout] = c.code;
        Make("obj_spinner", 32, 100);
        world.Step(1);
        Clear({obj::obj_spinner});
        EXPECT_DOUBLE_EQ(At(b).vspeed.Real(), -2.25) << name;
        int steps = 1;
        while (Count(obj::obj_powerup_sprout) == 0 && Num(b, v::ready) != 0 && steps < 40) {
            world.Step(1);
            ++steps;
        }
        EXPECT_EQ(steps, 14) << name;
        EXPECT_EQ(Count(obj::obj_powerup_sprout), c.sprout ? 1 : 0) << name;
        if (c.sprout) {
            const txl::Instance s = First(obj::obj_powerup_sprout);
            EXPECT_EQ(s.xstart.Real(), 40) << name;
            EXPECT_EQ(s.ystart.Real(), 100) << name;
            EXPECT_EQ(s.sprite_index, scr::enum_get_sprite(c.code)) << name;
            EXPECT_EQ(Num(b, v::sprout), 0) << name;
        }
        Clear({obj::obj_blockparent, obj::obj_powerup_sprout, obj::obj_feather_sprout, obj::obj_mushroom});
    }
}

// The hidden block turns into a plain note block bumping up, keeping its item, only under a player
// moving up whose top was below it one step earlier (the players are placed a step before they
// meet it).
TEST_F(Notes, TheHiddenBlockAnswersOnlyAJumpFromBelow) {
    struct Case {
        const char* what;
        double feet, vspeed;
        bool hit;
    } cases[] = {
        {"jumping up into it", 147, -3, true},   {"jumping up, already inside", 143, -3, false},
        {"falling into it", 110, 3, false},       {"standing on it", 99, 0, false},
        {"still under it", 144, 0, false},
    };
    for (const Case& c : cases) {
        CInstance* h = Make("obj_noteblock_hidden", 32, 100);
        Make("obj_modifier_shroom", 32, 100);
        world.Step(1);
        CInstance* p = Jumper(40, c.feet);
        At(p).vspeed = c.vspeed;
        world.Step(1);
        EXPECT_EQ(Alive(h), !c.hit) << c.what;
        EXPECT_EQ(Count(obj::obj_noteblock), c.hit ? 1 : 0) << c.what;
        if (c.hit) {
            const txl::Instance n = First(obj::obj_noteblock);
            EXPECT_EQ(Value(n[v::ready]).Real(), 1) << c.what;
            EXPECT_DOUBLE_EQ(n.vspeed.Real(), -2.25) << c.what;
            EXPECT_EQ(Value(n[v::sprout]).Real(), 5) << c.what;
            EXPECT_EQ(n.xstart.Real(), 32) << c.what;
        } else {
            EXPECT_EQ(Num(h, v::sprout), 5) << c.what;
        }
        Clear({obj::obj_blockparent, obj::obj_noteblock_hidden, obj::obj_playerparent, obj::obj_modparent});
    }
}

// The slanted blocks throw players sideways and up, move away from the bounce for 4 steps and back
// for 4, and let a player already rising pass; both stand on the rising-to-the-right slope.
TEST_F(Notes, TheSlantedBlocksLaunchSideways) {
    struct Case {
        const char* object;
        double state;
        bool bounce;
        double hspeed, xscale, blockHspeed, firstNoteX, firstDirection;
    } cases[] = {
        {"obj_noteblock_diagonal_l", 0, true, 3, 1, -1, 32, 135},
        {"obj_noteblock_diagonal_r", 0, true, -3, -1, 1, 47, 45},
        {"obj_noteblock_diagonal_l", 2, false, 0, 0, 0, 0, 0},
        {"obj_noteblock_diagonal_r", 2, false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.object) + " state " + std::to_string(int(c.state));
        CInstance* b = Make(c.object, 32, 100);
        EXPECT_EQ(Count(obj::obj_slope_steep_r), 1) << name;
        CInstance* p = Jumper(40, 108);
        At(p)[v::state] = c.state;
        At(p)[v::xscale] = 0;
        world.Step(1);
        EXPECT_EQ(Num(b, v::ready), c.bounce ? 1 : 0) << name;
        if (!c.bounce) {
            EXPECT_EQ(At(p).vspeed.Real(), 0) << name;
            EXPECT_EQ(Count(obj::obj_note), 0) << name;
        } else {
            EXPECT_EQ(At(p).vspeed.Real(), -kNoteBoost) << name;
            EXPECT_EQ(At(p).hspeed.Real(), c.hspeed) << name;
            EXPECT_EQ(Num(p, v::xscale), c.xscale) << name;
            EXPECT_EQ(Num(p, v::state), 2) << name;
            EXPECT_NEAR(At(b).hspeed.Real(), c.blockHspeed * std::sqrt(2.0), 1e-6) << name;
            EXPECT_GT(At(b).vspeed.Real(), 0) << name;
            EXPECT_EQ(Count(obj::obj_note), 2) << name;
            txl::Instance self{nullptr};
            TXL_WITH(Value(obj::obj_note)) {
                const bool first = (self.hspeed < 0) == (c.firstDirection == 135);
                EXPECT_EQ(self.xstart.Real(), first ? c.firstNoteX : 79 - c.firstNoteX) << name;
                EXPECT_EQ(self.ystart.Real(), first ? 100 : 116) << name;
            }
            Clear({obj::obj_playerparent});
            int steps = 1;
            while (Num(b, v::ready) != 0 && steps < 40) {
                world.Step(1);
                ++steps;
            }
            EXPECT_EQ(steps, 8) << name;
            EXPECT_EQ(At(b).x.Real(), 32) << name;
            EXPECT_EQ(At(b).y.Real(), 100) << name;
        }
        Clear({obj::obj_noteblock_diagonal_l, obj::obj_noteblock_diagonal_r, obj::obj_slopeparent,
               obj::obj_playerparent, obj::obj_note});
        bi::audio_stop_all();
    }
}
