/*
 * Checks how audio groups load, finish, fail and unload, working on real group files in a
 * temporary directory. Tests write audiogroup1.dat, ask for the load and then pump frames, since a
 * request moves on only as later frames run; asking, pumping and checking therefore have to come
 * in that order. The fixture gathers the loaded events in one static list, so a test can compare
 * state, events and captured console text. A derived fixture overrides the sound table and the
 * file contents to add a streamed sound for the sync group case.
 */
#include "SoundTestSupport.h"

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "Audio_SyncGroup.h"
#include "LoadSave.h"

namespace {
using datafile::SoundEntry;
using soundtest::GameSounds;
using soundtest::Wav;

// The poster is installed as a lambda without captures, so the list it fills must be reachable
// without an object. It outlives a test, which is why SetUp clears it.
std::vector<int32_t>& Posted() {
    static std::vector<int32_t> groups;
    return groups;
}

class AudioGroups : public soundtest::SoundSystemTest {
protected:
    void SetUp() override {
        SoundSystemTest::SetUp();
        // mkdtemp writes the unique name over the six X characters, so this has to be a writable
        // array and not a string literal. The slash added below lets file names be appended
        // directly.
        char pattern[] = "/tmp/tolvane_groups_XXXXXX";
        dir = std::string(mkdtemp(pattern)) + "/";
        LoadSave_SetDirectories(&AudioGroups::Dir, &AudioGroups::Dir);
        LoadSave_SetSandboxOff(true);
        Posted().clear();
        Audio_SetGroupLoadedPoster([](int32_t g) { Posted().push_back(g); });
        // Game() is virtual and is called from SetUp, not from a constructor, so a derived
        // fixture's sounds are the ones loaded.
        Load(Game());
    }
    virtual GameSounds Game() {
        GameSounds game;
        game.groups = {"audiogroup_default", "music", "empty"};
        // The last two numbers of an entry are its group and its place in that group's file:
        // m2.wav is sound 2, second entry of group 1. lost.wav names group 7, which is not among
        // the three groups.
        game.sounds = {SoundEntry{"a.wav", 0, 1.0f, 0, 0}, SoundEntry{"m1.wav", 0, 1.0f, 1, 0},
                       SoundEntry{"m2.wav", 0, 1.0f, 1, 1}, SoundEntry{"m3.wav", 0, 1.0f, 1, 2},
                       SoundEntry{"lost.wav", 0, 1.0f, 7, 0}};
        game.blocks = {Wav(100)};
        return game;
    }
    // The sound system goes down while the directory and its callbacks still exist; the files are
    // removed last.
    void TearDown() override {
        SoundSystemTest::TearDown();
        LoadSave_SetDirectories(nullptr, nullptr);
        LoadSave_SetSandboxOff(false);
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    static const std::string& Dir() { return dir; }
    void WriteGroupFile(int32_t g, const std::vector<uint8_t>& bytes) {
        FILE* f = std::fopen((dir + "audiogroup" + std::to_string(g) + ".dat").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // The three blocks differ in length, so a test can tell which one a sound received.
    virtual std::vector<uint8_t> MusicFile() { return datafile::make_group_file({Wav(10), Wav(20), Wav(30)}); }
    // Frames until the loader thread has finished and a tick has seen it (bounded).
    void WaitLoaded(int32_t g) {
        // Gives up after 5000 rounds of at least a millisecond and returns without failing, so
        // callers assert the loaded state themselves.
        for (int i = 0; i < 5000 && !AudioGroup_IsLoaded(g); ++i) {
            Frame();
            if (!AudioGroup_IsLoaded(g)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // An ASSERT in a void helper leaves only the helper; the calling test runs on with the failure
    // recorded.
    void LoadMusic() {
        WriteGroupFile(1, MusicFile());
        ASSERT_TRUE(Audio_GroupLoad(1));
        WaitLoaded(1);
        ASSERT_TRUE(AudioGroup_IsLoaded(1));
    }
    static inline std::string dir;
};

TEST_F(AudioGroups, GroupZeroIsAlwaysLoadedAndTheListsFollowTheSounds) {
    EXPECT_TRUE(AudioGroup_IsLoaded(0));
    EXPECT_EQ(AudioGroup_GetProgress(0), 100.0);
    EXPECT_FALSE(Audio_GroupLoad(0));
    EXPECT_FALSE(Audio_GroupUnload(0));
    EXPECT_EQ(AudioGroup_GetSoundCount(1), 3);
    EXPECT_EQ(Audio_GetGroupSounds(1), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_STREQ(AudioGroup_GetName(1), "music");
    EXPECT_STREQ(AudioGroup_GetName(9), "<undefined>");
    EXPECT_GT(Audio_FindSound(0)->deviceBuffer, 0);
    EXPECT_EQ(Audio_GetGroupOf(4), 7);  // in no group's list, never loaded
    EXPECT_EQ(Audio_FindSound(4)->deviceBuffer, 0);
}

TEST_F(AudioGroups, ALoadRunsOnItsLoaderAndTheNextFramesFinishItAndPostTheEvent) {
    WriteGroupFile(1, MusicFile());
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Audio_GroupLoad(1));
    EXPECT_FALSE(AudioGroup_IsLoading(1));  // handed over by the next frame's step
    EXPECT_FALSE(Audio_GroupLoad(2));       // no such file
    Frame();
    // The loader works on its own thread, so after one frame the group may be in either state.
    // Expecting just one would depend on timing.
    EXPECT_TRUE(AudioGroup_IsLoading(1) || AudioGroup_IsLoaded(1));
    EXPECT_FALSE(Audio_GroupLoad(1));  // loading or loaded: refused
    WaitLoaded(1);
    ASSERT_TRUE(AudioGroup_IsLoaded(1));
    EXPECT_EQ(Posted(), std::vector<int32_t>{1});
    // Group 2 was asked for second but its text comes first: the missing file is reported within
    // the call, while group 1 prints nothing until the next frame starts its load.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Failed to load audiogroup2.dat\nAudio group 1 -> Loading...\nAudio group 1 -> Loaded\n");
    EXPECT_EQ(AudioGroup_GetProgress(1), 100.0);
    for (int32_t s : {1, 2, 3}) EXPECT_GT(Audio_FindSound(s)->deviceBuffer, 0) << s;
    EXPECT_NEAR(Audio_GetLength(3), 30.0 / 48000.0, 1e-7);
}

TEST_F(AudioGroups, WithoutALoaderThreadTheMainThreadLoadsAndProgressCountsEverySound) {
    // With loaders refused the load happens inside Frame, so the steps between request and event
    // can be checked exactly, without waiting.
    AudioGroup_SetLoadersRefused(true);
    WriteGroupFile(1, MusicFile());
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Audio_GroupLoad(1));
    Frame();  // the step loads the three sounds here
    EXPECT_TRUE(AudioGroup_IsLoading(1));
    // Full progress does not yet mean loaded: the state and the event follow one frame later.
    EXPECT_EQ(AudioGroup_GetProgress(1), 100.0);
    EXPECT_TRUE(Posted().empty());
    Frame();  // the tick sees the load finished
    EXPECT_TRUE(AudioGroup_IsLoaded(1));
    EXPECT_EQ(Posted(), std::vector<int32_t>{1});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Audio group 1 -> Loading...\n"), std::string::npos);
}

TEST_F(AudioGroups, BadGroupFilesAreFormatErrorsAndChangeNothing) {
    std::vector<uint8_t> good = MusicFile();
    std::vector<uint8_t> wrongTag = good;
    // Byte 8 is in the chunk's tag and bytes 12 to 15 hold its size, lowest byte first. The cut
    // file of 10 bytes ends inside the tag, and 0x7F in byte 15 claims at least 2,130,706,432
    // bytes.
    wrongTag[8] = 'X';
    std::vector<uint8_t> zeroSize = good;
    for (int i = 12; i < 16; ++i) zeroSize[size_t(i)] = 0;
    std::vector<uint8_t> cut(good.begin(), good.begin() + 10);
    std::vector<uint8_t> oversize = good;  // the chunk claims more than the file holds
    oversize[15] = 0x7F;
    const struct { const char* what; std::vector<uint8_t> bytes; } cases[] = {
        {"wrong tag", wrongTag}, {"zero size", zeroSize}, {"cut header", cut}, {"chunk past the end", oversize}};
    for (const auto& c : cases) {
        WriteGroupFile(1, c.bytes);
        testing::internal::CaptureStdout();
        // A damaged file is still accepted here, so the failure shows in the text and the state,
        // not in the return value.
        ASSERT_TRUE(Audio_GroupLoad(1)) << c.what;
        Frame(2);
        const std::string out = testing::internal::GetCapturedStdout();
        // rfind with position 0 is a prefix test; the id printed after it is left open.
        EXPECT_EQ(out.rfind("Format error loading audiogroup1.dat, id=", 0), 0u) << c.what << ": " << out;
        EXPECT_FALSE(AudioGroup_IsLoading(1) || AudioGroup_IsLoaded(1)) << c.what;
    }
    EXPECT_TRUE(Posted().empty());
}

TEST_F(AudioGroups, EntriesRunningPastTheGroupFileAreNotAttached) {
    std::vector<uint8_t> bytes = MusicFile();
    // The payload at 16: count 3, then the offsets. Point the second entry near the end.
    const uint32_t near = uint32_t(bytes.size() - 2);
    // The count fills bytes 16 to 19 and the first offset 20 to 23, so the second is at 24.
    // Pointing it two bytes before the end spoils that entry alone: the group still loads, and
    // sounds 1 and 3 get their buffers.
    std::memcpy(&bytes[24], &near, 4);
    WriteGroupFile(1, bytes);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Audio_GroupLoad(1));
    WaitLoaded(1);
    testing::internal::GetCapturedStdout();
    EXPECT_GT(Audio_FindSound(1)->deviceBuffer, 0);
    EXPECT_EQ(Audio_FindSound(2)->data, nullptr);
    EXPECT_GT(Audio_FindSound(3)->deviceBuffer, 0);
}

TEST_F(AudioGroups, AGroupStaysUnloadingWhileOneOfItsInstancesPlays) {
    testing::internal::CaptureStdout();
    LoadMusic();
    const int32_t i = Play(1, 0.0, true);
    ASSERT_GT(i, 0);
    AudioVoice* v = Audio_FindVoice(i);
    EXPECT_TRUE(Audio_GroupUnload(1));
    EXPECT_FALSE(AudioGroup_IsLoaded(1));
    // Progress falls to 0 at the request, long before the instance has ended.
    EXPECT_EQ(AudioGroup_GetProgress(1), 0.0);
    Frame();  // fading out: still active
    EXPECT_TRUE(v->active);
    EXPECT_FALSE(Audio_GroupIsIdle(1));
    Frame(3);
    EXPECT_FALSE(v->active);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Audio group 1 -> Unloading...\nAudio group 1 -> Unloaded\n"), std::string::npos) << out;
    // After an unload the buffer reads -1, unlike the 0 of a sound that was never loaded.
    EXPECT_EQ(Audio_FindSound(1)->deviceBuffer, -1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Play(1), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: Audio group for m1 (1) is not loaded\n");
}

// The music group with a fourth sound (5) streamed from Ogg data, as sync-group tracks need.
class AudioGroupsWithStream : public AudioGroups {
protected:
    GameSounds Game() override {
        GameSounds game = AudioGroups::Game();
        // This becomes sound 5 and takes entry 3 of the group file, so it must stay in step with
        // the fourth block in MusicFile.
        game.sounds.push_back(SoundEntry{"stream.ogg", 102, 1.0f, 1, 3});
        return game;
    }
    std::vector<uint8_t> MusicFile() override {
        return datafile::make_group_file({Wav(10), Wav(20), Wav(30), soundtest::MakeOgg(1, 24000, 24000)});
    }
};

TEST_F(AudioGroupsWithStream, AGroupStaysUnloadingWhileASyncGroupTrackMayReadIt) {
    testing::internal::CaptureStdout();
    Audio_SetSyncGroupsThreadless(true);
    LoadMusic();
    const int32_t sync = QBAL_SyncGroupCreate(false);
    ASSERT_GE(sync, 0);
    ASSERT_EQ(Audio_PlayInSyncGroup(sync, 5), 0);
    Audio_StartSyncGroup(sync);
    Audio_PumpSyncGroups();
    EXPECT_TRUE(Audio_GroupUnload(1));
    // Frames alone do not release the group: it stays busy while the sync group exists, and one
    // frame after the destroy is enough.
    Frame(3);
    EXPECT_FALSE(Audio_GroupIsIdle(1));
    Audio_DestroySyncGroup(sync);
    Frame();
    EXPECT_TRUE(Audio_GroupIsIdle(1));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Audio group 1 -> Unloaded\n"), std::string::npos) << out;
    // The sync groups are freed before the threadless mode is switched back, so none made in that
    // mode is left over.
    Audio_FreeSyncGroups();
    Audio_SetSyncGroupsThreadless(false);
}

TEST_F(AudioGroups, GroupGainIsAFactorOfItsInstances) {
    testing::internal::CaptureStdout();
    LoadMusic();
    testing::internal::GetCapturedStdout();
    const int32_t i = Play(2, 0.0, true);
    AudioGroup_SetGain(1, 0.5f, 0);
    Frame();
    // The sound's own gain is 1.0, so the group's 0.5 is the whole result: 1.0 * 0.5.
    EXPECT_FLOAT_EQ(SourceOf(i)->targetGain, 0.5f);
    AudioGroup_SetGain(1, -3.0f, 0);
    EXPECT_FLOAT_EQ(AudioGroup_GetGain(1), 0.0f);
}

}  // namespace
