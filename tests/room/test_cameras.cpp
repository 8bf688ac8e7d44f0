/*
 * Tests the camera table, the cameras' matrices and following, the view-area cache, saving and the
 * camera and view built-ins. Cameras are reached in two ways: directly through CameraManager(),
 * and by name through Call and Number, which use the function table the fixture fills. The
 * manager, the default camera id and the function table are global, so the fixture resets them
 * around each test. Tests that depend on a room's views or size first hand the fixture's room to
 * CameraManager_RoomStart. Many cases change a camera's fields directly, then check the dirty flag
 * and the matrices that Update, Apply or Rebuild leave.
 */
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "BuiltinCalls.h"
#include "Code_Function.h"
#include "Code_Method.h"
#include "Function_Args.h"
#include "GCFixture.h"
#include "Graphics_Support.h"
#include "Graphics_View.h"
#include "IBuffer.h"
#include "Object_Class.h"
#include "Room_Class.h"

namespace {

int s_updateCalls = 0;
// Ignores its arguments and hands the result back as it came; the counter is how a test sees that
// a camera ran its script.
RValue* CountingScript(QBObjectBase*, QBObjectBase*, RValue* result, int, RValue**) {
    ++s_updateCalls;
    return result;
}

// Makes an array of the final length, then copies the items into its slots, so the caller's values
// stay their own.
Val Arr(std::vector<Val> items) {
    Val out;
    RValueArray* array = FunctionArray_Create(&out.v, int32_t(items.size()), nullptr);
    for (size_t i = 0; i < items.size(); ++i) {
        // Releases whatever the new array holds in the slot before the copy writes over it.
        RValue_Free(RValueArray_Item(array, int32_t(i)));
        RValue_Copy(RValueArray_Item(array, int32_t(i)), &items[i].v);
    }
    return out;
}

class Cameras : public GCTest {
protected:
    void SetUp() override {
        GCTest::SetUp();
        Function_FreeTable();
        InitFunctions_Camera();
        // Clear comes before the assignment, which would otherwise overwrite a table that may
        // still hold an earlier test's cameras.
        CameraManager().Clear();
        CameraManager() = CCameraManager{};  // a one-slot table with nothing in it
        g_DefaultCameraId = -1;
        s_updateCalls = 0;
    }
    void TearDown() override {
        // Goes first, while the table still lists the cameras made for a room; it also lets go of
        // the manager's script instance.
        CameraManager_DropUnkept();
        CameraManager().Clear();
        CameraManager() = CCameraManager{};
        // At records what it creates, and those instances are deleted here, after the cameras that
        // target them are gone.
        for (CInstance* i : made) Instance_Delete(i);
        Function_FreeTable();
        GCTest::TearDown();
    }
    Val Call(const char* name, std::vector<Val> args = {}) { return ::Call(name, std::move(args)); }
    double Number(const char* name, std::vector<Val> args = {}) {
        Val result = Call(name, std::move(args));
        return RValue_ToReal(&result.v);
    }
    // Gives an empty vector for a value that is not an array, so a comparison with 16 numbers
    // fails instead of reading the wrong member of the value.
    std::vector<float> MatrixOf(const Val& v) {
        std::vector<float> out;
        if (RValue_Kind(&v.v) != KIND_ARRAY) return out;
        for (int32_t i = 0; i < RValueArray_Length(v.v.arr); ++i) out.push_back(float(RValue_ToReal(RValueArray_Item(v.v.arr, i))));
        return out;
    }
    // The id is chosen by the test, so that it can be written into a camera's target.
    CInstance* At(float x, float y, int32_t id) {
        made.push_back(Instance_Create(x, y, -1, id));
        return made.back();
    }
    // Makes a new method object at each call, so a test can follow the lifetime of its own one.
    static Val Method() {
        Val m;
        Method_Create(&m.v, CountingScript, nullptr);
        return m;
    }

    std::vector<CInstance*> made;
    CRoom room;
};

TEST_F(Cameras, TableGrowsByDoublingOrPastTheAskedSlot) {
    CCameraManager& m = CameraManager();
    for (int i = 0; i < 3; ++i) m.CreateCamera();
    // From one slot, the second camera doubles the table to 2 and the third to 4. The fourth, with
    // id 3, then fits without growth.
    EXPECT_EQ(m.Capacity(), 4);
    EXPECT_EQ(m.CreateCamera()->id, 3);
    m.AddCamera(new CCamera(), 5);
    EXPECT_EQ(m.Capacity(), 8);
    m.AddCamera(new CCamera(), 40);
    // Doubling 8 gives 16, which cannot hold slot 40, so the table grows past the asked slot
    // instead.
    EXPECT_EQ(m.Capacity(), 56);
    EXPECT_EQ(m.GetCamera(40)->id, 40);
    m.DestroyCamera(1);
    EXPECT_EQ(m.CreateCamera()->id, 1);  // the first free slot
    // Slots 0, 1, 3, 5 and 40 are taken at the next creation and 2 is free, but the search begins
    // at 4 and takes that.
    m.firstSearched = 4;
    m.DestroyCamera(2);
    EXPECT_EQ(m.CreateCamera()->id, 4);  // never below the first searched slot
    // The table takes over the pointer, so the test does not delete it.
    CCamera* replacement = new CCamera();
    m.AddCamera(replacement, 40);  // the one there is destroyed
    EXPECT_EQ(m.GetCamera(40), replacement);
    EXPECT_EQ(m.GetCamera(-1), nullptr);
    EXPECT_EQ(m.FindIndex(77), -1);
}

// Every id asked for, whatever was found last: a live camera in its slot (and found last after),
// a view's camera ahead of the table, and none for a freed slot or an id outside the table.
TEST_F(Cameras, EachIdFindsItsCameraWhateverWasFoundLast) {
    CCameraManager& m = CameraManager();
    // Ids 0 to 5 and 20 are added and 3 is freed again, which leaves a gap among the live cameras.
    for (int i = 0; i < 6; ++i) m.CreateCamera();
    m.AddCamera(new CCamera(), 20);
    m.DestroyCamera(3);
    CCamera view;
    view.id = 9;  // a view's camera outside the table
    // Nothing was added to the table under id 9, so this pointer alone can answer for it:
    // GetCamera finds the camera and FindIndex gives -1.
    m.viewCameras[0] = &view;
    const struct {
        int32_t id;
        bool found, inTable;
    } asks[] = {{0, true, true},  {5, true, true},    {20, true, true},    {3, false, false}, {9, true, false},
                {-1, false, false}, {-7, false, false}, {21, false, false}, {1000, false, false}, {2, true, true}};
    for (const int32_t before : {0, 20, 5})
        for (const auto& ask : asks) {
            SCOPED_TRACE("id " + std::to_string(ask.id) + " after " + std::to_string(before));
            // Sets what was found last before each question, so that an answer taken from the last
            // find without comparing ids would show.
            ASSERT_EQ(m.GetCamera(before)->id, before);
            CCamera* found = m.GetCamera(ask.id);
            EXPECT_EQ(found != nullptr, ask.found);
            if (found) EXPECT_EQ(found->id, ask.id);
            EXPECT_EQ(m.FindIndex(ask.id), ask.inTable ? ask.id : -1);
            if (ask.inTable) EXPECT_EQ(m.lastFound, ask.id);
        }
    // The camera is a local, so the manager must drop the pointer before it goes out of scope.
    m.viewCameras[0] = nullptr;
}

TEST_F(Cameras, TwoDAndPerspectiveMatricesAreExact) {
    int32_t id = int32_t(Number("camera_create_view", {Num(0), Num(0), Num(320), Num(240)}));
    CCamera* c = CameraManager().GetCamera(id);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->target, -1);
    EXPECT_EQ(c->speedX, -1.0f);
    EXPECT_EQ(c->borderX, 0.0f);
    EXPECT_TRUE(c->is2D);
    // The last row brings the middle of the view, (160, 120), to the origin, and 16000 in depth
    // puts the eye that far in front of the plane.
    const std::vector<float> view = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -160, -120, 16000, 1};
    EXPECT_EQ(MatrixOf(Call("camera_get_view_mat", {Num(id)})), view);
    // As the device takes it: the second column negated.
    const std::vector<float> proj = {2.0f / 320, 0, 0, 0, 0, -(2.0f / 240), 0, 0, 0, 0, 1.0f / 32000, 0, 0, 0, 0, 1};
    EXPECT_EQ(MatrixOf(Call("camera_get_proj_mat", {Num(id)})), proj);
    EXPECT_EQ(c->proj.m[5], 2.0f / 240);  // the stored one is never flipped

    // A perspective projection makes the next rebuild a perspective one.
    Matrix p;
    Matrix_BuildPerspective(p, 1, 1, 1, 100);
    c->SetProjMatrix(p);
    // Whether a camera is 2D is worked out from the projection it is given.
    EXPECT_FALSE(c->is2D);
    // Setting the angle, even to the value it has, marks the camera dirty. Apply then rebuilds
    // both matrices from the view's fields, so the matrix passed in above decides the kind of
    // projection and not its numbers.
    Call("camera_set_view_angle", {Num(id), Num(0)});
    EXPECT_TRUE(c->IsDirty());
    c->Apply();
    EXPECT_FALSE(c->IsDirty());
    EXPECT_EQ(c->view.m[14], 320.0f);  // the eye 320 in front
    // Twice the eye distance over the view's width: 2 * 320 / 320. The next entry does the same
    // with the height of 240, negated.
    EXPECT_EQ(c->proj.m[0], 2.0f);
    EXPECT_FLOAT_EQ(c->proj.m[5], -2.0f * 320 / 240);
    // Far over far minus near, with planes at 1 and 32000.
    EXPECT_FLOAT_EQ(c->proj.m[10], 32000.0f / 31999.0f);
    EXPECT_EQ(c->proj.m[11], 1.0f);
    // The inverse of view x projection takes the product back to identity.
    Matrix back;
    Matrix_Multiply(back, c->viewProj, c->invViewProj);
    // Indices 0, 5, 10 and 15 are the diagonal, where i % 5 is 0.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(back.m[i], i % 5 == 0 ? 1.0f : 0.0f, 1e-2f) << i;  // translations of 16000 in floats
}

TEST_F(Cameras, FollowRules) {
    room.width = 600;
    room.height = 400;
    // Following clamps the view to the room, so the room must be known, with its size set, before
    // a camera updates.
    CameraManager_RoomStart(&room);
    struct Case {
        const char* name;
        float viewX, viewW, speed, border, targetX;
        uint32_t flags;
        float expectX;
    };
    // A view from 100 to 300 with border 32 wants 500 + 32 - 200 = 332 for target 500: a negative
    // speed gets there at once, speed 10 stops at 110. Target 110 wants 110 - 32 = 78, and target
    // 5 wants -27, clamped to 0. A border of half the view centres it: 250.7 - 100 loses its
    // fraction and gives 150. A view of 800 in a room of 600 ends at 600 - 800 = -200, so the
    // right-edge clamp wins over the one at 0.
    const Case cases[] = {
        {"wider than the room", 0, 800, -1, 32, 300, 0, -200},
        {"speed 0 stays", 100, 200, 0, 32, 500, 0, 100},
        {"negative speed goes straight", 100, 200, -1, 32, 500, 0, 332},
        {"speed limits the step", 100, 200, 10, 32, 500, 0, 110},
        {"border as wide as the view centres", 0, 200, -1, 100, 250.7f, 0, 150},
        {"inside the borders stays", 100, 200, -1, 32, 200, 0, 100},
        {"left of the border", 100, 200, -1, 32, 110, 0, 78},
        {"clamped at 0", 100, 200, -1, 32, 5, 0, 0},
        {"deactivated target", 100, 200, -1, 32, 500, INSTANCE_DEACTIVATED, 100},
    };
    // Instances live until TearDown, so each case needs an id of its own; otherwise a camera could
    // follow an earlier case's target.
    int32_t id = 100900;
    for (const Case& c : cases) {
        CInstance* target = At(c.targetX, 10, ++id);
        target->m_instFlags |= c.flags;
        CCamera* cam = CameraManager().CreateCamera();
        cam->viewX = c.viewX;
        cam->viewW = c.viewW;
        cam->viewH = 100;
        cam->speedX = cam->speedY = c.speed;
        cam->borderX = c.border;
        cam->borderY = 32;
        cam->target = id;
        cam->Update();
        EXPECT_EQ(cam->viewX, c.expectX) << c.name;
        // Update leaves the matrices up to date, also in the cases where the view stays put.
        EXPECT_FALSE(cam->IsDirty()) << c.name;
    }
}

TEST_F(Cameras, AnUpdateScriptReplacesFollowing) {
    CCamera* cam = CameraManager().CreateCamera();
    At(500, 0, 100777);
    cam->viewW = cam->viewH = 100;
    cam->target = 100777;
    Val method = Method();
    cam->SetUpdateScript(&method.v);
    cam->Update();
    EXPECT_EQ(s_updateCalls, 1);
    // The target at 500 lies far outside a view 100 wide, yet the view has not moved.
    EXPECT_EQ(cam->viewX, 0.0f);
}

TEST_F(Cameras, ViewCacheKeepsSixteenRectanglesDroppingTheOldest) {
    CCamera* cam = CameraManager().CreateCamera();
    // Fills the cache with rectangles at x 0 to 15, each stamped with its own frame number, so
    // rectangle 0 starts out as the oldest.
    for (int i = 0; i < 16; ++i) {
        Camera_SetFrameCount(i);
        Camera_SetupViewArea(float(i), 0, 320, 240, 0, cam);
    }
    // Later than the stamps so far: the hit on rectangle 0 makes it the newest and leaves
    // rectangle 1, stamped at frame 1, as the one to drop.
    Camera_SetFrameCount(20);
    Camera_SetupViewArea(0, 0, 320, 240, 0, cam);  // a hit: stamped again
    Camera_SetupViewArea(99, 0, 320, 240, 0, cam);  // replaces the oldest, rectangle 1
    EXPECT_TRUE(Camera_ViewCacheHolds(0, 0, 320, 240, 0));
    EXPECT_FALSE(Camera_ViewCacheHolds(1, 0, 320, 240, 0));
    EXPECT_TRUE(Camera_ViewCacheHolds(99, 0, 320, 240, 0));
    EXPECT_TRUE(Camera_ViewCacheHolds(2.000001f, 0, 320, 240, 0));  // within the epsilon
    EXPECT_EQ(cam->viewX, 99.0f);
    EXPECT_EQ(Camera_CurrentViewArea().x, 99.0f);
    // The default camera takes a plain view area and becomes active.
    Camera_CreateDefault();
    Camera_SetViewArea(5, 6, 100, 50, 0);
    EXPECT_EQ(CameraManager().GetActiveCamera()->id, g_DefaultCameraId);
    EXPECT_EQ(CameraManager().GetActiveCamera()->viewY, 6.0f);
}

// A surface reset that puts a saved camera's matrices back over a rectangle's set-up applies the
// camera once; what it leaves is what the set-up, then SetMatrices and Apply leave.
TEST_F(Cameras, SetUpWithMatricesLeavesWhatSetUpThenApplyLeave) {
    // What a set-up leaves behind: the camera's matrices and fields, the shared current view area
    // and the view area the graphics side reports.
    struct Left {
        Matrix matrices[6];
        float fields[5];
        bool is2D, dirty;
        CameraViewArea area;
        float device[5];
    };
    // Copies everything by value, because the next run creates the manager anew and the camera may
    // be gone by then.
    auto leftBy = [](const CCamera* c) {
        Left l{{c->proj, c->view, c->viewProj, c->invProj, c->invView, c->invViewProj},
               {c->viewX, c->viewY, c->viewW, c->viewH, c->angle},
               c->is2D,
               c->dirty,
               Camera_CurrentViewArea(),
               {}};
        Graphics_GetViewArea(l.device);
        return l;
    };
    Matrix savedView, savedProj;
    // The saved pair shows 140 by 80 around (70, 40), unlike the 256 by 128 rectangle set up
    // below, so matrices left over from the rectangle would be noticed.
    const float eye[3] = {70, 40, -16000}, at[3] = {70, 40, 0}, up[3] = {0, 1, 0};
    Matrix_BuildLookAt(savedView, eye, at, up);
    Matrix_BuildOrthographic(savedProj, 140, 80, 0, 32000);
    Matrix perspective;
    Matrix_BuildPerspective(perspective, 1, -0.75f, 1, 32000);
    const struct Case {
        const char* name;
        bool perspective, dirty, cached;
    } cases[] = {{"2D, built", false, false, false},   {"2D, from the cache", false, false, true},
                 {"2D, dirty", false, true, true},      {"perspective", true, false, false},
                 {"perspective, dirty", true, true, false}};
    for (const Case& c : cases) {
        // Runs one case by the combined call or by the three steps it must equal. Both start from
        // a newly created manager and camera, so a difference comes from the route taken.
        auto run = [&](bool once) {
            CameraManager_Create();
            CCamera* cam = CameraManager().CreateCamera();
            cam->viewW = 64, cam->viewH = 48;
            if (c.perspective) cam->SetProjMatrix(perspective);
            // Sets up the same rectangle beforehand, so that the call under test finds it in the
            // cache.
            if (c.cached) Camera_SetupViewArea(3, 4, 256, 128, 0, cam);
            // Set after the calls above, which may change the flag themselves, so the set-up meets
            // the state the case names.
            cam->dirty = c.dirty;
            if (once) {
                Camera_SetupViewAreaWith(3, 4, 256, 128, 0, cam, savedView, savedProj);
            } else {
                Camera_SetupViewArea(3, 4, 256, 128, 0, cam);
                cam->SetMatrices(savedView, savedProj);
                cam->Apply();
            }
            return leftBy(cam);
        };
        const Left twice = run(false), once = run(true);
        // Compared byte for byte, without a tolerance: the two routes must agree to the last bit.
        for (int m = 0; m < 6; ++m)
            EXPECT_EQ(std::memcmp(twice.matrices[m].m, once.matrices[m].m, sizeof(Matrix)), 0) << c.name << " " << m;
        EXPECT_EQ(std::memcmp(twice.fields, once.fields, sizeof twice.fields), 0) << c.name;
        EXPECT_EQ(twice.is2D, once.is2D) << c.name;
        EXPECT_EQ(twice.dirty, once.dirty) << c.name;
        for (const auto& [a, b] : {std::pair{&twice.area.view, &once.area.view}, {&twice.area.proj, &once.area.proj},
                                   {&twice.area.invView, &once.area.invView},
                                   {&twice.area.invViewProj, &once.area.invViewProj}})
            EXPECT_EQ(std::memcmp(a->m, b->m, sizeof(Matrix)), 0) << c.name;
        // Gathered into plain arrays so that the five floats can be compared by their bytes too.
        const float areaTwice[5] = {twice.area.x, twice.area.y, twice.area.w, twice.area.h, twice.area.angle};
        const float areaOnce[5] = {once.area.x, once.area.y, once.area.w, once.area.h, once.area.angle};
        EXPECT_EQ(std::memcmp(areaTwice, areaOnce, sizeof areaTwice), 0) << c.name;
        EXPECT_EQ(std::memcmp(twice.device, once.device, sizeof twice.device), 0) << c.name;
    }
}

TEST_F(Cameras, SavedTableRoundTripsAndACorruptOneLeavesTheLiveCameras) {
    CCameraManager& m = CameraManager();
    m.CreateCamera();
    CCamera* a = m.CreateCamera();
    // Leaves slot 0 free and the camera in slot 1, so the saved table has one empty and one used
    // slot.
    m.DestroyCamera(0);
    a->viewX = 12.5f;
    a->angle = 30;
    a->target = 100003;
    a->dirty = true;
    Val script = Num(4);
    a->SetBeginScript(&script.v);
    Val method = Method();
    a->SetEndScript(&method.v);
    IBuffer saved(64, BUFFER_GROW, 1);
    m.Serialise(&saved);
    // The slot count, a presence word for the empty slot 0, then slot 1's presence word and its
    // record of 448 bytes: 460 in all.
    EXPECT_EQ(saved.m_position, 4 + 4 + (4 + 448));

    // Changes the live table after saving, so the load has to bring back 12.5 and empty slot 0
    // again.
    a->viewX = 0;
    m.CreateCamera();  // slot 0 again
    // Writing left the position at the end, and loading reads from the current position.
    saved.Seek(BUFFER_SEEK_START, 0);
    ASSERT_TRUE(m.Deserialise(&saved));
    EXPECT_EQ(m.GetCamera(0), nullptr);
    CCamera* back = m.GetCamera(1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->viewX, 12.5f);
    EXPECT_EQ(back->angle, 30.0f);
    EXPECT_EQ(back->target, 100003);
    EXPECT_TRUE(back->dirty);
    EXPECT_EQ(RValue_ToInt32(&back->beginScript), 4);
    EXPECT_EQ(RValue_ToInt32(&back->endScript), -1);  // a method does not survive a save

    struct Corruption {
        const char* name;
        std::function<void(IBuffer&)> apply;
    };
    auto poke = [](IBuffer& b, int32_t at, int32_t v) { std::memcpy(b.m_data + at, &v, 4); };
    // The offsets follow the saved layout: count at 0, slot 0's presence word at 4, slot 1's at 8,
    // and its record from 12, beginning with the id. The saved table has two slots, so id 9 is
    // outside it, and a size of 100 cuts the record short.
    const Corruption corruptions[] = {
        {"truncated", [](IBuffer& b) { b.m_size = 100; }},
        {"huge count", [&](IBuffer& b) { poke(b, 0, 0x7FFFFFF0); }},
        {"negative count", [&](IBuffer& b) { poke(b, 0, -3); }},
        {"bad presence word", [&](IBuffer& b) { poke(b, 4, 7); }},
        {"id outside the table", [&](IBuffer& b) { poke(b, 12, 9); }},
        {"empty", [](IBuffer& b) { b.m_size = 0; }},
    };
    for (const Corruption& c : corruptions) {
        IBuffer copy(saved.m_size, BUFFER_FIXED, 1);
        std::memcpy(copy.m_data, saved.m_data, size_t(saved.m_size));
        c.apply(copy);
        // Taken before the load, to check that the very same object is still in the slot and not
        // one rebuilt from the buffer.
        CCamera* live = m.GetCamera(1);
        EXPECT_FALSE(m.Deserialise(&copy)) << c.name;
        EXPECT_EQ(m.GetCamera(1), live) << c.name;
        // A refused load puts the position back where it began.
        EXPECT_EQ(copy.m_position, 0) << c.name;
    }
}

TEST_F(Cameras, MethodScriptsStayAliveThroughTheProxyUntilTheCameraGoes) {
    CCamera* cam = CameraManager().CreateCamera();
    CWeakRef* watch;
    {
        // The block ends the local value's life, so that afterwards the camera is what keeps the
        // method alive.
        Val method = Method();
        watch = Watch(method.v.obj);
        cam->SetUpdateScript(&method.v);
    }
    ASSERT_NE(cam->proxy, nullptr);
    EXPECT_EQ(cam->proxy->m_kind, OBJECT_KIND_CONTAINER);
    GC_CollectNow();
    GC_CollectNow();
    EXPECT_FALSE(Freed(watch));
    Val got = Call("camera_get_update_script", {Num(cam->id)});
    EXPECT_EQ(got.v.obj, watch->m_target);
    // Drops the reference the getter handed out; it would keep the method alive after the camera
    // is gone.
    got = Num(0);
    CameraManager().DestroyCamera(cam->id);
    GC_CollectNow();
    GC_CollectNow();
    EXPECT_TRUE(Freed(watch));
}

TEST_F(Cameras, BuiltinMessages) {
    int32_t id = int32_t(Number("camera_create"));
    struct Case {
        const char* name;
        std::vector<Val> args;
        const char* message;
    };
    // Id 99 names no camera. In camera_copy_transforms the destination comes first, which is why
    // 99 in first place gives the message about the camera to copy to.
    const Case cases[] = {
        {"camera_create", {Num(1)}, "camera_create() - doesn't take any arguments"},
        {"camera_create_view", {Num(0), Num(0), Num(1)}, "camera_create_view() - must have at least 4 arguments"},
        {"camera_destroy", {}, "camera_destroy() - wrong number of arguments"},
        {"camera_apply", {Num(id), Num(1)}, "camera_apply() - wrong number of arguments"},
        {"camera_set_view_pos", {Num(id), Num(1)}, "camera_set_view_pos() - wrong number of arguments"},
        {"camera_get_view_target", {}, "camera_get_view_target() - wrong number of arguments"},
        {"camera_get_view_border_y", {}, "camera_get_view_border_y() - wrong number of arguments"},
        {"camera_set_end_script", {Num(id)}, "camera_set_end_script() - wrong number of arguments"},
        {"camera_copy_transforms", {Num(id)}, "camera_copy_transforms() - wrong number of arguments"},
        {"camera_copy_transforms", {Num(99), Num(id)}, "camera_copy_transforms() - camera to copy to doesn't exist"},
        {"camera_copy_transforms", {Num(id), Num(99)}, "camera_copy_transforms() - camera to copy from doesn't exist"},
        {"camera_copy_transforms", {Num(id), Num(id)}, "camera_copy_transforms() - source and destination cameras are the same"},
        {"camera_set_view_mat", {Num(id), Num(3)}, "camera_set_view_mat() - array invalid (has it been created properly?)"},
        {"camera_set_proj_mat", {Num(id), Num(3)}, "camera_set_view_mat() - array invalid (has it been created properly?)"},
        {"camera_set_proj_mat", {Num(id), Arr({Num(1), Num(2)})}, "camera_set_view_mat() - must be 16 entries in array"},
        {"camera_set_update_script", {Num(id), Str("scr")}, "camera_set_update_script :: invalid script reference"},
        {"camera_set_begin_script", {Num(id), Obj(NewStruct())}, "camera_set_begin_script :: invalid script reference"},
    };
    for (const Case& c : cases) {
        std::vector<Val> args = c.args;
        EXPECT_EQ(ReportOf([&] { Call(c.name, args); }), c.message) << c.name;
    }
    // Missing cameras answer -1 and change nothing.
    EXPECT_EQ(Number("camera_get_view_x", {Num(99)}), -1);
    // The setter answers -1 for a live camera as well; the position is set all the same, as the
    // next line shows.
    EXPECT_EQ(Number("camera_set_view_pos", {Num(id), Num(4), Num(5)}), -1);
    EXPECT_EQ(Number("camera_get_view_y", {Num(id)}), 5);
    Call("camera_destroy", {Num(id)});
    EXPECT_EQ(Number("camera_get_view_x", {Num(id)}), -1);
}

TEST_F(Cameras, BuiltinSettersGettersAndDefaults) {
    int32_t a = int32_t(Number("camera_create"));
    int32_t b = int32_t(Number("camera_create"));
    Call("camera_set_view_size", {Num(a), Num(100), Num(50)});
    Call("camera_set_view_speed", {Num(a), Num(3), Num(4)});
    Call("camera_set_view_border", {Num(a), Num(5), Num(6)});
    CCamera* ca = CameraManager().GetCamera(a);
    EXPECT_TRUE(ca->IsDirty());  // the size marks it
    // Clears the mark left by the size, so the next check sees what the border alone does.
    ca->Rebuild();
    Call("camera_set_view_border", {Num(a), Num(7), Num(8)});
    EXPECT_FALSE(ca->IsDirty());  // the border does not
    EXPECT_EQ(Number("camera_get_view_speed_y", {Num(a)}), 4);
    EXPECT_EQ(Number("camera_get_view_border_x", {Num(a)}), 7);
    Call("camera_set_view_target", {Num(a), Num(5)});
    Val target = Call("camera_get_view_target", {Num(a)});
    // The target is set as a plain number and comes back as an instance reference holding the same
    // index.
    ASSERT_EQ(RValue_Kind(&target.v), uint32_t(KIND_REF));
    EXPECT_EQ(Ref_Type(target.v.i64), uint32_t(REF_INSTANCE));
    EXPECT_EQ(Ref_Index(target.v.i64), 5);
    // Destination first: b receives a's view.
    Call("camera_copy_transforms", {Num(b), Num(a)});
    EXPECT_EQ(Number("camera_get_view_width", {Num(b)}), 100);
    EXPECT_EQ(Number("camera_get_view_target", {Num(b)}), -1);  // not the target

    // Sixteen entries in storage order. The string is entry 12, the first of the translation.
    Val identity = Arr({Num(1), Num(0), Num(0), Num(0), Num(0), Num(1), Num(0), Num(0), Num(0), Num(0), Num(1), Num(0),
                        Str("7"), Num(8), Num(9), Num(1)});
    Call("camera_set_view_mat", {Num(b), identity});
    EXPECT_EQ(CameraManager().GetCamera(b)->view.m[12], 7.0f);  // numeric strings are read

    EXPECT_EQ(Number("camera_get_default"), -1);
    Call("camera_set_default", {Num(b)});
    EXPECT_EQ(Number("camera_get_default"), b);
    // An id without a camera is ignored, and the default stays b.
    Call("camera_set_default", {Num(99)});
    EXPECT_EQ(g_DefaultCameraId, b);
    Call("camera_destroy", {Num(b)});
    // Destroying the default camera also resets the default id to -1.
    EXPECT_EQ(Number("camera_get_default"), -1);
    EXPECT_EQ(Number("camera_get_active"), -1);
    Call("camera_apply", {Num(a)});
    EXPECT_EQ(Number("camera_get_active"), -1);  // applying does not make it active
}

TEST_F(Cameras, ViewBuiltinsReachTheCurrentRoomsViews) {
    // The view built-ins act on the room given here, which is why the checks below can read the
    // result from room.views.
    CameraManager_RoomStart(&room);
    Call("view_set_camera", {Num(0), Num(3)});
    EXPECT_EQ(Number("view_get_camera", {Num(9)}), 3);  // outside 0 to 7 means view 0
    // A number is turned into a truth value by size, not by being non-zero: 0.6 shows the view and
    // 0.4 hides it.
    Call("view_set_visible", {Num(1), Num(0.6)});
    EXPECT_TRUE(room.views[1].visible);
    Call("view_set_visible", {Num(1), Num(0.4)});
    EXPECT_FALSE(room.views[1].visible);
    Call("view_set_wport", {Num(2), Num(300.6)});
    // Ports are whole numbers, rounded rather than cut: 300.6 gives 301.
    EXPECT_EQ(Number("view_get_wport", {Num(2)}), 301);
    Call("view_set_surface_id", {Num(2), RefOf(REF_SURFACE, 4)});
    Val surface = Call("view_get_surface_id", {Num(2)});
    EXPECT_EQ(Ref_Type(surface.v.i64), uint32_t(REF_SURFACE));
    EXPECT_EQ(Ref_Index(surface.v.i64), 4);
    // View cameras follow the room; a destroyed camera leaves its view slot at once.
    CCamera* cam = CameraManager().CreateCamera();
    room.views[4].camera = cam->id;
    CameraManager().RefreshViewCameras();
    // The slots are offset by one from the views, so view 4's camera sits at 5.
    EXPECT_EQ(CameraManager().viewCameras[5], cam);
    CameraManager().DestroyCamera(cam->id);
    EXPECT_EQ(CameraManager().viewCameras[5], nullptr);
}

TEST_F(Cameras, RoomCamerasAreClonedAndDroppedUnlessKept) {
    RoomView view;
    view.viewX = 10;
    view.viewW = 320;
    view.viewH = 240;
    view.object = 7;
    CCameraManager& m = CameraManager();
    CCamera* asset = m.CreateFromRoomView(view);
    EXPECT_EQ(asset->target, 7);
    // The view record above sets neither speed nor border, so these two are defaults.
    EXPECT_EQ(asset->speedX, -1.0f);
    EXPECT_EQ(asset->borderX, 32.0f);
    // Starts the search for free slots after the asset camera, so the clones get ids above it.
    m.firstSearched = asset->id + 1;
    CCamera* dropped = m.CloneCamera(asset->id);
    CCamera* kept = m.CloneCamera(asset->id);
    EXPECT_TRUE(dropped->madeForRoom);
    EXPECT_EQ(dropped->viewX, 10.0f);
    EXPECT_EQ(dropped->view.m[12], asset->view.m[12]);
    int32_t droppedId = dropped->id, keptId = kept->id;
    // The clone to keep is also the one the room's view names; the other is referred to by nothing
    // in the room.
    room.views[0].camera = keptId;
    room.persistent = true;
    CameraManager_RoomStart(&room);
    EXPECT_NE(m.scriptInstance, nullptr);
    // Marks one clone to outlive the room, with the room's persistence as the answer. The drop
    // must come after this, or that clone would go as well.
    CameraManager_KeepCamera(keptId, room.persistent);
    CameraManager_DropUnkept();
    EXPECT_EQ(m.GetCamera(droppedId), nullptr);
    EXPECT_NE(m.GetCamera(keptId), nullptr);
    // The asset camera was not made by cloning for a room, so the drop leaves it alone without a
    // keep mark.
    EXPECT_NE(m.GetCamera(asset->id), nullptr);
    EXPECT_EQ(m.scriptInstance, nullptr);
    EXPECT_EQ(m.CloneCamera(12345), nullptr);
}

// A view's camera is the one its record names, whichever camera was found last: none between
// rooms, none for a view without one or whose camera is gone, view 0 for a view outside the slots.
TEST_F(Cameras, ViewCameraIsTheCameraTheViewRecordNames) {
    CCameraManager& m = CameraManager();
    CCamera* a = m.CreateCamera();
    CCamera* b = m.CreateCamera();
    CameraManager_ForgetRoom();
    // With no room there is no view record to read, even though cameras exist.
    EXPECT_EQ(CameraManager_ViewCamera(0), nullptr);
    CameraManager_RoomStart(&room);
    room.views[0].camera = a->id;
    room.views[2].camera = b->id;
    room.views[3].camera = -1;
    ASSERT_EQ(m.GetCamera(b->id), b);  // b found last
    // The last find was b, so the answer has to come from the id in the view's record.
    EXPECT_EQ(CameraManager_ViewCamera(0), a);
    EXPECT_EQ(CameraManager_ViewCamera(0), a);  // a found last
    EXPECT_EQ(CameraManager_ViewCamera(2), b);
    EXPECT_EQ(CameraManager_ViewCamera(9), a);
    EXPECT_EQ(CameraManager_ViewCamera(3), nullptr);
    const int32_t gone = a->id;
    m.DestroyCamera(gone);
    // The record still holds the old id, but its camera is gone, so the view has none.
    EXPECT_EQ(CameraManager_ViewCamera(0), nullptr);
    EXPECT_EQ(m.GetCamera(gone), nullptr);
    CameraManager_ForgetRoom();
}

}  // namespace
