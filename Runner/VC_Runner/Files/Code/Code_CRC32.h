// CRC-32 (reflected, polynomial 0xEDB88320) as checksum and hash, through zlib. The running value
// starts at 0xFFFFFFFF and is returned without the final inversion: the complement of zlib's.
#pragma once

#include <cstddef>
#include <cstdint>

// Has zlib's table ready before the first checksum (a zlib built to make it on first use).
void CRC32_InitTable();
uint32_t CRC32_Buffer(const void* data, size_t length);
// Runs the register on over more bytes (a block digested in pieces).
uint32_t CRC32_Update(uint32_t running, const void* data, size_t length);
// The bytes of a zero-terminated text, terminator excluded; 0xFFFFFFFF for null.
uint32_t CRC32_String(const char* text);
