// The GUI and touch conversions: the caller's position through the camera of view 0 onto the GUI
// layer, and the caller placed at the GUI position of touch device 0.
#include "ControllerTools.h"

#include <gtest/gtest.h>

namespace {
txl::Builtin kCameraCreateView{"camera_create_view"}, kViewSetCamera{"view_set_camera"},
    kDisplaySetGuiSize{"display_set_gui_size"}, kInstanceDestroy{"instance_destroy"};

struct TouchWorld {
    ControllerWorld world{false};
    bool booted = world->Boot();
};
}  // namespace

// The top-left corner of the view is the GUI's origin, its centre the GUI's centre; the results
// keep their fractions.
TEST(TouchFunctions, GuiCoordinatesFollowTheCameraOfViewZero) {
    TouchWorld c;
    ASSERT_TRUE(c.booted) << c.world->Log();
    const Value cam = kCameraCreateView({100, 50, 400, 200});
    kViewSetCamera({0, cam});
    kDisplaySetGuiSize({800, 600});
    const struct {
        float x, y;
        double gx, gy;
    } cases[] = {{100, 50, 0, 0}, {300, 150, 400, 300}, {101, 50.5, 2, 1.5}};
    for (const auto& k : cases) {
        CInstance* self = c.world->Create(k.x, k.y, "obj_ceiling_slope_r");
        ASSERT_TRUE(self);
        const Value r = AsCaller(self, [] { return scr::gui_coordinates_get(); });
        EXPECT_EQ(kArrayGet({r, 0}).Real(), k.gx) << k.x << "," << k.y;
        EXPECT_EQ(kArrayGet({r, 1}).Real(), k.gy) << k.x << "," << k.y;
    }
}

// The caller is tested at touch device 0's GUI position against the object's instances; no pass
// reads no position and answers false.
TEST(TouchFunctions, MultiTouchCheckPlacesTheCallerAtTouchZero) {
    TouchWorld c;
    ASSERT_TRUE(c.booted) << c.world->Log();
    const Value cam = kCameraCreateView({0, 0, 640, 480});
    kViewSetCamera({0, cam});
    const double gx = bi::device_mouse_x_to_gui(0).Real(), gy = bi::device_mouse_y_to_gui(0).Real();
    CInstance* self = c.world->Create(500, 400, "obj_ceiling_slope_r");
    CInstance* target = c.world->Create(float(gx), float(gy), "obj_ceiling_slope_r");
    ASSERT_TRUE(self && target);
    const Value object = double(target->m_objectIndex);
    EXPECT_TRUE(AsCaller(self, [&] { return scr::input_multi_touch_check({1, object}); }) == true);
    EXPECT_TRUE(AsCaller(self, [&] { return scr::input_multi_touch_check({3, object}); }) == true);
    EXPECT_TRUE(AsCaller(self, [&] { return scr::input_multi_touch_check({0, object}); }) == false);
    const Value targetId = Id(target);
    AsCaller(self, [&] { return kInstanceDestroy(targetId); });
    EXPECT_TRUE(AsCaller(self, [&] { return scr::input_multi_touch_check({1, object}); }) == false);
}
