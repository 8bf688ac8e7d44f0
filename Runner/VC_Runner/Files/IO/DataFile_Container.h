// Bounds-checked view of the chunked game data file: "FORM", u32 payload size,
// then chunks of 4-letter tag + u32 payload size + payload.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct DataChunk {
    uint32_t tag;            // the four letters read as one little-endian u32
    const uint8_t* payload;  // inside the file data, used in place
    uint32_t size;
    uint32_t offset;         // of the payload, from the start of the file
    std::string TagText() const { return std::string(reinterpret_cast<const char*>(&tag), 4); }
};

constexpr uint32_t DataFile_Tag(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
           uint32_t(uint8_t(text[3])) << 24;
}

enum class DataFileStatus { Ok, TooSmall, SizeMismatch, ChunkOverrun };

const char* DataFile_StatusText(DataFileStatus status);

// Calls visit for every chunk in file order. Stops at the first chunk whose payload would
// run past the end of the data and reports ChunkOverrun.
DataFileStatus DataFile_WalkChunks(const uint8_t* data, size_t size, const std::function<void(const DataChunk&)>& visit);

// Reads a u32 at an absolute offset; false when it would run past the end.
bool DataFile_ReadU32(const uint8_t* data, size_t size, size_t offset, uint32_t* out);

// The zero-terminated text at an absolute offset, or null for offset 0, an offset past the
// end, or text with no terminator before the end of the data.
const char* DataFile_String(const uint8_t* data, size_t size, uint32_t offset);
