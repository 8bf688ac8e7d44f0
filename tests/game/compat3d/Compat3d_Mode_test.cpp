// 3D mode, the render-state switches and the light calls: what reaches the gpu and drawing state.
#include "Compat.h"

#include <algorithm>

using namespace compat_test;

namespace {
// Calls the mode, culling, shading, depth, fog and light scripts and reads each result back
// through the runtime's getters, the script globals or the log. State set by one call stays for
// the next, so a test that needs a known start sets it first, and the order of calls inside a test
// matters. Each test boots its own GameWorld before it touches any script.
txl::Builtin kZTest{"gpu_get_ztestenable"}, kZWrite{"gpu_get_zwriteenable"}, kCullMode{"gpu_get_cullmode"},
    kLighting{"draw_get_lighting"}, kFog{"gpu_get_fog"}, kLightGet{"draw_light_get"};

constexpr const char* kShadingNotice = "d3d_set_shading is deprecated as it needs to be done in the shader now";

// Counts matches that do not overlap, since each search resumes just past the last match. The
// wanted text must not be empty: the search would then resume at the same place and never finish.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}
}  // namespace

TEST(Compat3dMode, StartAndEndReturnTheOldFlagAndSwitchDepth) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    // An end before any start still turns both off.
    bi::gpu_set_ztestenable(true);
    // Both switches are turned on first, so finding them off afterwards proves that d3d_end wrote
    // them and did not just return early on a false flag.
    bi::gpu_set_zwriteenable(true);
    Value was = scr::d3d_end();
    EXPECT_EQ(RValue_Kind(was.Raw()), KIND_BOOL);
    EXPECT_FALSE(was.Truthy());
    EXPECT_FALSE(kZTest().Truthy());
    EXPECT_FALSE(kZWrite().Truthy());

    EXPECT_FALSE(scr::d3d_start().Truthy());
    EXPECT_TRUE(world.Global(v::__d3d).Truthy());
    EXPECT_TRUE(kZTest().Truthy());
    EXPECT_TRUE(kZWrite().Truthy());
    EXPECT_TRUE(scr::d3d_start().Truthy());  // no nesting: the second start sees true
    // One end undoes two starts: the mode is a flag and not a counter, so it returns true here and
    // everything is off right after.
    EXPECT_TRUE(scr::d3d_end().Truthy());
    EXPECT_FALSE(world.Global(v::__d3d).Truthy());
    EXPECT_FALSE(kZTest().Truthy());
    EXPECT_EQ(world.Global(v::__d3dDepth).Real(), 0);  // left alone by the mode calls

    // The switches forward their argument.
    scr::d3d_set_hidden(true);
    EXPECT_TRUE(kZTest().Truthy());
    scr::d3d_set_zwriteenable(true);
    EXPECT_TRUE(kZWrite().Truthy());
    scr::d3d_set_lighting(true);
    EXPECT_TRUE(kLighting().Truthy());
    scr::d3d_set_lighting(false);
    EXPECT_FALSE(kLighting().Truthy());
}

TEST(Compat3dMode, CullingSendsTwoOrZero) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    const struct {
        Value wanted;
        double mode;
    } cases[] = {{Value(1), 2}, {Value(true), 2}, {Value(0), 0}, {Value(false), 0}, {Value(), 0}};
    for (const auto& c : cases) {
        // Mode 1 is neither of the expected answers, so reading 2 or 0 proves that the call wrote
        // the mode.
        bi::gpu_set_cullmode(1);
        scr::d3d_set_culling(c.wanted);
        EXPECT_EQ(kCullMode().Real(), c.mode) << c.mode;
    }
    bi::gpu_set_cullmode(1);
    scr::d3d_set_culling();
    EXPECT_EQ(kCullMode().Real(), 0);
}

TEST(Compat3dMode, ShadingNoticeOncePerRunAndDepthKeepsAnyValue) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    for (const Value& arg : {Value(), Value(true), Value(false)}) scr::d3d_set_shading(arg);
    scr::d3d_set_shading();
    // Four calls, one of them without an argument, leave a single notice. Element 0 of the message
    // global remembers that it was shown.
    EXPECT_EQ(Count(world.Log(), kShadingNotice), 1u) << world.Log();
    EXPECT_TRUE(At(world.Global(v::__d3dDeprecatedMessage), 0).Truthy());

    // The depth global takes text and even undefined, because the script stores its argument
    // without converting it.
    scr::d3d_set_depth("deep");
    EXPECT_EQ(Text(world.Global(v::__d3dDepth)), "deep");
    scr::d3d_set_depth();
    EXPECT_TRUE(world.Global(v::__d3dDepth).IsUndefined());
}

TEST(Compat3dMode, FogAlwaysPassesFourValues) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    scr::d3d_set_fog({true, 0x102030, 10, 500});
    const Value fog = kFog();
    EXPECT_TRUE(At(fog, 0).Truthy());
    // The colour comes back with its top byte set, as 0xFF102030, which is too large for a signed
    // 32-bit integer. The cast is therefore to 64 bits, and the mask leaves 0x102030.
    EXPECT_EQ(static_cast<int64_t>(At(fog, 1).Real()) & 0xFFFFFF, 0x102030);  // kept with full alpha
    EXPECT_EQ(At(fog, 2).Real(), 10);
    EXPECT_EQ(At(fog, 3).Real(), 500);
    // A short call reaches the built-in with undefined values: its type error, not its count error.
    const std::string error = ErrorOf([] { scr::d3d_set_fog(false); });
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find("argument count"), std::string::npos) << error;
}

TEST(Compat3dMode, LightsForwardAndTheBuiltinChecksTheSlot) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    EXPECT_TRUE(scr::d3d_light_define_ambient(0x404040).IsUndefined());
    // The seventh argument is extra and must not disturb the six that are forwarded.
    scr::d3d_light_define_point({2, 1, 2, 3, 100, 0xFF, "ignored"});
    scr::d3d_light_enable({2, true});
    scr::d3d_light_enable(3);  // the switch reads undefined as off
    const Value point = kLightGet(2);
    EXPECT_TRUE(At(point, 0).Truthy());
    EXPECT_EQ(At(point, 1).Real(), 1);  // point light
    EXPECT_EQ(At(point, 5).Real(), 100);
    EXPECT_FALSE(At(kLightGet(3), 0).Truthy());
    // Slots 8 and -1 are the nearest ones outside each end of the range.
    for (int slot : {8, -1}) {
        const std::string error = ErrorOf([&] { scr::d3d_light_define_direction({slot, 0, 0, 1, 0xFFFFFF}); });
        EXPECT_NE(error.find("Light index out of range - must be between 0 and 7 (inclusive)"), std::string::npos)
            << slot << ": " << error;
    }
}
