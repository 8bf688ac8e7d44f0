// View properties by code: each code reads and writes through its built-in, on the view's camera
// or on the view.
#include "Compat.h"

using namespace compat_test;

namespace {

Value ViewGet(const Value& what, const Value& view) { return scr::__view_get({what, view}); }
Value ViewSet(const Value& what, const Value& view, const Value& value) { return scr::__view_set({what, view, value}); }
// The game's rooms give their views no camera yet: the view gets a new one.
Value WithCamera(int view) {
    bi::view_set_camera({view, bi::camera_create()});
    return bi::view_get_camera(view);
}

}  // namespace

TEST(CompatView, EachCodeReadsItsBuiltin) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    const int view = 1;
    const Value cam = WithCamera(view);
    bi::camera_set_view_pos({cam, 12, 34});
    bi::camera_set_view_size({cam, 320, 240});
    bi::camera_set_view_angle({cam, 15});
    bi::camera_set_view_border({cam, 5, 6});
    bi::camera_set_view_speed({cam, 7, 8});
    bi::view_set_xport({view, 40});
    bi::view_set_yport({view, 50});
    bi::view_set_wport({view, 640});
    bi::view_set_hport({view, 480});
    bi::view_set_visible({view, true});
    const struct {
        int code;
        double value;
    } cases[] = {{0, 12},  {1, 34},  {2, 320}, {3, 240}, {4, 15},   {5, 5},   {6, 6},
                 {7, 7},   {8, 8},   {10, 1},  {11, 40}, {12, 50},  {13, 640}, {14, 480}};
    for (const auto& c : cases) EXPECT_EQ(ViewGet(c.code, view).Real(), c.value) << c.code;
    EXPECT_EQ(ViewGet(15, view).Real(), cam.Real());
    EXPECT_LT(ViewGet(9, view).Real(), 0);  // follows nothing
    EXPECT_EQ(ViewGet(16, view).Real(), bi::view_get_surface_id(view).Real());
    // The runtime's equality picks the code: 2.000001 is code 2, 2.5 and the rest none.
    EXPECT_EQ(ViewGet(2.000001, view).Real(), 320);
    for (const Value& what : {Value(17), Value(-1), Value(), Value(2.5)}) EXPECT_EQ(ViewGet(what, view).Real(), -1);
}

TEST(CompatView, SetWritesOneComponentAndReadsItBack) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    const int view = 2;
    const Value cam = WithCamera(view);
    bi::camera_set_view_pos({cam, 10, 20});
    bi::camera_set_view_size({cam, 300, 200});
    bi::camera_set_view_border({cam, 1, 2});
    bi::camera_set_view_speed({cam, 3, 4});
    // Each pair code keeps the other half of its pair.
    const struct {
        int code, kept;
        double value, keptValue;
    } pairs[] = {{0, 1, 100, 20}, {1, 0, 50, 100}, {3, 2, 240, 300}, {2, 3, 320, 240},
                 {5, 6, 9, 2},    {6, 5, 11, 9},   {7, 8, 13, 4},    {8, 7, 17, 13}};
    for (const auto& p : pairs) {
        EXPECT_EQ(ViewSet(p.code, view, p.value).Real(), p.value) << p.code;
        EXPECT_EQ(ViewGet(p.kept, view).Real(), p.keptValue) << p.code;
    }
    EXPECT_EQ(ViewSet(4, view, 30).Real(), 30);
    for (int code = 10; code <= 14; ++code) EXPECT_EQ(ViewSet(code, view, code == 10 ? 1 : code * 10).Real(), code == 10 ? 1 : code * 10);
    // Unmatched: nothing written, the setter answers 0 and the set -1.
    EXPECT_EQ(scr::__view_set_internal({99, view, 5}).Real(), 0);
    EXPECT_EQ(scr::__view_set_internal({0, view, 7}).Real(), 0);
    EXPECT_EQ(ViewGet(0, view).Real(), 7);
    EXPECT_EQ(ViewSet(99, view, 5).Real(), -1);
    EXPECT_EQ(ViewSet(Value(), view, 5).Real(), -1);
}

TEST(CompatView, FollowTargetAndACameraReplacedThroughCode15) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    const int view = 0;
    WithCamera(view);
    const Value target = scr::instance_create({0, 0, bi::asset_get_index("obj_levelcontrol")});
    const Value followed = ViewSet(9, view, target);
    EXPECT_EQ(RValue_Kind(followed.Raw()), KIND_REF);
    EXPECT_EQ(followed.Int(), target.Int());

    const Value other = world.Global(v::__d3dCamera);
    bi::camera_set_view_size({other, 123, 45});
    EXPECT_EQ(ViewSet(15, view, other).Real(), other.Real());
    EXPECT_EQ(ViewGet(2, view).Real(), 123);
    EXPECT_EQ(ViewSet(3, view, 99).Real(), 99);
    EXPECT_EQ(bi::camera_get_view_height(other).Real(), 99);
    // A view past 7 reads view 0; a missing view index is the built-in's argument error.
    EXPECT_EQ(ViewGet(15, 9).Real(), other.Real());
    EXPECT_NE(ErrorOf([] { ViewGet(0, Value()); }), "");
}
