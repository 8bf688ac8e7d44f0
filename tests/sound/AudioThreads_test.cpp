// The capture thread and the sync-group thread against the game thread; also run under
// ThreadSanitizer (ctest -L tsan).
#include "SoundTestSupport.h"

#include <chrono>
#include <thread>

#include "Audio_Capture.h"
#include "Audio_SyncGroup.h"
#include "CaptureFake.h"

namespace {
using datafile::SoundEntry;

// Polls until done() holds or a generous limit passes; false when it never did.
template <typename F>
bool WaitFor(F&& done) {
    for (int i = 0; i < 5000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

TEST(CaptureThread, PacketsArriveWhileTheGameThreadReadsAndSwitchesDelivery) {
    capturefake::Reset();
    HostAudio_SetCaptureFactory(&capturefake::Make);
    QBOpenAL_EnumerateCaptureDevices();
    ALCdevice_struct* d = alcCaptureOpenDevice("Line in", 16000, AL_FORMAT_MONO16, 32000);
    ASSERT_NE(d, nullptr);
    // 180 packets of 160 samples stay below the ring's 31,999 however late this thread reads,
    // so nothing is dropped and every sample must arrive.
    constexpr int kPackets = 180;
    std::thread producer([] {
        for (int i = 0; i < kPackets; ++i) {
            capturefake::Push(std::vector<float>(480, 0.5f));
            if (i % 20 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    int64_t total = 0;
    std::vector<int16_t> samples(4096);
    const bool all = WaitFor([&] {
        int32_t n = 0;
        alcGetIntegerv(d, ALC_CAPTURE_SAMPLES, 1, &n);
        n = std::min<int32_t>(n, int32_t(samples.size()));
        alcCaptureSamples(d, samples.data(), n);
        total += n;
        if (total > 10000) alcCaptureStart(d);
        return total >= kPackets * 160;
    });
    producer.join();
    EXPECT_TRUE(all) << total;
    EXPECT_EQ(total, kPackets * 160);
    EXPECT_TRUE(alcCaptureCloseDevice(d));
    HostAudio_SetCaptureFactory(nullptr);
}

class SyncThread : public soundtest::SoundSystemTest {
protected:
    void SetUp() override {
        SoundSystemTest::SetUp();
        QBOpenAL_SetClock(nullptr);  // the group's thread reads the clock: the real one
    }
};

TEST_F(SyncThread, AGroupOnItsOwnThreadPlaysPausesAndStopsWhileTheGameReadsIt) {
    // The group's thread serves it while the mixer runs when pumped from this thread.
    soundtest::GameSounds game;
    game.sounds = {SoundEntry{"a.ogg", 102, 1.0f, 0, 0}, SoundEntry{"b.ogg", 102, 1.0f, 0, 1}};
    game.blocks = {soundtest::MakeOgg(1, 24000, 48000), soundtest::MakeOgg(1, 24000, 24000)};
    testing::internal::CaptureStdout();
    Load(game);
    testing::internal::GetCapturedStdout();
    const int32_t g = QBAL_SyncGroupCreate(true);
    ASSERT_EQ(Audio_PlayInSyncGroup(g, 0), 0);
    Audio_StartSyncGroup(g);
    EXPECT_EQ(Audio_PlayInSyncGroup(g, 1), 1);  // added while the thread runs
    EXPECT_TRUE(WaitFor([&] { return Audio_IsSyncGroupPlaying(g); }));
    for (int i = 0; i < 50; ++i) {
        Pump(1);
        Frame();
        EXPECT_GE(Audio_GetSyncGroupPosition(g), 0.0f);
    }
    Audio_PauseSyncGroup(g);
    EXPECT_TRUE(WaitFor([&] { return Audio_IsSyncGroupPaused(g); }));
    Audio_ResumeSyncGroup(g);
    EXPECT_TRUE(WaitFor([&] { return !Audio_IsSyncGroupPaused(g); }));
    Audio_StopSyncGroup(g);
    EXPECT_TRUE(WaitFor([&] { return !Audio_IsSyncGroupPlaying(g); }));
    Audio_DestroySyncGroup(g);
    EXPECT_EQ(Audio_CountSyncGroups(), 0);
}

}  // namespace
