// Character 3: her tunings, the float (its start, rise, hold, limit, release, ceiling and bob), her
// spin attack's conditions, the squat held on its last frame and her drawing without the flash.
#include "CharacterWorld.h"
#include "richtext/Richtext_Calls.h"

#include <string>
#include <utility>
#include <vector>

using namespace character_test;

namespace {
using SelvaTable = std::vector<std::pair<const txl::VariableName*, double>>;
constexpr int kFloatSound = 1006, kSelvaAnimationEnd = 7, kSelvaSpinAlarm = 10;
// The floor's top row, and a ceiling whose bottom row is 140 pixels above it.
constexpr double kFloor = 200, kCeilingBottom = kFloor - 140;

class Selva : public CharacterWorld {
protected:
    void SetUp() override {
        CharacterWorld::SetUp();
        G[v::player] = 3;
        G[v::powerup] = 1;
        Clear({obj::obj_sparkle, obj::obj_spinner});
    }
    void TearDown() override {
        Clear({obj::obj_sparkle, obj::obj_spinner});
        bi::audio_stop_all();
        CharacterWorld::TearDown();
    }
    // Made as the game makes its player, one frame in so that she wears her mask.
    CInstance* Make(double x, double y) {
        const Value made = scr::player_create({x, y});
        CInstance* p = txl::Of(made).AsInstance();
        FixView();
        Next({});
        world.Step(1);
        return p;
    }
    // Standing on the floor at full run, the meter full: the next jump is a running jump.
    CInstance* Running() {
        Block("obj_solid", 0, kFloor, 640, 16);
        CInstance* p = Make(100, kFloor - 16);
        txl::Instance s = At(p);
        s[v::run] = true;
        s[v::pmeter] = player::kMeterFull;
        s.hspeed = 3;
        return p;
    }
    // In the air after a running jump, as the jump leaves her (past the grace steps of the ground).
    CInstance* Airborne(double y) {
        CInstance* p = Make(100, y);
        txl::Instance s = At(p);
        s[v::state] = 2;
        s[v::delay] = 5;
        s[v::flying] = 1;
        return p;
    }
    static bool FloatPlaying() { return bi::audio_is_playing(kFloatSound).Truthy(); }
    static void Expect(CInstance* p, const SelvaTable& table, const std::string& what) {
        for (const auto& [name, value] : table) EXPECT_EQ(Num(p, *name), value) << what << " " << name->name;
    }
};
}  // namespace

// The Create's tuning holds until the first Begin Step, which writes the column of the mount.
TEST_F(Selva, TuningCreateThenBeginStep) {
    CInstance* p = txl::Of(scr::player_create({100, 84})).AsInstance();
    const SelvaTable common = {{&v::trampoline_boost, 7.5}, {&v::note_boost, 6},      {&v::acc, 0.09375},
                          {&v::acc_turn, 0.15625},     {&v::dec, 0.0625},        {&v::grav, 0.375},
                          {&v::grav_alt, 0.1875},      {&v::grav_hold, 0.1875},  {&v::acc_swim, 0.025},
                          {&v::dec_swim, 0.025},       {&v::grav_swim, 0.025},   {&v::hspeed_walk, 1.25},
                          {&v::hspeed_run, 2.25}};
    Expect(p,
           {{&v::jumpstrength, 5.9675}, {&v::jumpstrength_spin, 5.5625}, {&v::jumpstrength_bounce, 6.725},
            {&v::hspeed_run_full, 4.0}, {&v::vspeedmax, 3.0}, {&v::flystrength, 8}, {&player::kChar, 3},
            {&v::u, -1}, {&v::p_hue, 0}, {&v::offset, 0}, {&v::offsetnext, 0}},
           "create");
    Expect(p, common, "create");
    EXPECT_EQ(Real(At(p).alarm[5]), 1);
    const struct {
        double mount;
        SelvaTable column;
    } cases[] = {
        {0, {{&v::jumpstrength, 4.9675}, {&v::jumpstrength_spin, 4.5625}, {&v::jumpstrength_bounce, 5.725},
             {&v::hspeed_run_full, 3.0}, {&v::vspeedmax, 3.0}}},
        {1, {{&v::jumpstrength, 5.9675}, {&v::jumpstrength_spin, 4.5625}, {&v::jumpstrength_bounce, 5.725},
             {&v::hspeed_run_full, 3.0}, {&v::vspeedmax, 4.0}}},
        {2, {{&v::jumpstrength, 4.9675}, {&v::jumpstrength_spin, 4.5625}, {&v::jumpstrength_bounce, 5.725},
             {&v::hspeed_run_full, 3.0}, {&v::vspeedmax, 3.0}}},
    };
    for (const auto& c : cases) {
        G[v::mount] = c.mount;
        world.RunEvent(p, kStep, kBeginStep);
        Expect(p, c.column, "mount " + std::to_string(c.mount));
        Expect(p, common, "mount " + std::to_string(c.mount));
        EXPECT_EQ(Num(p, v::flystrength), 8);
    }
}

// The float takes a running jump: made with jump it starts in the same step, made with the spin
// jump at the next press of jump in the air; a jump below full run, the cape form or the mount
// never floats.
TEST_F(Selva, FloatStartsOnARunningJump) {
    const struct {
        const char* what;
        bool run;
        Action press;
        double powerup;
        bool sameStep, later;
    } cases[] = {
        {"running jump", true, kJump, 1, true, true},
        {"running spin jump", true, kSpin, 1, false, true},
        {"small form", true, kJump, 0, true, true},
        {"walking jump", false, kJump, 1, false, false},
        {"cape form", true, kJump, 3, false, false},
    };
    for (const auto& c : cases) {
        Clear({obj::obj_playerparent, obj::obj_solid});
        bi::audio_stop_all();
        G[v::powerup] = c.powerup;
        CInstance* p = Running();
        At(p)[v::run] = c.run;
        if (!c.run) At(p).hspeed = 1;
        Next({kRight, kRun, c.press});
        world.Step(1);
        ASSERT_EQ(Num(p, v::state), 2) << c.what;
        EXPECT_EQ(Num(p, v::flying) > 0, c.run) << c.what;
        EXPECT_EQ(Num(p, v::floatnow), c.sameStep ? 1 : 0) << c.what;
        EXPECT_EQ(FloatPlaying(), c.sameStep) << c.what;
        if (c.sameStep) continue;
        Next({kRight, kRun});
        world.Step(1);
        Next({kRight, kRun, kJump});
        world.Step(1);
        EXPECT_EQ(Num(p, v::floatnow), c.later ? 1 : 0) << c.what;
        EXPECT_EQ(FloatPlaying(), c.later) << c.what;
    }
}

// Held, the float lifts her 128 pixels over 64 steps and keeps her there, the sound looping; the
// press's own step does not count, and a float held past 384 steps ends with the sound stopped.
TEST_F(Selva, FloatRiseHoldAndLimit) {
    CInstance* p = Airborne(220);
    const double start = Num(p, v::y);
    Next({kJump});
    world.Step(1);
    ASSERT_EQ(Num(p, v::floatnow), 1);
    double last = Num(p, v::y);
    for (int held = 1; held <= 384; ++held) {
        world.Step(1);
        const double y = Num(p, v::y);
        if (held < 64) {
            EXPECT_LT(y, last) << held;
            EXPECT_GE(y, start - 128) << held;
        } else {
            EXPECT_NEAR(y, start - 128, 1e-4) << held;
        }
        last = y;
        ASSERT_EQ(Num(p, v::floatnow), 1) << held;
        ASSERT_TRUE(FloatPlaying()) << held;
        EXPECT_EQ(Num(p, v::floating), held);
    }
    world.Step(1);
    EXPECT_EQ(Num(p, v::floating), 385);
    EXPECT_EQ(Num(p, v::floatnow), 2);
    EXPECT_FALSE(FloatPlaying());
    EXPECT_EQ(Num(p, v::offset), 0);
}

// Let go on the fifth step, the rise and the sound stop at once and gravity takes her; sparkles
// keep falling every 6 steps until she lands, and landing makes the float ready again.
TEST_F(Selva, ReleaseEndsTheFloat) {
    Block("obj_solid", 0, kFloor, 640, 16);
    CInstance* p = Airborne(100);
    Next({kJump});
    world.Step(1);
    const Value rise = At(p)[v::u];
    for (int held = 0; held < 4; ++held) world.Step(1);
    ASSERT_TRUE(scr::TweenExists(rise).Truthy());
    Next({});
    world.Step(1);
    EXPECT_EQ(Num(p, v::floatnow), 2);
    EXPECT_FALSE(FloatPlaying());
    EXPECT_FALSE(scr::TweenExists(rise).Truthy());
    const double y = Num(p, v::y);
    world.Step(2);
    EXPECT_GT(Num(p, v::y), y);
    size_t sparkles = All(obj::obj_sparkle).size();
    for (int step = 0; step < 12; ++step) world.Step(1);
    EXPECT_GE(All(obj::obj_sparkle).size(), sparkles + 1);
    for (int step = 0; step < 120 && Num(p, v::state) == 2; ++step) world.Step(1);
    ASSERT_NE(Num(p, v::state), 2);
    EXPECT_EQ(Num(p, v::floatnow), 0);
    EXPECT_EQ(Num(p, v::floating), 0);
    Clear({obj::obj_sparkle});
    world.Step(12);
    EXPECT_TRUE(All(obj::obj_sparkle).empty());
}

// A ceiling 140 pixels above the floor: her head meets it, the rise stops and she is pushed down
// 4 pixels over 4 steps, once more each step she touches it; she never goes into it, and hovers
// just below it while jump is held.
TEST_F(Selva, CeilingStopsTheRise) {
    Block("obj_solid", 0, kCeilingBottom - 15, 640, 16);
    CInstance* p = Running();
    Next({kRight, kRun, kJump});
    world.Step(1);
    ASSERT_EQ(Num(p, v::floatnow), 1);
    const Value rise = At(p)[v::u];
    bool stopped = false;
    for (int held = 0; held < 64; ++held) {
        Next({kRight, kRun, kJump});
        world.Step(1);
        EXPECT_GE(Num(p, v::bbox_top), kCeilingBottom - 1) << held;
        if (!scr::TweenExists(rise).Truthy()) stopped = true;
    }
    EXPECT_TRUE(stopped);
    EXPECT_EQ(Num(p, v::floatnow), 1);
    EXPECT_LE(Num(p, v::bbox_top), kCeilingBottom + 32);
    const double hover = Num(p, v::y);
    Next({kRight, kRun, kJump});
    world.Step(8);
    EXPECT_EQ(Num(p, v::y), hover);
}

// Floating, her bob runs -1, 0, 1, 0 a step of it every 6 steps, each with a sparkle below her;
// climbing, swimming or riding makes the float ready again and cancels the bob.
TEST_F(Selva, BobAndItsReset) {
    CInstance* p = Airborne(220);
    Next({kJump});
    world.Step(2);
    txl::Instance s = At(p);
    std::vector<double> bobs;
    for (int n = 0; n < 5; ++n) {
        s.alarm[5] = 1;
        world.Step(1);
        bobs.push_back(Num(p, v::offset));
        EXPECT_EQ(Real(s.alarm[5]), 6);
    }
    EXPECT_EQ(bobs, (std::vector<double>{-1, 0, 1, 0, -1}));
    ASSERT_FALSE(All(obj::obj_sparkle).empty());
    CInstance* sparkle = All(obj::obj_sparkle).back();
    EXPECT_EQ(SpriteName(At(sparkle).sprite_index), "spr_float_sparkle");
    EXPECT_FLOAT_EQ(Real(At(sparkle).image_speed), 0.1);
    const struct {
        const char* what;
        const txl::VariableName* name;
        double value;
        bool global;
    } resets[] = {{"climbing", &v::state, 3, false}, {"swimming", &v::swimming, 1, false}, {"riding", &v::mount, 1, true}};
    // A net to climb on, so that the climb lasts through the parent's Step.
    Block("obj_climb", 60, 160, 80, 120);
    for (const auto& r : resets) {
        s[v::floatnow] = 1;
        s[v::offset] = 1;
        s[v::offsetnext] = 2;
        G[v::mount] = 0;
        Hold({kJump});
        if (r.global) G[*r.name] = r.value;
        else s[*r.name] = r.value;
        Perform(p, kStep, 0);
        EXPECT_EQ(Num(p, v::floatnow), 0) << r.what;
        EXPECT_EQ(Num(p, v::offset), 0) << r.what;
        EXPECT_EQ(Num(p, v::offsetnext), 0) << r.what;
        s[v::state] = 2;
        s[v::swimming] = false;
    }
    G[v::mount] = 0;
}

// Her spin attack: in every form and crouching, one spinner at a time that shows her; never while
// holding, kicking, sliding, spin jumping, flying or without control.
TEST_F(Selva, SpinAttackConditions) {
    const struct {
        const char* what;
        const txl::VariableName* name;
        Value value;
        bool spins;
    } cases[] = {
        {"plain", nullptr, 0, true},          {"crouching", &v::crouch, true, true},
        {"holding", &v::holding, 1, false},   {"kicking", &v::kicking, true, false},
        {"sliding", &v::sliding, true, false}, {"spin jump", &v::jumpstyle, true, false},
        {"flying", &v::flying, 1, false},     {"no control", &v::control_enable, false, false},
    };
    CInstance* p = Make(100.4, 84.6);
    for (double form : {0.0, 1.0, 2.0, 3.0}) {
        for (const auto& c : cases) {
            Clear({obj::obj_spinner});
            G[v::powerup] = form;
            txl::Instance s = At(p);
            s.visible = true;
            s[v::crouch] = false;
            s[v::holding] = 0;
            s[v::kicking] = false;
            s[v::sliding] = false;
            s[v::jumpstyle] = false;
            s[v::flying] = 0;
            s[v::control_enable] = true;
            if (c.name) s[*c.name] = c.value;
            Alarm(p, kSelvaSpinAlarm);
            const std::vector<CInstance*> spinners = All(obj::obj_spinner);
            ASSERT_EQ(spinners.size(), c.spins ? 1u : 0u) << c.what << " form " << form;
            EXPECT_EQ(Real(s.visible), c.spins ? 0 : 1) << c.what;
            if (!c.spins) continue;
            txl::Instance spinner = At(spinners[0]);
            EXPECT_EQ(Real(spinner.x), 100);
            EXPECT_EQ(Real(spinner.y), 85);
            EXPECT_EQ(Value(spinner[v::parent]), Id(p));
            EXPECT_EQ(Real(spinner[player::kChar]), 3);
            // A second shot while it spins changes nothing.
            spinner[v::spin] = 2;
            Alarm(p, kSelvaSpinAlarm);
            EXPECT_EQ(All(obj::obj_spinner).size(), 1u);
            EXPECT_EQ(Real(spinner[v::spin]), 2);
        }
    }
}

// Her squat plays once and holds its frame 3; any other animation's end leaves the frame.
TEST_F(Selva, SquatHoldsItsLastFrame) {
    CInstance* p = Make(100, 84);
    txl::Instance s = At(p);
    const struct {
        Value sprite;
        double speed, frame;
    } cases[] = {{scr::player_squat(), 0, 3}, {bi::asset_get_index("spr_selva_big_jump"), 0.2, 0}};
    for (const auto& c : cases) {
        s.sprite_index = c.sprite;
        s.image_speed = 0.2;
        s.image_index = 0;
        s.speed = 0;
        world.RunEvent(p, kOther, kSelvaAnimationEnd);
        EXPECT_FLOAT_EQ(Real(s.image_speed), c.speed) << SpriteName(c.sprite);
        EXPECT_EQ(Real(s.image_index), c.frame) << SpriteName(c.sprite);
    }
}

// A charged squat's flash steps draw her the normal way: one body, through her palette, no blend.
TEST_F(Selva, NoSquatFlash) {
    CInstance* p = Make(100, 84);
    txl::Instance s = At(p);
    for (double time : {4.0, 5.0, 8.0}) {
        s[v::squat_ready] = 1;
        s[v::squat_time] = time;
        richtext_test::Calls calls({{"draw_sprite_ext", nullptr}, {"gpu_set_blendmode", nullptr}});
        world.RunEvent(p, kDraw, 0);
        size_t bodies = 0;
        for (const auto& args : calls.Of("draw_sprite_ext")) bodies += args[0] == s.sprite_index;
        EXPECT_EQ(bodies, 1u) << time;
        EXPECT_TRUE(calls.Of("gpu_set_blendmode").empty()) << time;
    }
}
