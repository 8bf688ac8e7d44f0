// The movement built-ins against walls given as rectangles through the place seam.
#include "ObjectTestSupport.h"

#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Function_Move.h"
#include "Object_Boundary.h"
#include "ReplacedNeed.h"
#include "TestValues.h"

#include <cmath>

namespace {

struct Wall {
    float left, top, right, bottom;
    int32_t id;
};
std::vector<Wall> s_walls;

// Self is a 10 by 10 box from its position; touching is not meeting.
const Wall* WallAt(float x, float y) {
    for (const Wall& w : s_walls)
        if (x < w.right && x + 10 > w.left && y < w.bottom && y + 10 > w.top) return &w;
    return nullptr;
}

class Movement : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        ASSERT_TRUE(Load({Obj("mover")}));
        self = Instance_Create(50, 50, 0);
        s_walls.clear();
        m_placeFree.Replace([](CInstance*, float x, float y) { return WallAt(x, y) == nullptr; });
        m_placeEmpty.Replace([](CInstance*, float x, float y) { return WallAt(x, y) == nullptr; });
        m_placeTest.Replace([](CInstance*, float x, float y, const RValue*, RValue* hit) {
            const Wall* w = WallAt(x, y);
            if (w) *hit = RefOf(REF_INSTANCE, w->id).v;
            return w != nullptr;
        });
        m_room.Replace([](BoundaryRoom* out) {
            out->width = 200;
            out->height = 100;
            return true;
        });
    }
    void TearDown() override {
        ObjectWorld::TearDown();
    }
    static void SetUpTestSuite() {
        Function_FreeTable();
        InitFunctions_Move();
    }
    static void TearDownTestSuite() { Function_FreeTable(); }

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
        if (RValue_Kind(&result.v) != KIND_ARRAY) return ids;
        for (int32_t i = 0; i < RValueArray_Length(result.v.arr); ++i)
            ids.push_back(Ref_Index(RValueArray_Item(result.v.arr, i)->i64));
        return ids;
    }
    CInstance* self = nullptr;
    NeedFault<Boundary_Services, &BoundaryServices::room> m_room;
    NeedFault<Move_Services, &MoveServices::placeFree> m_placeFree;
    NeedFault<Move_Services, &MoveServices::placeEmpty> m_placeEmpty;
    NeedFault<Move_Services, &MoveServices::placeTest> m_placeTest;
};

TEST_F(Movement, MotionSetAndTowardsPoint) {
    Call("motion_set", {Num(90), Num(2)});
    EXPECT_EQ(self->m_hspeed, 0.0f);
    EXPECT_EQ(self->m_vspeed, -2.0f);
    Call("move_towards_point", {Num(53), Num(54), Num(10)});
    EXPECT_EQ(self->m_hspeed, 6.0f);
    EXPECT_EQ(self->m_vspeed, 8.0f);
    Call("motion_add", {Num(180), Num(6)});
    EXPECT_EQ(self->m_hspeed, 0.0f);
    EXPECT_EQ(self->m_direction, 270.0f);
}

TEST_F(Movement, SnapAndWrap) {
    self->SetPosition(37, 44);
    Call("move_snap", {Num(10), Num(0)});
    EXPECT_EQ(self->m_x, 40.0f);
    EXPECT_EQ(self->m_y, 44.0f);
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
    s_walls = {{100, 0, 120, 100, 100001}};
    Call("move_contact_solid", {Num(0), Num(-1)});
    EXPECT_EQ(self->m_x, 90.0f);  // stops touching the wall
    self->SetPosition(50, 50);
    Call("move_contact_all", {Num(0), Num(5)});
    EXPECT_EQ(self->m_x, 55.0f);
    s_walls.clear();
    self->SetPosition(0, 50);
    Call("move_contact_solid", {Num(0), Num(-1)});
    EXPECT_EQ(self->m_x, 1000.0f);  // nothing met: 1000 steps at most
    s_walls = {{100, 0, 120, 100, 100001}};
    self->SetPosition(50, 50);
    Call("move_outside_all", {Num(0), Num(100)});  // already free: stays
    EXPECT_EQ(self->m_x, 50.0f);
    self->SetPosition(105, 50);
    Call("move_outside_all", {Num(0), Num(100)});
    EXPECT_EQ(self->m_x, 120.0f);
}

TEST_F(Movement, BounceAgainstAWallNegatesTheBlockedComponent) {
    s_walls = {{62, 0, 80, 100, 100001}};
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
    s_walls = {{-1000, -1000, 1000, 1000, 100001}};
    self->SetPosition(3, 5);
    Call("move_random", {Num(0), Num(0)});
    EXPECT_EQ(self->m_x, 3.0f);
    EXPECT_EQ(self->m_y, 5.0f);
}

TEST_F(Movement, MoveAndCollideSlidesAndReportsEachHitOnce) {
    s_walls = {{70, 0, 90, 100, 100007}};
    Val hits = Call("move_and_collide", {Num(40), Num(0), Num(0)});
    EXPECT_EQ(self->m_x, 60.0f);
    EXPECT_EQ(Ids(hits), std::vector<int32_t>{100007});

    s_walls = {{0, 58, 200, 70, 100008}};  // a floor under self
    self->SetPosition(50, 47);
    hits = Call("move_and_collide", {Num(20), Num(20), Num(0)});
    EXPECT_EQ(self->m_y, 47.0f);  // each blocked diagonal step slides along the floor
    EXPECT_GT(self->m_x, 70.0f);
    EXPECT_EQ(Ids(hits), std::vector<int32_t>{100008});
}

TEST_F(Movement, MoveAndCollideEdges) {
    s_walls = {{45, 45, 55, 55, 100001}};  // self starts inside
    Val hits = Call("move_and_collide", {Num(30), Num(0), Num(0)});
    EXPECT_EQ(self->m_x, 50.0f);
    EXPECT_TRUE(Ids(hits).empty());
    s_walls.clear();
    hits = Call("move_and_collide", {Num(0), Num(0), Num(0)});
    EXPECT_TRUE(Ids(hits).empty());
    hits = Call("move_and_collide", {Num(30), Num(30), Num(0), Undef(), Num(0), Num(0), Num(0), Num(-1)});
    EXPECT_EQ(self->m_x, 50.0f);  // max_x_move 0 keeps x
    EXPECT_GT(self->m_y, 50.0f);
    hits = Call("move_and_collide", {Num(30), Num(0), Num(-4)});  // noone
    EXPECT_EQ(self->m_x, 50.0f);
}

TEST_F(Movement, CommandsNeedAnInstance) {
    int id;
    ASSERT_TRUE(Function_Find("move_and_collide", &id));
    Val dx = Num(5), dy = Num(0), target = Num(0);
    RValue* args[] = {&dx.v, &dy.v, &target.v};
    Val result = Undef();
    EXPECT_THROW(Function_CallByIndex(nullptr, nullptr, result.v, 3, id, args), QBTXLException);
    EXPECT_EQ(RValue_Kind(&result.v), KIND_ARRAY);
    EXPECT_THROW(Move_Snap(nullptr, 4, 4), QBTXLException);
}

}  // namespace
