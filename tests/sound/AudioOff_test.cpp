// The audio built-ins and the script's bus and effect structs as a game run with -noaudio meets
// them: the sound system never starts, the game's preparation still runs the interface's start,
// and every answer is one the game goes on with as it does with the answers of a running engine.
#include <cmath>
#include <string>
#include <vector>

#include "Audio_Interface.h"
#include "Audio_ScriptStructs.h"
#include "BuiltinCalls.h"
#include "Code_Function.h"
#include "CommandLine.h"
#include "Function_Audio.h"
#include "ScriptMembers.h"
#include "Sound_System.h"

// Named: the test files of this program are compiled as one unit.
namespace audio_off_test {

using soundtest::Get;
using soundtest::ObjectOf;
using soundtest::Param;
using soundtest::Set;

class AudioOff : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(Audio_State().started);
        g_Switches.noAudio = true;
        Function_FreeTable();
        g_CurrentBuiltin = nullptr;
        InitFunctions_Sound();
        ASSERT_TRUE(Audio_Interface_Init());  // as the game's preparation calls it
    }
    void TearDown() override {
        Audio_Quit();
        g_Switches.noAudio = false;
        Function_FreeTable();
        g_CurrentBuiltin = nullptr;
    }
    static QBObjectBase* Effect(int32_t type) { return ObjectOf(Call("audio_effect_create", {Num(type)})); }
};

// What the game's controller, level control and pause menu do to the main bus at start-up, in a
// level and in the pause: an effect made and tuned, put in a slot, read back and taken out again.
TEST_F(AudioOff, TheGamesStartUpFillsTheMainBusSlotsAsWithAudioOn) {
    EXPECT_FALSE(Audio_State().started);
    QBObjectBase* main = AudioBus_GetMain();
    ASSERT_NE(main, nullptr);
    EXPECT_STREQ(main->m_className, "AudioBus");

    QBObjectBase* gain = Effect(2);
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(Set(gain, "gain", Num(1.25)), "");
    EXPECT_EQ(Param(gain, "gain"), 1.25);
    EXPECT_EQ(Set(main, "effects", Obj(gain), 1), "");
    EXPECT_EQ(ObjectOf(Get(main, "effects", 1)), gain);

    QBObjectBase* reverb = Effect(5);
    ASSERT_NE(reverb, nullptr);
    EXPECT_EQ(Set(reverb, "bypass", Bool(true)), "");
    EXPECT_EQ(Set(reverb, "size", Num(0.5)), "");
    EXPECT_EQ(Set(reverb, "mix", Num(2)), "");
    EXPECT_EQ(Param(reverb, "bypass"), 1.0);
    EXPECT_EQ(Param(reverb, "size"), 0.5);
    EXPECT_EQ(Param(reverb, "mix"), 1.0);  // clamped as ever
    EXPECT_EQ(Set(main, "effects", Obj(reverb), 0), "");
    EXPECT_EQ(Set(main, "effects", Undef(), 0), "");
    EXPECT_EQ(Get(main, "effects", 0).v.kind, uint32_t(KIND_UNDEFINED));
    EXPECT_EQ(ObjectOf(Get(main, "effects", 1)), gain);

    // The slot rules keep their texts; the bus's own members read the neutral values.
    EXPECT_EQ(Set(main, "effects", Num(1)), "Cannot overwrite Struct.AudioBus.effects - access elements by index.");
    EXPECT_EQ(Set(main, "effects", Obj(gain), 8), "Invalid index 8 for array of size 8.");
    EXPECT_EQ(Set(main, "gain", Num(0.5)), "");
    EXPECT_EQ(Param(main, "gain"), 0.0);
    EXPECT_EQ(Param(main, "bypass"), 0.0);
    // Nothing runs any of it.
    EXPECT_TRUE(static_cast<AudioEffectStruct*>(gain)->Model().Instances().empty());
    EXPECT_TRUE(static_cast<AudioEffectStruct*>(reverb)->Model().Instances().empty());
}

// Every built-in that answers a struct with audio on answers one of the same class with audio off.
TEST_F(AudioOff, EveryStructBuiltInAnswersAStructOfItsClass) {
    struct Case {
        const char* name;
        std::vector<Val> args;
        const char* className;  // null: no struct
    };
    const Case cases[] = {
        {"audio_bus_create", {}, "AudioBus"},
        {"audio_emitter_get_bus", {Num(-1)}, "AudioBus"},
        {"audio_effect_create", {Num(0)}, "BitcrusherEffect"},
        {"audio_effect_create", {Num(1)}, "DelayEffect"},
        {"audio_effect_create", {Num(2)}, "GainEffect"},
        {"audio_effect_create", {Num(3)}, "HPF2Effect"},
        {"audio_effect_create", {Num(4)}, "LPF2Effect"},
        {"audio_effect_create", {Num(5)}, "Reverb1Effect"},
        {"audio_effect_create", {Num(6)}, "TremoloEffect"},
        {"audio_effect_create", {Num(7)}, "PeakEQEffect"},
        {"audio_effect_create", {Num(8)}, "HiShelfEffect"},
        {"audio_effect_create", {Num(9)}, "LoShelfEffect"},
        {"audio_effect_create", {Num(10)}, "EQEffect"},
        {"audio_effect_create", {Num(11)}, "CompressorEffect"},
        {"audio_effect_create", {Num(12)}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + (c.className ? c.className : "none"));
        const Val result = Call(c.name, c.args);
        QBObjectBase* object = ObjectOf(result);
        if (!c.className) {
            EXPECT_EQ(result.v.kind, uint32_t(KIND_UNDEFINED));
            continue;
        }
        ASSERT_NE(object, nullptr);
        EXPECT_STREQ(object->m_className, c.className);
        // A bus takes an effect in its slots; an effect goes into a bus slot.
        QBObjectBase* bus = std::string(c.className) == "AudioBus" ? object : AudioBus_GetMain();
        QBObjectBase* fx = bus == object ? Effect(2) : object;
        EXPECT_EQ(Set(bus, "effects", Obj(fx), 3), "");
        EXPECT_EQ(ObjectOf(Get(bus, "effects", 3)), fx);
    }
    EXPECT_EQ(ObjectOf(Call("audio_emitter_get_bus", {Num(-1)})), AudioBus_GetMain());
    EXPECT_EQ(ReportOfCall("audio_effect_create", {}), "audio_effect_create requires at least 1 argument");
}

// An equaliser made with audio off has the shape it has with audio on.
TEST_F(AudioOff, AnEqualiserKeepsItsBoostedBands) {
    QBObjectBase* eq = Effect(10);
    ASSERT_NE(eq, nullptr);
    struct Band {
        const char* name;
        double gain;
    } const bands[] = {{"loshelf", 3.981}, {"eq1", 0.0631}, {"eq2", 1.0}, {"hishelf", 7.943}};
    for (const Band& b : bands) {
        QBObjectBase* band = ObjectOf(Get(eq, b.name));
        ASSERT_NE(band, nullptr) << b.name;
        EXPECT_NEAR(Param(band, "gain"), b.gain, 1e-3) << b.name;
    }
}

// The audio built-ins the shipped game calls, with the answers it computes with: a sound that
// cannot be measured, an instance that never plays, a pitch of 1. None of them reaches the sound
// system, which never started.
TEST_F(AudioOff, TheGamesBuiltInsAnswerValuesItComputesWith) {
    struct Case {
        const char* name;
        std::vector<Val> args;
        uint32_t kind;
        double value;
    };
    const Val sound = RefOf(REF_SOUND, 0);
    const Case cases[] = {
        {"audio_play_sound", {sound, Num(10), Bool(false)}, KIND_NUMBER, -1},
        {"audio_play_sound_at", {sound, Num(1), Num(2), Num(0), Num(100), Num(300), Num(1), Bool(false), Num(10)},
         KIND_NUMBER, -1},
        {"audio_sound_length", {Num(0)}, KIND_NUMBER, -1},  // the game waits no time for it
        {"audio_is_playing", {Num(-1)}, KIND_NUMBER, 0},
        {"audio_is_paused", {Num(-1)}, KIND_NUMBER, 0},
        {"audio_exists", {Num(0)}, KIND_NUMBER, 0},
        {"audio_sound_get_track_position", {Num(-1)}, KIND_NUMBER, 0},
        {"audio_sound_get_gain", {Num(-1)}, KIND_NUMBER, 0},
        {"audio_sound_get_pitch", {Num(-1)}, KIND_NUMBER, 1},
        {"audio_destroy_stream", {Num(-1)}, KIND_NUMBER, -1},
        {"audio_system_is_available", {}, KIND_BOOL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Val r = Call(c.name, c.args);
        ASSERT_EQ(RValue_Kind(&r.v), c.kind);
        EXPECT_EQ(c.kind == KIND_INT32 ? double(r.v.i32) : r.v.real, c.value);
    }
    const Val stream = Call("audio_create_stream", {Str("Music/none.ogg")});
    EXPECT_EQ(RValue_Kind(&stream.v), uint32_t(KIND_REF));
    EXPECT_EQ(int32_t(stream.v.i64 & 0xFFFFFFFF), -1);
    EXPECT_EQ(Text(Call("audio_get_name", {Num(-1)})), "<undefined>");
    // The setters and the listener's take their arguments and change nothing.
    const std::vector<std::pair<const char*, std::vector<Val>>> setters = {
        {"audio_stop_sound", {Num(-1)}},
        {"audio_stop_all", {}},
        {"audio_pause_sound", {Num(-1)}},
        {"audio_resume_sound", {Num(-1)}},
        {"audio_pause_all", {}},
        {"audio_resume_all", {}},
        {"audio_sound_gain", {Num(-1), Num(0.5), Num(100)}},
        {"audio_sound_pitch", {Num(-1), Num(1.5)}},
        {"audio_sound_set_track_position", {Num(-1), Num(2)}},
        {"audio_sound_loop_start", {Num(-1), Num(1)}},
        {"audio_sound_loop_end", {Num(-1), Num(3)}},
        {"audio_master_gain", {Num(0.5)}},
        {"audio_listener_position", {Num(10), Num(20), Num(0)}},
        {"audio_listener_orientation", {Num(0), Num(0), Num(1), Num(0), Num(-1), Num(0)}},
        {"audio_falloff_set_model", {Num(2)}},
        {"audio_channel_num", {Num(32)}},
    };
    for (const auto& [name, args] : setters) EXPECT_EQ(ReportOfCall(name, args), "") << name;
    EXPECT_FALSE(Audio_State().started);
    EXPECT_EQ(Audio_State().listener, nullptr);
}

}  // namespace audio_off_test
