/*
 * Wraps nettle's MD5 and SHA-1 contexts and converts between bytes and base64 text. Each digest
 * state must go through Init before the first Update, and Final then leaves the result in the
 * state itself. SHA-1 also tracks its length and whether it has finished, and refuses input once
 * either rule is broken. The base64 functions keep no state between calls.
 */
#include "Buffer_Digest.h"

#include "Code_Error.h"

#include <cstring>

namespace {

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

void MD5_Init(MD5State* state) {
    std::memset(state, 0, sizeof *state);
    md5_init(&state->context);
}

void MD5_Update(MD5State* state, const void* bytes, size_t count) {
    // An empty update is skipped, so bytes may be null when count is 0.
    if (count) md5_update(&state->context, count, static_cast<const uint8_t*>(bytes));
}

void MD5_Final(MD5State* state) { md5_digest(&state->context, sizeof state->digest, state->digest); }

void SHA1_Init(SHA1State* state) {
    std::memset(state, 0, sizeof *state);
    sha1_init(&state->context);
}

void SHA1_Update(SHA1State* state, const void* bytes, size_t count) {
    if (count == 0) return;
    constexpr uint64_t kMaxBytes = uint64_t(1) << 61;  // 2^64 bits
    // The accepted total stays below 2^61, so this subtraction cannot wrap. Corruption is lasting:
    // only SHA1_Init clears it.
    if (state->computed || state->corrupted || count >= kMaxBytes - state->bytes) {
        state->corrupted = true;
        return;
    }
    state->bytes += count;
    sha1_update(&state->context, count, static_cast<const uint8_t*>(bytes));
}

bool SHA1_Final(SHA1State* state) {
    if (state->corrupted) return false;
    // nettle resets the context when it gives the digest, so asking it again would yield the
    // digest of an empty message. The stored chain is kept instead.
    if (state->computed) return true;
    uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&state->context, sizeof digest, digest);
    for (int i = 0; i < 5; ++i)
        state->chain[i] = uint32_t(digest[4 * i]) << 24 | uint32_t(digest[4 * i + 1]) << 16 |
                          uint32_t(digest[4 * i + 2]) << 8 | digest[4 * i + 3];
    state->computed = true;
    return true;
}

void Base64_Encode(const void* bytes, int32_t count, char* out, int32_t capacity) {
    if (count < 0) count = 0;
    // Every started group of 3 bytes takes 4 characters: 3 bytes need 4, 4 bytes need 8. The sum
    // is 64-bit because a large count would overflow 32 bits.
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
        // Missing bytes of the last group count as zero and their characters become '='. The
        // single byte 0x4D gives the group 0x4D0000, written as "TQ==".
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
    // One byte is held back for the terminator. Output past the room is dropped by put, so written
    // never exceeds it.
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
    // Two leftover characters carry one byte and three carry two; a single one has just 6 bits and
    // is dropped. "TQ" gives 19 * 64 + 16 = 1232, shifted left by 12 to 0x4D0000, so 0x4D comes
    // out.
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
    // Start of the last group, which may be full: lengths 5 to 8 all give 4. Groups before it
    // count 3 bytes each without being looked at.
    const size_t lastGroup = (length - 1) / 4 * 4;
    if (lastGroup / 4 * 3 > size_t(INT32_MAX) - 3) return 0;
    auto result = int32_t(lastGroup / 4 * 3);
    // Each valid character after the group's first adds a byte: "TQ==" counts 1 and "TWFu" counts
    // 3.
    for (size_t i = lastGroup + 1; i < length && i < lastGroup + 4; ++i) {
        if (Base64Value(text[i]) < 0) break;
        ++result;
    }
    return result;
}
