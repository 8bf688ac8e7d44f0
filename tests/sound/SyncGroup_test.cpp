// Sync groups: tracks in lockstep on the pumped null device, served without a thread.
#include "SoundTestSupport.h"

#include "Audio_SyncGroup.h"

namespace {
using datafile::SoundEntry;
using soundtest::GameSounds;

class SyncGroups : public soundtest::SoundSystemTest {
protected:
    void SetUp() override {
        // The base brings up the sound system first. The groups are made threadless before a test
        // can create one, so they advance when Step serves them and the results do not hang on
        // timing.
        SoundSystemTest::SetUp();
        Audio_SetSyncGroupsThreadless(true);
    }
    void TearDown() override {
        // The groups go while the sound system they play through still exists; the base releases
        // it last.
        Audio_FreeSyncGroups();
        Audio_SetSyncGroupsThreadless(false);
        SoundSystemTest::TearDown();
    }
    // Sounds decoded while playing: 0 short mono, 1 long mono, 2 mono at another rate, 3 stereo,
    // 4 an uncompressed WAV.
    void LoadTracks() {
        GameSounds game;
        // The last value of an entry is its place in game.blocks below, so the two lists must stay
        // in the same order. At their rates the tracks last 0.5 s, 1.5 s, 0.1 s and 0.2 s.
        game.sounds = {SoundEntry{"short.ogg", 102, 1.0f, 0, 0}, SoundEntry{"long.ogg", 102, 1.0f, 0, 1},
                       SoundEntry{"fast.ogg", 102, 1.0f, 0, 2}, SoundEntry{"wide.ogg", 102, 1.0f, 0, 3},
                       SoundEntry{"plain.wav", 0, 1.0f, 0, 4}};
        game.blocks = {soundtest::MakeOgg(1, 24000, 12000), soundtest::MakeOgg(1, 24000, 36000),
                       soundtest::MakeOgg(1, 48000, 4800), soundtest::MakeOgg(2, 24000, 4800), soundtest::Wav(100)};
        // Swallows what loading prints. The capture is closed again before returning because
        // googletest allows one stdout capture at a time and the tests open their own.
        testing::internal::CaptureStdout();
        Load(game);
        testing::internal::GetCapturedStdout();
    }
    // One service pass of the groups and one mixed block, as the thread and the device would.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Serving comes before mixing, so that buffers queued in this pass can already be
            // heard in this block.
            Audio_PumpSyncGroups();
            Pump(1);
        }
    }
};

TEST(SyncGroupMix, AGainChangeRampsAcrossTheChunkAndSumsSaturateSymmetrically) {
    std::vector<int16_t> mix(4, 0);
    const std::vector<int16_t> track(4, 10000);
    SyncGroup_MixChunk(mix.data(), track.data(), 4, 1.0f, 0.5f);
    // The gain falls by (1.0 - 0.5) / 4 = 0.125 a frame: 1.0, 0.875, 0.75, 0.625. The end value
    // 0.5 is not reached within the chunk; it is where the next chunk would start.
    EXPECT_EQ(mix, (std::vector<int16_t>{10000, 8750, 7500, 6250}));

    std::vector<int16_t> loud = {32767, -32768, 30000, -30000};
    SyncGroup_MixChunk(mix.data(), loud.data(), 4, 1.0f, 1.0f);
    // The mix still holds the ramp, so one pass is not enough to clip the negative sums: -32768 +
    // 8750 = -24018 fits, and the second pass takes it to -56786, which becomes -32767. The lower
    // limit is -32767, not -32768.
    SyncGroup_MixChunk(mix.data(), loud.data(), 4, 1.0f, 1.0f);
    EXPECT_EQ(mix, (std::vector<int16_t>{32767, -32767, 32767, -32767}));
}

TEST_F(SyncGroups, ThirtyTwoTracksFitAndTheNextIsRefused) {
    LoadTracks();
    const int32_t g = QBAL_SyncGroupCreate(false);
    EXPECT_EQ(Audio_GetSyncGroup(g)->Capacity(), 32);
    // The same sound may be added many times; the result is the track's index in the group.
    for (int32_t i = 0; i < 32; ++i) EXPECT_EQ(Audio_PlayInSyncGroup(g, 1), i);
    testing::internal::CaptureStdout();
    // The refused call returns the limit, 32, and not -1 as the other refusals do. The unchanged
    // track count below shows that nothing was added.
    EXPECT_EQ(Audio_PlayInSyncGroup(g, 0), 32);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Warning: Audio sync groups cannot contain more than 32 tracks.\n");
    EXPECT_EQ(Audio_GetSyncGroup(g)->TrackCount(), 32);
}

TEST_F(SyncGroups, MismatchedTracksAndUncompressedSoundsAreRefused) {
    LoadTracks();
    const int32_t g = QBAL_SyncGroupCreate(false);
    // The first track sets the format of the group, here 24000 Hz mono, against which the later
    // ones are compared.
    ASSERT_EQ(Audio_PlayInSyncGroup(g, 0), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Audio_PlayInSyncGroup(g, 2), -1);
    EXPECT_EQ(Audio_PlayInSyncGroup(g, 3), -1);
    EXPECT_EQ(Audio_PlayInSyncGroup(g, 4), -1);
    EXPECT_EQ(Audio_PlayInSyncGroup(g, 99), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error: Cannot mix assets of differing sample rates in a sync group.\nNote: Sync group 0 uses assets "
              "with a sample rate of 24000Hz, but asset fast has a sample rate of 48000Hz\n"
              "Error: Cannot mix assets of differing channel formats in a sync group.\nNote: Sync group 0 uses "
              "assets with 1 channel(s), but asset wide has 2 channel(s)\n"
              "Error: cannot play uncompressed sounds in a sync group\n"
              "Error: no sound exists for soundid 99\n");
    EXPECT_EQ(Audio_GetSyncGroup(g)->TrackCount(), 1);
}

TEST_F(SyncGroups, TracksPlayInLockstepUntilTheLongestEnds) {
    LoadTracks();
    const int32_t g = QBAL_SyncGroupCreate(false);
    Audio_StartSyncGroup(g);  // no tracks: nothing happens
    Step();
    EXPECT_FALSE(Audio_IsSyncGroupPlaying(g));
    ASSERT_EQ(Audio_PlayInSyncGroup(g, 0), 0);
    ASSERT_EQ(Audio_PlayInSyncGroup(g, 1), 1);
    Audio_StartSyncGroup(g);
    Step();
    ASSERT_TRUE(Audio_IsSyncGroupPlaying(g));
    // Two chunks mixed at the start: both tracks are 16384 frames in.
    int32_t rate = 0, channels = 0;
    int64_t position = 0;
    Audio_GetSyncGroup(g)->ReadFormat(&rate, &channels, &position);
    EXPECT_EQ(rate, 24000);
    EXPECT_EQ(channels, 1);
    // 16384 is two chunks of 8192 frames. That is already past the 12000 frames of the short
    // track, so the position follows the group and does not stop at the end of the shortest track.
    EXPECT_EQ(position, 16384);
    Audio_PauseSyncGroup(g);
    // The step gives the group a service pass in which to act on the pause. A paused group still
    // counts as playing.
    Step();
    EXPECT_TRUE(Audio_IsSyncGroupPaused(g));
    EXPECT_TRUE(Audio_IsSyncGroupPlaying(g));
    const float paused = Audio_GetSyncGroupPosition(g);
    Step(5);
    EXPECT_FLOAT_EQ(Audio_GetSyncGroupPosition(g), paused);
    Audio_ResumeSyncGroup(g);
    // Below every valid position, so the first comparison in the loop holds.
    float last = -1.0f;
    int steps = 0;
    // 36000 frames at 24 kHz are 1.5 s, 45 blocks of 1600 frames at 48 kHz; the short track
    // ends a third of the way.
    for (; steps < 200 && Audio_IsSyncGroupPlaying(g); ++steps) {
        Step();
        const float now = Audio_GetSyncGroupPosition(g);
        EXPECT_GE(now, last);
        last = now;
    }
    EXPECT_FALSE(Audio_IsSyncGroupPlaying(g));
    // The range around 45 leaves room for the block played before the pause and for the passes
    // needed to notice the end.
    EXPECT_GE(steps, 40);
    EXPECT_LT(steps, 60);
    Audio_GetSyncGroup(g)->ReadFormat(nullptr, nullptr, &position);
    // A group that runs out keeps its end position, the length of the longest track; stopping it
    // by hand sets the position back to 0.
    EXPECT_EQ(position, 36000);
}

TEST_F(SyncGroups, APauseWhileTheSourceRanDryHoldsUntilResumed) {
    LoadTracks();
    const int32_t g = QBAL_SyncGroupCreate(false);
    Audio_PlayInSyncGroup(g, 1);
    Audio_StartSyncGroup(g);
    Step();
    // Two buffers hold 16384 frames, about 0.68 s or 20.5 blocks, so 40 blocks are enough to empty
    // them.
    Pump(40);  // the group is not served: its two buffers play out
    int32_t state = 0;
    alGetSourcei(Audio_GetSyncGroup(g)->Source(), AL_SOURCE_STATE, &state);
    ASSERT_EQ(state, int32_t(AL_STOPPED));
    Audio_PauseSyncGroup(g);
    // A service pass that finds a stopped source might refill and restart it. With the pause
    // pending, three passes must leave it silent.
    Step(3);
    EXPECT_TRUE(Audio_IsSyncGroupPaused(g));
    alGetSourcei(Audio_GetSyncGroup(g)->Source(), AL_SOURCE_STATE, &state);
    // Either stopped or paused will do here; what matters is that nothing plays.
    EXPECT_NE(state, int32_t(AL_PLAYING));
    Audio_ResumeSyncGroup(g);
    Step();
    EXPECT_FALSE(Audio_IsSyncGroupPaused(g));
    alGetSourcei(Audio_GetSyncGroup(g)->Source(), AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, int32_t(AL_PLAYING));
}

TEST_F(SyncGroups, StopResetsAndGroupSlotsAreReused) {
    LoadTracks();
    const int32_t a = QBAL_SyncGroupCreate(true);
    const int32_t b = QBAL_SyncGroupCreate(false);
    const int32_t c = QBAL_SyncGroupCreate(false);
    EXPECT_EQ(c, 2);
    Audio_PlayInSyncGroup(a, 0);
    Audio_StartSyncGroup(a);
    Step(3);
    EXPECT_TRUE(Audio_IsSyncGroupPlaying(a));
    Audio_StopSyncGroup(a);
    Step();
    EXPECT_FALSE(Audio_IsSyncGroupPlaying(a));
    // Starts at -1 so that the 0 below must have been written by ReadFormat.
    int64_t position = -1;
    Audio_GetSyncGroup(a)->ReadFormat(nullptr, nullptr, &position);
    EXPECT_EQ(position, 0);
    Audio_DestroySyncGroup(a);
    EXPECT_EQ(Audio_GetSyncGroup(a), nullptr);
    // Creating takes the lowest free slot, so the new group gets the 0 that the destroyed one gave
    // up, and b and c keep their ids.
    EXPECT_EQ(QBAL_SyncGroupCreate(false), 0);
    EXPECT_EQ(Audio_CountSyncGroups(), 3);
    EXPECT_FLOAT_EQ(Audio_GetSyncGroupPosition(b), -1.0f);  // no track yet
    // An id that was not created gives the same -1 as a group without tracks.
    EXPECT_FLOAT_EQ(Audio_GetSyncGroupPosition(9), -1.0f);
}

TEST_F(SyncGroups, ALoopingGroupWrapsItsPositionAndKeepsPlaying) {
    LoadTracks();
    const int32_t g = QBAL_SyncGroupCreate(true);
    Audio_PlayInSyncGroup(g, 0);  // 12000 frames = 0.5 s
    Audio_StartSyncGroup(g);
    // 60 blocks are 2 s, four times the length of the track, so the position has to wrap several
    // times. The small margin on the upper bound allows for float rounding.
    for (int i = 0; i < 60; ++i) {
        Step();
        const float p = Audio_GetSyncGroupPosition(g);
        EXPECT_GE(p, 0.0f);
        EXPECT_LT(p, 0.5f + 1e-3f);
    }
    EXPECT_TRUE(Audio_IsSyncGroupPlaying(g));
}

}  // namespace
