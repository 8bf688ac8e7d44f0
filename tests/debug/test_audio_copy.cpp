// The debug overlay's copy of the mixed blocks: the mixer fills it on its own thread while the
// main thread takes it, and what is taken is whole blocks of the mix, never the device's memory.
#include "AudioTestSupport.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using AudioCopy = AudioLayerTest;

// A looping buffer of one value, straight to both channels with gain 1.
void PlayConstant(AudioLayerTest* t, uint32_t buffer) {
    uint32_t s = 0;
    alGenSources(1, &s);
    alSourcei(s, AL_BUFFER, int32_t(buffer));
    alSourcei(s, AL_SOURCE_DIRECT, 1);
    alSourcei(s, AL_LOOPING, 1);
    alSourcePlay(s);
    (void)t;
}

}  // namespace

TEST_F(AudioCopy, TheMixerCopiesItsBlocksOnlyWhileAskedAndTheyAreTakenWhole) {
    UseDevice(AL_FORMAT_STEREO16, 48000, 256);
    PlayConstant(this, NewBuffer(AL_FORMAT_MONO_FLOAT32, std::vector<float>(4800, 0.5f), 48000));
    Pump();
    EXPECT_TRUE(QBOpenAL_TakeMixedCopies().empty());  // nobody asked

    QBOpenAL_KeepMixedCopies(true);
    std::atomic<bool> stop{false};
    std::thread mixer([&] {
        while (!stop) Pump();
    });
    size_t taken = 0;
    // Bounded by time, not by turns: on a busy machine the mixer thread may not run for a while.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (taken < 200 && std::chrono::steady_clock::now() < deadline) {
        for (const MixedBlockCopy& block : QBOpenAL_TakeMixedCopies()) {
            ASSERT_EQ(block.frames, 256u);
            ASSERT_EQ(block.channels, 2u);
            ASSERT_EQ(block.samples.size(), 512u);
            for (float v : block.samples) ASSERT_NEAR(v, 0.5f, 1e-6f);
            ++taken;
        }
        std::this_thread::yield();
    }
    stop = true;
    mixer.join();
    EXPECT_GE(taken, 1u);
    QBOpenAL_KeepMixedCopies(false);
    EXPECT_TRUE(QBOpenAL_TakeMixedCopies().empty());
    Pump();
    EXPECT_TRUE(QBOpenAL_TakeMixedCopies().empty());

    // The sources' table: the playing source with its buffer, unnamed.
    const std::vector<SourceDebugRow> rows = QBOpenAL_SourceRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0].buffer, 0u);
    EXPECT_EQ(rows[0].name, "none");
    EXPECT_FLOAT_EQ(rows[0].gain, 1.0f);
}
