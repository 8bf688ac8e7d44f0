/*
 * Encodes RGBA pixels to PNG in memory, writes them to a resolved path, and remembers the last
 * file written along with its pixels. PNG_TakeWrittenPixels hands those pixels back once if it is
 * given identical bytes, which spares a decode. The path resolver and the remembered file are
 * unsynchronised static state shared by these functions.
 */
#include "PNG_Write.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "Console.h"
#include "Image_Decode.h"
#include "LoadSave_Write.h"
#include "PngEncode.h"

namespace {

constexpr int kSavePathMax = 2048;

bool UseNameAsGiven(char* out, int outSize, const char* fileName) {
    // snprintf returns the full length it needed, so a cut name is refused: with 2048 bytes, 2047
    // characters fit and 2048 do not.
    return std::snprintf(out, size_t(outSize), "%s", fileName) < outSize;
}
PngSavePathResolver s_resolveSavePath = UseNameAsGiven;

// The last file written: its bytes and the pixels they hold.
struct WrittenPng {
    std::vector<uint8_t> bytes, pixels;
    int width = 0, height = 0;
};
WrittenPng s_written;

}  // namespace

// Null restores the default, so the pointer can be called without a check.
void PNG_SetSavePathResolver(PngSavePathResolver resolver) { s_resolveSavePath = resolver ? resolver : UseNameAsGiven; }

const char* PNG_WriteStageMessage(PngStage stage) {
    switch (stage) {
        case PngStage::None: break;
        case PngStage::WriteStruct: return "[write_png_file] png_create_write_struct failed\n";
        case PngStage::InfoStruct: return "[write_png_file] png_create_info_struct failed\n";
        case PngStage::InitIo: return "[write_png_file] Error during init_io\n";
        case PngStage::Header: return "[write_png_file] Error during writing header\n";
        case PngStage::Rows: return "[write_png_file] Error during writing bytes";
        case PngStage::End: return "[write_png_file] Error during end of write";
    }
    return "";
}

bool write_png_file(const char* fileName, const unsigned char* pixels, int width, int height) {
    if (!fileName || !pixels || width > kImageMaxSide || height > kImageMaxSide) return false;
    if (!PNG_CanEncode(width, height)) {
        g_DebugConsole->Output("%s", PNG_WriteStageMessage(PngStage::Header));
        return false;
    }
    char path[kSavePathMax];
    if (!s_resolveSavePath(path, kSavePathMax, fileName)) return false;

    // Encoded in memory first so that a failed encode never truncates an existing file. Packed
    // fast: the game saves these in the middle of a frame (a scene's cover), and reads them back
    // at once.
    PngStage failed = PngStage::None;
    std::vector<uint8_t> bytes = PNG_Encode(pixels, width, height, PngPacking::Fast, &failed);
    if (failed != PngStage::None) {
        g_DebugConsole->Output("%s", PNG_WriteStageMessage(failed));
        return false;
    }
    // Cleared before the write so that a failed one leaves no remembered file. Failures before
    // this point keep the earlier entry.
    s_written = {};
    if (LoadSave_WriteWhole(path, bytes.data(), bytes.size()) != FileWriteStatus::Ok) return false;
    // The bytes are moved, so this has to come after the write. The pixels are copied because the
    // caller keeps its own: 100 x 50 takes 20,000 bytes.
    s_written = {std::move(bytes), std::vector<uint8_t>(pixels, pixels + size_t(width) * size_t(height) * 4), width, height};
    return true;
}

std::vector<uint8_t> PNG_TakeWrittenPixels(const uint8_t* data, size_t size, int* width, int* height) {
    // Matches by content, not file name. The size test comes first, so memcmp never reads beyond
    // the stored bytes.
    if (s_written.pixels.empty() || size != s_written.bytes.size() || std::memcmp(data, s_written.bytes.data(), size) != 0)
        return {};
    *width = s_written.width;
    *height = s_written.height;
    // Moved out before the reset below, which also drops the stored file bytes and makes a second
    // call return empty.
    std::vector<uint8_t> pixels = std::move(s_written.pixels);
    s_written = {};
    return pixels;
}
