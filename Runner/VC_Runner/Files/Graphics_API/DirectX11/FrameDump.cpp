// Frames written as PNG files (a frame dump per presented frame, for tests and inspection),
// packed small: a frame of large flat areas stays small; the pixels come back exact.
#include <cstdio>
#include <vector>

#include "Graphics_DisplayM.h"
#include "PngEncode.h"

bool GR_WritePNG(const char* path, const uint8_t* rgba, int32_t width, int32_t height) {
    if (!path) return false;
    const std::vector<uint8_t> file = PNG_Encode(rgba, width, height, PngPacking::Small);
    if (file.empty()) return false;
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    return std::fclose(f) == 0 && ok;
}
