// The idle shell: the flags its sprite gives every step, the wobble of an occupied shell, the
// owner that its sprite names coming out at step 432, the beetle's waking, and the timers running
// in play, carried too.
#include "ShellWorld.h"

#include <string>

using namespace shells_test;

namespace {
constexpr double kWaking = 305;
constexpr int kNone = -1;
class Shell : public ShellWorld {
protected:
    CInstance* MakeShell(double sprite, double inside, double x = 100, double y = 100) {
        CInstance* s = world.Create(float(x), float(y), "obj_shell");
        At(s).sprite_index = sprite;
        At(s)[v::turtekinside] = inside;
        return s;
    }
    // The instances of exactly this object, not of its children.
    static std::vector<CInstance*> Only(int32_t object) {
        std::vector<CInstance*> found;
        for (CInstance* i : All(object))
            if (Real(At(i).object_index) == object) found.push_back(i);
        return found;
    }
};
constexpr int32_t kOwners[] = {obj::obj_beachturtek,     obj::obj_beachturtek_red, obj::obj_beachturtek_blue,
                               obj::obj_beachturtek_yellow, obj::obj_beachturtek_cyan, obj::obj_bigbeachturtek,
                               obj::obj_bigbeachturtek_red, obj::obj_classicturtek,  obj::obj_classicturtek_red,
                               obj::obj_buzzybeetle,        obj::obj_spiny};
}  // namespace

TEST_F(Shell, ItStartsEmptyStillAndTimed) {
    CInstance* s = world.Create(100, 100, "obj_shell");
    EXPECT_EQ(Real(At(s).sprite_index), kPlainShell);
    EXPECT_EQ(Real(At(s).image_speed), 0);
    EXPECT_EQ(Var(s, v::turtekinside), 0);
    EXPECT_EQ(Var(s, v::flip), 0);
    EXPECT_EQ(Var(s, v::offset), 0);
    EXPECT_FALSE(Value(At(s)[v::stopoffset]).Truthy());
    EXPECT_EQ(Var(s, v::deathsprite), 628);
    EXPECT_EQ(Var(s, v::vulnerable), 0);
    EXPECT_EQ(Var(s, v::edible), 0);
    EXPECT_EQ(Real(At(s).alarm[0]), 312);
    EXPECT_EQ(Real(At(s).alarm[1]), 432);
}

// Each shell sprite's corpse and flags, set again whatever another event made of them; a sprite of
// no row leaves them be.
TEST_F(Shell, ItsSpriteGivesItsFlags) {
    struct Case {
        double sprite, deathsprite, vulnerable, edible;
    } cases[] = {
        {kPlainShell, 5, 5, 5}, {1273, 632, 5, 5}, {1267, 620, 5, 5}, {1275, 639, 5, 5}, {1271, 5, 5, 5},
        {1266, 195, 5, 2},      {1265, 196, 5, 2}, {1270, 360, 5, 5}, {1269, 361, 5, 5}, {1268, 304, 1, 0},
        {1274, 1357, 5, 0},     {kWaking, 5, 5, 5},
    };
    for (const Case& c : cases) {
        CInstance* s = MakeShell(c.sprite, 0);
        At(s)[v::deathsprite] = 5;
        At(s)[v::vulnerable] = 5;
        At(s)[v::edible] = 5;
        Perform(s, kOther, kUser14);
        EXPECT_EQ(Var(s, v::deathsprite), c.deathsprite) << c.sprite;
        EXPECT_EQ(Var(s, v::vulnerable), c.vulnerable) << c.sprite;
        EXPECT_EQ(Var(s, v::edible), c.edible) << c.sprite;
        ClearShells();
    }
}

// The wobble: while someone is inside and it is not stopped, a pixel the other way each step.
TEST_F(Shell, AnOccupiedShellWobbles) {
    struct Case {
        double inside, offset;
        bool stopped;
        double after, alarm;
    } cases[] = {
        {1, 0, false, 1, 1}, {1, 1, false, -1, 1}, {-1, -1, false, 1, 1},
        {0, 0, false, 0, -1}, {0, 1, false, 1, -1}, {1, 1, true, 1, -1},
    };
    for (const Case& c : cases) {
        CInstance* s = MakeShell(kPlainShell, c.inside);
        At(s)[v::offset] = c.offset;
        At(s)[v::stopoffset] = c.stopped;
        At(s).alarm[0] = -1;
        Perform(s, kAlarm, kWobble);
        EXPECT_EQ(Var(s, v::offset), c.after) << c.inside << " " << c.offset << " " << c.stopped;
        EXPECT_EQ(Real(At(s).alarm[0]), c.alarm) << c.inside << " " << c.offset << " " << c.stopped;
        ClearShells();
    }
}

// The owner table at step 432: a shell-less form leaves its shell behind, empty; an owner inside
// itself replaces the shell; the beetle wakes first. The cyan shell lets its own walker out. An
// occupant of neither kind, or a sprite of no row, changes nothing.
TEST_F(Shell, TheOwnerComesOutBySprite) {
    struct Case {
        double sprite, inside;
        int32_t out;  // kNone: nothing comes out
        bool stays;
        double insideAfter, spriteAfter;
    } cases[] = {
        {kPlainShell, 1, obj::obj_beachturtek, true, 0, kPlainShell},
        {1273, 1, obj::obj_beachturtek_red, true, 0, 1273},
        {1267, 1, obj::obj_beachturtek_blue, true, 0, 1267},
        {1275, 1, obj::obj_beachturtek_yellow, true, 0, 1275},
        {1271, 1, obj::obj_beachturtek_cyan, true, 0, 1271},
        {1266, 1, obj::obj_bigbeachturtek, true, 0, 1266},
        {1265, 1, obj::obj_bigbeachturtek_red, true, 0, 1265},
        {1270, 1, kNone, true, 0, 1270},
        {1268, 1, kNone, true, 0, 1268},
        {1270, -1, obj::obj_classicturtek, false, 0, 0},
        {1269, -1, obj::obj_classicturtek_red, false, 0, 0},
        {1274, -1, obj::obj_spiny, false, 0, 0},
        {1268, -1, kNone, true, -1, kWaking},
        {kPlainShell, -1, kNone, true, -1, kPlainShell},
        {kPlainShell, 0, kNone, true, 0, kPlainShell},
        {kPlainShell, 2, kNone, true, 2, kPlainShell},
        {1271, 0.5, kNone, true, 0.5, 1271},
        {kWaking, 1, kNone, true, 1, kWaking},
        {642, -1, kNone, true, -1, 642},
    };
    for (const Case& c : cases) {
        CInstance* s = MakeShell(c.sprite, c.inside, 120, 90);
        const Value id = Id(s);
        Perform(s, kAlarm, kOwnerOut);
        const std::string what = std::to_string(c.sprite) + " " + std::to_string(c.inside);
        for (const int32_t owner : kOwners) {
            const std::vector<CInstance*> found = Only(owner);
            EXPECT_EQ(found.size(), owner == c.out ? 1u : 0u) << what << " object " << owner;
            if (owner == c.out && found.size() == 1) {
                EXPECT_EQ(Real(At(found[0]).x), 120) << what;
                EXPECT_EQ(Real(At(found[0]).y), 90) << what;
            }
        }
        ASSERT_EQ(Exists(id), c.stays) << what;
        if (c.stays) {
            EXPECT_EQ(Var(s, v::turtekinside), c.insideAfter) << what;
            EXPECT_EQ(Real(At(s).sprite_index), c.spriteAfter) << what;
        }
        if (c.spriteAfter == kWaking && c.sprite == 1268) {
            EXPECT_EQ(Real(At(s).image_speed), 1);
            EXPECT_TRUE(Value(At(s)[v::stopoffset]).Truthy());
        }
        ClearShells();
        for (const int32_t owner : kOwners) Clear({owner});
    }
}

// The waking beetle becomes a beetle where the shell is when the animation ends; no other
// animation's end does anything.
TEST_F(Shell, TheWakingBeetleBecomesABeetle) {
    for (const double sprite : {kWaking, kPlainShell, 1268.0}) {
        CInstance* s = MakeShell(sprite, -1, 130, 70);
        const Value id = Id(s);
        Perform(s, kOther, kAnimationEnd);
        const std::vector<CInstance*> beetles = All(obj::obj_buzzybeetle);
        EXPECT_EQ(Exists(id), sprite != kWaking) << sprite;
        ASSERT_EQ(beetles.size(), sprite == kWaking ? 1u : 0u) << sprite;
        if (!beetles.empty()) {
            EXPECT_EQ(Real(At(beetles[0]).x), 130);
            EXPECT_EQ(Real(At(beetles[0]).y), 70);
        }
        ClearShells();
        Clear({obj::obj_buzzybeetle});
    }
}

// In play, lying on the floor or carried: still until step 312, wobbling from it, and at step 432
// the walker inside comes out and the shell is empty.
TEST_F(Shell, InPlayTheTimersRunLyingOrCarried) {
    for (const bool carried : {false, true}) {
        Floor();
        CInstance* s = MakeShell(kPlainShell, 1, 100, kShellTop);
        if (carried) At(s)[v::held] = 1;
        std::vector<double> offsets;
        for (int frame = 1; frame <= 432; ++frame) {
            world.Step(1);
            if (frame == 311) {
                EXPECT_EQ(Var(s, v::offset), 0) << carried;
                EXPECT_TRUE(All(obj::obj_beachturtek).empty()) << carried;
            }
            if (frame >= 312 && frame <= 314) offsets.push_back(Var(s, v::offset));
            if (frame == 431) EXPECT_TRUE(All(obj::obj_beachturtek).empty()) << carried;
        }
        EXPECT_EQ(offsets, (std::vector<double>{1, -1, 1})) << carried;
        EXPECT_EQ(All(obj::obj_beachturtek).size(), 1u) << carried;
        EXPECT_EQ(Var(s, v::turtekinside), 0) << carried;
        ClearShells();
        Clear({obj::obj_beachturtek});
    }
}
