#include "ObjectTestSupport.h"

#include "Object_Boundary.h"
#include "Object_Event.h"
#include "EventStandIns.h"
#include "ReplacedNeed.h"
#include "Room_Class.h"
#include "Run_State.h"

#include <cstring>
#include <utility>

namespace {

using datafile::ObjectEvent;

// Events fired during one check, as (type * 1000 + subevent, instance id).
std::vector<std::pair<int64_t, int64_t>>& Fired() {
    static std::vector<std::pair<int64_t, int64_t>> fired;
    return fired;
}

class Boundaries : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        std::vector<ObjectEvent> events;
        for (int32_t sub : {0, 1, 40, 50}) events.push_back({7, sub, 1, false});
        datafile::ObjectEntry shaped = Obj("shaped", -1, events);
        shaped.sprite = 3;
        ASSERT_TRUE(Load({shaped, Obj("bare", -1, events), Obj("quiet")}));
        Object_BuildEventRows();
        // The shaped object's box: 10 by 10 from the position, by the program's own box
        // computation from its sprite.
        LoadSprites({{3, BoxSprite({.name = "spr_shaped", .width = 10, .height = 10, .right = 9, .bottom = 9})}});
        Collision_InstallInstanceServices();
        // Rooms of the depth-based format: views by their own rectangles.
        m_roomsUseLayers.Replace(false);
        // A 100 by 100 room the runner runs, read through the program's own boundary and
        // event services; the events performed are observed.
        room.width = room.height = 100;
        g_RunRoom.current = &room;
        Runner_InstallBoundaryServices();
        Runner_InstallEventServices();
        m_trace.Replace([](const char* what, int64_t a, int64_t b) {
            if (std::strcmp(what, "Object_PerformEvent") == 0) Fired().push_back({a, b});
        });
        Fired().clear();
    }
    void TearDown() override {
        g_RunRoom.current = nullptr;
        Boundary_Services() = BoundaryServices{};
        Event_Services() = EventServices{};
        StandIn_FillEvents();
        Object_FreeEventRows();
        ObjectWorld::TearDown();
    }
    // The subevents the instance got in one check.
    static std::vector<int64_t> Check(const CInstance* instance) {
        Fired().clear();
        Run_CheckBoundaries();
        std::vector<int64_t> got;
        for (auto [code, id] : Fired())
            if (id == instance->m_id) got.push_back(code - 7000);
        return got;
    }
    void ShowView(float x, float y, float w, float h, float angle) {
        room.enableViews = true;
        RoomView& view = room.views[0];
        view.visible = true;
        view.viewX = x;
        view.viewY = y;
        view.viewW = w;
        view.viewH = h;
        view.angle = angle;
    }
    CRoom room;
    NeedFault<Instance_Services, &InstanceServices::roomsUseLayers> m_roomsUseLayers;
    NeedObserver<Event_Services, &EventServices::trace> m_trace;
};

using Subevents = std::vector<int64_t>;

TEST_F(Boundaries, OutsideRoomOncePerExitIntersectEveryStep) {
    CInstance* a = Instance_Create(50, 50, 0);
    EXPECT_EQ(Check(a), Subevents{});
    a->SetPosition(95, 50);  // box crosses the right edge
    EXPECT_EQ(Check(a), Subevents{1});
    a->SetPosition(120, 50);
    EXPECT_EQ(Check(a), (Subevents{0, 1}));
    EXPECT_EQ(Check(a), Subevents{1});  // still outside: no second Outside Room
    a->SetPosition(50, 50);
    EXPECT_EQ(Check(a), Subevents{});
    a->SetPosition(-20, 50);
    EXPECT_EQ(Check(a), (Subevents{0, 1}));
}

TEST_F(Boundaries, WithoutShapeThePositionCounts) {
    CInstance* b = Instance_Create(100, 100, 1);  // on the far corner: inside
    EXPECT_EQ(Check(b), Subevents{});
    b->SetPosition(100.5f, 50);
    EXPECT_EQ(Check(b), (Subevents{0, 1}));
}

TEST_F(Boundaries, UnrotatedViewTouchingIsInsideAndEdgesFire) {
    ShowView(20, 20, 40, 40, -10);  // a negative angle counts as unrotated
    CInstance* a = Instance_Create(10, 30, 0);  // right edge on the view's left
    EXPECT_EQ(Check(a), Subevents{50});
    a->SetPosition(9, 30);
    EXPECT_EQ(Check(a), Subevents{40});
    a->SetPosition(30, 30);  // strictly inside
    EXPECT_EQ(Check(a), Subevents{});
}

TEST_F(Boundaries, RotatedViewTestsItsEdges) {
    ShowView(0, 0, 100, 100, 45);  // a diamond about (50, 50); its upper-left edge is x + y = 29.3
    CInstance* bare = Instance_Create(50, 50, 1);
    EXPECT_EQ(Check(bare), Subevents{});  // inside the diamond: no Outside View
    bare->SetPosition(5, 5);  // in the bounds but outside the diamond
    EXPECT_EQ(Check(bare), Subevents{40});
    CInstance* shaped = Instance_Create(45, 45, 0);
    EXPECT_EQ(Check(shaped), Subevents{});
    shaped->SetPosition(10, 10);  // box across the upper-left edge
    EXPECT_EQ(Check(shaped), Subevents{50});
}

TEST_F(Boundaries, ViewShapes) {
    BoundaryViewShape plain = Boundary_ViewShape(BoundaryView{true, 10.5f, 11.5f, 20, 20, 0, -1}, false);
    EXPECT_EQ(plain.left, 10);  // halves to even
    EXPECT_EQ(plain.top, 12);
    EXPECT_EQ(plain.right, 30);
    EXPECT_FALSE(plain.rotated);
    BoundaryViewShape missing = Boundary_ViewShape(BoundaryView{true, 10, 10, 20, 20, 0, 3}, true);
    EXPECT_EQ(missing.right, 0);
    EXPECT_FALSE(missing.rotated);
    const NeedFault<Boundary_Services, &BoundaryServices::cameraCorners> cameraCornersFault{[](int32_t, float c[8]) {
        const float corners[8] = {-5.5f, 2, 30.7f, 2, 30.7f, 40.9f, -5.5f, 40.9f};
        std::memcpy(c, corners, sizeof corners);
        return true;
    }};
    BoundaryViewShape camera = Boundary_ViewShape(BoundaryView{true, 0, 0, 0, 0, 0, 1}, true);
    EXPECT_EQ(camera.left, -5);  // toward zero
    EXPECT_EQ(camera.right, 30);
    EXPECT_EQ(camera.bottom, 40);
    EXPECT_TRUE(camera.rotated);
}

TEST_F(Boundaries, NoRoomNoEvents) {
    CInstance* a = Instance_Create(-50, -50, 0);
    g_RunRoom.current = nullptr;
    EXPECT_EQ(Check(a), Subevents{});
}

}  // namespace
