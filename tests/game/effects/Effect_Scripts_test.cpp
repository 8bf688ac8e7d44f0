// The screen shake, the debris shard and the controller's screen shaders.
#include "EffectsWorld.h"

using namespace effects_test;

namespace {

class EffectScripts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        G[v::gw] = 320;  // the view's size, as the controller sets it: a camera's Create reads it
        G[v::gh] = 240;
    }
    GameWorld world;
};

// Every camera shakes at 7.5 whatever the motors; the rumble is full for 15 steps on the motors
// the argument names (missing or undefined: both), with or without a camera in the room.
TEST_F(EffectScripts, ShakeSetsEveryCameraAndTheRumble) {
    struct Case {
        int cameras;
        Value motors;  // undefined: called without one
        double vibcontrol;
    };
    const Case cases[] = {{2, Value(), 0}, {1, Value(1), 1}, {1, Value(2), 2}, {2, Value(25), 25}, {0, Value(), 0}, {0, Value(2), 2}};
    for (const Case& c : cases) {
        std::vector<CInstance*> cameras;
        for (int i = 0; i < c.cameras; ++i) cameras.push_back(world.Create(10.0f * i, 0, "obj_camera"));
        G[v::vibcontrol] = -1;
        G[v::vib_val] = 0;
        if (c.motors.IsUndefined()) scr::init_shake();
        else scr::init_shake(c.motors);
        for (CInstance* cam : cameras) EXPECT_EQ(world.Get(cam, v::shakeValue).Real(), 7.5);
        EXPECT_EQ(Value(G[v::vib_val]).Real(), 1);
        EXPECT_DOUBLE_EQ(Value(G[v::vib_dur]).Real(), 1.0 / 15);
        EXPECT_EQ(Value(G[v::vibcontrol]).Real(), c.vibcontrol);
        for (CInstance* cam : cameras) bi::instance_destroy(Id(cam));
    }
    scr::init_shake(Value());  // undefined given: both motors
    EXPECT_EQ(Value(G[v::vibcontrol]).Real(), 0);
}

// A piece at its place with the given sprite, frame, speed and direction, set after its Create: a
// frame of 0 or more shows still, a negative one animates.
TEST_F(EffectScripts, ShardTakesItsValuesAfterItsCreate) {
    const Value sprite = kAssetIndex("spr_demo_player");  // 4 frames
    struct Case {
        double frame, speed, direction;
        double imageIndex, imageSpeed, hspeed, vspeed;
    };
    for (const Case& c : {Case{2, 6, 90, 2, 0, 0, -6}, Case{-1, 6, 90, 0, 1, 0, -6}, Case{0, 4, 0, 0, 0, 4, 0}}) {
        const Value made = scr::shard_create({100, 50, sprite, c.frame, c.speed, c.direction});
        txl::Instance shard = txl::Of(made);
        EXPECT_EQ(shard.object_index.Real(), obj::obj_shard);
        EXPECT_EQ(shard.x.Real(), 100);
        EXPECT_EQ(shard.y.Real(), 50);
        EXPECT_TRUE(shard.sprite_index == sprite);
        EXPECT_EQ(shard.image_index.Real(), c.imageIndex) << c.frame;
        EXPECT_EQ(shard.image_speed.Real(), c.imageSpeed) << c.frame;
        EXPECT_NEAR(shard.hspeed.Real(), c.hspeed, 1e-9) << c.frame;
        EXPECT_NEAR(shard.vspeed.Real(), c.vspeed, 1e-9) << c.frame;
        bi::instance_destroy(made);
    }
}

// The controller's creation prepares both effects: every handle found in its shader, the values
// the effects start from; the view's size follows within a step; the draw colour is white.
TEST_F(EffectScripts, ScreenShadersStartIdleWithTheViewsSize) {
    const Value camera = bi::camera_create();
    bi::view_set_camera({0, camera});
    bi::camera_set_view_size({camera, 320, 240});
    bi::draw_set_colour(0);
    CInstance* controller = world.Create(0, 0, "obj_controller");
    ASSERT_NE(controller, nullptr);
    txl::Instance c{controller};
    EXPECT_EQ(bi::draw_get_colour().Real(), 0xFFFFFF);
    EXPECT_EQ(world.Get(controller, v::size).Real(), 0);
    EXPECT_EQ(world.Get(controller, v::pixel).Real(), bi::shader_get_uniform({27, "pixel"}).Real());
    EXPECT_NE(world.Get(controller, v::pixel).Real(), -1);
    struct Uniform {
        const txl::VariableName& handle;
        const char* name;
    };
    for (const Uniform& u : {Uniform{v::uni_time, "time"}, Uniform{v::uni_mouse_pos, "mouse_pos"},
                             Uniform{v::uni_resolution, "resolution"}, Uniform{v::uni_shock_amplitude, "shock_amplitude"},
                             Uniform{v::uni_shock_refraction, "shock_refraction"}, Uniform{v::uni_shock_width, "shock_width"}}) {
        EXPECT_NE(world.Get(controller, u.handle).Real(), -1) << u.name;
        EXPECT_EQ(world.Get(controller, u.handle).Real(), bi::shader_get_uniform({28, u.name}).Real()) << u.name;
    }
    struct Start {
        const txl::VariableName& name;
        double value;
    };
    for (const Start& s : {Start{v::var_time_var, 0}, Start{v::var_shock_amplitude, 5}, Start{v::var_shock_refraction, 0.4},
                           Start{v::var_shock_width, 0.05}, Start{v::var_resolution_x, 320}, Start{v::var_resolution_y, 240},
                           Start{v::var_mouse_pos_x, txl::BuiltinGlobal(v::mouse_x).Real()},
                           Start{v::var_mouse_pos_y, txl::BuiltinGlobal(v::mouse_y).Real()}})
        EXPECT_DOUBLE_EQ(world.Get(controller, s.name).Real(), s.value);
    EXPECT_TRUE(world.Get(controller, v::shock_enabled) == false);

    bi::camera_set_view_size({camera, 400, 224});
    As(controller, [] { return scr::update_shockwave(); });
    EXPECT_EQ(world.Get(controller, v::var_resolution_x).Real(), 400);
    EXPECT_EQ(world.Get(controller, v::var_resolution_y).Real(), 224);
    EXPECT_EQ(world.Get(controller, v::uni_resolution).Real(), bi::shader_get_uniform({28, "resolution"}).Real());
    bi::view_set_camera({0, -1});
    bi::camera_destroy(camera);
}

}  // namespace
