/*
 * Writes small game files from GameSounds, loads them and checks the sound tables that result:
 * names, kinds, indexes, and which audio block each sound receives. The sounds and blocks of a
 * game are written as separate chunks, and a sound finds its block by group and index, not by its
 * place in the list. The last test feeds damaged copies of such a file through the same loading
 * and freeing steps.
 */
#include "SoundTestSupport.h"

#include <random>

#include "Code_Error.h"
#include "LoadSave.h"

namespace {
using datafile::SoundEntry;
using soundtest::GameSounds;
using soundtest::Wav;

class SoundChunks : public soundtest::SoundSystemTest {};

TEST_F(SoundChunks, NamesAreTheFileNameBeforeItsLastDot) {
    const struct { const char* file; const char* name; } cases[] = {
        {"jump.ogg", "jump"}, {"a.b.wav", "a.b"}, {"coin", "coin"}, {".wav", ""}};
    GameSounds game;
    for (const auto& c : cases) game.sounds.push_back(SoundEntry{c.file});
    Load(game);
    for (size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_NE(Audio_GetName(int32_t(i)), nullptr);
        EXPECT_STREQ(Audio_GetName(int32_t(i)), cases[i].name) << cases[i].file;
        EXPECT_EQ(Audio_FindSoundByName(cases[i].name), int32_t(i));
    }
    EXPECT_EQ(Audio_FindSoundByName("Jump"), -1);  // byte for byte
}

// The rows sit at the edges of the ranges: -5 and 0 stay plain, 1 and 99 are streamed, and 101 to
// 104 each choose separately. Streamed sounds also count as decoded while playing; 102 gives that
// without streaming. 100 is left out because it needs a file on disk.
TEST_F(SoundChunks, TheFlagsWordChoosesTheKindOfSound) {
    const struct { int32_t flags; bool streamed, whilePlaying, whenLoaded; } cases[] = {
        {-5, false, false, false}, {0, false, false, false}, {1, true, true, false},  {99, true, true, false},
        {101, false, false, false}, {102, false, true, false}, {103, false, false, true}, {104, false, false, false},
    };
    GameSounds game;
    for (const auto& c : cases) game.sounds.push_back(SoundEntry{"s.wav", c.flags});
    Load(game);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const SoundAsset* s = Audio_FindSound(int32_t(i));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->streamedFromFile, cases[i].streamed) << cases[i].flags;
        EXPECT_EQ(s->decodedWhilePlaying, cases[i].whilePlaying) << cases[i].flags;
        EXPECT_EQ(s->decodedWhenLoaded, cases[i].whenLoaded) << cases[i].flags;
        EXPECT_TRUE(s->filePath.empty());  // only flags 100 resolve a path
        EXPECT_EQ(Audio_GetType(int32_t(i)), cases[i].streamed ? 1 : 0);
    }
}

TEST_F(SoundChunks, AbsentEntriesAndMissingStreamedFilesTakeNoIndex) {
    GameSounds game;
    game.sounds = {SoundEntry{"a.wav"}, std::nullopt, SoundEntry{"/nonexistent/music.ogg", 100}, SoundEntry{"b.wav"}};
    g_ErrorsTrapped = true;
    // Cleared first, so that the flag checked after loading can only come from this load.
    g_ErrorPending = false;
    Load(game);
    g_ErrorsTrapped = false;
    EXPECT_TRUE(g_ErrorPending);  // "Failed to find streamed sound with path ..."
    // Of four entries, the absent one and the one without a file are skipped, so "b" moves up from
    // place 3 to index 1.
    EXPECT_STREQ(Audio_GetName(0), "a");
    EXPECT_STREQ(Audio_GetName(1), "b");
    EXPECT_EQ(Audio_CountSounds(), 2);
}

TEST_F(SoundChunks, AudioDataGoesToTheFirstSoundOfItsGroupAndIndex) {
    GameSounds game;
    // The last two numbers are the group and the block index. "a" and "b" both ask for block 1,
    // and only "a", the first, gets it; "c" takes block 0.
    game.sounds = {SoundEntry{"a.wav", 0, 1.0f, 0, 1}, SoundEntry{"b.wav", 0, 1.0f, 0, 1}, SoundEntry{"c.wav", 0, 0.5f, 0, 0}};
    game.blocks = {Wav(100), Wav(200), Wav(300)};  // the third matches no sound
    Load(game);
    EXPECT_GT(Audio_FindSound(0)->deviceBuffer, 0);
    EXPECT_EQ(Audio_FindSound(1)->data, nullptr);
    EXPECT_EQ(Audio_FindSound(1)->deviceBuffer, 0);
    EXPECT_GT(Audio_FindSound(2)->deviceBuffer, 0);
    EXPECT_FLOAT_EQ(Audio_GetGain(2), 0.5f);
    EXPECT_NEAR(Audio_GetLength(0), 200.0 / 48000.0, 1e-6);  // block 1 is 200 frames
}

TEST_F(SoundChunks, LookupsOutsideTheTablesFindNothing) {
    GameSounds game;
    game.sounds = {SoundEntry{"a.wav"}};
    Load(game);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Audio_FindSound(-1), nullptr);
    EXPECT_EQ(Audio_FindSound(5), nullptr);
    EXPECT_EQ(Audio_FindSound(100000), nullptr);
    // Three lookups fail but only two print, so one of them is refused without a message.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "invalid vector subscript\ninvalid vector subscript\n");
}

TEST_F(SoundChunks, DamagedChunksNeverReadPastTheFile) {
    GameSounds game;
    game.sounds = {SoundEntry{"a.wav"}, SoundEntry{"b.wav", 102}, SoundEntry{"c.wav", 103, 1.0f, 0, 2}};
    game.blocks = {Wav(64), soundtest::MakeOgg(1, 22050, 3000), Wav(32)};
    datafile::DataFileWriter w;
    datafile::write_sounds(w, game.sounds);
    datafile::write_audio_groups(w, {"audiogroup_default"});
    datafile::write_audio_data(w, game.blocks);
    const std::vector<uint8_t> original = w.finish();
    // A fixed seed repeats the same damage on each run. The 300 rounds split evenly into cut-off
    // files, scrambled files and files with up to eight bytes overwritten; there is no expectation
    // inside the loop, so the test passes by getting through it.
    std::mt19937 random(4343);
    g_ErrorsTrapped = true;
    testing::internal::CaptureStdout();
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> m = original;
        switch (round % 3) {
        // The remainder is below the current size, so the file always loses at least one byte and
        // may end up empty.
        case 0: m.resize(random() % m.size()); break;
        case 1: datafile::mutate::scramble(m, uint32_t(random())); break;
        default:
            for (int k = 0; k < 8; ++k) m[random() % m.size()] = uint8_t(random());
        }
        ReadChunks(m);
        Audio_PrepareGroups();
        // Groups and tables are freed in each round, so that one damaged file does not leave its
        // sounds to the next.
        AudioGroupTable_Free();
        Sound_FreeTables();
    }
    testing::internal::GetCapturedStdout();
    g_ErrorsTrapped = false;
    // Reading the error also clears it, so one left by damaged audio does not carry over.
    alGetError();
}

}  // namespace
