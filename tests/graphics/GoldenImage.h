// Compares a rendered RGBA image with a golden PNG of tests/graphics/golden, channel by channel
// within a tolerance. On a mismatch the rendered image and a diff image (white where a channel
// is off by more than the tolerance, the difference scaled up elsewhere) are written next to the
// test's working files. TOLVANE_UPDATE_GOLDEN=1 writes the golden instead.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace golden {

inline bool WritePNG(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

inline bool ReadPNG(const std::string& path, std::vector<uint8_t>* rgba, int* width, int* height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    rgba->resize(PNG_IMAGE_SIZE(image));
    *width = int(image.width);
    *height = int(image.height);
    return png_image_finish_read(&image, nullptr, rgba->data(), 0, nullptr) != 0;
}

inline ::testing::AssertionResult Matches(const std::vector<uint8_t>& rgba, int width, int height,
                                          const std::string& goldenPath, int tolerance, const std::string& outDir) {
    const char* update = std::getenv("TOLVANE_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        if (!WritePNG(goldenPath, rgba, width, height)) return ::testing::AssertionFailure() << "cannot write " << goldenPath;
        return ::testing::AssertionSuccess();
    }
    std::vector<uint8_t> want;
    int w = 0, h = 0;
    if (!ReadPNG(goldenPath, &want, &w, &h)) return ::testing::AssertionFailure() << "cannot read " << goldenPath;
    if (w != width || h != height)
        return ::testing::AssertionFailure() << "size " << width << "x" << height << ", golden " << w << "x" << h;
    std::vector<uint8_t> diff(rgba.size(), 0);
    int bad = 0, worst = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        int off = 0;
        for (int c = 0; c < 4; ++c) off = std::max(off, std::abs(int(rgba[i + c]) - int(want[i + c])));
        worst = std::max(worst, off);
        if (off > tolerance) ++bad;
        const uint8_t v = off > tolerance ? 255 : uint8_t(std::min(255, off * 16));
        diff[i] = diff[i + 1] = diff[i + 2] = v;
        diff[i + 3] = 255;
    }
    if (bad == 0) return ::testing::AssertionSuccess();
    const std::string stem = (std::filesystem::path(outDir) / std::filesystem::path(goldenPath).stem()).string();
    WritePNG(stem + ".actual.png", rgba, width, height);
    WritePNG(stem + ".diff.png", diff, width, height);
    return ::testing::AssertionFailure() << bad << " pixels differ by more than " << tolerance << " (worst " << worst
                                         << "); see " << stem << ".diff.png";
}

}  // namespace golden
