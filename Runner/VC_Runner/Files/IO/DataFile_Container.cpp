#include "DataFile_Container.h"

#include <cstring>

const char* DataFile_StatusText(DataFileStatus status) {
    switch (status) {
        case DataFileStatus::Ok: return "ok";
        case DataFileStatus::TooSmall: return "file is smaller than its FORM header";
        case DataFileStatus::SizeMismatch: return "FORM size does not match the file size";
        case DataFileStatus::ChunkOverrun: return "a chunk runs past the end of the file";
    }
    return "unknown";
}

bool DataFile_ReadU32(const uint8_t* data, size_t size, size_t offset, uint32_t* out) {
    if (offset > size || size - offset < 4) return false;
    *out = uint32_t(data[offset]) | uint32_t(data[offset + 1]) << 8 | uint32_t(data[offset + 2]) << 16 |
           uint32_t(data[offset + 3]) << 24;
    return true;
}

DataFileStatus DataFile_WalkChunks(const uint8_t* data, size_t size, const std::function<void(const DataChunk&)>& visit) {
    uint32_t form_size = 0;
    if (!DataFile_ReadU32(data, size, 4, &form_size)) return DataFileStatus::TooSmall;
    if (uint64_t(form_size) + 8 != size) return DataFileStatus::SizeMismatch;
    size_t at = 8;
    while (at < size) {
        DataChunk c{};
        if (!DataFile_ReadU32(data, size, at, &c.tag) || !DataFile_ReadU32(data, size, at + 4, &c.size) ||
            c.size > size - (at + 8))
            return DataFileStatus::ChunkOverrun;
        c.offset = static_cast<uint32_t>(at + 8);
        c.payload = data + c.offset;
        visit(c);
        at = c.offset + size_t(c.size);
    }
    return DataFileStatus::Ok;
}

const char* DataFile_String(const uint8_t* data, size_t size, uint32_t offset) {
    if (offset == 0 || offset >= size) return nullptr;
    const void* end = std::memchr(data + offset, 0, size - offset);
    return end ? reinterpret_cast<const char*>(data + offset) : nullptr;
}
