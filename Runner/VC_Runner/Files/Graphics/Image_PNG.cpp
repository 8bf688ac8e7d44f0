#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "Console.h"
#include "Graphics_TextureScale.h"
#include "Image_Decode.h"
#include "Image_Internal.h"
#include "MemoryManager.h"

namespace {

// Deflate expands at most about 1032:1; anything claiming more raw bytes than that cannot be real.
constexpr int64_t kDeflateMaxRatio = 1100;

struct PngSource {
    const unsigned char* data;
    size_t size;
    size_t pos;
};

void PngReadFromBuffer(png_structp png, png_bytep out, size_t count) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > src->size - src->pos) png_error(png, "Read past end of data");
    std::memcpy(out, src->data + src->pos, count);
    src->pos += count;
}

void PngError(png_structp png, png_const_charp message) {
    g_DebugConsole->Output("libpng error: %s\n", message);
    png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp message) { g_DebugConsole->Output("libpng warning: %s\n", message); }

// One decode's libpng objects and buffers, outside the frame that calls setjmp so that
// their values are well defined after a jump back.
struct PngDecode {
    PngSource source{};
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop endInfo = nullptr;
    unsigned char* pixels = nullptr;
    png_bytep* rows = nullptr;
    int width = -1;
    int height = -1;
    // A decode in strips: the rows the buffer holds, the first row of the strip and its rows.
    int stripRows = 0;
    int stripTop = 0;
    int stripCount = 0;

    ~PngDecode() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, endInfo ? &endInfo : nullptr);
        MemoryManager_Free(rows);
        MemoryManager_Free(pixels);
    }
};

bool PngHasSignature(const void* buffer, int length) {
    return buffer && length >= 8 && png_sig_cmp(static_cast<png_const_bytep>(buffer), 0, 8) == 0;
}

bool PngCreate(PngDecode& d, const void* buffer, int length) {
    d.source = {static_cast<const unsigned char*>(buffer), size_t(length), 8};
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!d.png) return false;
    d.info = png_create_info_struct(d.png);
    d.endInfo = png_create_info_struct(d.png);
    if (!d.info || !d.endInfo) return false;
    png_set_user_limits(d.png, kImageMaxSide, kImageMaxSide);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    png_set_crc_action(d.png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#endif
    png_set_read_fn(d.png, &d.source, PngReadFromBuffer);
    png_set_sig_bytes(d.png, 8);
    return true;
}

// Reads the header and checks that the data could hold the image. Runs under setjmp.
void PngReadHeader(PngDecode& d) {
    png_read_info(d.png, d.info);
    const int64_t width = png_get_image_width(d.png, d.info), height = png_get_image_height(d.png, d.info);
    const int64_t rawRowBytes = (width * png_get_channels(d.png, d.info) * png_get_bit_depth(d.png, d.info) + 7) / 8 + 1;
    const int64_t maxRawBytes = int64_t(d.source.size) * kDeflateMaxRatio + 4096;
    if (!Image_SizeAllowed(width, height, kImageMaxPixels) || rawRowBytes * height > maxRawBytes)
        png_error(d.png, "Image size not allowed for the data length");
    d.width = int(width);
    d.height = int(height);
}

// Everything to 8-bit RGBA. Runs under setjmp.
void PngSetRGBA(PngDecode& d) {
    const int colourType = png_get_color_type(d.png, d.info);
    const int bitDepth = png_get_bit_depth(d.png, d.info);
    bool hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0;
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        hasAlpha = png_get_valid(d.png, d.info, PNG_INFO_tRNS) != 0;
        png_set_expand(d.png);
    }
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(d.png);
    if (bitDepth == 16) png_set_strip_16(d.png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(d.png);
    if (!hasAlpha) png_set_add_alpha(d.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(d.png);
    png_read_update_info(d.png, d.info);
    if (png_get_rowbytes(d.png, d.info) != size_t(d.width) * 4) png_error(d.png, "Unexpected row size after conversion");
}

// Room for `rows` rows, and their row pointers. Not zeroed: libpng writes every row it is given
// or fails, and a failed decode is dropped.
void PngAllocRows(PngDecode& d, int rows) {
    const size_t rowBytes = size_t(d.width) * 4;
    d.pixels = static_cast<unsigned char*>(MemoryManager_Alloc(rowBytes * size_t(rows), __FILE__, __LINE__, false));
    d.rows = static_cast<png_bytep*>(MemoryManager_Alloc(sizeof(png_bytep) * size_t(rows), __FILE__, __LINE__, false));
    for (int y = 0; y < rows; ++y) d.rows[y] = d.pixels + size_t(y) * rowBytes;
}

// The whole image. Runs under setjmp.
void PngReadPixels(PngDecode& d) {
    PngSetRGBA(d);
    PngAllocRows(d, d.height);
    png_read_image(d.png, d.rows);
}

// The next strip of rows into the strip's buffer: the whole image when interlaced, its rows
// being whole only after the last pass. Runs under setjmp.
void PngReadStrip(PngDecode& d) {
    if (!d.pixels) {
        PngSetRGBA(d);
        const bool interlaced = png_get_interlace_type(d.png, d.info) != PNG_INTERLACE_NONE;
        const int rows = int(std::max<size_t>(1, kImageStripBytes / (size_t(d.width) * 4)));
        d.stripRows = interlaced ? d.height : std::min(rows, d.height);
        PngAllocRows(d, d.stripRows);
    }
    d.stripCount = std::min(d.stripRows, d.height - d.stripTop);
    if (d.stripCount == d.height) png_read_image(d.png, d.rows);
    else png_read_rows(d.png, d.rows, nullptr, png_uint_32(d.stripCount));
}

bool PngRun(PngDecode& d, void (*step)(PngDecode&)) {
    if (setjmp(png_jmpbuf(d.png))) return false;
    step(d);
    return true;
}

// The image ReadPNG keeps until ReadPNG_Release (main thread only); none while pixels is null.
struct KeptPng {
    unsigned char* pixels;
    int width;
    int height;
};
KeptPng s_keptPng{};

}  // namespace

namespace {

// A decode's start, with the failure messages: false when it is not a PNG or its header is refused.
bool PngStart(PngDecode& d, const void* buffer, int length) {
    if (!PngHasSignature(buffer, length)) {
        g_DebugConsole->Output("Not a PNG\n");
        g_DebugConsole->Output("ReadPNG :: a PNG error occured\n");
        return false;
    }
    if (!PngCreate(d, buffer, length) || !PngRun(d, PngReadHeader)) {
        g_DebugConsole->Output("ReadPNG :: a PNG error occured\n");
        return false;
    }
    return true;
}

}  // namespace

unsigned char* Image_DecodePNG(const void* buffer, int length, int* width, int* height) {
    *width = *height = -1;
    PngDecode d;
    if (!PngStart(d, buffer, length)) return nullptr;
    if (!PngRun(d, PngReadPixels)) {
        g_DebugConsole->Output("ReadPNG :: a PNG error occured\n");
        return nullptr;
    }
    *width = d.width;
    *height = d.height;
    unsigned char* pixels = d.pixels;
    d.pixels = nullptr;
    return pixels;
}

bool Image_DecodePNGStrips(const void* buffer, int length, ImageStripSink& sink) {
    PngDecode d;
    if (!PngStart(d, buffer, length) || !sink.Begin(d.width, d.height)) return false;
    for (d.stripTop = 0; d.stripTop < d.height; d.stripTop += d.stripCount) {
        if (!PngRun(d, PngReadStrip)) {
            g_DebugConsole->Output("ReadPNG :: a PNG error occured\n");
            return false;
        }
        sink.Strip(d.stripTop, d.stripCount, d.pixels);
    }
    return true;
}

void Image_ApplyTextureScale(unsigned char* pixels, int* width, int* height) {
    for (int s = GR_Texture_GetGlobalScale(); s >= 2 && *width >= 2 && *height >= 2; s /= 2) {
        PNG_Downscale2x(pixels, *width, *height);
        *width /= 2;
        *height /= 2;
    }
}

unsigned char* ReadPNG(const void* buffer, int length, int* width, int* height, bool scale) {
    if (!s_keptPng.pixels) {
        int w, h;
        unsigned char* pixels = Image_DecodePNG(buffer, length, &w, &h);
        if (!pixels) {
            *width = *height = -1;
            return nullptr;
        }
        if (scale) Image_ApplyTextureScale(pixels, &w, &h);
        s_keptPng = {pixels, w, h};
    }
    *width = s_keptPng.width;
    *height = s_keptPng.height;
    return s_keptPng.pixels;
}

void ReadPNG_Release() {
    MemoryManager_Free(s_keptPng.pixels);
    s_keptPng = {};
}

bool PNG_GetSize(const void* buffer, int length, int* width, int* height) {
    if (!PngHasSignature(buffer, length)) return false;
    PngDecode d;
    if (!PngCreate(d, buffer, length) || !PngRun(d, PngReadHeader)) return false;
    *width = d.width;
    *height = d.height;
    return true;
}

void PNG_Downscale2x(unsigned char* pixels, int width, int height) {
    const int newWidth = width / 2, newHeight = height / 2;
    if (newWidth < 1 || newHeight < 1) return;
    const uint32_t stepX = (uint32_t(width) << 16) / newWidth, stepY = (uint32_t(height) << 16) / newHeight;
    const size_t srcPitch = size_t(width) * 4;
    // Destination pixel (x, y) reads source rows at or below y and columns at or right of x,
    // so writing in raster order never overwrites a source pixel still to be read.
    for (int y = 0; y < newHeight; ++y) {
        const uint32_t sy = (uint32_t(y) * stepY) >> 16;
        const unsigned char* row0 = pixels + sy * srcPitch;
        const unsigned char* row1 = row0 + (sy + 1 < uint32_t(height) ? srcPitch : 0);
        unsigned char* out = pixels + size_t(y) * newWidth * 4;
        for (int x = 0; x < newWidth; ++x) {
            const uint32_t sx = (uint32_t(x) * stepX) >> 16;
            const size_t a = sx * 4, b = (sx + 1 < uint32_t(width) ? sx + 1 : sx) * 4;
            for (int c = 0; c < 4; ++c)
                out[x * 4 + c] = (unsigned char)((row0[a + c] + row0[b + c] + row1[a + c] + row1[b + c]) >> 2);
        }
    }
}
