/*
 * Encodes, decodes, compares, searches and case-maps zero-terminated UTF-8 text. The comparisons
 * and the whitespace test are built on UTF8_DecodeChar, whose step length comes from
 * UTF8_CharLength, so a walk stops at the terminator even when a character is cut short. Counting
 * characters and searching backwards work on raw bytes instead. Case mapping goes through one
 * locale object, made at first use and kept for the rest of the run.
 */
#include "Support_UTF8.h"

#include "MemoryManager.h"

#include <clocale>
#include <cstring>
#include <locale.h>
#include <wctype.h>

// Writes no terminator; the caller provides room for up to 4 bytes. U+20AC takes the three-byte
// branch: 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC.
void UTF8_PutChar(char** cursor, uint32_t c) {
    auto* p = reinterpret_cast<unsigned char*>(*cursor);
    int n;
    if (c < 0x80) {
        p[0] = static_cast<unsigned char>(c);
        n = 1;
    } else if (c < 0x800) {
        p[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
        p[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        n = 2;
    } else if (c < 0x10000) {
        p[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
        p[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        p[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        n = 3;
    } else {
        p[0] = static_cast<unsigned char>(0xF0 | ((c >> 18) & 0x07));
        p[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
        p[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        p[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        n = 4;
    }
    *cursor += n;
}

uint32_t UTF8_DecodeChar(const char** cursor) {
    const auto* p = reinterpret_cast<const unsigned char*>(*cursor);
    uint32_t b = p[0];
    if (b < 0x80) {
        // The cursor stays on the terminator, so decoding again at the end keeps giving 0.
        if (b) ++*cursor;
        return b;
    }
    // n counts the bytes present, full those the lead byte announces. C3 followed by the
    // terminator has n 1 and full 2: the result is 3 << 6 = 0xC0 and the cursor stops at the
    // terminator.
    int n = UTF8_CharLength(*cursor);
    int full = UTF8_LeadLength(static_cast<unsigned char>(b));
    uint32_t c = full == 4 ? (b & 0x07) : full == 3 ? (b & 0x0F) : (b & 0x1F);
    // A character cut short by the terminator decodes as if its missing bytes were zero.
    for (int i = 1; i < full; ++i) c = (c << 6) | (i < n ? (p[i] & 0x3Fu) : 0u);
    *cursor += n;
    return c;
}

uint32_t UTF8_PeekChar(const char* text) { return UTF8_DecodeChar(&text); }

int32_t UTF8_Length(const char* text) {
    size_t length = std::strlen(text);
    size_t continuation = 0, i = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    // Single bytes until the address is a multiple of 8, then eight at a time; the bytes left over
    // are counted singly again.
    for (; i < length && (reinterpret_cast<uintptr_t>(p + i) & 7); ++i) continuation += UTF8_IsContinuation(p[i]);
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    for (; i + 8 <= length; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        // Bit 7 set and bit 6 clear in a byte: a continuation byte.
        continuation += static_cast<size_t>(__builtin_popcountll(w & ~(w << 1) & kHigh));
    }
    for (; i < length; ++i) continuation += UTF8_IsContinuation(p[i]);
    return static_cast<int32_t>(length - continuation);
}

int UTF8_CompareN(const char* a, const char* b, int n) {
    do {
        uint32_t ca = UTF8_DecodeChar(&a), cb = UTF8_DecodeChar(&b);
        // A text that ends first decodes as 0 here and sorts before the longer one: "a" against
        // "ab" gives 0 - 98.
        if (ca != cb) return static_cast<int>(ca) - static_cast<int>(cb);
        if (ca == 0) return 0;
    } while (--n > 0);
    return 0;
}

int UTF8_CompareNoCase(const char* a, const char* b) {
    for (;;) {
        uint32_t ca = UTF8_DecodeChar(&a), cb = UTF8_DecodeChar(&b);
        // Lower cases decide only whether two characters are equal; the difference returned is
        // that of the characters as written, so "B" against "a" gives 66 - 97 = -31.
        if (ca != cb && UTF8_ToLower(ca) != UTF8_ToLower(cb)) return static_cast<int>(ca) - static_cast<int>(cb);
        if (ca == 0) return 0;
    }
}

// ASCII bytes are never continuation bytes, so a backward byte scan visits exactly the ASCII
// characters a backward character walk would.
const char* UTF8_FindLastOf(const char* text, char c1, char c2) {
    for (const char* p = text + std::strlen(text); p != text;) {
        --p;
        if (*p == c1 || *p == c2) return p;
    }
    return nullptr;
}

bool UTF8_IsWhitespaceCode(uint32_t c) {
    if (c < 0x80) return (c >= 9 && c <= 13) || c == 32;
    switch (c) {
        case 133: case 160: case 5760: case 6158: case 8232: case 8233: case 8239: case 8287: case 8288:
        case 12288: case 65279:
            return true;
        default:
            return c >= 8192 && c <= 8205;
    }
}

// Looks at the first character only; an empty text gives code 0 and so false.
bool UTF8_IsWhitespace(const char* text) { return UTF8_IsWhitespaceCode(UTF8_PeekChar(text)); }

namespace {

// One mapping locale for the run: the UTF-8 variant of C, else the user's default; the plain
// C locale would map ASCII only.
locale_t CaseLocale() {
    // Made once, on the first call. It stays null when neither locale can be had, and the callers
    // then return characters beyond ASCII unchanged.
    static locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (!l) l = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
        return l;
    }();
    return locale;
}

}  // namespace

uint32_t UTF8_ToLower(uint32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c > 0xFFFF) return c;
    locale_t l = CaseLocale();
    if (!l) return c;
    auto w = static_cast<wint_t>(c);
    return iswupper_l(w, l) ? static_cast<uint32_t>(towlower_l(w, l)) & 0xFFFF : c;
}

uint32_t UTF8_ToUpper(uint32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
    if (c > 0xFFFF) return c;
    locale_t l = CaseLocale();
    if (!l) return c;
    auto w = static_cast<wint_t>(c);
    return iswlower_l(w, l) ? static_cast<uint32_t>(towupper_l(w, l)) & 0xFFFF : c;
}

char* Common_WideToAscii(const char16_t* text) {
    size_t n = 0;
    while (text[n]) ++n;
    auto* out = static_cast<char*>(MemoryManager_Alloc(n + 1, __FILE__, __LINE__, false));
    // Units above 0xFF lose their high byte: 0x20AC becomes 0xAC.
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<char>(text[i] & 0xFF);
    out[n] = '\0';
    return out;
}
