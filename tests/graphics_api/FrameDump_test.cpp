// Frame dumps: the PNG file holds the frame's pixels exactly, and deflated.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CaptureConsole.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "Image_Decode.h"

namespace {

struct DumpCase {
    const char* name;
    int32_t width, height;
    // Gives one byte of the picture, with channel running from 0 to 3. The lambdas in kCases
    // capture nothing, which is what lets them convert to this plain pointer.
    uint8_t (*byte)(int32_t x, int32_t y, int channel);
    size_t maxFileBytes;  // 0: any size
};

// FlatBlack is 1024 * 576 * 4 = 2359296 bytes raw, so its limit of 24000 allows about a hundredth
// of that, which stored pixels could not meet. Gradient wraps within a row: at x = 299 channel 0
// holds 299 - 256 = 43.
const DumpCase kCases[] = {
    {"FlatBlack", 1024, 576, [](int32_t, int32_t, int channel) { return uint8_t(channel == 3 ? 255 : 0); }, 24000},
    // Bytes that differ from the row above in both directions, so the row filter wraps around.
    {"Noise", 37, 29,
     [](int32_t x, int32_t y, int channel) { return uint8_t((x * 7919 + y * 104729 + channel * 31) * 2654435761u >> 24); }, 0},
    {"OnePixel", 1, 1, [](int32_t, int32_t, int channel) { return uint8_t(64 * channel + 1); }, 0},
    {"Gradient", 300, 7, [](int32_t x, int32_t y, int channel) { return uint8_t(x + y * channel); }, 0},
};

class FrameDumpTest : public ::testing::TestWithParam<DumpCase> {};

TEST_P(FrameDumpTest, TheFileDecodesToTheSamePixels) {
    const DumpCase& c = GetParam();
    std::vector<uint8_t> rgba(size_t(c.width) * size_t(c.height) * 4);
    // Rows lie one after another without padding: in Noise, channel 3 of pixel (2, 1) is byte (1 *
    // 37 + 2) * 4 + 3 = 159.
    for (int32_t y = 0; y < c.height; ++y)
        for (int32_t x = 0; x < c.width; ++x)
            for (int channel = 0; channel < 4; ++channel)
                rgba[(size_t(y) * size_t(c.width) + size_t(x)) * 4 + size_t(channel)] = c.byte(x, y, channel);
    // A writable array, as mkdtemp puts the folder's real name over the X's in place.
    char folder[] = "/tmp/tolvane_dump_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/frame.png";
    ASSERT_TRUE(GR_WritePNG(path.c_str(), rgba.data(), c.width, c.height));
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The bytes are in memory by now, so the folder can go before the checks below, one of which
    // may end the test early.
    std::filesystem::remove_all(folder);
    int width = 0, height = 0;
    unsigned char* pixels = ReadPNG(file.data(), int(file.size()), &width, &height, false);
    ASSERT_NE(pixels, nullptr);
    // Copied before the release, so that the comparison does not depend on the decoder's memory.
    const std::vector<uint8_t> decoded(pixels, pixels + rgba.size());
    ReadPNG_Release();
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_TRUE(decoded == rgba);
    if (c.maxFileBytes) {
        EXPECT_LE(file.size(), c.maxFileBytes) << "not compressed";
    }
}

// The case name ends the test's name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Images, FrameDumpTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DumpCase>& info) { return std::string(info.param.name); });

// A file that cannot be written is refused and said to be so; its folder is not made.
TEST(FrameDump, AFileThatCannotBeWrittenIsRefused) {
    const ConsoleCapture errors(g_ErrorConsole);
    const uint8_t pixel[4] = {1, 2, 3, 4};
    EXPECT_FALSE(GR_WritePNG("/nonexistent-folder/frame.png", pixel, 1, 1));
    EXPECT_FALSE(std::filesystem::exists("/nonexistent-folder"));
    EXPECT_NE(errors.Text().find("Error! '/nonexistent-folder/frame.png' was not written (its folder cannot be used"),
              std::string::npos)
        << errors.Text();
    // The pixel pointer and height are as before and the folder is an ordinary one, so this
    // exercises the refusal of a zero width.
    EXPECT_FALSE(GR_WritePNG("/tmp/never.png", pixel, 0, 1));
}

}  // namespace
