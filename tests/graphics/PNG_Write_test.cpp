/*
 * Writes small images with write_png_file into a temporary folder, then decodes the files with
 * ReadPNG and compares the pixels byte by byte. The fixture removes that folder before and after
 * each test without creating it, so the writer starts from missing folders. An impossible size,
 * null pixels or a blocked path must make the write return false.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Image_Decode.h"
#include "ImageTestEncoders.h"
#include "PNG_Write.h"

namespace {

class PngWrite : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name in the path keeps tests running in parallel out of each other's folder.
        dir = std::filesystem::temp_directory_path() /
              ("tolvane_png_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
    }
    void TearDown() override {
        // Runs even when an ASSERT leaves the test early; the pixels from ReadPNG must be compared
        // before this.
        ReadPNG_Release();
        std::filesystem::remove_all(dir);
    }
    static Bytes ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path dir;
};

}  // namespace

TEST_F(PngWrite, RoundTripKeepsEveryByteIncludingZeroAlpha) {
    const Bytes rgba = TestPattern(19, 7);  // has alpha 0 pixels with colour
    // None of these three folder levels exists yet, so the write succeeds only if it creates them.
    const auto file = dir / "sub" / "folder" / "image.png";
    ASSERT_TRUE(write_png_file(file.string().c_str(), rgba.data(), 19, 7));
    const Bytes png = ReadFile(file);
    int w, h;
    const unsigned char* pixels = ReadPNG(png.data(), int(png.size()), &w, &h, false);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 19);
    EXPECT_EQ(h, 7);
    EXPECT_EQ(std::memcmp(pixels, rgba.data(), rgba.size()), 0);
}

TEST_F(PngWrite, OnePixel) {
    const unsigned char pixel[4] = {1, 2, 3, 0};
    const auto file = dir / "one.png";
    ASSERT_TRUE(write_png_file(file.string().c_str(), pixel, 1, 1));
    const Bytes png = ReadFile(file);
    int w, h;
    const unsigned char* pixels = ReadPNG(png.data(), int(png.size()), &w, &h, false);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w * h, 1);
    EXPECT_EQ(std::memcmp(pixels, pixel, 4), 0);
}

TEST_F(PngWrite, BadSizeFailsAtTheHeaderAndLeavesNoFile) {
    const unsigned char pixel[4] = {};
    const auto file = dir / "bad.png";
    ConsoleCapture capture;
    EXPECT_FALSE(write_png_file(file.string().c_str(), pixel, 0, 1));
    EXPECT_NE(capture.Text().find("[write_png_file] Error during writing header\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(write_png_file(file.string().c_str(), nullptr, 1, 1));
}

TEST_F(PngWrite, UnwritablePathFails) {
    const unsigned char pixel[4] = {};
    std::filesystem::create_directories(dir);
    const auto blocker = dir / "file";
    // A plain file stands where the path needs a folder. The temporary stream closes at the end of
    // this statement, so the file is in place before the write.
    std::ofstream(blocker) << "x";
    EXPECT_FALSE(write_png_file((blocker / "inside.png").string().c_str(), pixel, 1, 1));
}
