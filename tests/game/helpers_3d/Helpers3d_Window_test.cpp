// Window maximise over the headless host's displays: the display holding most of the window.
#include "Compat.h"
#include "InstanceId.h"

#include "HostSystem_Headless.h"

#include <vector>

using namespace compat_test;

namespace {
txl::Builtin kSetRect{"window_set_rectangle"}, kX{"window_get_x"}, kY{"window_get_y"}, kW{"window_get_width"},
    kH{"window_get_height"};

HostDisplay Display(int x, int y, int w, int h) {
    HostDisplay d;
    d.bounds = {x, y, w, h};
    d.workArea = {x, y + 30, w, h - 30};
    return d;
}
std::vector<double> Rect() { return {kX().Real(), kY().Real(), kW().Real(), kH().Real()}; }
}  // namespace

TEST(Helpers3dWindow, MaximiseOntoTheDisplayShowingMostOfTheWindow) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    auto* host = dynamic_cast<HostSystem_Headless*>(Host());
    ASSERT_NE(host, nullptr);
    host->SetDisplays({Display(0, 0, 1920, 1080), Display(1920, 0, 1280, 1024)});
    CInstance* caller = world.Create(0, 0, "obj_demo_solid");
    const Value target = Id(caller);
    txl::Instance self{nullptr};
    const struct {
        int x, y, w, h;
        std::vector<double> after;
        double result;  // -1, or 0 for none
    } cases[] = {
        {1800, 100, 400, 300, {1920, 0, 1280, 1024}, 0},  // 120 px wide on the first, 280 on the second
        {1720, 100, 400, 300, {0, 0, 1920, 1080}, 0},     // equal shares: the first
        {100, 100, 320, 240, {0, 0, 1920, 1080}, 0},      // the whole display, its taskbar area included
        {5000, 5000, 320, 240, {5000, 5000, 320, 240}, -1},
    };
    for (const auto& c : cases) {
        kSetRect({c.x, c.y, c.w, c.h});
        Value result;
        TXL_WITH(target) result = scr::window_maximise();
        EXPECT_EQ(Rect(), c.after) << c.x;
        EXPECT_EQ(result.IsUndefined() ? 0 : result.Real(), c.result) << c.x;
    }
    // A dry run measures and moves nothing.
    kSetRect({1800, 100, 400, 300});
    Value result;
    TXL_WITH(target) result = scr::window_maximise(true);
    EXPECT_EQ(result.Real(), -1);
    EXPECT_EQ(Rect(), (std::vector<double>{1800, 100, 400, 300}));
    EXPECT_EQ(world.Get(caller, v::display_num).Real(), 2);
    const Value coverage = world.Get(caller, v::coverage_area);
    EXPECT_EQ(At(coverage, 0).Real(), 120 * 300);
    EXPECT_EQ(At(coverage, 1).Real(), 280 * 300);
    EXPECT_EQ(bi::array_length(world.Get(caller, v::display_data)).Int(), 16);
}
