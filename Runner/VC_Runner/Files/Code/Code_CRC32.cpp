#include "Code_CRC32.h"

#include <zlib.h>

#include <cstring>

void CRC32_InitTable() { get_crc_table(); }

uint32_t CRC32_Buffer(const void* data, size_t length) { return CRC32_Update(0xFFFFFFFFu, data, length); }

// zlib inverts the register on the way in and out, so our register is the complement of its value.
// It answers its start value for a null pointer, hence no call for no bytes.
uint32_t CRC32_Update(uint32_t running, const void* data, size_t length) {
    if (length == 0) return running;
    return ~uint32_t(crc32_z(uLong(~running), static_cast<const Bytef*>(data), length));
}

uint32_t CRC32_String(const char* text) {
    return text ? CRC32_Update(0xFFFFFFFFu, text, std::strlen(text)) : 0xFFFFFFFFu;
}
