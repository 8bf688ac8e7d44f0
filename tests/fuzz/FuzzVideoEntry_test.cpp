// The video fuzz target's entry over fixed inputs: the clip that once stopped it (its sound's
// decoder does not open, and a seek flushed the decoder that was not there), the clips that
// crashed it (sound frames that change their channels part-way, in MP3 and in AAC) and one whose
// pictures change size and pixel format, nothing, text, container headers with nothing after
// them, a clip of the game data writer whole, cut at every eighth and with its bytes changed, and
// a YUV4MPEG2 file whose header names the largest frame with too little data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "ChangingClips.h"
#include "FuzzEntry.h"
#include "GameClips.h"
#include "GameTable.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

std::vector<uint8_t> ChangingBytes(ChangingClip kind) {
    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "fuzz_video_entry_changing";
    std::string error;
    EXPECT_TRUE(ChangingClip_Write(kind, path.string(), &error)) << error;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> clip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return clip;
}

std::vector<uint8_t> MadeClip() {
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "fuzz_video_entry";
    gamedata::Table table;
    std::string error;
    EXPECT_TRUE(gamedata::ParseTable({{"clips", "0 clip_a file=a.mp4 size=32x16 frames=6 fps=12 colour=#206040\n"}}, &table,
                                     &error))
        << error;
    EXPECT_TRUE(gamedata::WriteClips(table, folder.string(), &error)) << error;
    std::ifstream in(folder / "Clips" / "a.mp4", std::ios::binary);
    std::vector<uint8_t> clip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(folder);
    return clip;
}

TEST(FuzzVideoEntry, FixedInputsAreReadOrRefused) {
    const std::vector<uint8_t> clip = MadeClip();
    ASSERT_GT(clip.size(), 1000u);
    std::vector<std::vector<uint8_t>> inputs = {
        {},
        Bytes("not a video at all"),
        Bytes("YUV4MPEG2 W8192 H8192 F30:1 C444\nFRAME\n" + std::string(4096, '\x80')),
        Bytes("YUV4MPEG2 W4 H4 F0:0\nFRAME\n" + std::string(24, '\x10')),
        Bytes(std::string("\0\0\0\x18" "ftypisom\0\0\0\0isomavc1", 24)),
        Bytes("\x1A\x45\xDF\xA3" + std::string(60, '\0')),  // a Matroska start
        Bytes("OggS" + std::string(60, '\0')),
        clip,
        ChangingBytes(ChangingClip::Mp3MonoAmongStereo),
        ChangingBytes(ChangingClip::AacMonoAmongStereo),
        ChangingBytes(ChangingClip::PicturesChangeSize),
    };
    std::ifstream once(FUZZ_INPUTS "/video_sound_decoder_refused.mp4", std::ios::binary);
    inputs.emplace_back((std::istreambuf_iterator<char>(once)), std::istreambuf_iterator<char>());
    ASSERT_GT(inputs.back().size(), 1000u);
    for (size_t cut = 1; cut < 8; ++cut) inputs.emplace_back(clip.begin(), clip.begin() + long(clip.size() * cut / 8));
    std::mt19937 random(1272);
    for (int i = 0; i < 6; ++i) {
        std::vector<uint8_t> damaged = clip;
        for (int f = 0; f < 20; ++f) damaged[random() % damaged.size()] = uint8_t(random());
        inputs.push_back(damaged);
    }
    for (const std::vector<uint8_t>& input : inputs) {
        SCOPED_TRACE(input.size());
        EXPECT_EQ(FuzzEntry_Run(input), 0);
    }
}

}  // namespace
