// Bus and effect releases handed over by the collector's thread while the game thread takes
// them: run under ThreadSanitizer (label tsan).
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "Audio_BusStructs.h"
#include "Audio_Buses.h"
#include "SoundTestSupport.h"

namespace {

class BusReleaseThread : public soundtest::SoundSystemTest {};

TEST_F(BusReleaseThread, ReleasesQueuedOnAnotherThreadAreDoneOnTheGameThread) {
    constexpr int kBuses = 64;
    std::vector<int32_t> buses;
    std::vector<std::unique_ptr<AudioEffectModel>> effects;
    for (int i = 0; i < kBuses; ++i) {
        buses.push_back(Audio_CreateBus());
        effects.push_back(AudioEffectModel::Create(i % kAudioEffectTypes, nullptr));
        Audio_SetBusEffect(buses.back(), 0, effects.back()->CreateInstance());
    }
    std::atomic<bool> done{false};
    std::thread collector([&] {
        for (int i = 0; i < kBuses; ++i) {
            AudioBus_QueueRelease(buses[size_t(i)]);
            AudioEffect_QueueRelease(std::move(effects[size_t(i)]));
        }
        done = true;
    });
    while (!done) AudioBus_ProcessReleases();
    collector.join();
    AudioBus_ProcessReleases();
    double gain = 0;
    for (int32_t bus : buses) EXPECT_EQ(Audio_GetBusParam(bus, 1, &gain), 1) << bus;  // gone from the graph
    EXPECT_EQ(Audio_GetBusParam(0, 1, &gain), 0);  // the main bus stays
}

}  // namespace
