// The reserve item drops from the heads-up display on Select: where, as what, and when not.
#include "TimedWorld.h"

using namespace level_test;

namespace {
using Reserve = TimedWorld;

// The view at (100, 50), 320 wide: the item falls from x 260, at a height the layout gives.
TEST_F(Reserve, DropHeightTable) {
    Goto("rm_lc_viewed");
    const int32_t item = world.ObjectIndex("obj_reserveitem");
    struct Case {
        Value hudType;
        double height;
    } cases[] = {{1, 8}, {2, 18}, {3, 2}, {4, 2}, {0, 14}, {5, 14}, {2.5, 14}, {Value(), 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        CInstance* controller = Make("obj_lc_controller", 0, 0);
        At(controller)[v::hud_type] = c.hudType;
        CInstance* lc = Controller();
        G[v::reserveitem] = 2;
        UserEvent(lc, 1);
        ASSERT_EQ(Count(item), 1);
        EXPECT_EQ(Value(First(item).x).Real(), 260);
        EXPECT_EQ(Value(First(item).y).Real(), 50 + c.height);
        EXPECT_EQ(G[v::reserveitem].Get().Real(), 0);
        Clear({item, obj::obj_levelcontrol, obj::obj_controller});
    }
    // With no game controller the layout is none of the four.
    CInstance* lc = Controller();
    G[v::reserveitem] = 1;
    UserEvent(lc, 1);
    EXPECT_EQ(Value(First(item).y).Real(), 64);
}

TEST_F(Reserve, SpriteByKind) {
    const int32_t item = world.ObjectIndex("obj_reserveitem");
    struct Case {
        Value kind;
        double count, sprite;
    } cases[] = {{1, 1, 969}, {2, 1, 474}, {3, 1, 457}, {4, 1, 1381}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.Real());
        CInstance* lc = Controller();
        G[v::reserveitem] = c.kind;
        UserEvent(lc, 1);
        EXPECT_EQ(Count(item), c.count);
        if (c.count) EXPECT_EQ(Value(First(item).sprite_index).Real(), c.sprite);
        Clear({item, obj::obj_levelcontrol});
    }
    // A kind past the four still drops, in the object's own sprite.
    CInstance* lc = Controller();
    G[v::reserveitem] = 7;
    UserEvent(lc, 1);
    ASSERT_EQ(Count(item), 1);
    CInstance* fresh = Make("obj_reserveitem", 0, 0);
    EXPECT_TRUE(First(item).sprite_index == At(fresh).sprite_index);
    EXPECT_EQ(G[v::reserveitem].Get().Real(), 0);
}

// Select drops the item only with a player, the gate open, Select pressed, a shown display and
// the player in control; each missing one alone keeps it.
TEST_F(Reserve, SelectGate) {
    const int32_t item = world.ObjectIndex("obj_reserveitem");
    enum Missing { kNothing, kPlayer, kGate, kSelect, kHud, kShown, kControl };
    for (const Missing m : {kNothing, kPlayer, kGate, kSelect, kHud, kShown, kControl}) {
        SCOPED_TRACE(int(m));
        CInstance* lc = Controller();
        At(lc)[v::barrier] = m == kGate ? 0 : 1;
        CInstance* player = m == kPlayer ? nullptr : Puppet(100, 100);
        if (player) At(player)[v::control_enable] = m != kControl;
        CInstance* hud = m == kHud ? nullptr : Make("obj_lc_hud", 0, 0);
        if (hud) At(hud)[v::show] = m != kShown;
        G[v::reserveitem] = 3;
        if (m != kSelect) Press({kShift});
        EndStep(lc);
        EXPECT_EQ(Count(item), m == kNothing ? 1 : 0);
        EXPECT_EQ(G[v::reserveitem].Get().Real(), m == kNothing ? 0 : 3);
        IO_ClearInput();
        Clear({item, obj::obj_levelcontrol, obj::obj_playerparent, obj::obj_hud});
    }
}
}  // namespace
