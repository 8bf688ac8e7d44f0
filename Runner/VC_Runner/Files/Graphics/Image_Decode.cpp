/*
 * Tells image kinds apart by their leading bytes, validates raw pixel blocks, and holds the size
 * check and the error sink that the decoders share. RAW_GetInfo relies on both the kind test and
 * the size check, and hands back a view of the buffer without copying pixels.
 */
#include "Image_Decode.h"

#include <algorithm>
#include <cstring>

#include "Console.h"
#include "Image_Internal.h"

namespace {
void ReportToErrorConsole(const char* message) { g_ErrorConsole->Output("%s\n", message); }
ImageErrorReportFn s_errorReport = ReportToErrorConsole;
}  // namespace

// The side limits are tested first, so the product stays at most 16384 * 16384 and cannot
// overflow.
bool Image_SizeAllowed(int64_t width, int64_t height, int64_t maxPixels) {
    return width >= 1 && height >= 1 && width <= kImageMaxSide && height <= kImageMaxSide &&
           width * height <= std::min(maxPixels, kImageMaxPixels);
}

// Null restores the console reporter, so the pointer is never null when Image_ReportError calls
// it.
void Image_SetErrorReport(ImageErrorReportFn report) { s_errorReport = report ? report : ReportToErrorConsole; }
void Image_ReportError(const char* message) { s_errorReport(message); }

ImageKind Image_GetKind(const void* buffer, int length) {
    if (!buffer || length < 3) return ImageKind::None;
    const auto* b = static_cast<const unsigned char*>(buffer);
    if (b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return ImageKind::JPEG;
    if (length < 4) return ImageKind::None;
    static constexpr struct {
        unsigned char magic[4];
        ImageKind kind;
    } kinds[] = {
        {{'R', 'A', 'W', ' '}, ImageKind::Raw},      {{0x89, 'P', 'N', 'G'}, ImageKind::PNG},
        {{0x66, 0x69, 0x6F, 0x71}, ImageKind::QOI},  {{0x32, 0x7A, 0x6F, 0x71}, ImageKind::QOIBzip2},
        {{'G', 'I', 'F', '8'}, ImageKind::GIF},
    };
    for (const auto& k : kinds)
        if (std::memcmp(b, k.magic, 4) == 0) return k.kind;
    return ImageKind::None;
}

bool RAW_GetInfo(const void* buffer, int length, RawImageInfo* info) {
    if (Image_GetKind(buffer, length) != ImageKind::Raw || length < 16) return false;
    const auto* b = static_cast<const unsigned char*>(buffer);
    const int64_t width = Image_ReadU32LE(b + 4), height = Image_ReadU32LE(b + 8);
    const bool rgba4 = Image_ReadU32LE(b + 12) == 1;
    const int64_t bytesPerPixel = rgba4 ? 2 : 4;
    // Dividing the payload rounds down to whole pixels: 415 bytes at 4 per pixel leave 399 / 4 =
    // 99, so a 10 x 10 block is refused.
    if (!Image_SizeAllowed(width, height, (length - 16) / bytesPerPixel)) return false;
    *info = {int(width), int(height), rgba4 ? 11 : 6, b + 16};
    return true;
}
