// Deterministic random mutations of small valid images through every decoder: run under the
// sanitizers, any read or write out of bounds, leak or undefined behaviour fails the test.
#include <gtest/gtest.h>

#include <zlib.h>

#include <random>

#include "Image_Decode.h"
#include "ImageTestEncoders.h"

namespace {

constexpr int kMutationsPerImage = 3000;

// Damages a copy in one of four ways, so the caller's good image serves every round. The image
// must not be empty, since each case takes a remainder by its size.
Bytes Mutate(const Bytes& good, std::mt19937& rng) {
    Bytes d = good;
    switch (rng() % 4) {
        case 0:  // a few random bytes
            for (int k = 1 + int(rng() % 4); k > 0; --k) d[rng() % d.size()] = (unsigned char)rng();
            break;
        case 1:  // single bit flips
            // Two flips can hit the same bit and cancel, so a round may leave the image as it was.
            for (int k = 1 + int(rng() % 3); k > 0; --k) d[rng() % d.size()] ^= (unsigned char)(1u << (rng() % 8));
            break;
        case 2:  // truncation
            // The new size runs from 0 to one byte short of the whole, so decoders also meet an
            // empty buffer.
            d.resize(rng() % d.size());
            break;
        default:  // header fields set to extremes
            for (int k = 1 + int(rng() % 2); k > 0; --k) d[rng() % (d.size() < 32 ? d.size() : 32)] = rng() % 2 ? 0xFF : 0x00;
            break;
    }
    return d;
}


// Recomputes the checksum of every whole PNG chunk so that mutations reach past libpng's CRC check.
void FixPngChecksums(Bytes& d) {
    size_t pos = 8;
    while (pos + 12 <= d.size()) {
        const size_t length = size_t(d[pos]) << 24 | size_t(d[pos + 1]) << 16 | size_t(d[pos + 2]) << 8 | d[pos + 3];
        // The loop condition guarantees 12 bytes from pos, so the subtraction cannot wrap, while
        // adding a damaged length to pos could. A chunk running past the end stops the walk.
        if (length > d.size() - pos - 12) break;
        // The checksum covers the four type bytes and the data but not the length field, and is
        // stored high byte first.
        const uLong crc = crc32(0, d.data() + pos + 4, uInt(length + 4));
        for (int i = 0; i < 4; ++i) d[pos + 8 + length + size_t(i)] = (unsigned char)(crc >> (24 - 8 * i));
        pos += length + 12;
    }
}

// Each input goes to the decoders of all formats, whatever its kind, so every one also sees
// foreign data.
void DecodeEverything(const Bytes& d) {
    int w = 0, h = 0;
    const int n = int(d.size());
    PNG_GetSize(d.data(), n, &w, &h);
    if (ReadPNG(d.data(), n, &w, &h, true)) ReadPNG_Release();
    GIF_GetSize(d.data(), n, &w, &h);
    // The result goes straight to its free function unchecked, whatever a failed read returned.
    ReadGIF_Free(ReadGIF(d.data(), n, &w, &h, true));
    JPEG_GetSize(d.data(), n, &w, &h);
    ReadJPEG_Free(ReadJPEG(d.data(), n, &w, &h));
    QOI_GetSize(d.data(), n, &w, &h);
    ReadQOI_Free(ReadQOI(d.data(), n, &w, &h));
    RawImageInfo raw;
    RAW_GetInfo(d.data(), n, &raw);
}

void Discard(const char*) {}

class ImageMutation : public ::testing::TestWithParam<const char*> {};

Bytes SampleImage(const std::string& kind) {
    const Bytes rgba = TestPattern(12, 10);
    if (kind == "png") return EncodePNG_RGBA(rgba, 12, 10);
    if (kind == "png-palette") {
        PngParams params;
        params.width = 8, params.height = 4, params.colourType = 3, params.bitDepth = 2, params.palette = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        params.trns = {0, 128};
        // Eight pixels of 2 bits make 2 bytes a row, so 4 rows take 8 bytes.
        params.data.assign(8, 0x1B);
        return EncodePNG(params);
    }
    if (kind == "gif") {
        GifParams params;
        params.width = 12, params.height = 10, params.palette = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}, params.transparent = 3;
        for (int i = 0; i < 120; ++i) params.indices.push_back((unsigned char)((i * 7 / 5) % 4));
        return EncodeGIF(params);
    }
    if (kind == "jpeg" || kind == "jpeg-progressive") {
        Bytes rgb;
        for (size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
        return EncodeJPEG(rgb, 12, 10, 3, 80, kind == "jpeg-progressive");
    }
    if (kind == "qoi") return EncodeQOI(rgba, 12, 10);
    return WrapQOI(EncodeQOI(rgba, 12, 10));
}

}  // namespace

TEST_P(ImageMutation, DecodersSurviveDamagedFiles) {
    const Bytes good = SampleImage(GetParam());
    ConsoleCapture quiet;
    Image_SetErrorReport(Discard);
    // The fixed seed restarts for each kind, so a failure comes back at the same round.
    std::mt19937 rng(20261217);
    const bool png = std::string(GetParam()).rfind("png", 0) == 0;
    for (int i = 0; i < kMutationsPerImage; ++i) {
        Bytes d = Mutate(good, rng);
        // Even rounds keep the stale checksums, so the CRC rejection is exercised as well.
        if (png && i % 2) FixPngChecksums(d);
        DecodeEverything(d);
    }
    Image_SetErrorReport(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ImageMutation,
                         ::testing::Values("png", "png-palette", "gif", "jpeg", "jpeg-progressive", "qoi", "qoi-bzip2"),
                         [](const auto& info) {
                             std::string name = info.param;
                             // GoogleTest allows no dash in a parameter name: "png-palette"
                             // becomes "png_palette".
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });
