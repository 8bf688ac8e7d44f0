#include "Code_CRC32.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

// Row 0 is the byte-wise table; rows 1-7 let the buffer loop take eight bytes a step.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

constexpr CrcTables BuildCrcTables() {
    CrcTables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        t[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i)
        for (int row = 1; row < 8; ++row) t[row][i] = (t[row - 1][i] >> 8) ^ t[0][t[row - 1][i] & 0xFF];
    return t;
}

// Built at compile time, so no checksum can run before the table exists.
constexpr CrcTables s_crcTables = BuildCrcTables();
bool s_crcTableBuilt = false;

inline uint32_t CrcByte(uint32_t c, uint8_t b) { return (c >> 8) ^ s_crcTables[0][(c ^ b) & 0xFF]; }

}  // namespace

void CRC32_InitTable() { s_crcTableBuilt = true; }

static_assert(std::endian::native == std::endian::little, "the eight-byte step reads words little-endian");

uint32_t CRC32_Buffer(const void* data, size_t length) { return CRC32_Update(0xFFFFFFFFu, data, length); }

uint32_t CRC32_Update(uint32_t running, const void* data, size_t length) {
    auto* p = static_cast<const uint8_t*>(data);
    uint32_t c = running;
    for (; length >= 8; length -= 8, p += 8) {
        uint32_t lo, hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + 4, 4);
        lo ^= c;
        c = s_crcTables[7][lo & 0xFF] ^ s_crcTables[6][(lo >> 8) & 0xFF] ^ s_crcTables[5][(lo >> 16) & 0xFF] ^
            s_crcTables[4][lo >> 24] ^ s_crcTables[3][hi & 0xFF] ^ s_crcTables[2][(hi >> 8) & 0xFF] ^
            s_crcTables[1][(hi >> 16) & 0xFF] ^ s_crcTables[0][hi >> 24];
    }
    while (length--) c = CrcByte(c, *p++);
    return c;
}

uint32_t CRC32_String(const char* text) {
    uint32_t c = 0xFFFFFFFFu;
    if (!text) return c;
    for (auto* p = reinterpret_cast<const uint8_t*>(text); *p; ++p) c = CrcByte(c, *p);
    return c;
}
