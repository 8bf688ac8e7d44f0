/*
 * Walks the chunks of a WAVE image in memory and hands its first data chunk to OpenAL as a new
 * buffer. The format chunk has to come before the samples, since it says how to read them. Whoever
 * receives a non-zero name has to delete the buffer; on failure none is left behind.
 */
#include "WAV_Data.h"

#include <cstring>

#include "QBOpenAL.h"

namespace {
// Little-endian whatever the host, and free of alignment demands; widening before the shift keeps
// a top byte of 128 or more out of the sign bit of an int.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

uint32_t FormatFor(int32_t channels, int32_t bits) {
    if (channels == 1 && bits == 8) return AL_FORMAT_MONO8;
    if (channels == 1 && bits == 16) return AL_FORMAT_MONO16;
    if (channels == 2 && bits == 8) return AL_FORMAT_STEREO8;
    if (channels == 2 && bits == 16) return AL_FORMAT_STEREO16;
    return 0;
}
}  // namespace

uint32_t WAV_BufferData(const void* samples, uint32_t byteCount, int32_t channels, int32_t bits, int32_t rate) {
    uint32_t buffer = 0;
    alGenBuffers(1, &buffer);
    const uint32_t format = FormatFor(channels, bits);
    if (alGetError() != AL_NO_ERROR || format == 0) {
        if (buffer) alDeleteBuffers(1, &buffer);
        return 0;
    }
    alBufferData(buffer, format, samples, int32_t(byteCount), rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

uint32_t WAV_CreateBuffer(const uint8_t* data, uint32_t length) {
    if (!data || length < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return 0;
    size_t at = 12;
    bool haveFormat = false;
    int32_t channels = 0, bits = 0;
    uint32_t rate = 0;
    // The position never passes length, so this unsigned subtraction can't wrap.
    while (length - at >= 8) {
        const uint8_t* id = data + at;
        const uint32_t size = U32(data + at + 4);
        at += 8;
        if (size > length - at) return 0;  // the chunk runs past the data
        const uint8_t* content = data + at;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (size < 16 || U16(content) != 1) return 0;
            channels = U16(content + 2);
            rate = U32(content + 4);
            bits = U16(content + 14);
            haveFormat = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (!haveFormat) return 0;
            return WAV_BufferData(content, size, channels, bits, int32_t(float(rate)));
        }
        at += size;
        // Chunks are padded to even sizes: one of 5 bytes takes up 6. A missing pad at the very
        // end is tolerated.
        if ((size & 1) && at < length) ++at;
    }
    return 0;
}
