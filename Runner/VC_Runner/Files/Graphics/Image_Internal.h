// Helpers shared by the decoders of this area.
#pragma once

#include <cstdint>

// True when both sides are in 1..kImageMaxSide and the pixel count is at most maxPixels
// (the most pixels the data at hand can describe).
bool Image_SizeAllowed(int64_t width, int64_t height, int64_t maxPixels);

inline uint32_t Image_ReadU32LE(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint32_t Image_ReadU16LE(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }

// Decodes a PNG into a new memory-manager buffer (no scaling). Null on failure, with the messages.
unsigned char* Image_DecodePNG(const void* buffer, int length, int* width, int* height);
// Takes a decode strip by strip: Begin once the size is known (false stops the decode), then
// each strip down the image, `rows` rows of RGBA pixels (top first, no gaps).
struct ImageStripSink {
    virtual bool Begin(int width, int height) = 0;
    virtual void Strip(int top, int rows, const unsigned char* pixels) = 0;

protected:
    ~ImageStripSink() = default;
};
// Decodes a PNG (no scaling) in strips of about kImageStripBytes through one buffer of that size;
// an interlaced one, whole only after its last pass, comes as one strip. False on failure, with
// Image_DecodePNG's messages (strips given before it stand) or when Begin refused.
bool Image_DecodePNGStrips(const void* buffer, int length, ImageStripSink& sink);
// Applies the global texture scale by repeated halving; updates the size.
void Image_ApplyTextureScale(unsigned char* pixels, int* width, int* height);
// JPEG decode; fatal errors are reported as runtime errors, or only logged when onWorker.
unsigned char* Image_DecodeJPEG(const void* buffer, int length, int* width, int* height, bool onWorker);
void Image_ReportError(const char* message);
