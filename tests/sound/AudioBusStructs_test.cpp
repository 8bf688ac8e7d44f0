// Effect descriptions and bus slots beneath the script's structs: the clamp table, the frequency
// rule, the equaliser's bands and defaults, the slot rules and texts, and releases queued by the
// collector's thread.
#include <cfloat>
#include <map>
#include <thread>

#include "Audio_BusStructs.h"
#include "Audio_Buses.h"
#include "SoundTestSupport.h"

namespace {

// Settings as a script struct would give them: numbers by name, nested structs by name.
class Settings : public AudioEffectInit {
public:
    Settings() = default;
    Settings(std::map<std::string, double> numbers) : m_numbers(std::move(numbers)) {}
    Settings& With(const std::string& name, Settings nested) {
        m_nested[name] = std::move(nested);
        return *this;
    }
    std::optional<double> Number(const char* name) const override {
        auto it = m_numbers.find(name);
        return it == m_numbers.end() ? std::nullopt : std::optional<double>(it->second);
    }
    std::unique_ptr<AudioEffectInit> Struct(const char* name) const override {
        auto it = m_nested.find(name);
        return it == m_nested.end() ? nullptr : std::make_unique<Settings>(it->second);
    }

private:
    std::map<std::string, double> m_numbers;
    std::map<std::string, Settings> m_nested;
};

class AudioBusStructs : public soundtest::SoundSystemTest {};

TEST_F(AudioBusStructs, CreationClampsFloorsAndTakesDefaultsFromTheTable) {
    struct Case {
        int32_t type;
        std::map<std::string, double> given;
        int32_t index;
        double stored;
    };
    const Case cases[] = {
        {2, {}, 1, 0.5},                         // Gain default
        {2, {}, 0, 0.0},                         // not bypassed
        {2, {{"gain", 9e40}}, 1, double(FLT_MAX)},
        {2, {{"gain", -1}}, 1, 0.0},
        {0, {{"factor", 3.7}}, 2, 3.0},          // integer parameters are floored
        {0, {{"resolution", 40}}, 3, 16.0},
        {0, {}, 4, double(0.8f)},                // single-precision defaults
        {1, {{"time", std::nan("")}}, 1, 0.0},   // a NaN takes the minimum
        {11, {{"threshold", 0}}, 2, double(0.001f)},
        {0, {{"bypass", 0.4}}, 0, 0.0},
        {7, {}, 3, double(0.01f)},               // a standalone PeakEQ
        {7, {}, 1, 1500.0},
    };
    for (const Case& c : cases) {
        Settings init(c.given);
        std::unique_ptr<AudioEffectModel> effect = AudioEffectModel::Create(c.type, &init);
        ASSERT_TRUE(effect) << c.type;
        EXPECT_EQ(effect->Param(c.index), c.stored) << "type " << c.type << " parameter " << c.index;
    }
    EXPECT_EQ(AudioEffectModel::Create(12, nullptr), nullptr);
    EXPECT_EQ(AudioEffectModel::Create(-1, nullptr), nullptr);
    std::unique_ptr<AudioEffectModel> tremolo = AudioEffectModel::Create(6, nullptr);
    tremolo->SetParam(4, 2.9f);
    EXPECT_EQ(tremolo->Param(4), 2.0);
    EXPECT_STREQ(AudioEffect_ClassName(11), "CompressorEffect");
}

TEST_F(AudioBusStructs, FilterFrequenciesFollowHalfTheOutputRateAndNeverGoBelowTen) {
    ASSERT_EQ(Audio_GetOutputSampleRate(), 48000);
    std::unique_ptr<AudioEffectModel> lpf = AudioEffectModel::Create(4, nullptr);
    for (const auto& [written, stored] : std::vector<std::pair<float, double>>{{30000, 20000}, {5, 10}, {15000, 15000}}) {
        lpf->SetParam(1, written);
        EXPECT_EQ(lpf->Param(1), stored) << written;
    }
    Audio_Release();  // no output device: every cutoff becomes the lower bound
    lpf->SetParam(1, 1000);
    EXPECT_EQ(lpf->Param(1), 10.0);
    Audio_Init();
}

TEST_F(AudioBusStructs, TheEqualiserBuildsItsBandsWithItsOwnShapeOrTheGivenSettings) {
    std::unique_ptr<AudioEffectModel> plain = AudioEffectModel::Create(kAudioEffectEQ, nullptr);
    EXPECT_EQ(plain->Band(1)->Param(1), 200.0);
    EXPECT_NEAR(plain->Band(1)->Param(3), 3.981, 1e-3);
    EXPECT_NEAR(plain->Band(2)->Param(3), 0.0631, 1e-4);
    EXPECT_NEAR(plain->Band(6)->Param(3), 7.943, 1e-3);
    EXPECT_EQ(plain->Band(0)->Param(1), 10.0);
    EXPECT_EQ(plain->Band(7)->Param(1), 20000.0);
    EXPECT_EQ(plain->Band(8), nullptr);

    Settings empty;
    std::unique_ptr<AudioEffectModel> flat = AudioEffectModel::Create(kAudioEffectEQ, &empty);
    for (int band : {1, 2, 6}) EXPECT_EQ(flat->Band(band)->Param(3), 1.0) << band;

    Settings locut;
    locut.With("locut", Settings({{"q", 2}}));
    std::unique_ptr<AudioEffectModel> given = AudioEffectModel::Create(kAudioEffectEQ, &locut);
    EXPECT_EQ(given->Band(0)->Param(1), 1500.0);  // the HPF2 default, not the equaliser's 10
    EXPECT_EQ(given->Band(0)->Param(2), 2.0);

    // Every attachment makes the equaliser's instance and one per band.
    const int32_t eq = plain->CreateInstance();
    EXPECT_GE(eq, 0);
    for (int band = 0; band < kAudioEQBands; ++band) EXPECT_EQ(plain->Band(band)->Instances().size(), 1u);
}

TEST_F(AudioBusStructs, SlotWritesKeepTheirRulesAndTexts) {
    AudioBusModel bus(Audio_CreateBus());
    std::unique_ptr<AudioEffectModel> delay = AudioEffectModel::Create(1, nullptr);
    EXPECT_EQ(bus.WriteSlot(false, 0, AudioSlotValue::Effect, delay.get()),
              "Cannot overwrite Struct.AudioBus.effects - access elements by index.");
    EXPECT_EQ(bus.WriteSlot(true, 8, AudioSlotValue::Effect, delay.get()), "Invalid index 8 for array of size 8.");
    EXPECT_EQ(bus.WriteSlot(true, 0, AudioSlotValue::Other, nullptr),
              "Elements in AudioBus.effects must be either of type Struct.AudioEffect or undefined.");
    EXPECT_EQ(bus.WriteSlot(true, 2, AudioSlotValue::Undefined, nullptr), "");  // an empty slot stays empty
    EXPECT_EQ(bus.WriteSlot(true, -1, AudioSlotValue::Effect, delay.get()), "");
    EXPECT_TRUE(delay->Instances().empty());

    // One description in two slots runs twice; a write reaches both instances.
    EXPECT_EQ(bus.WriteSlot(true, 0, AudioSlotValue::Effect, delay.get()), "");
    EXPECT_EQ(bus.WriteSlot(true, 1, AudioSlotValue::Effect, delay.get()), "");
    ASSERT_EQ(delay->Instances().size(), 2u);
    const int32_t first = delay->Instances()[0];
    // The same description again in slot 0: a fresh instance replaces the old one.
    EXPECT_EQ(bus.WriteSlot(true, 0, AudioSlotValue::Effect, delay.get()), "");
    ASSERT_EQ(delay->Instances().size(), 2u);
    EXPECT_NE(delay->Instances()[1], first);
    EXPECT_EQ(std::count(delay->Instances().begin(), delay->Instances().end(), first), 0);

    std::string error;
    EXPECT_EQ(bus.ReadSlot(1, &error), delay.get());
    EXPECT_EQ(bus.ReadSlot(-3, &error), nullptr);
    EXPECT_EQ(bus.ReadSlot(9, &error), nullptr);
    EXPECT_EQ(error, "Invalid index 9 for array of size 8.");

    EXPECT_EQ(bus.WriteSlot(true, 1, AudioSlotValue::Undefined, nullptr), "");
    EXPECT_EQ(delay->Instances().size(), 1u);
    EXPECT_EQ(bus.Slot(1), nullptr);
}

TEST_F(AudioBusStructs, BusGainIsClampedAndAMissingBusReadsNeutral) {
    AudioBusModel bus(Audio_CreateBus());
    bus.SetGain(std::nan(""));
    EXPECT_EQ(bus.Gain(), 0.0);
    bus.SetGain(1e300);
    EXPECT_EQ(bus.Gain(), double(FLT_MAX));
    bus.SetBypass(true);
    EXPECT_TRUE(bus.Bypass());
    AudioBusModel gone(bus.BusId() + 1000);
    EXPECT_FALSE(gone.Bypass());
    EXPECT_EQ(gone.Gain(), 0.0);
    EXPECT_EQ(gone.WriteSlot(true, 0, AudioSlotValue::Undefined, nullptr), "");
}

TEST_F(AudioBusStructs, ABusReleasedOnTheCollectorsThreadLeavesTheGraphAtTheNextUpdate) {
    const int32_t bus = Audio_CreateBus();
    const int32_t emitter = Audio_CreateEmitter();
    ASSERT_EQ(Audio_SetEmitterBus(emitter, bus), 0);
    std::thread collector([bus] { AudioBus_QueueRelease(bus); });
    collector.join();
    double gain = 0.0;
    EXPECT_EQ(Audio_GetBusParam(bus, 1, &gain), 0);  // still there until the game thread runs
    AudioBus_ProcessReleases();
    EXPECT_EQ(Audio_GetBusParam(bus, 1, &gain), 1);
    int32_t routed = -1;
    Audio_GetEmitterBus(emitter, &routed);
    EXPECT_EQ(routed, AudioBusGraph_Get()->GetMainBus()->GetId());
}

// An effect description that says when it is gone.
class Watched : public AudioEffectModel {
public:
    explicit Watched(bool* gone) : AudioEffectModel(2), m_gone(gone) {}
    ~Watched() override { *m_gone = true; }

private:
    bool* m_gone;
};

// A description handed over by the collector's thread waits for the game thread only while an
// instance made from it runs: one nothing runs (every one with audio off, where no update takes
// the queue) goes at once.
TEST_F(AudioBusStructs, ADescriptionNothingRunsGoesAtOnceAndARunningOneAtTheNextUpdate) {
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "running" : "not running");
        bool gone = false;
        auto effect = std::make_unique<Watched>(&gone);
        if (running) ASSERT_GE(effect->CreateInstance(), 0);
        std::thread collector([&effect] { AudioEffect_QueueRelease(std::move(effect)); });
        collector.join();
        EXPECT_EQ(gone, !running);
        AudioBus_ProcessReleases();
        EXPECT_TRUE(gone);
    }
}

}  // namespace
