// The script's bus and effect structs through the runtime's member reads and writes and the
// audio built-ins, on the pumped null device: clamping, the slot rules and their texts, the
// main bus, emitter routing, and an effect set from script heard in the mix.
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Audio_Interface.h"
#include "Audio_ScriptStructs.h"
#include "BuiltinCalls.h"
#include "Code_Function.h"
#include "Code_Variable.h"
#include "CommandLine.h"
#include "Function_Audio.h"
#include "QBOpenAL.h"
#include "QBOpenAL_Device.h"
#include "ScriptMembers.h"
#include "SoundTestSupport.h"

namespace {

using datafile::SoundEntry;
using soundtest::Get;
using soundtest::ObjectOf;
using soundtest::Param;
using soundtest::Set;

// The built-in table, g_Switches and g_CurrentBuiltin belong to the whole program, so both SetUp
// and TearDown put them into a known state; otherwise a test that turns audio off would change the
// ones after it.
class AudioScriptStructs : public soundtest::SoundSystemTest {
protected:
    void SetUp() override {
        SoundSystemTest::SetUp();
        g_Switches.noAudio = false;
        Function_FreeTable();
        g_CurrentBuiltin = nullptr;
        // Call finds the built-ins by name, so the table is filled before a test runs. The main
        // bus is made here too, as several tests take it from AudioBus_GetMain without a check.
        InitFunctions_Sound();
        AudioBus_CreateMain();
        soundtest::GameSounds game;
        game.sounds = {SoundEntry{"hum.wav", 0, 1.0f}};
        game.blocks = {Wav(48000)};
        Load(game);
    }
    void TearDown() override {
        g_Switches.noAudio = false;
        Function_FreeTable();
        g_CurrentBuiltin = nullptr;
        SoundSystemTest::TearDown();
    }
    // The extra values follow the type as further arguments; a settings struct goes there.
    static QBObjectBase* Effect(int32_t type, std::vector<Val> more = {}) {
        std::vector<Val> args = {Num(type)};
        for (Val& v : more) args.push_back(v);
        return ObjectOf(Call("audio_effect_create", args));
    }
    // Mixes n blocks and gives the largest sample of the last one.
    static double Peak(int32_t blocks) {
        // The cast holds because these tests run on the null device, which mixes when pumped
        // instead of on its own clock.
        auto* device = static_cast<ALCdevice_null*>(alcGetContextsDevice(alcGetCurrentContext()));
        const void* samples = device->Pump(blocks);
        const ALFormatInfo format = QBOpenAL_FormatInfo(device->format);
        double peak = 0;
        // The block has updateSize frames, each with one sample per channel. If Pump gives no
        // samples the loop does not run and the peak is 0.
        for (uint32_t i = 0; samples && i < device->updateSize * format.channels; ++i) {
            double s = 0;
            // Dividing by 32768 brings 16-bit samples to the range of float ones: -32768 becomes
            // -1.0. Samples of another width would count as silence.
            if (format.bytes == 2) s = static_cast<const int16_t*>(samples)[i] / 32768.0;
            if (format.bytes == 4) s = static_cast<const float*>(samples)[i];
            peak = std::max(peak, std::fabs(s));
        }
        return peak;
    }
};

TEST_F(AudioScriptStructs, MemberWritesAreConvertedClampedAndFloored) {
    struct Case {
        int32_t type;
        const char* member;
        Val written;
        double stored;
    };
    // 9e40 is beyond the largest float, about 3.4e38, so it is stored as that maximum.
    // Whole-number members are floored, not rounded, so 2.9 gives 2, and then held to their range,
    // so 40 gives 16.
    const Case cases[] = {
        {2, "gain", Num(9e40), double(FLT_MAX)},
        {2, "gain", Num(-1), 0.0},
        {0, "factor", Num(3.7), 3.0},
        {0, "resolution", Num(40), 16.0},
        {6, "shape", Num(2.9), 2.0},
        {4, "cutoff", Num(30000), 20000.0},  // half of 48000 is above the ceiling
        {4, "cutoff", Num(5), 10.0},
        {11, "threshold", Str("0.5"), 0.5},   // text converted by the runtime
        {2, "bypass", Num(0.4), 0.0},          // false first, then stored
        {2, "bypass", Str("true"), 1.0},
    };
    for (const Case& c : cases) {
        QBObjectBase* fx = Effect(c.type);
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(Set(fx, c.member, c.written), "") << c.member;
        EXPECT_EQ(Param(fx, c.member), c.stored) << c.type << " " << c.member;
    }
    // Defaults from the table, the class name and the read-only type.
    QBObjectBase* gain = Effect(2);
    EXPECT_EQ(Param(gain, "gain"), 0.5);
    const Val bypass = Get(gain, "bypass");
    EXPECT_EQ(RValue_Kind(&bypass.v), uint32_t(KIND_BOOL));
    EXPECT_STREQ(gain->m_className, "GainEffect");
    const Val type = Get(Effect(10), "type");
    EXPECT_EQ(RValue_Kind(&type.v), uint32_t(KIND_INT32));
    EXPECT_EQ(type.v.i32, 10);
    // Just the presence of a report is checked, not its wording; the next line shows that the
    // refused write left the type at 2.
    EXPECT_NE(Set(gain, "type", Num(3)), "");
    EXPECT_EQ(Get(gain, "type").v.i32, 2);
    // The types run from 0 to 11, so 12 is the first without an effect.
    EXPECT_EQ(Call("audio_effect_create", {Num(12)}).v.kind, uint32_t(KIND_UNDEFINED));
    EXPECT_EQ(ReportOfCall("audio_effect_create", {}), "audio_effect_create requires at least 1 argument");
}

TEST_F(AudioScriptStructs, SettingsStructsAndTheEqualisersBandsReachTheirMembers) {
    // Settings passed at creation go through the same flooring and clamping as later member
    // writes: 3.7 becomes 3 and 40 becomes 16.
    QBObjectBase* settings = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
    settings->AddReal("factor", 3.7);
    settings->AddReal("resolution", 40);
    QBObjectBase* crusher = Effect(0, {Obj(settings)});
    EXPECT_EQ(Param(crusher, "factor"), 3.0);
    EXPECT_EQ(Param(crusher, "resolution"), 16.0);

    QBObjectBase* eq = Effect(10);
    QBObjectBase* loshelf = ObjectOf(Get(eq, "loshelf"));
    ASSERT_NE(loshelf, nullptr);
    EXPECT_STREQ(loshelf->m_className, "LoShelfEffect");
    EXPECT_EQ(Param(loshelf, "freq"), 200.0);
    EXPECT_NEAR(Param(loshelf, "gain"), 3.981, 1e-3);
    EXPECT_EQ(Param(ObjectOf(Get(eq, "hicut")), "cutoff"), 20000.0);
    // The bands are built-in parts of the equaliser: repeated reads give the same struct, so a
    // script may keep one and go on tuning it. They can be changed through their members but not
    // exchanged.
    EXPECT_EQ(ObjectOf(Get(eq, "loshelf")), loshelf);  // never replaced
    EXPECT_NE(Set(eq, "loshelf", Obj(crusher)), "");
    EXPECT_EQ(ObjectOf(Get(eq, "loshelf")), loshelf);
}

TEST_F(AudioScriptStructs, EffectSlotsKeepTheirRulesAndTexts) {
    QBObjectBase* bus = ObjectOf(Call("audio_bus_create"));
    ASSERT_NE(bus, nullptr);
    EXPECT_STREQ(bus->m_className, "AudioBus");
    QBObjectBase* fx = Effect(1);
    QBObjectBase* plain = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
    const std::string kind = "Elements in AudioBus.effects must be either of type Struct.AudioEffect or undefined.";
    struct Case {
        Val value;
        int32_t index;
        std::string report;
    };
    // An index past the end is reported, while a negative one is passed over silently.
    const Case cases[] = {
        {Num(1), ARRAY_INDEX_NONE, "Cannot overwrite Struct.AudioBus.effects - access elements by index."},
        {Obj(fx), 8, "Invalid index 8 for array of size 8."},
        {Num(5), 0, kind},
        {Obj(plain), 0, kind},
        {Undef(), 0, ""},  // an empty slot stays empty
        {Obj(fx), -1, ""},  // ignored
    };
    for (const Case& c : cases) EXPECT_EQ(Set(bus, "effects", c.value, c.index), c.report) << c.index;
    // The cases ran one after another on the same bus, so this shows that none of the refused or
    // ignored writes left anything in a slot.
    for (int32_t i = 0; i < kAudioBusSlots; ++i) EXPECT_EQ(static_cast<AudioBusStruct*>(bus)->Slot(i), nullptr);

    // One struct in two slots runs twice; a member write reaches both instances.
    EXPECT_EQ(Set(bus, "effects", Obj(fx), 0), "");
    EXPECT_EQ(Set(bus, "effects", Obj(fx), 3), "");
    // The struct describes the effect, and each slot it is put in has a running instance of its
    // own.
    EXPECT_EQ(static_cast<AudioEffectStruct*>(fx)->Model().Instances().size(), 2u);
    EXPECT_EQ(ObjectOf(Get(bus, "effects", 3)), fx);
    // Reading follows the same split as writing: below 0 gives undefined without a report, above 7
    // is reported.
    EXPECT_EQ(Get(bus, "effects", -2).v.kind, uint32_t(KIND_UNDEFINED));
    EXPECT_EQ(ReportOf([&] { Get(bus, "effects", 9); }), "Invalid index 9 for array of size 8.");
    const Val all = Get(bus, "effects");
    ASSERT_EQ(RValue_Kind(&all.v), uint32_t(KIND_ARRAY));
    ASSERT_EQ(all.v.arr->length, 8);
    EXPECT_EQ(RValue_AsObject(&all.v.arr->items[0]), fx);
    EXPECT_EQ(RValue_Kind(&all.v.arr->items[1]), uint32_t(KIND_UNDEFINED));
    EXPECT_NE(Get(bus, "effects").v.arr, all.v.arr);  // a fresh array each read

    // Emptying a slot lets its instance go.
    EXPECT_EQ(Set(bus, "effects", Undef(), 0), "");
    // Slot 3 still holds the struct, so one of the two instances remains.
    EXPECT_EQ(static_cast<AudioEffectStruct*>(fx)->Model().Instances().size(), 1u);

    // Bus members: gain clamped, bypass by truth.
    EXPECT_EQ(Set(bus, "gain", Num(-4)), "");
    EXPECT_EQ(Param(bus, "gain"), 0.0);
    EXPECT_EQ(Set(bus, "bypass", Str("true")), "");
    const Val bypassed = Get(bus, "bypass");
    EXPECT_TRUE(RValue_ToBool(&bypassed.v));
}

TEST_F(AudioScriptStructs, EmittersStartOnTheMainBusAndFollowTheBusTheyAreGiven) {
    AudioBusStruct* main = AudioBus_GetMain();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(AudioBus_FindById(main->BusId()), main);
    // SetUp has already made the main bus, so this call must find it and not make a second one.
    EXPECT_EQ(AudioBus_CreateMain(), main);  // one main bus, also after a restart

    const Val emitter = Call("audio_emitter_create");
    EXPECT_EQ(ObjectOf(Call("audio_emitter_get_bus", {emitter})), main);
    Val bus = Call("audio_bus_create");
    Call("audio_emitter_bus", {emitter, bus});
    EXPECT_EQ(ObjectOf(Call("audio_emitter_get_bus", {emitter})), ObjectOf(bus));
    // The list holds plain numbers, so the emitter is compared by the 32-bit number in its handle.
    EXPECT_EQ(Numbers(Call("audio_bus_get_emitters", {bus})), std::vector<double>{double(emitter.v.i32)});
    EXPECT_TRUE(Numbers(Call("audio_bus_get_emitters", {Num(3)})).empty());  // not a bus
    Call("audio_bus_clear_emitters", {bus});
    // Clearing a bus does not leave its emitters without one; they go back to the main bus.
    EXPECT_EQ(ObjectOf(Call("audio_emitter_get_bus", {emitter})), main);

    // With audio off every emitter is on the main bus; a new bus is one on no bus, and an effect
    // only a description: no bus or effect of the graph is made for them.
    g_Switches.noAudio = true;
    // The switch stays on to the end of this test, and TearDown turns it off again.
    EXPECT_EQ(ObjectOf(Call("audio_emitter_get_bus", {emitter})), main);
    QBObjectBase* off = ObjectOf(Call("audio_bus_create"));
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(static_cast<AudioBusStruct*>(off)->BusId(), kAudioNoBus);
    QBObjectBase* fx = ObjectOf(Call("audio_effect_create", {Num(2)}));
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(Set(main, "effects", Obj(fx), 2), "");
    // The slot remembers the struct and gives it back, even though no instance runs for it.
    EXPECT_EQ(ObjectOf(Get(main, "effects", 2)), fx);
    EXPECT_TRUE(static_cast<AudioEffectStruct*>(fx)->Model().Instances().empty());
}

TEST_F(AudioScriptStructs, TheMixHearsAnEffectSetFromScript) {
    Call("audio_play_sound", {RefOf(REF_SOUND, 0), Num(0), Bool(true)});
    // Proves there is sound before the effect goes in; without it the silence below would show
    // nothing.
    ASSERT_GT(Peak(2), 0.0);
    QBObjectBase* gain = Effect(2);
    EXPECT_EQ(Set(AudioBus_GetMain(), "effects", Obj(gain), 0), "");
    // The gain is written after the effect is in its slot, so the write has to reach the instance
    // already running.
    EXPECT_EQ(Set(gain, "gain", Num(0)), "");
    // Peak measures the last of the four blocks, so the first three leave time for the change to
    // take hold.
    EXPECT_EQ(Peak(4), 0.0);
    EXPECT_EQ(Set(gain, "bypass", Bool(true)), "");
    // Bypass lets the sound through although the gain is still 0.
    EXPECT_GT(Peak(4), 0.0);
    // The main bus is kept across restarts of the sound system, so the slot is emptied for the
    // tests that follow.
    EXPECT_EQ(Set(AudioBus_GetMain(), "effects", Undef(), 0), "");
}

}  // namespace
