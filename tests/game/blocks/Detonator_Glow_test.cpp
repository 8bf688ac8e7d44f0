// The detonator's arming, blinking and explosion, the death block's animation and the glow
// block's light.
#include "ThrowWorld.h"

using namespace blocks_test;

namespace {
constexpr int kStepEvent = 3;

class DetonatorGlow : public ThrowWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_detonator, obj::obj_deathblock, obj::obj_glowblock, obj::obj_explosion});
        ThrowWorld::TearDown();
    }
};
}  // namespace

// The first landing arms it once: the press sound, frame 1, every player bounces; it blinks from
// frame 2 at 120 steps and explodes where it is at 180. A second landing changes nothing.
TEST_F(DetonatorGlow, DetonatorArmsOnceAndExplodes) {
    Floor();
    CInstance* d = Make("obj_detonator", 100, 100);
    CInstance* a = Counter(40, 60);
    CInstance* b = Counter(200, 60);
    EXPECT_EQ(Num(d, v::active), 0);
    UserEvent(d, 1);
    EXPECT_TRUE(Playing(kPressSound));
    EXPECT_EQ(At(d).image_index.Real(), 1);
    EXPECT_EQ(Num(a, v::bounces), 1);
    EXPECT_EQ(Num(b, v::bounces), 1);
    world.Step(60);
    bi::audio_stop_all();
    UserEvent(d, 1);
    EXPECT_FALSE(Playing(kPressSound));
    EXPECT_EQ(Num(a, v::bounces), 1);
    EXPECT_EQ(Value(At(d).alarm[1]).Real(), 120);
    world.Step(59);
    EXPECT_EQ(At(d).image_speed.Real(), 0);
    world.Step(1);
    EXPECT_NEAR(At(d).image_speed.Real(), 0.3, kSpeedError);
    At(d).x = 150;
    // Frame 1 runs out into the loop over frames 2 onwards, which never shows 0 or 1 again.
    bool looping = false, wrapped = false;
    for (int n = 0; n < 59; ++n) {
        const double before = At(d).image_index.Real();
        world.Step(1);
        const double now = At(d).image_index.Real();
        if (looping) {
            EXPECT_GE(now, 2) << n;
        }
        if (looping && now < before) wrapped = true;
        looping = looping || now >= 2;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(Count(obj::obj_explosion), 0);
    const double x = At(d).x.Real(), y = At(d).y.Real();
    world.Step(1);
    EXPECT_FALSE(Alive(d));
    ASSERT_EQ(Count(obj::obj_explosion), 1);
    EXPECT_EQ(First(obj::obj_explosion).x.Real(), x);
    EXPECT_EQ(First(obj::obj_explosion).y.Real(), y);
}

TEST_F(DetonatorGlow, DeathBlockAnimates) {
    CInstance* d = Make("obj_deathblock", 100, 100);
    EXPECT_NEAR(At(d).image_speed.Real(), 0.1, kSpeedError);
    world.Step(10);
    EXPECT_NEAR(At(d).image_index.Real(), 1, 1e-4);
}

// Its light, made only while a lighting controller exists: up by 2 a step to 80 while carried,
// down by 1 to 16 while lying or while a pipe or door passage is under way; it goes with the block.
TEST_F(DetonatorGlow, GlowBlockLight) {
    struct Case {
        const char* what;
        bool held;
        const char* passage;
        double from;
        int steps;
        double radius;
    } cases[] = {
        {"carried", true, nullptr, 16, 10, 36},
        {"carried to the top", true, nullptr, 16, 40, 80},
        {"lying", false, nullptr, 80, 10, 70},
        {"lying to the bottom", false, nullptr, 80, 70, 16},
        {"carried through a pipe", true, "obj_player_warp", 80, 10, 70},
        {"carried through a door", true, "obj_player_door", 80, 10, 70},
    };
    for (const Case& c : cases) {
        Make("obj_lightcontrol", 0, 0);
        Floor();
        CInstance* p = Holder(100);
        CInstance* g = c.held ? Carried("obj_glowblock", p) : Make("obj_glowblock", 100, 100);
        const Value light = At(g)[v::mylight];
        ASSERT_TRUE(bi::instance_exists(light).Truthy()) << c.what;
        EXPECT_EQ(Value(txl::Of(light)[v::target]), Id(g)) << c.what;
        EXPECT_EQ(Value(txl::Of(light)[v::yoffset]).Real(), 8) << c.what;
        txl::Of(light)[v::radius] = c.from;
        if (c.passage) {
            CInstance* pass = Make(c.passage, 0, 0);
            for (int a = 0; a < 12; ++a) At(pass).alarm[a] = -1;
        }
        Hold(c.held ? std::initializer_list<int>{kRun} : std::initializer_list<int>{});
        for (int n = 0; n < c.steps; ++n) Perform(g, kStepEvent, 0);
        EXPECT_EQ(Value(txl::Of(light)[v::radius]).Real(), c.radius) << c.what;
        EXPECT_EQ(txl::Of(light).x.Real(), At(g).x.Real()) << c.what;
        EXPECT_EQ(txl::Of(light).y.Real(), At(g).y.Real() + 8) << c.what;
        txl::Instance self{nullptr};
        TXL_WITH(Id(g)) bi::instance_destroy();
        EXPECT_FALSE(bi::instance_exists(light).Truthy()) << c.what;
        IO_ClearInput();
        Clear({obj::obj_glowblock, obj::obj_light_npc, obj::obj_lightcontrol, obj::obj_player_warp,
               obj::obj_player_door, obj::obj_playerparent, obj::obj_solid});
    }
}

// Without a lighting controller when it is made it never has a light, even once one exists.
TEST_F(DetonatorGlow, GlowBlockWithoutController) {
    CInstance* g = Make("obj_glowblock", 100, 100);
    EXPECT_EQ(Num(g, v::mylight), kNoone);
    Make("obj_lightcontrol", 0, 0);
    world.Step(3);
    EXPECT_EQ(Count(obj::obj_light_npc), 0);
    EXPECT_NEAR(At(g).image_speed.Real(), 0.1, kSpeedError);
    Clear({obj::obj_lightcontrol});
}
