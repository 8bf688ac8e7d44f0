/*
 * Decodes the first image of a GIF held in memory to RGBA through giflib. ReadGIF opens the file
 * over a GifSource cursor, walks the records up to the first image to collect colour indices and
 * the transparent index, paints them onto a canvas of logical screen size and, on request,
 * recolours the transparent pixels. GIF_GetSize stops after the open step, so it looks at the
 * screen size without reading any image. The cursor lives in the caller's frame and giflib keeps a
 * pointer to it, so the handle is closed before either function returns.
 */
#include <gif_lib.h>

#include <cstring>

#include "Console.h"
#include "Image_Decode.h"
#include "Image_Internal.h"
#include "MemoryManager.h"

namespace {

// LZW gives at most about 2,700 pixels per byte of codes; a bound above that is never met by real data.
constexpr int64_t kGifMaxPixelsPerByte = 4096;

struct GifSource {
    const unsigned char* data;
    size_t size;
    size_t pos;
};

// giflib's read callback. A request larger than what is left copies nothing and returns 0, which
// giflib takes as a read error. As pos never passes size, the subtraction cannot wrap.
int GifReadFromBuffer(GifFileType* gif, GifByteType* out, int count) {
    auto* src = static_cast<GifSource*>(gif->UserData);
    if (count < 0 || size_t(count) > src->size - src->pos) return 0;
    std::memcpy(out, src->data + src->pos, size_t(count));
    src->pos += size_t(count);
    return count;
}

// Opens the file and checks the logical screen size against the data length.
GifFileType* GifOpen(GifSource& src, int length) {
    int error = 0;
    GifFileType* gif = DGifOpen(&src, GifReadFromBuffer, &error);
    // DGifOpen has already read the screen descriptor, so the size is known here. A 100-byte file
    // may claim up to 409,600 pixels, such as 640 x 640.
    if (gif && !Image_SizeAllowed(gif->SWidth, gif->SHeight, int64_t(length) * kGifMaxPixelsPerByte)) {
        DGifCloseFile(gif, &error);
        return nullptr;
    }
    return gif;
}

// Filled by GifReadFirstImage. The raster may be set even when that fails, so the caller frees it
// either way; -1 matches no colour index and so means no transparency.
struct GifFirstImage {
    unsigned char* raster = nullptr;  // Width x Height colour indices
    int transparent = -1;
};

// Reads records up to and including the first image: its graphic control blocks and its raster.
bool GifReadFirstImage(GifFileType* gif, int length, GifFirstImage& out) {
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
        if (type == TERMINATE_RECORD_TYPE) return false;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
            // Byte 0 is the block's length, bit 0 of byte 1 says that a transparent index is
            // given, and byte 4 is that index: 4, 1, 10, 0, 7 makes index 7 transparent.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4 && (block[1] & 1)) out.transparent = block[4];
            // The remaining sub-blocks must be read until null, or the next record type would be
            // taken from the middle of this extension.
            while (block)
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
        const GifImageDesc& desc = gif->Image;
        // The image has its own size apart from the screen's, and the raster is allocated from it,
        // so it needs its own check.
        if (!Image_SizeAllowed(desc.Width, desc.Height, int64_t(length) * kGifMaxPixelsPerByte)) return false;
        out.raster = static_cast<unsigned char*>(MemoryManager_Alloc(size_t(desc.Width) * desc.Height, __FILE__, __LINE__, true));
        // Interlaced rows arrive in four passes. With 10 rows, these are 0 and 8, then 4, then 2
        // and 6, then the odd rows.
        static constexpr int kPassStart[] = {0, 4, 2, 1}, kPassStep[] = {8, 8, 4, 2};
        const int passes = desc.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            const int start = desc.Interlace ? kPassStart[pass] : 0, step = desc.Interlace ? kPassStep[pass] : 1;
            for (int y = start; y < desc.Height; y += step)
                if (DGifGetLine(gif, out.raster + size_t(y) * desc.Width, desc.Width) == GIF_ERROR) return false;
        }
        return true;
    }
}

// Transparent pixels take the average colour of their opaque 3 x 3 neighbours, so that bilinear
// filtering does not pull dark colours in at transparent edges. Only opaque pixels are read.
void GifFillTransparent(unsigned char* pixels, int width, int height) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = pixels + (size_t(y) * width + x) * 4;
            // Alpha stays 0 after recolouring, so a filled pixel never counts as a neighbour of a
            // later one and the scan order does not matter.
            if (p[3] != 0) continue;
            int sum[3] = {0, 0, 0}, count = 0;
            for (int ny = (y > 0 ? y - 1 : 0); ny <= y + 1 && ny < height; ++ny) {
                for (int nx = (x > 0 ? x - 1 : 0); nx <= x + 1 && nx < width; ++nx) {
                    const unsigned char* n = pixels + (size_t(ny) * width + nx) * 4;
                    if (n[3] == 0) continue;
                    for (int c = 0; c < 3; ++c) sum[c] += n[c];
                    ++count;
                }
            }
            // With no opaque neighbour the colour is left as it was. Two neighbours with red 200
            // and 100 give 150.
            if (count)
                for (int c = 0; c < 3; ++c) p[c] = (unsigned char)(sum[c] / count);
        }
    }
}

// Colour indices to RGBA on the logical screen; the image sits at its offset, clipped, and
// indices beyond the colour table give black.
void GifToRGBA(const GifFileType* gif, const GifFirstImage& image, unsigned char* pixels) {
    const GifImageDesc& desc = gif->Image;
    // The image's own colour table takes precedence over the global one. With neither, the canvas
    // stays as allocated.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map || !map->Colors) return;
    for (int y = 0; y < desc.Height; ++y) {
        const int sy = desc.Top + y;
        // An image of 10 rows at Top 95 on a 100-row screen draws its first five rows and drops
        // the rest.
        if (sy < 0 || sy >= gif->SHeight) continue;
        for (int x = 0; x < desc.Width; ++x) {
            const int sx = desc.Left + x;
            if (sx < 0 || sx >= gif->SWidth) continue;
            const int index = image.raster[size_t(y) * desc.Width + x];
            unsigned char* p = pixels + (size_t(sy) * gif->SWidth + sx) * 4;
            if (index < map->ColorCount) {
                const GifColorType& c = map->Colors[index];
                p[0] = c.Red, p[1] = c.Green, p[2] = c.Blue;
            }
            p[3] = index == image.transparent ? 0 : 255;
        }
    }
}

}  // namespace

unsigned char* ReadGIF(const void* buffer, int length, int* width, int* height, bool fillTransparent) {
    if (!buffer || length <= 0) return nullptr;
    GifSource src{static_cast<const unsigned char*>(buffer), size_t(length), 0};
    GifFileType* gif = GifOpen(src, length);
    if (!gif) return nullptr;
    GifFirstImage image;
    unsigned char* pixels = nullptr;
    if (GifReadFirstImage(gif, length, image)) {
        // Zeroed, because screen pixels outside the image are not written later and must come out
        // transparent.
        pixels = static_cast<unsigned char*>(MemoryManager_Alloc(size_t(gif->SWidth) * gif->SHeight * 4, __FILE__, __LINE__, true));
        // Reads the descriptor and colour tables from the giflib handle, so it has to run before
        // DGifCloseFile.
        GifToRGBA(gif, image, pixels);
        if (fillTransparent) GifFillTransparent(pixels, gif->SWidth, gif->SHeight);
        *width = gif->SWidth;
        *height = gif->SHeight;
    } else {
        g_DebugConsole->Output("ReadGIF :: a GIF error occured\n");
    }
    MemoryManager_Free(image.raster);
    int error = 0;
    DGifCloseFile(gif, &error);
    return pixels;
}

void ReadGIF_Free(void* pixels) { MemoryManager_Free(pixels); }

bool GIF_GetSize(const void* buffer, int length, int* width, int* height) {
    if (!buffer || length <= 0) return false;
    GifSource src{static_cast<const unsigned char*>(buffer), size_t(length), 0};
    GifFileType* gif = GifOpen(src, length);
    if (!gif) return false;
    *width = gif->SWidth;
    *height = gif->SHeight;
    int error = 0;
    DGifCloseFile(gif, &error);
    return true;
}
