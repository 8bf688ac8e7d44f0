/*
 * Hashes a run of bytes to 32 bits by mixing in whole 4-byte blocks, then the 0 to 3 bytes left
 * over, then the length.
 */
#include "Hash.h"

namespace {
inline uint32_t MurmurRotl(uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }
}  // namespace

// MurmurHash3, x86 32-bit variant.
uint32_t MurmurHash3_32(const void* data, size_t length, uint32_t seed) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    const size_t blocks = length / 4;
    const uint32_t c1 = 0xcc9e2d51, c2 = 0x1b873593;
    uint32_t h = seed;
    for (size_t i = 0; i < blocks; ++i) {
        uint32_t k;
        // Copied because data may have any alignment.
        std::memcpy(&k, bytes + i * 4, 4);
        k *= c1;
        k = MurmurRotl(k, 15);
        k *= c2;
        h ^= k;
        h = MurmurRotl(h, 13);
        h = h * 5 + 0xe6546b64;
    }
    const uint8_t* tail = bytes + blocks * 4;
    uint32_t k = 0;
    // Length 7 gives one block and a tail of bytes 4 to 6; a multiple of 4 matches no case and
    // reads no tail.
    switch (length & 3) {
        case 3: k ^= uint32_t(tail[2]) << 16; [[fallthrough]];
        case 2: k ^= uint32_t(tail[1]) << 8; [[fallthrough]];
        case 1:
            k ^= tail[0];
            k *= c1;
            k = MurmurRotl(k, 15);
            k *= c2;
            h ^= k;
    }
    h ^= uint32_t(length);
    h ^= h >> 16;
    h *= 0x85ebca6b;
    h ^= h >> 13;
    h *= 0xc2b2ae35;
    h ^= h >> 16;
    return h;
}
