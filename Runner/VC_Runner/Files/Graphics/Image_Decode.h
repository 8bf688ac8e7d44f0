// Image decoders: whole files held in memory (PNG, GIF, JPEG, the engine's QOI variant and its
// bzip2-wrapped form, "RAW " pixel blocks) to 32-bit RGBA pixels (bytes R, G, B, A, rows top to
// bottom, no gaps, alpha not premultiplied).
//
// Every decoder refuses images wider or taller than kImageMaxSide, of more than kImageMaxPixels
// pixels (256 MiB of RGBA, so one decode stays within a few hundred MB) and images whose pixel
// count the data could not possibly hold, so a short or hostile buffer never asks for large memory.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kImageMaxSide = 16384;
constexpr int64_t kImageMaxPixels = int64_t(8192) * 8192;
// The most bytes of decoded rows held at once where an image is decoded in strips (a row at the
// least).
constexpr size_t kImageStripBytes = 256 * 1024;

enum class ImageKind { None, Raw, PNG, QOI, QOIBzip2, GIF, JPEG };

// The kind of image by its first bytes.
ImageKind Image_GetKind(const void* buffer, int length);

// PNG. The pixels belong to the kept reader: call ReadPNG_Release when done, never free them.
// While a reader is kept, ReadPNG returns its pixels and size again without decoding.
// With scale set, halves the image per factor two of the global texture scale (see
// Graphics_TextureScale.h) while both sides are at least 2. Failure: null and -1 x -1.
unsigned char* ReadPNG(const void* buffer, int length, int* width, int* height, bool scale);
void ReadPNG_Release();

// The pixels come from the memory manager; free them with the matching *_Free.
// On failure these return null and leave the sizes unwritten.
unsigned char* ReadGIF(const void* buffer, int length, int* width, int* height, bool fillTransparent);
unsigned char* ReadJPEG(const void* buffer, int length, int* width, int* height);
unsigned char* ReadQOI(const void* buffer, int length, int* width, int* height);  // both QOI kinds
void ReadGIF_Free(void* pixels);
void ReadJPEG_Free(void* pixels);
void ReadQOI_Free(void* pixels);

// Halves an RGBA8 image in place to width/2 x height/2 (both sides must be at least 2).
void PNG_Downscale2x(unsigned char* pixels, int width, int height);

// Size probes: true with the size the decoder would give, false for data it would refuse.
bool PNG_GetSize(const void* buffer, int length, int* width, int* height);
bool GIF_GetSize(const void* buffer, int length, int* width, int* height);
bool JPEG_GetSize(const void* buffer, int length, int* width, int* height);
bool QOI_GetSize(const void* buffer, int length, int* width, int* height);

// "RAW " block: 16-byte header (magic, width, height, pixel format word; little-endian) and the
// pixels. Format code 11 (16-bit rgba4unorm) for format word 1, else 6 (32-bit RGBA).
struct RawImageInfo {
    int width;
    int height;
    int format;
    const unsigned char* pixels;
};
// False unless the header is complete and the buffer holds every pixel it declares.
bool RAW_GetInfo(const void* buffer, int length, RawImageInfo* info);

// Where libjpeg's fatal errors of synchronous decodes go (the script runtime's error report once it
// exists; until then the error console). Decodes on workers only log them.
using ImageErrorReportFn = void (*)(const char* message);
void Image_SetErrorReport(ImageErrorReportFn report);

// Asynchronous decodes. The completion runs on the worker with the pixels (memory manager, owned by
// the callback's owner) or null with -1 x -1; the buffer must stay valid until it has run.
// False when the buffer, length or callback is missing or the job could not be queued.
using ImageDecodeCallback = void (*)(unsigned char* pixels, int width, int height, void* user, bool scale);
bool PNG_DecodeAsync(const void* buffer, int length, ImageDecodeCallback callback, void* user, int64_t jobValue, bool scale);
bool GIF_DecodeAsync(const void* buffer, int length, ImageDecodeCallback callback, void* user, int64_t jobValue, bool scale);
bool JPEG_DecodeAsync(const void* buffer, int length, ImageDecodeCallback callback, void* user, int64_t jobValue, bool scale);
bool QOI_DecodeAsync(const void* buffer, int length, ImageDecodeCallback callback, void* user, int64_t jobValue, bool scale);
// The asynchronous decode for the kind of image the buffer holds; null for raw blocks and data
// that is no image.
using ImageAsyncDecodeFn = bool (*)(const void* buffer, int length, ImageDecodeCallback callback, void* user,
                                    int64_t jobValue, bool scale);
ImageAsyncDecodeFn Image_AsyncDecoderFor(const void* buffer, int length);

// The job queue the asynchronous decodes use: returns the task number, or -1 when not queued.
// Until the job manager installs its queue, jobs run at once on the calling thread.
using ImageJobWork = void (*)(void* record);
using ImageJobQueueFn = int64_t (*)(ImageJobWork work, void* record, int64_t jobValue);
void Image_SetJobQueue(ImageJobQueueFn queue);
