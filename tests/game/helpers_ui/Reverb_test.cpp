// The reverb library and its controller: the controller's set-up, echo timing and decay, the
// parameter limits, stopping, and the echoes of a replaced voice.
#include "HelpersWorld.h"

#include <gtest/gtest.h>

#include <memory>

using namespace helpers_test;

namespace {
constexpr int kSound = 200;  // snd_demo_jump

// The calls of the echoes, watched once the game has registered its built-ins: each echo is a
// fresh number, 5000 upwards.
struct EchoCalls {
    int next = 5000;
    Watch at{"audio_play_sound_at", [this](const std::vector<Value>&) { return Value(next++); }};
    Watch plain{"audio_play_sound", [this](const std::vector<Value>&) { return Value(next++); }};
    Watch gain{"audio_sound_gain"}, pitch{"audio_sound_pitch"}, position{"audio_sound_set_track_position"};
    Watch stop{"audio_stop_sound"};
};

// The reverb controller in the game's world.
struct Reverb {
    ControllerWorld world{false};
    CInstance* controller = nullptr;
    std::unique_ptr<EchoCalls> echoes;
    bool Boot() {
        if (world->Boot()) controller = world->Create(0, 0, "obj_DERazova_controller");
        echoes = std::make_unique<EchoCalls>();
        return controller != nullptr;
    }
    Value Own(const txl::VariableName& name) { return world->Get(controller, name); }
    template <class F>
    Value Call(F body) {
        txl::Instance self{nullptr};
        Value result;
        TXL_WITH(Id(controller)) result = body();
        return result;
    }
    size_t Echoes() const { return echoes->at.calls.size() + echoes->plain.calls.size(); }
    // Frames until the first echo (counting from 1), and the count of frames in a row with echoes.
    std::pair<int, int> Run(int frames) {
        int first = 0, run = 0;
        for (int f = 1; f <= frames; ++f) {
            const size_t before = Echoes();
            world->Step(1);
            if (Echoes() > before) {
                if (!first) first = f;
                ++run;
            } else if (first) {
                break;
            }
        }
        return {first, run};
    }
};
}  // namespace

TEST(Reverb, TheControllerSetsUpOneStereoVoice) {
    Reverb r;
    ASSERT_TRUE(r.Boot()) << r.world->Log();
    EXPECT_EQ(r.Own(v::reverb_polyphony).Real(), 1);
    EXPECT_TRUE(r.Own(v::reverb_stereo) == true);
    EXPECT_TRUE(r.Own(v::reverb_polyphony_enforce) == false);
    EXPECT_EQ(r.Own(v::reverb_wall_right).Real(), txl::BuiltinGlobal(v::room_width).Real());
    EXPECT_EQ(r.Own(v::reverb_mix).Real(), 0.8);
    EXPECT_EQ(r.Own(v::reverb_decay).Real(), 2300);
    EXPECT_EQ(r.Own(v::reverb_gate).Real(), 0.025);
    EXPECT_EQ(r.world->Global(v::sreverb).Real(), 0);
    const Value grid = r.Own(v::ds_reverb_grid);
    EXPECT_EQ(bi::ds_grid_width(grid).Real(), 6);
    EXPECT_EQ(bi::ds_grid_height(grid).Real(), 1);
    EXPECT_EQ(bi::ds_grid_get({grid, 0, 0}).Real(), -4);
    // The End Step follows the room's amount.
    G[v::sreverb] = 0.6;
    r.world->Step(1);
    EXPECT_EQ(r.Own(v::reverb_mix).Real(), 0.6);
    EXPECT_EQ(r.Own(v::reverb_decay).Real(), 3000);
    // Limits: none negative, the diffusion within 0 to 1.
    scr::scr_DERazova_set_paramaters({0.5, -90, 300, 6000, 1.5, 0, 0, 0.025});
    EXPECT_EQ(r.Own(v::reverb_predelay).Real(), 0);
    EXPECT_EQ(r.Own(v::reverb_diffusion).Real(), 1);
    EXPECT_EQ(r.Own(v::reverb_decay).Real(), 6000);
}

TEST(Reverb, EchoesStartAfterThePredelayAndFadeBelowTheGate) {
    Reverb r;
    ASSERT_TRUE(r.Boot()) << r.world->Log();
    G[v::sreverb] = 0.6;  // mix 0.6, decay 3000: each step keeps 94 % of the tail
    r.world->Step(1);
    scr::scr_DERazova_add({kSound, 1, 1.5});
    const auto [first, run] = r.Run(80);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(run, 52);
    ASSERT_GE(r.echoes->at.calls.size(), 2u);
    EXPECT_TRUE(r.echoes->plain.calls.empty());
    // Left wall then right wall, each shaped: pitch, a start within the first step, fade in.
    const std::vector<Value>& left = r.echoes->at.calls[0];
    const std::vector<Value>& right = r.echoes->at.calls[1];
    EXPECT_EQ(left[0].Real(), kSound);
    EXPECT_EQ(left[1].Real(), 0);
    EXPECT_EQ(right[1].Real(), txl::BuiltinGlobal(v::room_width).Real());
    EXPECT_EQ(right[2].Real(), 1000);
    EXPECT_TRUE(left[7] == false);
    EXPECT_EQ(r.echoes->pitch.calls[0][0].Real(), 5000);
    EXPECT_EQ(r.echoes->pitch.calls[0][1].Real(), 1.5);
    EXPECT_LT(r.echoes->position.calls[0][1].Real(), 0.0166);
    EXPECT_EQ(r.echoes->gain.calls[0][1].Real(), 0);                // the reflection gain
    EXPECT_NEAR(r.echoes->gain.calls[1][1].Real(), 0.3, 1e-12);     // 0.6 x (1 - diffusion / 2)
    EXPECT_EQ(r.echoes->gain.calls[1][2].Real(), 300);              // over the attack
    EXPECT_EQ(bi::ds_grid_get({r.Own(v::ds_reverb_grid), 2, 0}).Real(), 0);
}

TEST(Reverb, DecayFactorsAndAMonoVoice) {
    struct Case {
        double sreverb;
        int run;  // steps with echoes for a voice of gain 1
    };
    // sreverb 0 would leave no gain; 1 gives decay 5000 and the floor factor 0.01.
    for (const Case& c : {Case{1, 368}, Case{0.2, 17}}) {
        Reverb r;
        ASSERT_TRUE(r.Boot()) << r.world->Log();
        G[v::sreverb] = c.sreverb;
        r.world->Step(1);
        r.Call([] { return scr::scr_DERazova_init({1, 0, false}); });
        G[v::sreverb] = c.sreverb;
        r.world->Step(1);
        scr::scr_DERazova_add({kSound, 1, 1});
        EXPECT_EQ(r.Run(500).second, c.run) << c.sreverb;
        EXPECT_TRUE(r.echoes->at.calls.empty());
        EXPECT_FALSE(r.echoes->plain.calls.empty());
    }
}

TEST(Reverb, ANegativeMixPlaysNothingAndStopClearsEveryVoice) {
    Reverb r;
    ASSERT_TRUE(r.Boot()) << r.world->Log();
    G[v::sreverb] = -0.5;
    r.world->Step(1);
    scr::scr_DERazova_add({kSound, 1, 1});
    EXPECT_EQ(r.Run(20).first, 0);
    scr::scr_DERazova_stop(0);
    ASSERT_EQ(r.echoes->stop.calls.size(), 1u);
    EXPECT_EQ(r.echoes->stop.calls[0][0].Real(), kSound);
    EXPECT_EQ(bi::ds_grid_get({r.Own(v::ds_reverb_grid), 0, 0}).Real(), -4);
    // A fade instead of a stop when a time is given.
    scr::scr_DERazova_add({kSound, 1, 1});
    const size_t fades = r.echoes->gain.calls.size();
    scr::scr_DERazova_stop(250);
    ASSERT_EQ(r.echoes->gain.calls.size(), fades + 1);
    EXPECT_EQ(r.echoes->gain.calls.back()[2].Real(), 250);
}

TEST(Reverb, AReplacedVoiceStopsItsEchoesWhenEnforced) {
    Reverb r;
    ASSERT_TRUE(r.Boot()) << r.world->Log();
    G[v::sreverb] = 0.6;
    r.world->Step(1);
    txl::Instance{r.controller}[v::reverb_polyphony_enforce] = true;
    scr::scr_DERazova_add({kSound, 1, 1});
    r.world->Step(8);  // two steps of echoes: 5000 to 5003
    ASSERT_EQ(r.echoes->at.calls.size(), 4u);
    EXPECT_EQ(bi::array_length(bi::ds_grid_get({r.Own(v::ds_reverb_grid), 5, 0})).Real(), 4);
    // Each step of echoes first prints how many the voice had: none, then the first step's two.
    const std::string log = r.world->Log();
    EXPECT_NE(log.find("Entering main loop.\n**********************************.\n0\n2\n"), std::string::npos);
    scr::scr_DERazova_add({kSound, 1, 1});
    std::vector<double> stopped;
    for (const std::vector<Value>& call : r.echoes->stop.calls) stopped.push_back(call[0].Real());
    EXPECT_EQ(stopped, (std::vector<double>{5000, 5001, 5002, 5003}));
    EXPECT_EQ(bi::ds_grid_get({r.Own(v::ds_reverb_grid), 5, 0}).Real(), 0);
}
