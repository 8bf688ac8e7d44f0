// The story's clips as the game's own rows write them and the runner's player shows them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "GameClips.h"
#include "GameTable.h"
#include "HostVideo.h"

namespace {

constexpr int64_t kSecond = 10000000;  // the player's 100 ns units

// The colours a YUY2 picture shows (each channel to 16 steps) that cover at least `least` of its
// pixels: a flat field with a bar shows two or three, a drawn picture many.
int Colours(const HostVideoPicture& p, int32_t width, int32_t height, int least) {
    std::map<std::tuple<int, int, int>, int> seen;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* pair = p.yuy2 + size_t(y) * size_t(p.stride) + size_t(x / 2) * 4;
            ++seen[{pair[x % 2 ? 2 : 0] >> 4, pair[1] >> 4, pair[3] >> 4}];
        }
    int n = 0;
    for (const auto& [colour, count] : seen) n += count >= least;
    return n;
}

// The story's clips keep their rows' size (128 x 96), 24 frames and 12 a second, as the video
// player and the game's code use them; and each is a picture drawn for it: every frame holds many
// colours, and what it shows moves over the clip.
TEST(GameClips, TheStorysClipsArePicturesThatMove) {
    namespace fs = std::filesystem;
    std::ifstream in(std::string(TOLVANE_ASSET_DIR) + "/clips.txt", std::ios::binary);
    const std::string rows((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ParseTable({{"clips", rows}}, &table, &error)) << error;
    ASSERT_EQ(table.rows("clips").size(), 2u);
    const fs::path root = fs::path(testing::TempDir()) / "story_clips";
    fs::remove_all(root);
    ASSERT_TRUE(gamedata::WriteClips(table, root.string(), &error)) << error;
    for (const gamedata::Row& r : table.rows("clips")) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.get("size"), "128x96");
        EXPECT_EQ(r.get("frames"), "24");
        EXPECT_EQ(r.get("fps"), "12");
        const std::unique_ptr<IHostVideoSource> clip = HostVideo_Open((root / "Clips" / r.get("file")).string());
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Width(), 128);
        EXPECT_EQ(clip->Height(), 96);
        EXPECT_NEAR(double(clip->Duration()), 2.0 * kSecond, 3);
        std::vector<std::vector<uint8_t>> frames;
        for (int f = 0; f < 24; ++f) {
            HostVideoPicture picture;
            ASSERT_EQ(clip->FrameAt(int64_t(f) * kSecond / 12, &picture), HostVideoFrame::New) << "frame " << f;
            EXPECT_GE(Colours(picture, 128, 96, 8), 16) << "frame " << f;
            frames.emplace_back(picture.yuy2, picture.yuy2 + picture.size);
        }
        // Pictures that differ from the one before over much of the clip, by more than the
        // encoding's noise.
        int moves = 0;
        for (size_t f = 1; f < frames.size(); ++f) {
            int changed = 0;
            for (size_t i = 0; i < frames[f].size() && i < frames[f - 1].size(); i += 2)
                changed += std::abs(int(frames[f][i]) - int(frames[f - 1][i])) > 24;
            moves += changed >= 20;
        }
        EXPECT_GE(moves, 16);
    }
    fs::remove_all(root);
}

}  // namespace
