// The UTF-8 codec every text-handling part of the runtime shares. Text is zero-terminated;
// no byte is validated, but no walk ever steps over the terminator of a cut-short character.
#pragma once

#include <cstdint>

// Bytes of the character whose lead byte is b: 1 below 0x80, 4 for 11110xxx, else 3 when bit
// 0x20 is set, else 2.
inline int UTF8_LeadLength(unsigned char b) {
    if (b < 0x80) return 1;
    if ((b & 0xF8) == 0xF0) return 4;
    return (b & 0x20) ? 3 : 2;
}

// Bytes of the character at p, cut short at a terminator inside it (0 at the terminator).
inline int UTF8_CharLength(const char* p) {
    auto b = static_cast<unsigned char>(*p);
    if (b < 0x80) return b ? 1 : 0;
    int n = UTF8_LeadLength(b);
    for (int i = 1; i < n; ++i)
        if (p[i] == '\0') return i;
    return n;
}
inline const char* UTF8_Next(const char* p) { return p + UTF8_CharLength(p); }
inline bool UTF8_IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Writes the code point in 1 to 4 bytes and advances the cursor.
void UTF8_PutChar(char** cursor, uint32_t codePoint);
// The code point at *cursor; the cursor moves past the character.
uint32_t UTF8_DecodeChar(const char** cursor);
uint32_t UTF8_PeekChar(const char* text);
// Characters in text: bytes minus continuation bytes.
int32_t UTF8_Length(const char* text);
// Code point difference at the first of n (at least one) characters that differ, else 0.
int UTF8_CompareN(const char* a, const char* b, int n);
// As UTF8_CompareN without a limit, with characters equal when their lower cases are.
int UTF8_CompareNoCase(const char* a, const char* b);
// The last character equal to c1 or c2 (both ASCII), or null.
const char* UTF8_FindLastOf(const char* text, char c1, char c2);
bool UTF8_IsWhitespaceCode(uint32_t codePoint);
bool UTF8_IsWhitespace(const char* text);

// Case mapping of code points up to U+FFFF, the same whatever the process locale is;
// others come back unchanged.
uint32_t UTF8_ToLower(uint32_t codePoint);
uint32_t UTF8_ToUpper(uint32_t codePoint);

// A new text holding the low byte of each 16-bit unit; the caller frees it (MemoryManager_Free).
char* Common_WideToAscii(const char16_t* text);
