// The three writers of PNG images (frame dumps, the game's saved images, the data file writer's
// pages) share one encoder: each file decodes to the pixels it was given, and a write that fails
// says at which of libpng's stages and frees what it took.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "DirectX11/Graphics_DisplayM.h"
#include "ImageWriter.h"
#include "Image_Decode.h"
#include "PNG_Write.h"
#include "PngEncode.h"

namespace {

struct ImageCase {
    const char* name;
    int32_t width, height;
    uint8_t (*byte)(int32_t x, int32_t y, int channel);
};

const ImageCase kImages[] = {
    // Colour under zero alpha must survive (nothing premultiplies or drops it).
    {"ColourUnderZeroAlpha", 5, 3, [](int32_t x, int32_t y, int channel) { return uint8_t(channel == 3 ? 0 : 40 * x + y + channel); }},
    // Bytes that differ from the row above in both directions, so the row filter wraps around.
    {"Noise", 37, 29,
     [](int32_t x, int32_t y, int channel) { return uint8_t((x * 7919 + y * 104729 + channel * 31) * 2654435761u >> 24); }},
    {"OnePixel", 1, 1, [](int32_t, int32_t, int channel) { return uint8_t(64 * channel + 1); }},
    {"OneColumn", 1, 40, [](int32_t, int32_t y, int channel) { return uint8_t(y * 5 + channel); }},
};

std::vector<uint8_t> Pixels(const ImageCase& c) {
    std::vector<uint8_t> rgba(size_t(c.width) * size_t(c.height) * 4);
    for (int32_t y = 0; y < c.height; ++y)
        for (int32_t x = 0; x < c.width; ++x)
            for (int channel = 0; channel < 4; ++channel)
                rgba[(size_t(y) * size_t(c.width) + size_t(x)) * 4 + size_t(channel)] = c.byte(x, y, channel);
    return rgba;
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class PngEncoders : public ::testing::TestWithParam<ImageCase> {
public:
    // The decoded pixels, or nothing when the file does not decode to width x height.
    static std::vector<uint8_t> Decode(const std::vector<uint8_t>& file, int32_t width, int32_t height) {
        int w = 0, h = 0;
        const unsigned char* pixels = ReadPNG(file.data(), int(file.size()), &w, &h, false);
        std::vector<uint8_t> out;
        if (pixels && w == width && h == height) out.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
        ReadPNG_Release();
        return out;
    }

protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("tolvane_png_encoders_" + std::string(GetParam().name));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_P(PngEncoders, EveryWriterDecodesToTheSamePixels) {
    const ImageCase& c = GetParam();
    const std::vector<uint8_t> rgba = Pixels(c);

    const auto dump = dir / "dump.png";
    ASSERT_TRUE(GR_WritePNG(dump.string().c_str(), rgba.data(), c.width, c.height));
    const auto saved = dir / "saved.png";
    ASSERT_TRUE(write_png_file(saved.string().c_str(), rgba.data(), c.width, c.height));
    std::vector<uint32_t> words(size_t(c.width) * size_t(c.height));
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = uint32_t(rgba[4 * i]) | uint32_t(rgba[4 * i + 1]) << 8 | uint32_t(rgba[4 * i + 2]) << 16 |
                   uint32_t(rgba[4 * i + 3]) << 24;

    EXPECT_EQ(Decode(ReadFile(dump), c.width, c.height), rgba) << "frame dump";
    EXPECT_EQ(Decode(ReadFile(saved), c.width, c.height), rgba) << "saved image";
    EXPECT_EQ(Decode(datafile::encode_png(words, c.width, c.height), c.width, c.height), rgba) << "data file page";
}

INSTANTIATE_TEST_SUITE_P(Images, PngEncoders, ::testing::ValuesIn(kImages),
                         [](const ::testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

// Sizes no file can hold are refused before anything is allocated, and a page with fewer words
// than its size is not read past its end.
TEST(PngEncode, RefusesWhatItCannotEncode) {
    const uint8_t pixel[4] = {1, 2, 3, 4};
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    EXPECT_FALSE(PNG_CanEncode(0, 1));
    EXPECT_FALSE(PNG_CanEncode(1, -1));
    EXPECT_FALSE(PNG_CanEncode(kMax, kMax));
    EXPECT_FALSE(PNG_CanEncode(1 << 20, 1 << 20));
    EXPECT_TRUE(PNG_Encode(pixel, kMax, kMax, PngPacking::Small).empty());
    EXPECT_TRUE(PNG_Encode(nullptr, 1, 1, PngPacking::Fast).empty());
    EXPECT_TRUE(datafile::encode_png(std::vector<uint32_t>(3, 0xFF00FF00u), 2, 2).empty());
    EXPECT_TRUE(datafile::encode_png({}, kMax, kMax).empty());
}

// What libpng allocates through, failing the allocation of one number; outstanding counts the
// blocks not yet given back.
struct CountedAllocator {
    int failAt = 0;  // 0: none fails
    int made = 0, outstanding = 0;
    static void* Allocate(void* context, size_t size) {
        auto* a = static_cast<CountedAllocator*>(context);
        if (++a->made == a->failAt) return nullptr;
        ++a->outstanding;
        return std::malloc(size);
    }
    static void Release(void* context, void* block) {
        if (!block) return;
        --static_cast<CountedAllocator*>(context)->outstanding;
        std::free(block);
    }
};

// A write that refuses the first bytes (the signature) or the head of the first chunk of a type.
struct RefusingOutput {
    const char* refuse = nullptr;  // "": the signature; else a chunk type; null: nothing
    int calls = 0;
    std::vector<uint8_t> bytes;
    bool Write(const uint8_t* data, size_t size) {
        const bool first = calls++ == 0;
        if (refuse && ((!*refuse && first) || (*refuse && size == 8 && std::memcmp(data + 4, refuse, 4) == 0)))
            return false;
        bytes.insert(bytes.end(), data, data + size);
        return true;
    }
};

// Each stage a write can fail in is answered as that stage, with the message write_png_file
// gives for it, and every block libpng took is given back. (Setting up the output cannot fail
// with a write function of our own: its stage has a message but no case.)
TEST(PngWriteStages, AFailedStageIsNamedAndFreesWhatItTook) {
    struct StageCase {
        const char* name;
        int failAllocation;
        const char* refuse;
        bool noPixels;  // a size of no image: 0 x the picture's height
        PngStage stage;
        const char* message;
    };
    const StageCase cases[] = {
        {"the write structure", 1, nullptr, false, PngStage::WriteStruct, "[write_png_file] png_create_write_struct failed\n"},
        {"the info structure", 2, nullptr, false, PngStage::InfoStruct, "[write_png_file] png_create_info_struct failed\n"},
        {"the header's bytes", 0, "", false, PngStage::Header, "[write_png_file] Error during writing header\n"},
        {"a size of no image", 0, nullptr, true, PngStage::Header, "[write_png_file] Error during writing header\n"},
        {"the rows' bytes", 0, "IDAT", false, PngStage::Rows, "[write_png_file] Error during writing bytes"},
        {"the end's bytes", 0, "IEND", false, PngStage::End, "[write_png_file] Error during end of write"},
        {"nothing", 0, nullptr, false, PngStage::None, ""},
    };
    const ImageCase& noise = kImages[1];
    const std::vector<uint8_t> rgba = Pixels(noise);
    for (const StageCase& c : cases) {
        CountedAllocator allocator;
        allocator.failAt = c.failAllocation;
        RefusingOutput refusing;
        refusing.refuse = c.refuse;
        PngOutput output;
        output.write = [&refusing](const uint8_t* bytes, size_t size) { return refusing.Write(bytes, size); };
        output.allocate = CountedAllocator::Allocate;
        output.release = CountedAllocator::Release;
        output.context = &allocator;
        const int32_t width = c.noPixels ? 0 : noise.width;
        EXPECT_EQ(PNG_Write(rgba.data(), width, noise.height, PngPacking::Small, output), c.stage) << c.name;
        EXPECT_STREQ(PNG_WriteStageMessage(c.stage), c.message) << c.name;
        EXPECT_EQ(allocator.outstanding, 0) << c.name;
        if (c.stage == PngStage::None)
            EXPECT_EQ(PngEncoders::Decode(refusing.bytes, noise.width, noise.height), rgba) << "written whole";
    }
}

}  // namespace
