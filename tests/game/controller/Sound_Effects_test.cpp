// The sound-effect scripts, the loop keeper and the oink pop-up, over the engine's audio.
#include "ControllerWorld.h"
#include "Object_Main.h"
#include "Sound_System.h"
#include "Names.h"
#include "Facade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {
constexpr int kSound = 203;   // snd_oink: a sound of the game's own data

int32_t Playing(int32_t sound) {
    int32_t n = 0;
    for (AudioVoice* v : Audio_State().voices)
        if (v && v->sound == sound && v->stopping == 0 && Audio_IsVoicePlaying(v)) ++n;
    return n;
}

Value MainBusSlot(int slot) { return txl::Of(txl::BuiltinGlobal(v::audio_bus_main))[v::effects][slot]; }

txl::Builtin kInstanceNumber{"instance_number"}, kInstanceFind{"instance_find"};
// Runs the body with an instance as self, as the scripts' callers are.
template <class F>
void AsInstance(GameWorld& world, F body) {
    CInstance* caller = world.Create(0, 0, "obj_controller");
    txl::Instance self{nullptr};
    TXL_WITH(Id(caller)) body();
}

int32_t CountOf(GameWorld& world, const char* object) { return kInstanceNumber(world.ObjectIndex(object)).Int(); }
}  // namespace

// The same sound twice in a row: one instance plays, with the bus boost and the global pitch.
TEST(SoundEffects, StopPlayLeavesOneInstanceWithTheBoostAndPitch) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    // The asset table's index is the loaded game's: the indices without a row keep their places.
    EXPECT_STREQ(Audio_GetName(kSound), "snd_oink");
    AsInstance(*world, [] {
        G[v::pitch] = 1.5;  // after the controller's creation, which starts it at 1
        scr::audio_stop_play_sound({kSound, 0, false});
        scr::audio_stop_play_sound({kSound, 0, false});
    });
    EXPECT_EQ(Playing(kSound), 1);
    AudioVoice* voice = Audio_FindVoiceOfSound(kSound);
    ASSERT_NE(voice, nullptr);
    EXPECT_FLOAT_EQ(voice->pitch, 1.5f);
    const Value effect = MainBusSlot(1);
    EXPECT_EQ(Value(txl::Of(effect)[v::gain]).Real(), 2.5);
}

// The positional form: loop false reaches the engine, and the sound takes the pitch too.
TEST(SoundEffects, StopPlayAtPlaysOnceAtItsPosition) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    AsInstance(*world, [] {
        G[v::pitch] = 0.75;
        scr::audio_stop_play_sound_at({kSound, 40, 50, 64, 32, 2, 0, false});
        scr::audio_stop_play_sound_at({kSound, 40, 50, 64, 32, 2, 0, false});
    });
    EXPECT_EQ(Playing(kSound), 1);
    AudioVoice* voice = Audio_FindVoiceOfSound(kSound);
    ASSERT_NE(voice, nullptr);
    EXPECT_FALSE(voice->loop);
    EXPECT_FLOAT_EQ(voice->pitch, 0.75f);
    EXPECT_EQ(Value(txl::Of(MainBusSlot(1))[v::gain]).Real(), 2.5);
}

TEST(SoundEffects, LoopSoundSetsItsKeeperInSeconds) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    const Value played = scr::audio_loop_sound({kSound, 468000, 535500, 44100, 1});
    ASSERT_EQ(CountOf(*world, "obj_audio_loop_sound"), 1);
    CInstance* keeper = Instance_Find(kInstanceFind({world->ObjectIndex("obj_audio_loop_sound"), 0}).Int());
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(world->Get(keeper, v::_audio).Real(), played.Real());
    EXPECT_NEAR(world->Get(keeper, v::_loop_begin).Real(), 10.6122, 5e-5);
    EXPECT_NEAR(world->Get(keeper, v::_loop_end).Real(), 12.1429, 5e-5);
    EXPECT_EQ(world->Get(keeper, v::_transition_delay).Real(), -1);
    AudioVoice* voice = Audio_FindVoice(played.Int());
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(voice->loop);
    // Stopping the sound ends the loop; the keeper goes away by itself.
    bi::audio_stop_sound(played);
    world->Step(2);
    EXPECT_EQ(CountOf(*world, "obj_audio_loop_sound"), 0);
}

TEST(SoundEffects, AKeeperWithoutASoundGoesAtItsFirstStep) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    world->Create(0, 0, "obj_audio_loop_sound");
    EXPECT_EQ(CountOf(*world, "obj_audio_loop_sound"), 1);
    world->Step(1);
    EXPECT_EQ(CountOf(*world, "obj_audio_loop_sound"), 0);
}

// The pop-up grows 0.1 a step to exactly 1, bounces, rests 32 steps, shrinks 0.05 a step and goes.
TEST(SoundObjects, ThePopUpGrowsBouncesRestsAndShrinksAway) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    G[v::pitch] = 1;  // the controller's start value
    CInstance* popup = world->Create(100, 100, "obj_sound_oink_b");
    EXPECT_EQ(Playing(kSound), 1);
    std::vector<double> scales;
    std::vector<double> phases;
    for (int step = 0; step < 200 && CountOf(*world, "obj_sound_oink_b") == 1; ++step) {
        world->Step(1);
        if (CountOf(*world, "obj_sound_oink_b") == 0) break;
        scales.push_back(world->Get(popup, v::scale).Real());
        phases.push_back(world->Get(popup, v::ready).Real());
        EXPECT_LE(txl::Instance{popup}.y, 100 + 1e-4) << step;
    }
    ASSERT_GE(scales.size(), 11u);
    EXPECT_NEAR(scales[0], 0.1, 1e-9);
    EXPECT_EQ(scales[10], 1);  // the eleventh step ends the growth at exactly 1
    EXPECT_EQ(phases[10], 1);
    const int32_t resting = int32_t(std::count(phases.begin(), phases.end(), 2.0));
    EXPECT_EQ(resting, 32);
    const int32_t shrinking = int32_t(std::count(phases.begin(), phases.end(), 3.0));
    EXPECT_EQ(shrinking, 19);  // the twentieth step destroys it
    EXPECT_EQ(CountOf(*world, "obj_sound_oink_b"), 0);
}

namespace {
constexpr int kTriggerSprite = 5801;  // spr_oink_trigger: 16 x 16, origin at the top left
txl::Builtin kInstanceDestroy{"instance_destroy"};

// A player body (a child of the player parent that does not move by itself), 16 x 16, at (x, y).
CInstance* Player(GameWorld& world, float x, float y) {
    CInstance* player = world.Create(x, y, "obj_player_test");
    txl::Instance{player}.sprite_index = kTriggerSprite;
    return player;
}
void MoveTo(CInstance* instance, double x) { txl::Instance{instance}.x = x; }
}  // namespace

// Standing on the trigger spawns one pop-up; the next needs the player to leave and come back.
// Without any player a used trigger stays used.
TEST(SoundObjects, TheTriggerSpawnsOnePopUpPerTouch) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    G[v::pitch] = 1;
    CInstance* trigger = world->Create(50, 50, "obj_sound_oink");
    CInstance* player = Player(*world, 52, 52);
    world->Step(4);
    EXPECT_EQ(CountOf(*world, "obj_sound_oink_b"), 1);
    EXPECT_EQ(world->Get(trigger, v::ready).Real(), 1);
    MoveTo(player, 300);
    world->Step(1);
    EXPECT_EQ(world->Get(trigger, v::ready).Real(), 0);
    MoveTo(player, 52);
    world->Step(2);
    EXPECT_EQ(CountOf(*world, "obj_sound_oink_b"), 2);
    txl::Instance self{nullptr};
    TXL_WITH(Id(player)) kInstanceDestroy();
    world->Step(3);
    EXPECT_EQ(world->Get(trigger, v::ready).Real(), 1);
}

TEST(SoundObjects, ABlockedTriggerNeverSpawns) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    G[v::pitch] = 1;
    CInstance* trigger = world->Create(50, 50, "obj_sound_oink");
    world->Create(50, 50, "obj_sound_oink_block");
    Player(*world, 52, 52);
    world->Step(5);
    EXPECT_EQ(CountOf(*world, "obj_sound_oink_b"), 0);
    EXPECT_EQ(world->Get(trigger, v::ready).Real(), 0);
}

// The sound parent's instances go at their first touch of a used block.
TEST(SoundObjects, TheSoundParentGoesOnTouchingAUsedBlock) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    CInstance* sound = world->Create(50, 50, "obj_soundparent");
    txl::Instance{sound}.sprite_index = kTriggerSprite;
    CInstance* block = world->Create(200, 50, "obj_emptyblock");
    txl::Instance{block}.sprite_index = kTriggerSprite;
    world->Step(2);
    EXPECT_EQ(CountOf(*world, "obj_soundparent"), 1);
    txl::Instance{block}.x = 58;
    world->Step(1);
    EXPECT_EQ(CountOf(*world, "obj_soundparent"), 0);
}
