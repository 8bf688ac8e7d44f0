/*
 * Checks the bus graph by mixing small mono blocks and comparing the samples with sums worked out
 * by hand. A mixing test routes emitters, calls PrepareBuffers for the block size, writes
 * constants into bus inputs and then lets Process run the buses into main. Gains serve as probes,
 * since the output level tells which chains ran. The other tests cover the sample buffer's bounds,
 * what becomes of emitters when a bus goes, and who keeps an effect alive.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AudioBusGraph.h"

namespace {

struct Emitter : AudioEmitterLink {
    int changes = 0;
    void OnBusChanged(AudioBusNode*) override { ++changes; }
};

class BusGraph : public ::testing::Test {
protected:
    void SetUp() override {
        AudioBusGraph_Destroy();
        graph = AudioBusGraph_Create();
    }
    void TearDown() override { AudioBusGraph_Destroy(); }
    // Fills a bus's input with a constant for a 1-channel, n-frame block.
    void Feed(AudioBusNode* bus, float v, int32_t frames) {
        // The block must have been prepared for at least this many frames. Values are set, not
        // added, so a second feed replaces the first.
        float* d = bus->GetBuffer().GetData();
        for (int32_t i = 0; i < frames; ++i) d[i] = v;
    }
    std::vector<float> Mix(int32_t frames) {
        std::vector<float> out(size_t(frames), 0.0f);
        graph->Process(out.data(), 1, frames);
        return out;
    }
    static void ExpectAll(const std::vector<float>& v, float x) {
        for (float s : v) EXPECT_NEAR(s, x, 1e-6f);
    }
    AudioBusGraph* graph = nullptr;
};

TEST_F(BusGraph, BuffersResizeWithoutShrinkingAndReadZeroOutside) {
    AudioBuffer b;
    b.Resize(0, 0);
    EXPECT_EQ(b.Channels(), 1);
    EXPECT_EQ(b.Frames(), 1);
    EXPECT_EQ(b.GetSample(0, 0), 0.0f);
    b.Resize(8, 1024);
    b.SetSample(3, 0, 5.0f);
    // The capacity stays at 8 by 1024, but channel 3, where 5.0 was stored, is now outside the two
    // current channels and reads as zero.
    b.Resize(2, 512);
    EXPECT_EQ(b.CapacityChannels(), 8);
    EXPECT_EQ(b.CapacityFrames(), 1024);
    EXPECT_EQ(b.GetSample(3, 0), 0.0f);
    EXPECT_EQ(b.GetSample(-1, 0), 0.0f);
    b.SetSample(0, 512, 1.0f);  // outside: ignored
    EXPECT_EQ(b.GetSample(0, 511), 0.0f);
}

TEST_F(BusGraph, BusesSumIntoMainInCreationOrderThenMainEffectsRun) {
    AudioBusNode* a = graph->FindBus(graph->AddBus());
    AudioBusNode* b = graph->FindBus(graph->AddBus());
    EXPECT_EQ(b->GetId(), a->GetId() + 1);
    // Both buses need an emitter: a bus without one skips its chain, and the gain of 2 on bus a
    // would not be heard.
    Emitter ea, eb;
    graph->RouteEmitter(&ea, a);
    graph->RouteEmitter(&eb, b);
    EXPECT_EQ(ea.GetBus(), a);
    // Bus a doubles, the main bus squares nothing but adds a bitcrusher-free gain of 3.
    a->SetSlot(0, graph->FindEffect(graph->CreateEffect(kEffectGain, std::vector<double>{0, 2}.data())));
    graph->GetMainBus()->SetGain(3);
    graph->PrepareBuffers(1, 1, 4);
    Feed(a, 1.0f, 4);
    Feed(b, 0.5f, 4);
    Feed(graph->GetMainBus(), 0.25f, 4);
    auto out = Mix(4);
    // Bus a gives 2 x 1 = 2, and with 0.5 and 0.25 the sum is 2.75. Main's gain works on that sum:
    // 3 x 2.75 = 8.25.
    for (float v : out) EXPECT_NEAR(v, 3 * (2 * 1.0f + 0.5f + 0.25f), 1e-5f);
}

TEST_F(BusGraph, BypassAndEmptyBusesSkipTheirChain) {
    AudioBusNode* bus = graph->FindBus(graph->AddBus());
    // With a gain of 0, an output of 0 shows that the chain ran and an output of 1 that it was
    // skipped.
    bus->SetGain(0);
    graph->PrepareBuffers(1, 1, 2);
    Feed(bus, 1.0f, 2);
    ExpectAll(Mix(2), 1);  // no emitters: not run, still summed
    Emitter e;
    graph->RouteEmitter(&e, bus);
    graph->PrepareBuffers(1, 1, 2);
    Feed(bus, 1.0f, 2);
    ExpectAll(Mix(2), 0);
    bus->SetBypass(true);
    graph->PrepareBuffers(1, 1, 2);
    Feed(bus, 1.0f, 2);
    ExpectAll(Mix(2), 1);
    // Main has no emitter of its own here, yet its gain still applies: the skip for empty buses
    // does not cover it.
    graph->GetMainBus()->SetGain(0);
    graph->PrepareBuffers(1, 1, 2);
    Feed(bus, 1.0f, 2);
    ExpectAll(Mix(2), 0);  // from the next frame, no fade
    graph->GetMainBus()->SetBypass(true);
    graph->PrepareBuffers(1, 1, 2);
    Feed(bus, 1.0f, 2);
    ExpectAll(Mix(2), 1);
}

TEST_F(BusGraph, RemovingABusMovesItsEmittersToMain) {
    AudioBusNode* bus = graph->FindBus(graph->AddBus());
    Emitter e;
    graph->RouteEmitter(&e, bus);
    graph->RouteEmitter(&e, bus);  // already there: nothing
    EXPECT_EQ(e.changes, 1);
    // Read the id now, because the bus pointer must not be used after RemoveBus.
    const int32_t id = bus->GetId();
    graph->RemoveBus(bus);
    EXPECT_EQ(graph->FindBus(id), nullptr);
    EXPECT_EQ(e.GetBus(), graph->GetMainBus());
    EXPECT_EQ(graph->GetMainBus()->GetEmitters(), (std::vector<AudioEmitterLink*>{&e}));
    graph->RemoveBus(graph->GetMainBus());  // never removed
    EXPECT_NE(graph->FindBus(0 + graph->GetMainBus()->GetId()), nullptr);
}

TEST_F(BusGraph, SlotsAndRegistryShareEffects) {
    AudioBusNode* main = graph->GetMainBus();
    const int32_t id = graph->CreateEffect(kEffectDelay, std::vector<double>{0, 0.1, 0, 1}.data());
    // A weak pointer sees when the effect dies without being an owner itself.
    std::weak_ptr<AudioEffect> watch = graph->FindEffect(id);
    main->SetSlot(2, graph->FindEffect(id));
    graph->DestroyEffect(id);
    EXPECT_FALSE(graph->FindEffect(id));
    EXPECT_FALSE(watch.expired());  // the slot still holds it
    // This third reference outlives the slot's, so the id can still be read once the slot is
    // cleared; dropping it ends the effect.
    AudioEffectHandle removed = main->GetSlot(2);
    main->SetSlot(2, {});
    EXPECT_EQ(removed->GetId(), id);
    removed.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(main->GetSlot(8));
    EXPECT_EQ(graph->CreateEffect(99, nullptr), -1);
}

TEST_F(BusGraph, DeviceChangeReachesRegisteredEffects) {
    const int32_t id = graph->CreateEffect(kEffectDelay, std::vector<double>{0, 0.1, 0, 1}.data());
    graph->NotifyDeviceChanged({44100, 2});
    // The effect sits in no slot, so the notice reached it through the registry. The length
    // follows the new rate: 5 x 44100 + 1 = 220501.
    EXPECT_EQ(static_cast<DelayEffect*>(graph->FindEffect(id).get())->LineFrames(), 220501);
}

}  // namespace
