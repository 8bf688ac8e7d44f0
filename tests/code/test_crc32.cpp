/*
 * Compares the table-driven CRC-32 loops with known values and with a slow bitwise sum. Both start
 * from all ones and leave out the final inversion, so empty input gives 0xFFFFFFFF and published
 * check values have to be compared with the complement.
 */
#include "Code_CRC32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {
// Bit by bit, with no table: the reference for the table-driven loops.
uint32_t CrcBitwise(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    while (n--) {
        c ^= *p++;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
    return c;
}
}  // namespace

TEST(Crc32, CheckValues) {
    CRC32_InitTable();
    EXPECT_EQ(CRC32_Buffer("", 0), 0xFFFFFFFFu);
    EXPECT_EQ(CRC32_String(""), 0xFFFFFFFFu);
    EXPECT_EQ(CRC32_String(nullptr), 0xFFFFFFFFu);
    // The complement of this is 0x352441C2, the usual CRC-32 of "abc".
    EXPECT_EQ(CRC32_String("abc"), 0xCADBBE3Du);
    EXPECT_EQ(CRC32_Buffer("abc", 3), 0xCADBBE3Du);
    // No final inversion: the complement of the standard check value.
    EXPECT_EQ(~CRC32_Buffer("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(~CRC32_String("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

TEST(Crc32, EveryLengthAndAlignmentMatchesTheBitwiseSum) {
    std::vector<uint8_t> data(300);
    // 37 is odd, so any 256 neighbouring entries hold every byte value once, zero and those above
    // 127 included.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 37 + 11);
    for (size_t offset = 0; offset < 8; ++offset)
        for (size_t n = 0; n + offset <= 40; ++n)
            ASSERT_EQ(CRC32_Buffer(data.data() + offset, n), CrcBitwise(data.data() + offset, n)) << offset << " " << n;
    EXPECT_EQ(CRC32_Buffer(data.data(), data.size()), CrcBitwise(data.data(), data.size()));
    std::vector<char> text(data.begin(), data.end());
    // A zero inside the text would end the string early; with zeros turned into ones, strlen sees
    // all 299 characters before the terminator.
    for (char& ch : text)
        if (ch == 0) ch = 1;
    text.back() = '\0';
    EXPECT_EQ(CRC32_String(text.data()), CRC32_Buffer(text.data(), std::strlen(text.data())));
}
