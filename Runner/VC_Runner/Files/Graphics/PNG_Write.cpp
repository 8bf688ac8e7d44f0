#include "PNG_Write.h"

#include <cstdio>
#include <vector>

#include "Console.h"
#include "Image_Decode.h"
#include "LoadSave_Write.h"
#include "PngEncode.h"

namespace {

constexpr int kSavePathMax = 2048;

bool UseNameAsGiven(char* out, int outSize, const char* fileName) {
    return std::snprintf(out, size_t(outSize), "%s", fileName) < outSize;
}
PngSavePathResolver s_resolveSavePath = UseNameAsGiven;

}  // namespace

void PNG_SetSavePathResolver(PngSavePathResolver resolver) { s_resolveSavePath = resolver ? resolver : UseNameAsGiven; }

bool write_png_file(const char* fileName, const unsigned char* pixels, int width, int height) {
    if (!fileName || !pixels || width > kImageMaxSide || height > kImageMaxSide) return false;
    if (!PNG_CanEncode(width, height)) {
        g_DebugConsole->Output("[write_png_file] Error during writing header\n");
        return false;
    }
    char path[kSavePathMax];
    if (!s_resolveSavePath(path, kSavePathMax, fileName)) return false;

    // Encoded in memory first so that a failed encode never truncates an existing file.
    const std::vector<uint8_t> bytes = PNG_Encode(pixels, width, height, PngPacking::Small);
    if (bytes.empty()) {
        g_DebugConsole->Output("[write_png_file] Error during writing bytes");
        return false;
    }
    return LoadSave_WriteWhole(path, bytes.data(), bytes.size()) == FileWriteStatus::Ok;
}
