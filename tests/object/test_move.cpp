// The movement built-ins on a booted runner: self a 10 by 10 box from its position, the walls
// solid instances of a one-pixel sprite scaled to their rectangles, in a 200 by 100 room, the
// boxes in the exact mode (touching is not meeting).
#include "BoxSprite.h"
#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Function_Instance.h"
#include "Function_Move.h"
#include "GameChunks.h"
#include "Object_Boundary.h"
#include "Object_Class.h"
#include "ReplacedNeed.h"
#include "RoomChunk.h"
#include "TestValues.h"
#include "TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Runs the movement built-ins by name against small wall layouts, then checks the mover's
// position, its speed or the returned hit list. The runner is booted once for the suite, while the
// mover and the walls are made anew, so a case may leave its mover anywhere. A case usually lays
// its walls with Walls, places self, goes through Call and reads self's fields. Walls replaces the
// whole layout, so a case can go through several scenes in turn.
struct Wall {
    float left, top, right, bottom;
};

void WriteMoveWorld(datafile::DataFileWriter& w) {
    datafile::write_options(w, {});
    // The order matters: SetUpTestSuite refers to these sprites by index, 0 for the mover and 1
    // for the wall.
    WriteBoxSprites(w, {{"spr_mover", 10, 10, 0, 0, 9, 9}, {"spr_wall", 1, 1, 0, 0, 0, 0}});
}

// One world for the suite: each case has a mover at (50, 50) and walls of its own, destroyed
// after it.
class Movement : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WorldObject mover{"obj_mover"}, wall{"obj_wall"};
        mover.sprite = 0;
        wall.sprite = 1;
        wall.solid = true;
        s_world.Boot({wall, mover}, [](TestWorld& w) {  // the walls are object 0, move_and_collide's target
            datafile::RoomEntry room;
            room.name = "rm_moves";
            room.width = 200;
            room.height = 100;
            w.UseRoom(room);
            w.AddChunks(WriteMoveWorld);
        });
    }
    static void TearDownTestSuite() { s_world.Shutdown(); }
    void SetUp() override {
        ASSERT_TRUE(s_world.Booted()) << s_world->Log();
        self = s_world->Create(50, 50, "obj_mover");
        ASSERT_NE(self, nullptr);
    }
    // This also runs when an assertion in SetUp has failed, so self may still be null.
    void TearDown() override {
        Walls({});
        if (self) CInstance_Destroy(self);
    }
    // The room's walls from now on, instead of the ones before; their instances in order.
    std::vector<CInstance*> Walls(const std::vector<Wall>& walls) {
        for (CInstance* w : m_walls) CInstance_Destroy(w);
        m_walls.clear();
        for (const Wall& w : walls) {
            CInstance* i = s_world->Create(w.left, w.top, "obj_wall");
            // The sprite is one pixel, so the scale equals the size: a wall from 100 to 120 gets
            // an x scale of 20.
            i->SetImageXScale(w.right - w.left);
            i->SetImageYScale(w.bottom - w.top);
            m_walls.push_back(i);
        }
        return m_walls;
    }

    // Calls a built-in with self as both self and other. The pointers lead into args, which must
    // not grow once they are taken.
    Val Call(const char* name, std::vector<Val> args) {
        int id;
        EXPECT_TRUE(Function_Find(name, &id)) << name;
        std::vector<RValue*> pointers;
        for (Val& a : args) pointers.push_back(&a.v);
        Val result = Undef();
        Function_CallByIndex(self, self, result.v, int(pointers.size()), id, pointers.data());
        return result;
    }
    // The instance ids in a move_and_collide result.
    static std::vector<int32_t> Ids(Val& result) {
        std::vector<int32_t> ids;
        EXPECT_EQ(RValue_Kind(&result.v), KIND_ARRAY);
        // The check above does not end the test, so this keeps the loop from reading an array out
        // of another kind of value.
        if (RValue_Kind(&result.v) != KIND_ARRAY) return ids;
        for (int32_t i = 0; i < RValueArray_Length(result.v.arr); ++i)
            ids.push_back(Ref_Index(RValueArray_Item(result.v.arr, i)->i64));
        return ids;
    }
    static inline SuiteWorld s_world;
    CInstance* self = nullptr;
    // The next Walls call destroys these instances, so pointers it returned earlier must not be
    // used after it.
    std::vector<CInstance*> m_walls;
};

TEST_F(Movement, MotionSetAndTowardsPoint) {
    Call("motion_set", {Num(90), Num(2)});
    EXPECT_EQ(self->m_hspeed, 0.0f);
    EXPECT_EQ(self->m_vspeed, -2.0f);
    // The offset (3, 4) has length 5, so speed 10 gives (6, 8).
    Call("move_towards_point", {Num(53), Num(54), Num(10)});
    EXPECT_EQ(self->m_hspeed, 6.0f);
    EXPECT_EQ(self->m_vspeed, 8.0f);
    // Adds (-6, 0) to (6, 8), leaving (0, 8): straight down, which is direction 270 because y
    // grows downwards.
    Call("motion_add", {Num(180), Num(6)});
    EXPECT_EQ(self->m_hspeed, 0.0f);
    EXPECT_EQ(self->m_direction, 270.0f);
}

TEST_F(Movement, SnapAndWrap) {
    self->SetPosition(37, 44);
    Call("move_snap", {Num(10), Num(0)});
    EXPECT_EQ(self->m_x, 40.0f);
    EXPECT_EQ(self->m_y, 44.0f);
    // With margin 16 the span is 200 + 2 * 16 = 232: -17 becomes 215 and 217 becomes -15, while
    // the limits -16 and 216 themselves stay.
    struct Case { float x, expected; } cases[] = {{-17, 215}, {-16, -16}, {217, -15}, {216, 216}};
    for (const Case& c : cases) {
        self->SetPosition(c.x, 50);
        Call("move_wrap", {Bool(true), Bool(false), Num(16)});
        EXPECT_EQ(self->m_x, c.expected) << c.x;
    }
    // No room runs: nothing.
    const NeedFault<Boundary_Services, &BoundaryServices::room> roomFault{[](BoundaryRoom*) { return false; }};
    self->SetPosition(-50, 50);
    Call("move_wrap", {Bool(true), Bool(true), Num(0)});
    EXPECT_EQ(self->m_x, -50.0f);
}

TEST_F(Movement, ContactAndOutside) {
    Walls({{100, 0, 120, 100}});
    Call("move_contact_solid", {Num(0), Num(-1)});
    EXPECT_EQ(self->m_x, 90.0f);  // stops touching the wall
    self->SetPosition(50, 50);
    // The wall is 40 pixels away, so the distance limit of 5 ends this move.
    Call("move_contact_all", {Num(0), Num(5)});
    EXPECT_EQ(self->m_x, 55.0f);
    Walls({});
    self->SetPosition(0, 50);
    Call("move_contact_solid", {Num(0), Num(-1)});
    EXPECT_EQ(self->m_x, 1000.0f);  // nothing met: 1000 steps at most
    Walls({{100, 0, 120, 100}});
    self->SetPosition(50, 50);
    Call("move_outside_all", {Num(0), Num(100)});  // already free: stays
    EXPECT_EQ(self->m_x, 50.0f);
    // The box overlaps the wall here and is first free at 120, where its left edge touches the
    // wall's right one.
    self->SetPosition(105, 50);
    Call("move_outside_all", {Num(0), Num(100)});
    EXPECT_EQ(self->m_x, 120.0f);
}

TEST_F(Movement, BounceAgainstAWallNegatesTheBlockedComponent) {
    // The box ends at 60, two pixels short of the wall. Moving 4 across would overlap it, moving 2
    // down would not, so only the horizontal speed turns.
    Walls({{62, 0, 80, 100}});
    self->SetHSpeed(4);
    self->SetVSpeed(2);
    Call("move_bounce_solid", {Bool(false)});
    EXPECT_EQ(self->m_hspeed, -4.0f);
    EXPECT_EQ(self->m_vspeed, 2.0f);
}

TEST_F(Movement, RandomFindsAFreePlaceOrStays) {
    Call("move_random", {Num(8), Num(8)});
    EXPECT_EQ(std::fmod(self->m_x, 8.0f), 0.0f);
    EXPECT_EQ(std::fmod(self->m_y, 8.0f), 0.0f);
    EXPECT_LE(self->m_x, 200.0f);
    // This wall covers the whole room, so no place in it is free.
    Walls({{-1000, -1000, 1000, 1000}});
    self->SetPosition(3, 5);
    Call("move_random", {Num(0), Num(0)});
    EXPECT_EQ(self->m_x, 3.0f);
    EXPECT_EQ(self->m_y, 5.0f);
}

TEST_F(Movement, MoveAndCollideSlidesAndReportsEachHitOnce) {
    const int32_t wall = Walls({{70, 0, 90, 100}})[0]->m_id;
    Val hits = Call("move_and_collide", {Num(40), Num(0), Num(0)});
    EXPECT_EQ(self->m_x, 60.0f);
    EXPECT_EQ(Ids(hits), std::vector<int32_t>{wall});

    const int32_t ground = Walls({{0, 58, 200, 70}})[0]->m_id;  // a floor under self
    // The box's bottom is at 57, one pixel above the floor.
    self->SetPosition(50, 47);
    hits = Call("move_and_collide", {Num(20), Num(20), Num(0)});
    EXPECT_EQ(self->m_y, 47.0f);  // each blocked diagonal step slides along the floor
    // Going past 50 + 20 shows that the blocked downward part is spent along the floor: the whole
    // move is about 28.3 long.
    EXPECT_GT(self->m_x, 70.0f);
    EXPECT_EQ(Ids(hits), std::vector<int32_t>{ground});
}

TEST_F(Movement, MoveAndCollideEdges) {
    Walls({{45, 45, 55, 55}});  // self starts inside
    Val hits = Call("move_and_collide", {Num(30), Num(0), Num(0)});
    EXPECT_EQ(self->m_x, 50.0f);
    EXPECT_TRUE(Ids(hits).empty());
    Walls({});
    hits = Call("move_and_collide", {Num(0), Num(0), Num(0)});
    EXPECT_TRUE(Ids(hits).empty());
    // The undefined fourth argument leaves that setting at its default, and the final -1 sets no
    // limit on y.
    hits = Call("move_and_collide", {Num(30), Num(30), Num(0), Undef(), Num(0), Num(0), Num(0), Num(-1)});
    EXPECT_EQ(self->m_x, 50.0f);  // max_x_move 0 keeps x
    EXPECT_GT(self->m_y, 50.0f);
    // With no target the mover does not move at all, rather than moving freely to 80.
    hits = Call("move_and_collide", {Num(30), Num(0), Num(-4)});  // noone
    EXPECT_EQ(self->m_x, 50.0f);
}

TEST_F(Movement, CommandsNeedAnInstance) {
    int id;
    ASSERT_TRUE(Function_Find("move_and_collide", &id));
    Val dx = Num(5), dy = Num(0), target = Num(0);
    RValue* args[] = {&dx.v, &dy.v, &target.v};
    // Starts undefined, so the array found after the throw was put there by the call before it
    // failed.
    Val result = Undef();
    EXPECT_THROW(Function_CallByIndex(nullptr, nullptr, result.v, 3, id, args), QBTXLException);
    EXPECT_EQ(RValue_Kind(&result.v), KIND_ARRAY);
    EXPECT_THROW(Move_Snap(nullptr, 4, 4), QBTXLException);
}

}  // namespace
