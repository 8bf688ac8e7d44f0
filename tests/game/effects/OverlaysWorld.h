// What the lighting's, overlays' and screen frames' tests share: the grading world on the device
// with a first frame drawn (the application surface is made by it) and their objects taken away
// after each test, the overlays' shaders and sprites, and an instance's Draw run onto the
// application surface after it has been cleared to one colour.
#pragma once

#include "GradingWorld.h"
#include "Facade_Asset.h"

namespace effects_test {

constexpr int kBlendShader = 6, kThresholdShader = 8, kDownShader = 19, kUpShader = 20;
constexpr int kCombineShader = 311, kGodRayShader = 312, kLookupShader = 313, kCurveShader = 314;
constexpr int kGodRayMask = 26000, kLookupSprite = 26001, kVignetteSprite = 26002;
constexpr int kAlarmEvent = 2, kDrawEvent = 8, kOtherEvent = 7, kCleanUp = 12;

class OverlaysFixture : public GradingFixture<PixelGameWorld> {
protected:
    void SetUp() override {
        GradingFixture<PixelGameWorld>::SetUp();
        world.Step(1);
    }
    void TearDown() override {
        txl::Instance self{nullptr};
        for (int object : {obj::obj_overlay, obj::obj_overlay_bloom, obj::obj_overlay_godrays, obj::obj_lut,
                           obj::obj_vignette, obj::obj_tvborder, obj::obj_lightcontrol, obj::obj_lightparent,
                           obj::obj_day_night, obj::obj_light_disco, obj::obj_lightblock, obj::obj_followme,
                           obj::obj_player_clear})
            TXL_WITH(Value(object)) bi::instance_destroy();
        GradingFixture<PixelGameWorld>::TearDown();
    }
    static Value Scene() { return txl::BuiltinGlobal(v::application_surface); }
    // The scene cleared to `colour` (0xBBGGRR), then the instance's Draw onto it.
    static void DrawOver(const Value& id, uint32_t colour) {
        bi::surface_set_target(Scene());
        bi::draw_clear(double(colour));
        Run(id, kDrawEvent, 0);
        bi::surface_reset_target();
    }
    static Colour SceneAt(double x, double y) { return ColourOf(bi::surface_getpixel_ext({Scene(), x, y})); }
};

}  // namespace effects_test
