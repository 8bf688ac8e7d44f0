#include "PNG_Write.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "Console.h"
#include "Image_Decode.h"
#include "LoadSave_Write.h"
#include "MemoryManager.h"

namespace {

constexpr int kSavePathMax = 2048;

bool UseNameAsGiven(char* out, int outSize, const char* fileName) {
    return std::snprintf(out, size_t(outSize), "%s", fileName) < outSize;
}
PngSavePathResolver s_resolveSavePath = UseNameAsGiven;

void PngWriteToVector(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void PngFlushNothing(png_structp) {}

void PngWriteError(png_structp png, png_const_charp message) {
    g_DebugConsole->Output("libpng error: %s\n", message);
    png_longjmp(png, 1);
}
void PngWriteWarning(png_structp, png_const_charp message) { g_DebugConsole->Output("libpng warning: %s\n", message); }

// One encode's libpng objects, kept outside the frames that call setjmp.
struct PngEncode {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_bytep* rows = nullptr;
    std::vector<unsigned char> bytes;
    ~PngEncode() {
        MemoryManager_Free(rows);
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

// Each stage has its own jump target so that an error names the stage it happened in.
bool PngStage(PngEncode& e, const char* failure, void (*stage)(PngEncode&, const unsigned char*, int, int),
              const unsigned char* pixels, int width, int height) {
    if (setjmp(png_jmpbuf(e.png))) {
        g_DebugConsole->Output("%s", failure);
        return false;
    }
    stage(e, pixels, width, height);
    return true;
}

void StageInitIo(PngEncode& e, const unsigned char*, int, int) { png_set_write_fn(e.png, &e.bytes, PngWriteToVector, PngFlushNothing); }
void StageHeader(PngEncode& e, const unsigned char*, int width, int height) {
    png_set_IHDR(e.png, e.info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(e.png, e.info);
}
void StageRows(PngEncode& e, const unsigned char* pixels, int width, int height) {
    e.rows = static_cast<png_bytep*>(MemoryManager_Alloc(sizeof(png_bytep) * size_t(height), __FILE__, __LINE__, false));
    for (int y = 0; y < height; ++y) e.rows[y] = const_cast<png_bytep>(pixels + size_t(y) * width * 4);
    png_write_image(e.png, e.rows);
}
void StageEnd(PngEncode& e, const unsigned char*, int, int) { png_write_end(e.png, nullptr); }

bool PngEncodeImage(PngEncode& e, const unsigned char* pixels, int width, int height) {
    e.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngWriteError, PngWriteWarning);
    if (!e.png) {
        g_DebugConsole->Output("[write_png_file] png_create_write_struct failed\n");
        return false;
    }
    e.info = png_create_info_struct(e.png);
    if (!e.info) {
        g_DebugConsole->Output("[write_png_file] png_create_info_struct failed\n");
        return false;
    }
    // A header with a bad size fails in libpng; rows are only read once the header is accepted.
    return PngStage(e, "[write_png_file] Error during init_io\n", StageInitIo, pixels, width, height) &&
           PngStage(e, "[write_png_file] Error during writing header\n", StageHeader, pixels, width, height) &&
           PngStage(e, "[write_png_file] Error during writing bytes", StageRows, pixels, width, height) &&
           PngStage(e, "[write_png_file] Error during end of write", StageEnd, pixels, width, height);
}

}  // namespace

void PNG_SetSavePathResolver(PngSavePathResolver resolver) { s_resolveSavePath = resolver ? resolver : UseNameAsGiven; }

bool write_png_file(const char* fileName, const unsigned char* pixels, int width, int height) {
    if (!fileName || !pixels || width > kImageMaxSide || height > kImageMaxSide) return false;
    char path[kSavePathMax];
    if (!s_resolveSavePath(path, kSavePathMax, fileName)) return false;

    // Encoded in memory first so that a failed encode never truncates an existing file.
    PngEncode e;
    if (!PngEncodeImage(e, pixels, width, height)) return false;

    return LoadSave_WriteWhole(path, e.bytes.data(), e.bytes.size()) == FileWriteStatus::Ok;
}
