// MD5 (RFC 1321), SHA-1 (RFC 3174) and base64 (standard alphabet, '=' padding).
#pragma once

#include <cstddef>
#include <cstdint>

struct MD5State {
    uint32_t bitCount[2];  // low word first, modulo 2^64
    uint32_t chain[4];
    uint8_t block[64];
    uint8_t digest[16];
};
void MD5_Init(MD5State* state);
void MD5_Update(MD5State* state, const void* bytes, size_t count);
void MD5_Final(MD5State* state);

struct SHA1State {
    uint32_t chain[5];
    uint32_t lengthLow;
    uint32_t lengthHigh;
    int16_t index;
    uint8_t block[64];
    bool computed;
    bool corrupted;
};
void SHA1_Init(SHA1State* state);
void SHA1_Update(SHA1State* state, const void* bytes, size_t count);
// False for a corrupted state (fed after Final or past 2^64 bits); the digest is the chain words.
bool SHA1_Final(SHA1State* state);

// Writes the text and its terminator; when the text needs more than capacity characters an error
// is raised and nothing is written past the capacity.
void Base64_Encode(const void* bytes, int32_t count, char* out, int32_t capacity);
// Decodes until the end, the first '=' or the first character outside the alphabet. Returns the
// bytes written (terminator not counted).
int32_t Base64_Decode(const char* text, int32_t capacity, uint8_t* out, bool zeroTerminated);
// The bytes the text decodes to; 0 or less for none.
int32_t Base64_DecodedLength(const char* text);
