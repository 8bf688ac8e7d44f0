/*
 * Checks the image decoders against files made by the test encoders or spelled out byte by byte,
 * covering pixels, sizes, messages and refusals. Ownership differs by format: PNG pixels belong to
 * a reader kept inside the decoder until ReadPNG_Release, while GIF, JPEG and QOI pixels are freed
 * by whoever receives them. The kept reader, the texture scale, the error report hook and the job
 * queue outlive a single test, so tests that change them put them back. The asynchronous tests
 * plug in a queue that runs the job on a real thread and joins it, so results are ready when the
 * call returns.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <atomic>
#include <cstring>
#include <thread>

#include "Graphics_TextureScale.h"
#include "Image_Decode.h"
#include "ImageTestEncoders.h"

namespace {

using Pixel = std::array<unsigned char, 4>;

// Expects tightly packed RGBA rows and does no bounds check, so callers confirm the decoded size
// or know it from the file they built.
Pixel At(const unsigned char* pixels, int width, int x, int y) {
    const unsigned char* p = pixels + (size_t(y) * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Releases the kept PNG reader and restores the texture scale after each test.
class PngDecode : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends the test early. Without the release, the next ReadPNG would
    // return this test's picture instead of decoding its own input.
    void TearDown() override {
        ReadPNG_Release();
        GR_Texture_SetGlobalScale(1);
    }
};

Bytes SolidRGBA(int width, int height, Pixel colour) {
    Bytes out;
    for (int i = 0; i < width * height; ++i) out.insert(out.end(), colour.begin(), colour.end());
    return out;
}

}  // namespace

// Three bytes are enough to tell a JPEG, but "GIF" without its fourth byte is no kind at all. A
// null pointer gives None even with a length of 4.
TEST(ImageKind, ToldByFirstBytes) {
    const struct {
        Bytes bytes;
        ImageKind kind;
    } cases[] = {
        {{'R', 'A', 'W', ' '}, ImageKind::Raw}, {{0x89, 'P', 'N', 'G'}, ImageKind::PNG}, {{0x66, 0x69, 0x6F, 0x71}, ImageKind::QOI},
        {{0x32, 0x7A, 0x6F, 0x71}, ImageKind::QOIBzip2}, {{'G', 'I', 'F', '8'}, ImageKind::GIF}, {{0xFF, 0xD8, 0xFF}, ImageKind::JPEG},
        {{'G', 'I', 'F'}, ImageKind::None}, {{0, 0, 0, 0}, ImageKind::None},
    };
    for (const auto& c : cases) EXPECT_EQ(Image_GetKind(c.bytes.data(), int(c.bytes.size())), c.kind);
    EXPECT_EQ(Image_GetKind(nullptr, 4), ImageKind::None);
}

// The header takes 16 bytes, with width at offset 4, height at 8 and the pixel size chosen at 12.
// Here 20 bytes leave 4 for pixels, just enough for 2 x 1 at 16 bits each.
TEST(RawImage, HeaderGivesSizeFormatAndPixels) {
    Bytes raw = {'R', 'A', 'W', ' ', 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0x12, 0x34, 0x56, 0x78};
    RawImageInfo info{};
    ASSERT_TRUE(RAW_GetInfo(raw.data(), int(raw.size()), &info));
    EXPECT_EQ(info.width, 2);
    EXPECT_EQ(info.height, 1);
    EXPECT_EQ(info.format, 11);
    EXPECT_EQ(info.pixels, raw.data() + 16);
    raw[12] = 0;  // 32-bit pixels: now the data is too short for 2 x 1
    EXPECT_FALSE(RAW_GetInfo(raw.data(), int(raw.size()), &info));
    // One 32-bit pixel needs exactly the 4 bytes that are left, so the same buffer is accepted
    // again.
    raw[4] = 1;
    ASSERT_TRUE(RAW_GetInfo(raw.data(), int(raw.size()), &info));
    EXPECT_EQ(info.format, 6);
    // Claims 16384 x 16384 pixels, 1 GiB at 32 bits each, while nothing follows the header.
    const Bytes huge = {'R', 'A', 'W', ' ', 0, 0x40, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(RAW_GetInfo(huge.data(), int(huge.size()), &info));
}

// The byte comparison includes the pattern's pixels with alpha 0, so their colours have to survive
// decoding unchanged.
TEST_F(PngDecode, RgbaRoundTripsThroughLibpng) {
    const Bytes rgba = TestPattern(37, 21);
    const Bytes png = EncodePNG_RGBA(rgba, 37, 21);
    int w = 0, h = 0;
    ASSERT_TRUE(PNG_GetSize(png.data(), int(png.size()), &w, &h));
    EXPECT_EQ(w, 37);
    EXPECT_EQ(h, 21);
    const unsigned char* pixels = ReadPNG(png.data(), int(png.size()), &w, &h, false);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(std::memcmp(pixels, rgba.data(), rgba.size()), 0);
}

// Each source format must come out as four 8-bit channels. Gray is copied to red, green and blue,
// palette indices pick up both colour and tRNS alpha, 16-bit samples shrink to 8 bits (0x1234
// gives 0x12), and formats without alpha become opaque.
TEST_F(PngDecode, ColourTypesBecomeRgba8) {
    PngParams gray;
    gray.width = 2, gray.colourType = 0, gray.data = {7, 200};
    PngParams palette;
    // Index 1 comes first, so the expected row starts with the second palette entry, 40, 50, 60,
    // and its alpha 5.
    palette.width = 2, palette.colourType = 3, palette.data = {1, 0};
    palette.palette = {10, 20, 30, 40, 50, 60}, palette.trns = {128, 5};
    PngParams gray1;  // 1-bit gray: 0b10000000 -> white, black
    gray1.width = 2, gray1.colourType = 0, gray1.bitDepth = 1, gray1.data = {0x80};
    PngParams rgb16;
    rgb16.width = 1, rgb16.colourType = 2, rgb16.bitDepth = 16, rgb16.data = {0x12, 0x34, 0xAB, 0xCD, 0xFF, 0xFF};
    PngParams grayAlpha;
    grayAlpha.width = 1, grayAlpha.colourType = 4, grayAlpha.data = {99, 33};
    const struct {
        // A reference, so the parameter objects above must outlive the table.
        const PngParams& params;
        std::vector<Pixel> expected;
    } cases[] = {
        {gray, {{7, 7, 7, 255}, {200, 200, 200, 255}}},
        {palette, {{40, 50, 60, 5}, {10, 20, 30, 128}}},
        {gray1, {{255, 255, 255, 255}, {0, 0, 0, 255}}},
        {rgb16, {{0x12, 0xAB, 0xFF, 255}}},
        {grayAlpha, {{99, 99, 99, 33}}},
    };
    for (const auto& c : cases) {
        const Bytes png = EncodePNG(c.params);
        int w = 0, h = 0;
        const unsigned char* pixels = ReadPNG(png.data(), int(png.size()), &w, &h, false);
        ASSERT_NE(pixels, nullptr);
        // Stops the test on a wrong width, since the loop below uses it to index the expected
        // pixels.
        ASSERT_EQ(w, int(c.expected.size()));
        for (int x = 0; x < w; ++x) EXPECT_EQ(At(pixels, w, x, 0), c.expected[size_t(x)]) << "colour type " << c.params.colourType;
        // Needed in each round: with the reader still kept, the next ReadPNG would hand back the
        // previous case's pixels.
        ReadPNG_Release();
    }
}

// At 13 x 9 each of the seven Adam7 passes holds some pixels, so all of them take part. The result
// must equal the rows as they were before interlacing.
TEST_F(PngDecode, InterlacedImageDecodes) {
    PngParams params;
    params.width = 13, params.height = 9, params.data = TestPattern(13, 9), params.interlace = true;
    const Bytes png = EncodePNG(params);
    int w, h;
    const unsigned char* pixels = ReadPNG(png.data(), int(png.size()), &w, &h, false);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(std::memcmp(pixels, params.data.data(), params.data.size()), 0);
}

// A scale of 4 means two halvings, 16 x 8 to 8 x 4 to 4 x 2. Halving stops once the shorter side
// is 1, so 64 gives the same 2 x 1 as 8.
TEST_F(PngDecode, TextureScaleHalvesPerFactorOfTwo) {
    const Bytes png = EncodePNG_RGBA(TestPattern(16, 8), 16, 8);
    const struct {
        int scale, width, height;
    } cases[] = {{1, 16, 8}, {2, 8, 4}, {4, 4, 2}, {8, 2, 1}, {64, 2, 1}};
    for (const auto& c : cases) {
        GR_Texture_SetGlobalScale(c.scale);
        int w, h;
        ASSERT_NE(ReadPNG(png.data(), int(png.size()), &w, &h, true), nullptr);
        EXPECT_EQ(w, c.width) << c.scale;
        EXPECT_EQ(h, c.height) << c.scale;
        ReadPNG_Release();
    }
    // The global scale alone changes nothing; the last argument of ReadPNG has to ask for it.
    GR_Texture_SetGlobalScale(8);
    int w, h;
    ASSERT_NE(ReadPNG(png.data(), int(png.size()), &w, &h, false), nullptr);
    EXPECT_EQ(w, 16) << "not scaled unless asked";
    ReadPNG_Release();

    // The height is already 1, so even the first halving is skipped and the width stays 3.
    GR_Texture_SetGlobalScale(4);
    const Bytes thin = EncodePNG_RGBA(TestPattern(3, 1), 3, 1);
    ASSERT_NE(ReadPNG(thin.data(), int(thin.size()), &w, &h, true), nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 1);
}

// A 5 x 5 image becomes 2 x 2, and the odd last row and column are dropped. Each output channel is
// the sum of four source values divided by 4, rounded down.
TEST(PngDownscale, AveragesTwoByTwoSourcePixels) {
    Bytes image(5 * 5 * 4);
    for (size_t i = 0; i < image.size(); ++i) image[i] = (unsigned char)(i * 7);
    // The scaling works in place and overwrites its input, so the expected values come from a
    // copy.
    const Bytes source = image;
    PNG_Downscale2x(image.data(), 5, 5);
    for (int c = 0; c < 4; ++c) {
        int sum = 0;
        // Output pixel (1, 1) covers source columns 2 to 3 and rows 2 to 3. In the packed 2-wide
        // result it is pixel 1 * 2 + 1 = 3.
        for (int y = 2; y <= 3; ++y)
            for (int x = 2; x <= 3; ++x) sum += source[(size_t(y) * 5 + x) * 4 + c];
        EXPECT_EQ(image[(1 * 2 + 1) * 4 + c], sum / 4);
        // Output pixel (0, 0) averages byte offsets 0, 4, 20 and 24, because a source row is 5 * 4
        // = 20 bytes long.
        EXPECT_EQ(image[c], (source[c] + source[4 + c] + source[20 + c] + source[24 + c]) / 4);
    }
}

// While a picture is kept, ReadPNG ignores the new data: the second call returns the first pointer
// and width 2, although its file is 3 wide. Callers therefore have to release between two
// pictures.
TEST_F(PngDecode, KeptReaderIsReturnedUntilReleased) {
    const Bytes first = EncodePNG_RGBA(SolidRGBA(2, 2, {1, 2, 3, 4}), 2, 2);
    const Bytes second = EncodePNG_RGBA(SolidRGBA(3, 1, {9, 9, 9, 9}), 3, 1);
    int w, h;
    const unsigned char* a = ReadPNG(first.data(), int(first.size()), &w, &h, false);
    const unsigned char* b = ReadPNG(second.data(), int(second.size()), &w, &h, false);
    EXPECT_EQ(a, b);
    EXPECT_EQ(w, 2);
    ReadPNG_Release();
    ReadPNG_Release();  // nothing kept: no effect
    b = ReadPNG(second.data(), int(second.size()), &w, &h, false);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(w, 3);
}

// A failed PNG read sets both sizes to -1, unlike a failed GIF read, which leaves them alone.
TEST_F(PngDecode, FailuresGiveMessagesAndMinusOne) {
    ConsoleCapture capture;
    const Bytes notPng = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g', '!'};
    int w = 0, h = 0;
    EXPECT_EQ(ReadPNG(notPng.data(), int(notPng.size()), &w, &h, false), nullptr);
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, -1);
    EXPECT_EQ(capture.Text(), "Not a PNG\nReadPNG :: a PNG error occured\n");

    Bytes png = EncodePNG_RGBA(TestPattern(8, 8), 8, 8);
    // Half a file still has a valid signature, so decoding gets past the first check and fails
    // later. Just the closing message is looked for, as other text may come before it.
    png.resize(png.size() / 2);
    // Otherwise the message from the first failure would satisfy the search below.
    capture.console.text.clear();
    EXPECT_EQ(ReadPNG(png.data(), int(png.size()), &w, &h, false), nullptr);
    EXPECT_NE(capture.Text().find("ReadPNG :: a PNG error occured\n"), std::string::npos);
}

// Each file here is a few bytes long, or a tiny JPEG, yet claims a huge picture. It has to be
// refused from its header and length.
TEST(ImageCaps, TinyFilesCannotAskForLargeImages) {
    // A PNG header claiming 16384 x 16384 but carrying no image data.
    Bytes png = EncodePNG_RGBA(SolidRGBA(1, 1, {0, 0, 0, 0}), 1, 1);
    // The signature takes 8 bytes and the IHDR chunk 25: length 4, type 4, data 13 and CRC 4.
    // Width sits at bytes 16 to 19 and height at 20 to 23, big-endian, so 0x40 0x00 in the low
    // bytes makes 16384.
    Bytes pngHeader(png.begin(), png.begin() + 33);
    pngHeader[18] = 0x40, pngHeader[19] = 0, pngHeader[22] = 0x40, pngHeader[23] = 0;  // width, height; the CRC is now wrong
    ConsoleCapture capture;
    int w = 0, h = 0;
    EXPECT_FALSE(PNG_GetSize(pngHeader.data(), int(pngHeader.size()), &w, &h));
    // 0xFF 0x3F is 16383 in little-endian order, for both width and height, with no chunk after
    // the header.
    const Bytes qoi = {0x66, 0x69, 0x6F, 0x71, 0xFF, 0x3F, 0xFF, 0x3F, 0, 0, 0, 0};
    EXPECT_EQ(ReadQOI(qoi.data(), int(qoi.size()), &w, &h), nullptr);
    // The last four bytes declare 0x7FFFFFFF bytes of unpacked data, about 2 GiB, with no
    // compressed stream behind them.
    const Bytes wrapped = {0x32, 0x7A, 0x6F, 0x71, 0xFF, 0x3F, 0xFF, 0x3F, 0xFF, 0xFF, 0xFF, 0x7F};
    EXPECT_EQ(ReadQOI(wrapped.data(), int(wrapped.size()), &w, &h), nullptr);
    const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0x3F, 0xFF, 0x3F, 0, 0, 0};
    EXPECT_FALSE(GIF_GetSize(gif.data(), int(gif.size()), &w, &h));
    EXPECT_EQ(ReadGIF(gif.data(), int(gif.size()), &w, &h, false), nullptr);
    const Bytes bigSide = {0x66, 0x69, 0x6F, 0x71, 0x01, 0x40, 0x01, 0x00, 0, 0, 0, 0};  // 16385 x 1
    EXPECT_FALSE(QOI_GetSize(bigSide.data(), int(bigSide.size()), &w, &h));

    // A small JPEG whose frame header is patched to 16000 x 16000.
    Bytes jpeg = EncodeJPEG(Bytes(8 * 8, 1), 8, 8, 1);
    // Looks for the baseline frame marker FF C0. After it come two length bytes and one precision
    // byte, then height at i + 5 and width at i + 7, both big-endian; 0x3E80 is 16000. The bound i
    // + 9 keeps these writes inside the file.
    for (size_t i = 0; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = jpeg[i + 7] = 0x3E;
            jpeg[i + 6] = jpeg[i + 8] = 0x80;
            break;
        }
    }
    std::string reported;
    // The report hook takes a plain function pointer, so the lambda cannot capture. A static
    // pointer leads it to the local string.
    static std::string* s_sink = nullptr;
    s_sink = &reported;
    Image_SetErrorReport([](const char* message) { *s_sink += message; });
    EXPECT_FALSE(JPEG_GetSize(jpeg.data(), int(jpeg.size()), &w, &h));
    EXPECT_EQ(ReadJPEG(jpeg.data(), int(jpeg.size()), &w, &h), nullptr);
    // Messages are appended, so an exact match also shows that the text was reported once although
    // both calls failed.
    EXPECT_EQ(reported, "JPEG image size not allowed for the data length");
    // The hook must go before the local string it writes to is destroyed.
    Image_SetErrorReport(nullptr);
}

// A PNG of the given size whose header is whole (right CRCs) and whose file is long enough (an
// ancillary chunk of padding) to hold that many pixels: only the pixel cap can refuse it.
Bytes PaddedPngHeader(uint32_t width, uint32_t height) {
    // A real 1 x 1 file lends its signature and, from byte 33 on, its closing chunks.
    const Bytes tiny = EncodePNG_RGBA(SolidRGBA(1, 1, {0, 0, 0, 0}), 1, 1);
    Bytes out(tiny.begin(), tiny.begin() + 8);
    // A PNG chunk is a big-endian length, the type, the data and a CRC. The length counts the data
    // alone, while the CRC covers type and data.
    auto chunk = [&out](const char* type, const Bytes& data) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(data.size() >> shift));
        Bytes body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        out.insert(out.end(), body.begin(), body.end());
        const uint32_t crc = uint32_t(crc32(0, body.data(), uInt(body.size())));
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(crc >> shift));
    };
    Bytes ihdr;
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) ihdr.push_back(uint8_t(v >> shift));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, not interlaced
    chunk("IHDR", ihdr);
    // The lower-case first letter marks the chunk as ancillary, so a reader may skip it. At 16384
    // x 16384 the pixels take 1 GiB, about 953 times this padding, which stays under deflate's
    // best ratio of roughly 1032 to 1.
    chunk("paDd", Bytes(1100 * 1024, 0));
    out.insert(out.end(), tiny.begin() + 33, tiny.end());  // the 1 x 1 image's IDAT and IEND
    return out;
}

// One decode is at most 8192 x 8192 pixels (256 MiB of RGBA) whatever its shape.
TEST(ImageCaps, PngPixelCountIsCappedWhateverTheData) {
    // 8192 x 8192 and 16384 x 4096 are both exactly 67108864 pixels and pass. One more column or
    // row is refused, and 16385 x 1 is refused for its side although it has few pixels.
    const struct {
        uint32_t width, height;
        bool allowed;
    } cases[] = {
        {8192, 8192, true}, {16384, 4096, true}, {8193, 8192, false}, {16384, 4097, false}, {16384, 16384, false},
        {16385, 1, false},
    };
    ConsoleCapture capture;
    for (const auto& c : cases) {
        const Bytes png = PaddedPngHeader(c.width, c.height);
        int w = 0, h = 0;
        EXPECT_EQ(PNG_GetSize(png.data(), int(png.size()), &w, &h), c.allowed) << c.width << " x " << c.height;
        if (c.allowed) EXPECT_EQ(int64_t(w) * h, int64_t(c.width) * c.height);
    }
    const Bytes refused = PaddedPngHeader(16384, 16384);
    int w = 0, h = 0;
    EXPECT_EQ(ReadPNG(refused.data(), int(refused.size()), &w, &h, false), nullptr);
    EXPECT_EQ(w, -1);
    EXPECT_NE(capture.Text().find("Image size not allowed for the data length"), std::string::npos);
    // This test has no fixture to release the reader for it, so it is done by hand.
    ReadPNG_Release();
}

// Colour 0 is red, 1 is blue and 2 is the transparent one. The rows are red red clear, blue blue
// clear, and three clear pixels.
TEST(GifDecode, ColoursAndTransparencyFill) {
    GifParams params;
    params.width = 3, params.height = 3;
    params.palette = {255, 0, 0, 0, 0, 255, 0, 0, 0};
    params.indices = {0, 0, 2, 1, 1, 2, 2, 2, 2};  // index 2 transparent
    params.transparent = 2;
    const Bytes gif = EncodeGIF(params);
    int w = 0, h = 0;
    ASSERT_TRUE(GIF_GetSize(gif.data(), int(gif.size()), &w, &h));
    EXPECT_EQ(w, 3);
    unsigned char* plain = ReadGIF(gif.data(), int(gif.size()), &w, &h, false);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(At(plain, 3, 0, 0), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(At(plain, 3, 0, 1), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(At(plain, 3, 2, 2), (Pixel{0, 0, 0, 0}));
    ReadGIF_Free(plain);

    // With filling on, a transparent pixel takes the average colour of the opaque pixels in the 3
    // x 3 window around it, cut off at the image edge, and keeps alpha 0. Red 255 and 0 average to
    // 127 because the division rounds down.
    unsigned char* filled = ReadGIF(gif.data(), int(gif.size()), &w, &h, true);
    ASSERT_NE(filled, nullptr);
    // (2, 0): its window x 1..2, y 0..1 holds red (1, 0) and blue (1, 1).
    EXPECT_EQ(At(filled, 3, 2, 0), (Pixel{127, 0, 127, 0}));
    // (2, 2) sees only blue (1, 1).
    EXPECT_EQ(At(filled, 3, 2, 2), (Pixel{0, 0, 255, 0}));
    // (0, 2) sees blue (0, 1) and (1, 1).
    EXPECT_EQ(At(filled, 3, 0, 2), (Pixel{0, 0, 255, 0}));
    ReadGIF_Free(filled);
}

// No pixel has an opaque neighbour to take a colour from, so each keeps its palette colour 40, 50,
// 60 with alpha 0.
TEST(GifDecode, FullyTransparentKeepsTableColour) {
    GifParams params;
    params.width = 2, params.height = 2, params.palette = {10, 20, 30, 40, 50, 60}, params.indices = {1, 1, 1, 1}, params.transparent = 1;
    const Bytes gif = EncodeGIF(params);
    int w, h;
    unsigned char* pixels = ReadGIF(gif.data(), int(gif.size()), &w, &h, true);
    ASSERT_NE(pixels, nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(At(pixels, 2, i % 2, i / 2), (Pixel{40, 50, 60, 0}));
    ReadGIF_Free(pixels);
}

// The 2 x 9 image sits at (1, 1) on a 4 x 10 screen. Its even rows hold indices 0 and 1, its odd
// rows 2 and 3.
TEST(GifDecode, LocalPaletteInterlaceAndOffset) {
    GifParams params;
    params.width = 4, params.height = 10, params.left = 1, params.top = 1, params.imageWidth = 2, params.imageHeight = 9;
    params.localPalette = true, params.interlace = true;
    params.palette = {1, 2, 3, 4, 5, 6, 7, 8, 9};  // 3 colours in a table of 4 (the 4th black)
    for (int i = 0; i < 18; ++i) params.indices.push_back((unsigned char)(i % 4));
    const Bytes gif = EncodeGIF(params);
    int w, h;
    unsigned char* pixels = ReadGIF(gif.data(), int(gif.size()), &w, &h, false);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(At(pixels, 4, 0, 0), (Pixel{0, 0, 0, 0})) << "outside the image";
    EXPECT_EQ(At(pixels, 4, 1, 1), (Pixel{1, 2, 3, 255}));
    EXPECT_EQ(At(pixels, 4, 2, 1), (Pixel{4, 5, 6, 255}));
    // Also proves the row order: an interlaced file stores row 8 right after row 0, and reading
    // the rows in sequence would put index 0 here instead of index 2.
    EXPECT_EQ(At(pixels, 4, 1, 2), (Pixel{7, 8, 9, 255}));
    // Index 3 hits the black entry that pads the table to 4 colours. It is opaque, unlike the
    // zeroed pixels outside the image.
    EXPECT_EQ(At(pixels, 4, 2, 2), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(At(pixels, 4, 3, 5), (Pixel{0, 0, 0, 0})) << "right of the image";
    ReadGIF_Free(pixels);
}

// The table has two colours, but a code size of 2 allows indices up to 3. Read from the low bit in
// 3-bit codes, 0xDC 0x0A gives 4 (clear), 3, 3 and 5 (end).
TEST(GifDecode, IndicesPastTheColourTableGiveOpaqueBlack) {
    // 2 x 1 screen, global table of 2 colours, LZW code size 2: codes clear, 3, 3, end.
    const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0x80, 0, 0, 10, 20, 30, 40, 50, 60,
                       0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0, 2, 2, 0xDC, 0x0A, 0, 0x3B};
    int w, h;
    unsigned char* pixels = ReadGIF(gif.data(), int(gif.size()), &w, &h, false);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(At(pixels, 2, 0, 0), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(At(pixels, 2, 1, 0), (Pixel{0, 0, 0, 255}));
    ReadGIF_Free(pixels);
}

TEST(GifDecode, DamagedFileGivesMessage) {
    GifParams params;
    params.width = 16, params.height = 16, params.palette = {0, 0, 0, 255, 255, 255};
    for (int i = 0; i < 256; ++i) params.indices.push_back((unsigned char)(i & 1));
    Bytes gif = EncodeGIF(params);
    // Removes the trailer and the end of the pixel data but leaves the header whole, so the file
    // opens and fails during decoding.
    gif.resize(gif.size() - 12);
    ConsoleCapture capture;
    int w = -7, h = -7;
    EXPECT_EQ(ReadGIF(gif.data(), int(gif.size()), &w, &h, false), nullptr);
    EXPECT_EQ(capture.Text(), "ReadGIF :: a GIF error occured\n");
    EXPECT_EQ(w, -7) << "sizes not written on failure";
    // Five bytes are less than the 6-byte signature and version, so opening already fails.
    const Bytes header = {'G', 'I', 'F', '8', '9'};
    capture.console.text.clear();
    EXPECT_EQ(ReadGIF(header.data(), int(header.size()), &w, &h, false), nullptr);
    EXPECT_EQ(capture.Text(), "") << "a file that does not open fails without message";
}

namespace {
// At namespace scope because the report hook is a plain function pointer without user data. Text
// piles up across tests, so each test that reads it clears it first.
std::string s_reported;
void RecordReport(const char* message) { s_reported += message; }
}  // namespace

// Flat gray survives exactly: (77 - 128) * 8 = -408 divides evenly by the quantiser step 3 that
// quality 90 gives the block average. RGB passes through a colour conversion with rounding, hence
// the tolerance of 3.
TEST(JpegDecode, GrayAndRgbDecode) {
    Bytes gray(16 * 8, 77);
    const Bytes jpegGray = EncodeJPEG(gray, 16, 8, 1);
    int w = 0, h = 0;
    ASSERT_TRUE(JPEG_GetSize(jpegGray.data(), int(jpegGray.size()), &w, &h));
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    unsigned char* pixels = ReadJPEG(jpegGray.data(), int(jpegGray.size()), &w, &h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(At(pixels, 16, 5, 5), (Pixel{77, 77, 77, 255}));
    ReadJPEG_Free(pixels);

    Bytes rgb;
    for (int i = 0; i < 24 * 24; ++i) rgb.insert(rgb.end(), {200, 40, 90});
    // Both scan layouts must decode to the same colour, and the missing alpha must come out as
    // 255.
    for (bool progressive : {false, true}) {
        const Bytes jpeg = EncodeJPEG(rgb, 24, 24, 3, 95, progressive);
        pixels = ReadJPEG(jpeg.data(), int(jpeg.size()), &w, &h);
        ASSERT_NE(pixels, nullptr);
        const Pixel p = At(pixels, 24, 10, 10);
        EXPECT_NEAR(p[0], 200, 3);
        EXPECT_NEAR(p[1], 40, 3);
        EXPECT_NEAR(p[2], 90, 3);
        EXPECT_EQ(p[3], 255);
        ReadJPEG_Free(pixels);
    }
}

// A direct ReadJPEG sends its fatal error to the report hook. On a worker thread the same data
// goes to the console instead, as WorkerErrorsAreLoggedNotReported checks.
TEST(JpegDecode, FatalErrorIsReportedAfterCleanUp) {
    s_reported.clear();
    Image_SetErrorReport(RecordReport);
    const Bytes notJpeg = {0xFF, 0xD8, 0xFF, 0x00, 0x01, 0x02};
    int w, h;
    ConsoleCapture capture;
    EXPECT_EQ(ReadJPEG(notJpeg.data(), int(notJpeg.size()), &w, &h), nullptr);
    EXPECT_FALSE(s_reported.empty());
    EXPECT_FALSE(JPEG_GetSize(notJpeg.data(), int(notJpeg.size()), &w, &h));

    // Truncated data is completed with an end-of-image marker: a picture, not an error.
    Bytes rgb(64 * 64 * 3);
    // Busy samples compress poorly, so cutting 200 bytes removes the tail of the picture data and
    // leaves the headers whole.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = (unsigned char)(i * 31 % 251);
    Bytes jpeg = EncodeJPEG(rgb, 64, 64, 3);
    jpeg.resize(jpeg.size() - 200);
    unsigned char* pixels = ReadJPEG(jpeg.data(), int(jpeg.size()), &w, &h);
    EXPECT_NE(pixels, nullptr);
    ReadJPEG_Free(pixels);
    Image_SetErrorReport(nullptr);
}

// Each stream is decoded as a picture one row high, starting from opaque black. In the medium
// case, 0x11 is -15 in five bits, so red becomes 241, and 0x7F holds green +7 and blue -1. In the
// large case alpha 255 + 1 wraps to 0. Pixels after an early end stay zero.
TEST(QoiDecode, ChunkKinds) {
    const struct {
        const char* name;
        Bytes stream;
        std::vector<Pixel> expected;
    } cases[] = {
        {"short run of 3", {0x42}, {{0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}}},
        {"small difference -1", {0xBF}, {{255, 255, 255, 255}}},
        {"colour then index", {0xFF, 1, 2, 3, 4, 0x42, 0xF8, 9, (1 ^ 2 ^ 3 ^ 4) & 63}, {{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, {9, 2, 3, 4}, {1, 2, 3, 4}}},
        {"medium difference", {0xC0 | 0x11, 0x7F}, {{241, 7, 255, 255}}},
        {"large difference", {0xE0 | 0x0, 0x84, 0x21}, {{1, 1, 1, 0}}},  // r=1, g=1, b=1, a=1: 00001 00001 00001 00001
        {"stream ends early", {0x40}, {{0, 0, 0, 255}, {0, 0, 0, 0}}},
    };
    for (const auto& c : cases) {
        const int width = int(c.expected.size());
        // Width is written as one byte, so a case may expect at most 255 pixels.
        Bytes qoi = {0x66, 0x69, 0x6F, 0x71, (unsigned char)width, 0, 1, 0, 0, 0, 0, 0};
        qoi.insert(qoi.end(), c.stream.begin(), c.stream.end());
        int w = 0, h = 0;
        unsigned char* pixels = ReadQOI(qoi.data(), int(qoi.size()), &w, &h);
        ASSERT_NE(pixels, nullptr) << c.name;
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, 1);
        for (int x = 0; x < width; ++x) EXPECT_EQ(At(pixels, width, x, 0), c.expected[size_t(x)]) << c.name << " pixel " << x;
        ReadQOI_Free(pixels);
    }
}

// 0x7F 0xFF is the longest run, 8191 + 33 = 8224 pixels, in a picture of 40. It has to stop at the
// last pixel, and the colour chunk after it must have no effect.
TEST(QoiDecode, LongRunIsCutAtTheLastPixel) {
    Bytes qoi = {0x66, 0x69, 0x6F, 0x71, 40, 0, 1, 0, 0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 1, 2, 3, 4};
    int w, h;
    unsigned char* pixels = ReadQOI(qoi.data(), int(qoi.size()), &w, &h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(At(pixels, 40, 39, 0), (Pixel{0, 0, 0, 255}));
    ReadQOI_Free(pixels);
}

// The same two functions take the plain and the wrapped form. Both headers keep width and height
// at offsets 4 and 6.
TEST(QoiDecode, PlainAndWrappedRoundTrip) {
    const Bytes rgba = TestPattern(61, 33);
    const Bytes qoi = EncodeQOI(rgba, 61, 33);
    const Bytes wrapped = WrapQOI(qoi);
    for (const Bytes* file : {&qoi, &wrapped}) {
        int w = 0, h = 0;
        ASSERT_TRUE(QOI_GetSize(file->data(), int(file->size()), &w, &h));
        EXPECT_EQ(w, 61);
        EXPECT_EQ(h, 33);
        unsigned char* pixels = ReadQOI(file->data(), int(file->size()), &w, &h);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(std::memcmp(pixels, rgba.data(), rgba.size()), 0);
        ReadQOI_Free(pixels);
    }
}

// Covers a damaged compressed stream, a declared length that is too small, a zero width and a
// valid bzip2 stream whose content lacks the QOI signature.
TEST(QoiDecode, BadFilesGiveNull) {
    const Bytes qoi = EncodeQOI(TestPattern(20, 20), 20, 20);
    Bytes damaged = WrapQOI(qoi);
    // Flips bits in the compressed part, well after the 12-byte outer header, where bzip2's own
    // checks notice it.
    damaged[damaged.size() / 2] ^= 0x55;
    Bytes shortDeclared = WrapQOI(qoi);
    shortDeclared[8] = 20, shortDeclared[9] = shortDeclared[10] = shortDeclared[11] = 0;  // output longer than declared
    Bytes zeroWidth = qoi;
    zeroWidth[4] = zeroWidth[5] = 0;
    Bytes notQoiInside = WrapQOI(Bytes{'x', 'x', 'x', 'x', 20, 0, 20, 0, 0, 0, 0, 0, 0x42});
    const Bytes* cases[] = {&damaged, &shortDeclared, &zeroWidth, &notQoiInside};
    for (const Bytes* file : cases) {
        int w, h;
        EXPECT_EQ(ReadQOI(file->data(), int(file->size()), &w, &h), nullptr);
    }
    int w, h;
    // One byte short of the 12-byte header, in an otherwise good file.
    EXPECT_EQ(ReadQOI(qoi.data(), 11, &w, &h), nullptr);
}

// The outer header decides the size of the result. The inner stream describes 2500 equal pixels,
// one colour chunk and a run of 2499, and has to be cut after four.
TEST(QoiDecode, InnerSizeLargerThanOuterNeverWritesPastTheOutput) {
    Bytes inner = EncodeQOI(SolidRGBA(50, 50, {5, 6, 7, 8}), 50, 50);
    Bytes wrapped = WrapQOI(inner);
    wrapped[4] = 2, wrapped[5] = 0, wrapped[6] = 2, wrapped[7] = 0;  // outer 2 x 2
    int w, h;
    unsigned char* pixels = ReadQOI(wrapped.data(), int(wrapped.size()), &w, &h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(At(pixels, 2, 1, 1), (Pixel{5, 6, 7, 8}));
    ReadQOI_Free(pixels);
}

namespace {

// Filled in by OnDecoded on the worker thread. The counter is atomic, and the plain fields are
// read after the thread has been joined.
struct AsyncResult {
    std::atomic<int> calls{0};
    int width = 0, height = 0;
    bool scale = false;
    bool gotPixels = false;
    Pixel first{};
};

// The callback owns the pixels it receives, so it copies the first one before freeing the buffer.
// Null pixels mean that decoding failed.
void OnDecoded(unsigned char* pixels, int width, int height, void* user, bool scale) {
    auto* r = static_cast<AsyncResult*>(user);
    r->width = width, r->height = height, r->scale = scale, r->gotPixels = pixels != nullptr;
    if (pixels) std::memcpy(r->first.data(), pixels, 4);
    ReadQOI_Free(pixels);  // every decoder's pixels come from the memory manager
    r->calls.fetch_add(1);
}

int64_t s_lastJobValue = 0;
// Joining before the return makes the decode finish inside the DecodeAsync call, so tests need no
// waiting and their local results and files stay alive long enough. The returned 1 counts as an
// accepted job.
int64_t RunOnThread(ImageJobWork work, void* record, int64_t jobValue) {
    s_lastJobValue = jobValue;
    std::thread(work, record).join();
    return 1;
}
// The negative result makes DecodeAsync return false.
int64_t RefuseJob(ImageJobWork, void*, int64_t) { return -1; }

}  // namespace

// One table drives the four decoders through their common signature. The job value 77 must reach
// the queue unchanged, and the scale flag must reach the callback.
TEST(ImageAsync, EveryKindDecodesOnTheWorker) {
    Image_SetJobQueue(RunOnThread);
    // Just the PNG entry comes back halved, 8 to 4 wide. The other formats are handed the same
    // flag and keep their 8 pixels.
    GR_Texture_SetGlobalScale(2);
    const Bytes rgba = SolidRGBA(8, 4, {10, 20, 30, 255});
    GifParams gifParams;
    // A single palette colour is padded to a table of two, and the 32 zero indices fill the 8 x 4
    // screen.
    gifParams.width = 8, gifParams.height = 4, gifParams.palette = {10, 20, 30}, gifParams.indices.assign(32, 0);
    Bytes gray(8 * 4, 50);
    const Bytes png = EncodePNG_RGBA(rgba, 8, 4), gif = EncodeGIF(gifParams), jpeg = EncodeJPEG(gray, 8, 4, 1),
                qoi = EncodeQOI(rgba, 8, 4);
    using AsyncFn = bool (*)(const void*, int, ImageDecodeCallback, void*, int64_t, bool);
    const struct {
        AsyncFn fn;
        const Bytes& file;
        int width;
        Pixel first;
    } cases[] = {
        {PNG_DecodeAsync, png, 4, {10, 20, 30, 255}},  // halved once by the texture scale
        {GIF_DecodeAsync, gif, 8, {10, 20, 30, 255}},
        {JPEG_DecodeAsync, jpeg, 8, {50, 50, 50, 255}},
        {QOI_DecodeAsync, qoi, 8, {10, 20, 30, 255}},
    };
    for (const auto& c : cases) {
        AsyncResult result;
        ASSERT_TRUE(c.fn(c.file.data(), int(c.file.size()), OnDecoded, &result, 77, true));
        EXPECT_EQ(s_lastJobValue, 77);
        EXPECT_EQ(result.calls.load(), 1);
        EXPECT_TRUE(result.gotPixels);
        EXPECT_TRUE(result.scale);
        EXPECT_EQ(result.width, c.width);
        EXPECT_EQ(result.first, c.first);
    }

    AsyncResult failed;
    const Bytes junk = {0x89, 'P', 'N', 'G', 0, 0, 0, 0, 0};
    ConsoleCapture capture;
    // The return value tells whether the job was queued, not whether decoding worked. The failure
    // arrives through the callback, as null pixels and sizes of -1.
    ASSERT_TRUE(PNG_DecodeAsync(junk.data(), int(junk.size()), OnDecoded, &failed, 0, false));
    EXPECT_FALSE(failed.gotPixels);
    EXPECT_EQ(failed.width, -1);
    EXPECT_EQ(failed.height, -1);

    // Missing data, a missing callback or a refused job is reported at once by returning false.
    EXPECT_FALSE(QOI_DecodeAsync(nullptr, 10, OnDecoded, &failed, 0, false));
    EXPECT_FALSE(QOI_DecodeAsync(qoi.data(), int(qoi.size()), nullptr, &failed, 0, false));
    Image_SetJobQueue(RefuseJob);
    EXPECT_FALSE(QOI_DecodeAsync(qoi.data(), int(qoi.size()), OnDecoded, &failed, 0, false));
    Image_SetJobQueue(nullptr);
    // The scale outlives the test and there is no fixture here to restore it; a leftover 2 would
    // shrink later PNG reads that ask for scaling.
    GR_Texture_SetGlobalScale(1);
}

// The hook is set on purpose, to show that a worker failure does not call it. The error goes to
// the console with the "ReadJPEG :: " prefix, and the callback still runs with no pixels and width
// -1.
TEST(JpegDecode, WorkerErrorsAreLoggedNotReported) {
    s_reported.clear();
    Image_SetErrorReport(RecordReport);
    Image_SetJobQueue(RunOnThread);
    const Bytes notJpeg = {0xFF, 0xD8, 0xFF, 0x00, 0x01, 0x02};
    AsyncResult result;
    ConsoleCapture capture;
    ASSERT_TRUE(JPEG_DecodeAsync(notJpeg.data(), int(notJpeg.size()), OnDecoded, &result, 0, false));
    EXPECT_FALSE(result.gotPixels);
    EXPECT_EQ(result.width, -1);
    EXPECT_TRUE(s_reported.empty());
    EXPECT_NE(capture.Text().find("ReadJPEG :: "), std::string::npos);
    Image_SetJobQueue(nullptr);
    Image_SetErrorReport(nullptr);
}
