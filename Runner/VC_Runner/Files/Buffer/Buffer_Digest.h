// MD5 (RFC 1321) and SHA-1 (RFC 3174) through nettle; base64 (standard alphabet, '=' padding).
#pragma once

#include <nettle/md5.h>
#include <nettle/sha1.h>

#include <cstddef>
#include <cstdint>

struct MD5State {
    md5_ctx context;
    uint8_t digest[16];  // set by MD5_Final
};
void MD5_Init(MD5State* state);
void MD5_Update(MD5State* state, const void* bytes, size_t count);
void MD5_Final(MD5State* state);

// SHA-1 keeps its own rules beside the library's context: a state fed after Final, or past 2^64
// bits, is corrupted, and Final answers a computed state again at once.
struct SHA1State {
    sha1_ctx context;
    uint64_t bytes;      // fed so far
    uint32_t chain[5];   // the digest's words, set by SHA1_Final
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
