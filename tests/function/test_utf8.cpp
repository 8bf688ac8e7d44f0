/*
 * Exercises the UTF-8 helpers directly, without going through the built-ins. Encoding and decoding
 * move a cursor the caller passes in, so the tests check where it stops as well as the value.
 * Lengths and comparison counts are in characters, while pointers into a text move by bytes. Some
 * byte strings are split into two literals, because a letter such as C right after a hex escape
 * would be read as part of it.
 */
#include "MemoryManager.h"
#include "Support_UTF8.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

TEST(UTF8, EncodeAndDecodeEveryLength) {
    const struct {
        uint32_t code;
        const char* bytes;
    } cases[] = {
        {0x41, "A"},
        {0xE9, "\xC3\xA9"},
        {0x7FF, "\xDF\xBF"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x1FFFFF, "\xF7\xBF\xBF\xBF"},
    };
    for (const auto& c : cases) {
        // Zero-filled and longer than any encoded character, so the bytes end in a terminator for
        // the string comparison whether or not UTF8_PutChar writes one.
        char buffer[8] = {};
        char* cursor = buffer;
        UTF8_PutChar(&cursor, c.code);
        EXPECT_STREQ(buffer, c.bytes) << c.code;
        EXPECT_EQ(cursor - buffer, static_cast<ptrdiff_t>(std::strlen(c.bytes)));
        const char* read = buffer;
        EXPECT_EQ(UTF8_DecodeChar(&read), c.code);
        // Decoding must use up exactly the bytes that encoding wrote, or a loop over a text would
        // drift.
        EXPECT_EQ(read, cursor);
        EXPECT_EQ(UTF8_PeekChar(buffer), c.code);
    }
}

TEST(UTF8, MalformedTextNeverWalksPastItsEnd) {
    // A three-byte lead cut short by the terminator, and a stray continuation byte.
    const std::string cutText = "a\xE2\x82";
    const char* cut = cutText.c_str();
    const char* p = cut + 1;
    UTF8_DecodeChar(&p);
    // The lead byte promises three bytes but only two are there. The cursor stops on the
    // terminator at offset 3, not behind it.
    EXPECT_EQ(p, cut + 3);
    EXPECT_EQ(UTF8_CharLength(cut + 1), 2);
    // Stepping from the terminator stays in place, so repeated steps cannot leave the text.
    EXPECT_EQ(UTF8_Next(cut + 3), cut + 3);
    const std::string strayText = "\x80z";
    const char* stray = strayText.c_str();
    EXPECT_EQ(UTF8_CharLength(stray), 2);  // taken as the lead of a two-byte character
}

TEST(UTF8, LengthCountsCharacters) {
    EXPECT_EQ(UTF8_Length(""), 0);
    EXPECT_EQ(UTF8_Length("\xC3\xA9"), 1);
    EXPECT_EQ(UTF8_Length("a\xC3\xA9z"), 3);
    // Long enough for the word-at-a-time count, at every alignment.
    std::string text;
    for (int i = 0; i < 40; ++i) text += (i % 3 == 0) ? "\xE2\x82\xAC" : (i % 3 == 1 ? "x" : "\xC3\xA9");
    // Each dot adds one byte and one character, moving the multi-byte characters to another place
    // within a word while the expected count grows by one.
    for (size_t offset = 0; offset < 8; ++offset) {
        std::string shifted = std::string(offset, '.') + text;
        EXPECT_EQ(UTF8_Length(shifted.c_str()), static_cast<int32_t>(40 + offset)) << offset;
    }
}

TEST(UTF8, Comparisons) {
    EXPECT_EQ(UTF8_CompareN("abc", "abd", 2), 0);
    // The result is the difference of the first unequal code points, not just a sign.
    EXPECT_EQ(UTF8_CompareN("abc", "abd", 3), 'c' - 'd');
    EXPECT_EQ(UTF8_CompareN("\xE2\x82\xAC", "a", 1), 0x20AC - 'a');
    EXPECT_EQ(UTF8_CompareN("ab", "ab", 10), 0);
    EXPECT_EQ(UTF8_CompareN("ab", "abc", 0), 0);  // at least one character is compared
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(UTF8_CompareNoCase("ABC", "abc"), 0);
    EXPECT_EQ(UTF8_CompareNoCase("\xC3\x89" "COLE", "\xC3\xA9" "cole"), 0);
    // The characters are subtracted as written, not in a common case: 68 - 99 is -31.
    EXPECT_EQ(UTF8_CompareNoCase("ABD", "abc"), 'D' - 'c');
    // The shorter text has run out, so its terminator, 0, is compared with 'c'.
    EXPECT_EQ(UTF8_CompareNoCase("ab", "abc"), -'c');
}

TEST(UTF8, FindLastOf) {
    const char path[] = "dir/sub\\\xC3\xA9/file";
    // Offsets are in bytes: the accented character takes bytes 8 and 9, which puts the last slash
    // at 10.
    EXPECT_EQ(UTF8_FindLastOf(path, '/', '\\'), path + 10);
    EXPECT_EQ(UTF8_FindLastOf(path, '\\', '\\'), path + 7);
    EXPECT_EQ(UTF8_FindLastOf("none", '/', '\\'), nullptr);
}

TEST(UTF8, Whitespace) {
    for (uint32_t c : {9u, 10u, 13u, 32u, 133u, 160u, 5760u, 6158u, 8192u, 8205u, 8232u, 8233u, 8239u, 8287u, 8288u,
                       12288u, 65279u})
        EXPECT_TRUE(UTF8_IsWhitespaceCode(c)) << c;
    // Mostly codes just outside the accepted ones, such as 8 and 14 around 9 to 13, so that a
    // range one too wide is noticed.
    for (uint32_t c : {0u, 8u, 14u, 97u, 134u, 8206u, 8234u, 65278u}) EXPECT_FALSE(UTF8_IsWhitespaceCode(c)) << c;
    EXPECT_TRUE(UTF8_IsWhitespace("\xC2\xA0x"));
    // The terminator is not whitespace, which lets a loop that skips whitespace stop at the end of
    // a text.
    EXPECT_FALSE(UTF8_IsWhitespace(""));
}

TEST(UTF8, WideToAsciiKeepsLowBytes) {
    const char16_t wide[] = {u'A', 0x20AC, u'z', 0};
    char* text = Common_WideToAscii(wide);
    EXPECT_STREQ(text, "A\xAC" "z");
    // The converted text belongs to the caller and goes back to the memory manager, not to delete
    // or free.
    MemoryManager_Free(text);
}
