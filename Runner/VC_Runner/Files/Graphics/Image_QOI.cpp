/*
 * Decodes a QOI-style image, plain or packed with bzip2, into RGBA pixels, or reads just its size.
 * ReadQOI checks the 12-byte header, unpacks a wrapped file into a temporary buffer, bounds the
 * pixel count by the data length, then runs the chunk decoder into a zeroed buffer. A wrapped file
 * has a second header inside the packed data, while the outer one sets the size of the result. The
 * caller gives the pixels back through ReadQOI_Free.
 */
#include <bzlib.h>

#include <cstring>

#include "Image_Decode.h"
#include "Image_Internal.h"
#include "MemoryManager.h"

namespace {

constexpr int kQoiHeaderSize = 12;
// A long run writes at most 8,224 pixels from 2 bytes.
constexpr int64_t kQoiMaxPixelsPerByte = 4112;
// The largest chunk (colour with all four channels) is 5 bytes for one pixel.
constexpr int64_t kQoiMaxBytesPerPixel = 5;

int SignExtend(uint32_t value, int bits) {
    const uint32_t sign = 1u << (bits - 1);
    // Flipping the sign bit and subtracting it maps the upper half of the range to negatives: with
    // 2 bits, 1 stays 1, 2 becomes -2 and 3 becomes -1.
    return int((value ^ sign) - sign);
}

// The chunk stream after the header; stops after count pixels or at the end of the input,
// leaving the rest as they are (zero).
void QoiDecodeStream(const unsigned char* in, const unsigned char* end, unsigned char* pixels, size_t count) {
    unsigned char px[4] = {0, 0, 0, 255};
    unsigned char table[64][4] = {};
    unsigned char* out = pixels;
    unsigned char* const outEnd = pixels + count * 4;
    while (out < outEnd && in < end) {
        const unsigned b = *in++;
        if (b < 0x40) {  // index: one pixel, not remembered again
            // A slot not yet filled gives 0,0,0,0, and that alpha of 0 then carries over to later
            // delta chunks.
            std::memcpy(px, table[b], 4);
            std::memcpy(out, px, 4);
            out += 4;
            continue;
        }
        if (b < 0x80) {  // runs
            size_t repeat = 1 + (b & 0x1F);
            if (b >= 0x60) {
                if (in >= end) break;
                // Long runs start where short ones stop: 0x5F repeats 32 times, 0x60 0x00 repeats
                // 33 times, and 0x7F 0xFF gives 1 + 8191 + 32 = 8224.
                repeat = 1 + (((b & 0x1F) << 8) | *in++) + 32;
            }
            const size_t left = size_t(outEnd - out) / 4;
            // Without this clamp a run near the end would write past the output buffer.
            if (repeat > left) repeat = left;
            for (size_t i = 0; i < repeat; ++i, out += 4) std::memcpy(out, px, 4);
            continue;
        }
        if (b < 0xC0) {
            // Channels are bytes, so deltas wrap modulo 256: 0 with a delta of -1 becomes 255.
            px[0] += SignExtend((b >> 4) & 3, 2);
            px[1] += SignExtend((b >> 2) & 3, 2);
            px[2] += SignExtend(b & 3, 2);
        } else if (b < 0xE0) {
            if (in >= end) break;
            const unsigned c = *in++;
            px[0] += SignExtend(b & 0x1F, 5);
            px[1] += SignExtend(c >> 4, 4);
            px[2] += SignExtend(c & 0x0F, 4);
        } else if (b < 0xF0) {
            if (end - in < 2) break;
            // Twenty bits, four from the opcode and sixteen from the next two bytes, are split
            // into four signed 5-bit deltas with red on top and alpha lowest.
            const uint32_t v = (b & 0x0F) << 16 | uint32_t(in[0]) << 8 | in[1];
            in += 2;
            px[0] += SignExtend((v >> 15) & 0x1F, 5);
            px[1] += SignExtend((v >> 10) & 0x1F, 5);
            px[2] += SignExtend((v >> 5) & 0x1F, 5);
            px[3] += SignExtend(v & 0x1F, 5);
        } else {
            // The low four opcode bits flag which channels follow, red first: 0xF9 needs two
            // bytes, for red and alpha. Counting them first keeps the reads below inside the
            // input.
            const int needed = ((b >> 3) & 1) + ((b >> 2) & 1) + ((b >> 1) & 1) + (b & 1);
            if (end - in < needed) break;
            for (int c = 0; c < 4; ++c)
                if (b & (8 >> c)) px[c] = *in++;
        }
        // Only delta and colour chunks reach this; index and run chunks have already continued.
        // Colours that share a slot overwrite one another, so the slot formula must match the
        // encoder's.
        std::memcpy(table[(px[0] ^ px[1] ^ px[2] ^ px[3]) & 63], px, 4);
        std::memcpy(out, px, 4);
        out += 4;
    }
}

// The bzip2 stream after the wrapper header, into a buffer that grows with the real output and
// never beyond the declared size. Null when damaged, truncated or larger than declared.
unsigned char* QoiUnwrap(const unsigned char* data, int length, uint32_t declared, size_t* produced) {
    bz_stream bz{};
    if (BZ2_bzDecompressInit(&bz, 0, 1) != BZ_OK) return nullptr;
    bz.next_in = const_cast<char*>(reinterpret_cast<const char*>(data + kQoiHeaderSize));
    bz.avail_in = unsigned(length - kQoiHeaderSize);
    size_t capacity = declared < 65536 ? declared : 65536;
    auto* out = static_cast<unsigned char*>(MemoryManager_Alloc(capacity, __FILE__, __LINE__, false));
    int status = BZ_OK;
    for (;;) {
        // Recomputed on each pass because growing the buffer may move it.
        bz.next_out = reinterpret_cast<char*>(out) + bz.total_out_lo32;
        bz.avail_out = unsigned(capacity - bz.total_out_lo32);
        status = BZ2_bzDecompress(&bz);
        if (status != BZ_OK) break;
        if (bz.avail_out == 0) {
            if (capacity == declared) break;  // more output than the header declared
            // Doubles up to the declared size: for 200,000 bytes the capacities are 65,536,
            // 131,072 and 200,000.
            capacity = capacity * 2 < declared ? capacity * 2 : declared;
            out = static_cast<unsigned char*>(MemoryManager_Realloc(out, capacity, __FILE__, __LINE__));
        } else if (bz.avail_in == 0) {
            break;  // truncated stream
        }
    }
    BZ2_bzDecompressEnd(&bz);
    // Both early breaks above leave the status at BZ_OK, so this one test catches them as well as
    // bzip2's own errors.
    if (status != BZ_STREAM_END) {
        MemoryManager_Free(out);
        return nullptr;
    }
    *produced = bz.total_out_lo32;
    return out;
}

// Plain and wrapped files keep width and height at the same offsets. Both outputs may be written
// even when the result is false, so callers pass locals.
bool QoiHeaderSize(const void* buffer, int length, int* width, int* height) {
    const ImageKind kind = Image_GetKind(buffer, length);
    if ((kind != ImageKind::QOI && kind != ImageKind::QOIBzip2) || length < kQoiHeaderSize) return false;
    const auto* b = static_cast<const unsigned char*>(buffer);
    *width = int(Image_ReadU16LE(b + 4));
    *height = int(Image_ReadU16LE(b + 6));
    return Image_SizeAllowed(*width, *height, int64_t(kImageMaxSide) * kImageMaxSide);
}

}  // namespace

unsigned char* ReadQOI(const void* buffer, int length, int* width, int* height) {
    int outWidth, outHeight;
    if (!QoiHeaderSize(buffer, length, &outWidth, &outHeight)) return nullptr;
    const auto* data = static_cast<const unsigned char*>(buffer);
    size_t dataLength = size_t(length);
    unsigned char* unwrapped = nullptr;
    if (Image_GetKind(buffer, length) == ImageKind::QOIBzip2) {
        const uint32_t declared = Image_ReadU32LE(data + 8);
        // Checked before unpacking, to bound the memory used. A 10 x 10 image may declare from 12
        // to 12 + 100 * 5 = 512 bytes.
        if (declared < uint32_t(kQoiHeaderSize) || declared > kQoiHeaderSize + int64_t(outWidth) * outHeight * kQoiMaxBytesPerPixel)
            return nullptr;
        unwrapped = QoiUnwrap(data, length, declared, &dataLength);
        if (!unwrapped) return nullptr;
        data = unwrapped;
    }
    unsigned char* pixels = nullptr;
    // Uses the unpacked length, so a tiny file can't claim a huge picture. Signed arithmetic lets
    // a payload shorter than the header give a small or negative limit instead of wrapping.
    const int64_t maxPixels = (int64_t(dataLength) - kQoiHeaderSize + 1) * kQoiMaxPixelsPerByte;
    // The kind is tested again because the unpacked payload must itself be plain QOI, not another
    // wrapper.
    if (Image_GetKind(data, int(dataLength)) == ImageKind::QOI && dataLength >= size_t(kQoiHeaderSize) &&
        Image_ReadU16LE(data + 4) != 0 && Image_ReadU16LE(data + 6) != 0 && Image_SizeAllowed(outWidth, outHeight, maxPixels)) {
        // The outer header sizes the output; a different inner size never writes past it.
        const size_t outCount = size_t(outWidth) * outHeight;
        // With an outer size of 4 x 4 and an inner one of 2 x 2, four pixels are decoded in
        // sequence and the other twelve stay zero.
        const size_t innerCount = size_t(Image_ReadU16LE(data + 4)) * Image_ReadU16LE(data + 6);
        pixels = static_cast<unsigned char*>(MemoryManager_Alloc(outCount * 4, __FILE__, __LINE__, true));
        QoiDecodeStream(data + kQoiHeaderSize, data + dataLength, pixels, innerCount < outCount ? innerCount : outCount);
        *width = outWidth;
        *height = outHeight;
    }
    // Must follow the decode, since data points into this buffer for a wrapped file.
    MemoryManager_Free(unwrapped);
    return pixels;
}

void ReadQOI_Free(void* pixels) { MemoryManager_Free(pixels); }

// Reads the header alone, so true doesn't promise that the pixels will decode. The caller's values
// change only on success.
bool QOI_GetSize(const void* buffer, int length, int* width, int* height) {
    int w, h;
    if (!QoiHeaderSize(buffer, length, &w, &h)) return false;
    *width = w;
    *height = h;
    return true;
}
