#include "Buffer_Digest.h"

#include "Code_Error.h"

#include <bit>
#include <cstring>

namespace {

inline uint32_t LoadLE32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint32_t LoadBE32(const uint8_t* p) {
    return uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24;
}

#define MD5_STEP(f, a, b, c, d, x, t, s) \
    a += f(b, c, d) + (x) + (t);        \
    a = std::rotl(a, s) + b;
#define MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define MD5_G(x, y, z) ((y) ^ ((z) & ((x) ^ (y))))
#define MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))

void MD5_Transform(uint32_t chain[4], const uint8_t* block) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = LoadLE32(block + 4 * i);
    uint32_t a = chain[0], b = chain[1], c = chain[2], d = chain[3];
    MD5_STEP(MD5_F, a, b, c, d, x[0], 0xd76aa478, 7) MD5_STEP(MD5_F, d, a, b, c, x[1], 0xe8c7b756, 12)
    MD5_STEP(MD5_F, c, d, a, b, x[2], 0x242070db, 17) MD5_STEP(MD5_F, b, c, d, a, x[3], 0xc1bdceee, 22)
    MD5_STEP(MD5_F, a, b, c, d, x[4], 0xf57c0faf, 7) MD5_STEP(MD5_F, d, a, b, c, x[5], 0x4787c62a, 12)
    MD5_STEP(MD5_F, c, d, a, b, x[6], 0xa8304613, 17) MD5_STEP(MD5_F, b, c, d, a, x[7], 0xfd469501, 22)
    MD5_STEP(MD5_F, a, b, c, d, x[8], 0x698098d8, 7) MD5_STEP(MD5_F, d, a, b, c, x[9], 0x8b44f7af, 12)
    MD5_STEP(MD5_F, c, d, a, b, x[10], 0xffff5bb1, 17) MD5_STEP(MD5_F, b, c, d, a, x[11], 0x895cd7be, 22)
    MD5_STEP(MD5_F, a, b, c, d, x[12], 0x6b901122, 7) MD5_STEP(MD5_F, d, a, b, c, x[13], 0xfd987193, 12)
    MD5_STEP(MD5_F, c, d, a, b, x[14], 0xa679438e, 17) MD5_STEP(MD5_F, b, c, d, a, x[15], 0x49b40821, 22)
    MD5_STEP(MD5_G, a, b, c, d, x[1], 0xf61e2562, 5) MD5_STEP(MD5_G, d, a, b, c, x[6], 0xc040b340, 9)
    MD5_STEP(MD5_G, c, d, a, b, x[11], 0x265e5a51, 14) MD5_STEP(MD5_G, b, c, d, a, x[0], 0xe9b6c7aa, 20)
    MD5_STEP(MD5_G, a, b, c, d, x[5], 0xd62f105d, 5) MD5_STEP(MD5_G, d, a, b, c, x[10], 0x02441453, 9)
    MD5_STEP(MD5_G, c, d, a, b, x[15], 0xd8a1e681, 14) MD5_STEP(MD5_G, b, c, d, a, x[4], 0xe7d3fbc8, 20)
    MD5_STEP(MD5_G, a, b, c, d, x[9], 0x21e1cde6, 5) MD5_STEP(MD5_G, d, a, b, c, x[14], 0xc33707d6, 9)
    MD5_STEP(MD5_G, c, d, a, b, x[3], 0xf4d50d87, 14) MD5_STEP(MD5_G, b, c, d, a, x[8], 0x455a14ed, 20)
    MD5_STEP(MD5_G, a, b, c, d, x[13], 0xa9e3e905, 5) MD5_STEP(MD5_G, d, a, b, c, x[2], 0xfcefa3f8, 9)
    MD5_STEP(MD5_G, c, d, a, b, x[7], 0x676f02d9, 14) MD5_STEP(MD5_G, b, c, d, a, x[12], 0x8d2a4c8a, 20)
    MD5_STEP(MD5_H, a, b, c, d, x[5], 0xfffa3942, 4) MD5_STEP(MD5_H, d, a, b, c, x[8], 0x8771f681, 11)
    MD5_STEP(MD5_H, c, d, a, b, x[11], 0x6d9d6122, 16) MD5_STEP(MD5_H, b, c, d, a, x[14], 0xfde5380c, 23)
    MD5_STEP(MD5_H, a, b, c, d, x[1], 0xa4beea44, 4) MD5_STEP(MD5_H, d, a, b, c, x[4], 0x4bdecfa9, 11)
    MD5_STEP(MD5_H, c, d, a, b, x[7], 0xf6bb4b60, 16) MD5_STEP(MD5_H, b, c, d, a, x[10], 0xbebfbc70, 23)
    MD5_STEP(MD5_H, a, b, c, d, x[13], 0x289b7ec6, 4) MD5_STEP(MD5_H, d, a, b, c, x[0], 0xeaa127fa, 11)
    MD5_STEP(MD5_H, c, d, a, b, x[3], 0xd4ef3085, 16) MD5_STEP(MD5_H, b, c, d, a, x[6], 0x04881d05, 23)
    MD5_STEP(MD5_H, a, b, c, d, x[9], 0xd9d4d039, 4) MD5_STEP(MD5_H, d, a, b, c, x[12], 0xe6db99e5, 11)
    MD5_STEP(MD5_H, c, d, a, b, x[15], 0x1fa27cf8, 16) MD5_STEP(MD5_H, b, c, d, a, x[2], 0xc4ac5665, 23)
    MD5_STEP(MD5_I, a, b, c, d, x[0], 0xf4292244, 6) MD5_STEP(MD5_I, d, a, b, c, x[7], 0x432aff97, 10)
    MD5_STEP(MD5_I, c, d, a, b, x[14], 0xab9423a7, 15) MD5_STEP(MD5_I, b, c, d, a, x[5], 0xfc93a039, 21)
    MD5_STEP(MD5_I, a, b, c, d, x[12], 0x655b59c3, 6) MD5_STEP(MD5_I, d, a, b, c, x[3], 0x8f0ccc92, 10)
    MD5_STEP(MD5_I, c, d, a, b, x[10], 0xffeff47d, 15) MD5_STEP(MD5_I, b, c, d, a, x[1], 0x85845dd1, 21)
    MD5_STEP(MD5_I, a, b, c, d, x[8], 0x6fa87e4f, 6) MD5_STEP(MD5_I, d, a, b, c, x[15], 0xfe2ce6e0, 10)
    MD5_STEP(MD5_I, c, d, a, b, x[6], 0xa3014314, 15) MD5_STEP(MD5_I, b, c, d, a, x[13], 0x4e0811a1, 21)
    MD5_STEP(MD5_I, a, b, c, d, x[4], 0xf7537e82, 6) MD5_STEP(MD5_I, d, a, b, c, x[11], 0xbd3af235, 10)
    MD5_STEP(MD5_I, c, d, a, b, x[2], 0x2ad7d2bb, 15) MD5_STEP(MD5_I, b, c, d, a, x[9], 0xeb86d391, 21)
    chain[0] += a;
    chain[1] += b;
    chain[2] += c;
    chain[3] += d;
}

void SHA1_Transform(SHA1State* state) {
    uint32_t w[80];
    for (int t = 0; t < 16; ++t) w[t] = LoadBE32(state->block + 4 * t);
    for (int t = 16; t < 80; ++t) w[t] = std::rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    uint32_t a = state->chain[0], b = state->chain[1], c = state->chain[2], d = state->chain[3], e = state->chain[4];
    for (int t = 0; t < 80; ++t) {
        uint32_t f, k;
        if (t < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        } else if (t < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        } else if (t < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        const uint32_t temp = std::rotl(a, 5) + f + e + w[t] + k;
        e = d;
        d = c;
        c = std::rotl(b, 30);
        b = a;
        a = temp;
    }
    state->chain[0] += a;
    state->chain[1] += b;
    state->chain[2] += c;
    state->chain[3] += d;
    state->chain[4] += e;
    state->index = 0;
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The character's 6-bit value, or -1 for one outside the alphabet.
int32_t Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

// Both digests start from the same four words; SHA-1 adds a fifth.
constexpr uint32_t kStartWords[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};

void MD5_Init(MD5State* state) {
    std::memset(state, 0, sizeof *state);
    std::memcpy(state->chain, kStartWords, sizeof state->chain);
}

void MD5_Update(MD5State* state, const void* bytes, size_t count) {
    auto* p = static_cast<const uint8_t*>(bytes);
    size_t have = (state->bitCount[0] >> 3) & 63;
    const uint64_t bits = (uint64_t(state->bitCount[1]) << 32 | state->bitCount[0]) + uint64_t(count) * 8;
    state->bitCount[0] = uint32_t(bits);
    state->bitCount[1] = uint32_t(bits >> 32);
    if (have) {
        const size_t take = count < 64 - have ? count : 64 - have;
        std::memcpy(state->block + have, p, take);
        p += take;
        count -= take;
        have += take;
        if (have < 64) return;
        MD5_Transform(state->chain, state->block);
    }
    for (; count >= 64; count -= 64, p += 64) MD5_Transform(state->chain, p);
    if (count) std::memcpy(state->block, p, count);
}

void MD5_Final(MD5State* state) {
    static const uint8_t kPadding[64] = {0x80};
    uint8_t length[8];
    for (int i = 0; i < 4; ++i) {
        length[i] = uint8_t(state->bitCount[0] >> (8 * i));
        length[4 + i] = uint8_t(state->bitCount[1] >> (8 * i));
    }
    const size_t have = (state->bitCount[0] >> 3) & 63;
    MD5_Update(state, kPadding, have < 56 ? 56 - have : 120 - have);
    MD5_Update(state, length, 8);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) state->digest[4 * i + j] = uint8_t(state->chain[i] >> (8 * j));
}

void SHA1_Init(SHA1State* state) {
    std::memset(state, 0, sizeof *state);
    std::memcpy(state->chain, kStartWords, sizeof state->chain);
}

void SHA1_Update(SHA1State* state, const void* bytes, size_t count) {
    if (count == 0) return;
    if (state->computed || state->corrupted) {
        state->corrupted = true;
        return;
    }
    auto* p = static_cast<const uint8_t*>(bytes);
    while (count-- && !state->corrupted) {
        state->block[state->index++] = *p++;
        state->lengthLow += 8;
        if (state->lengthLow == 0 && ++state->lengthHigh == 0) state->corrupted = true;
        if (state->index == 64) SHA1_Transform(state);
    }
}

bool SHA1_Final(SHA1State* state) {
    if (state->corrupted) return false;
    if (state->computed) return true;
    if (state->index > 55) {
        state->block[state->index++] = 0x80;
        while (state->index < 64) state->block[state->index++] = 0;
        SHA1_Transform(state);
        while (state->index < 56) state->block[state->index++] = 0;
    } else {
        state->block[state->index++] = 0x80;
        while (state->index < 56) state->block[state->index++] = 0;
    }
    for (int i = 0; i < 4; ++i) {
        state->block[56 + i] = uint8_t(state->lengthHigh >> (24 - 8 * i));
        state->block[60 + i] = uint8_t(state->lengthLow >> (24 - 8 * i));
    }
    SHA1_Transform(state);
    std::memset(state->block, 0, sizeof state->block);
    state->lengthLow = state->lengthHigh = 0;
    state->computed = true;
    return true;
}

void Base64_Encode(const void* bytes, int32_t count, char* out, int32_t capacity) {
    if (count < 0) count = 0;
    const int64_t needed = 4 * ((int64_t(count) + 2) / 3);
    if (needed > capacity) {
        Error_Report("base64_encode:: error too small a buffer passed in to base64_encode, encoded size %d, buffer size %d\n",
                     int32_t(needed), capacity);
        if (capacity > 0) out[0] = '\0';
        return;
    }
    auto* p = static_cast<const uint8_t*>(bytes);
    char* o = out;
    for (int32_t i = 0; i < count; i += 3) {
        const int32_t left = count - i;
        const uint32_t group = uint32_t(p[i]) << 16 | (left > 1 ? uint32_t(p[i + 1]) << 8 : 0) | (left > 2 ? p[i + 2] : 0);
        *o++ = kAlphabet[(group >> 18) & 63];
        *o++ = kAlphabet[(group >> 12) & 63];
        *o++ = left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        *o++ = left > 2 ? kAlphabet[group & 63] : '=';
    }
    // The terminator has its own place beyond the text's capacity, as callers give it.
    *o = '\0';
}

int32_t Base64_Decode(const char* text, int32_t capacity, uint8_t* out, bool zeroTerminated) {
    if (!text || !out || capacity <= 0) return 0;
    const int32_t room = zeroTerminated ? capacity - 1 : capacity;
    int32_t written = 0;
    uint32_t group = 0;
    int32_t have = 0;
    auto put = [&](uint8_t b) {
        if (written < room) out[written++] = b;
    };
    for (const char* c = text; *c; ++c) {
        const int32_t v = Base64Value(*c);
        if (v < 0) break;
        group = group << 6 | uint32_t(v);
        if (++have == 4) {
            put(uint8_t(group >> 16));
            put(uint8_t(group >> 8));
            put(uint8_t(group));
            group = 0;
            have = 0;
        }
    }
    if (have >= 2) {
        group <<= 6 * (4 - have);
        put(uint8_t(group >> 16));
        if (have == 3) put(uint8_t(group >> 8));
    }
    if (zeroTerminated) out[written] = 0;
    return written;
}

int32_t Base64_DecodedLength(const char* text) {
    if (!text || !*text) return -3;
    const size_t length = std::strlen(text);
    const size_t lastGroup = (length - 1) / 4 * 4;
    if (lastGroup / 4 * 3 > size_t(INT32_MAX) - 3) return 0;
    auto result = int32_t(lastGroup / 4 * 3);
    for (size_t i = lastGroup + 1; i < length && i < lastGroup + 4; ++i) {
        if (Base64Value(text[i]) < 0) break;
        ++result;
    }
    return result;
}
