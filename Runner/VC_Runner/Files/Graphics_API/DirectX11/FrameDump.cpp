// Frames written as PNG files (a frame dump per presented frame, for tests and inspection),
// packed small: a frame of large flat areas stays small; the pixels come back exact.
#include <vector>

#include "Graphics_DisplayM.h"
#include "PngEncode.h"

bool GR_WritePNG(const char* path, const uint8_t* rgba, int32_t width, int32_t height) {
    if (!path) return false;
    const std::vector<uint8_t> file = PNG_Encode(rgba, width, height, PngPacking::Small);
    return !file.empty() && GR_WindowModeHost().writeFile(path, file.data(), file.size());
}
