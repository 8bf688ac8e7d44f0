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

DataFileStatus DataFile_CheckForm(const uint8_t* data, size_t size) {
    uint32_t form_size = 0;
    if (!DataFile_ReadU32(data, size, 4, &form_size)) return DataFileStatus::TooSmall;
    return uint64_t(form_size) + 8 == size ? DataFileStatus::Ok : DataFileStatus::SizeMismatch;
}

DataFileStatus DataFile_NextChunk(const uint8_t* data, size_t size, size_t* at, DataChunk* out) {
    DataChunk c{};
    if (!DataFile_ReadU32(data, size, *at, &c.tag) || !DataFile_ReadU32(data, size, *at + 4, &c.size) ||
        c.size > size - (*at + 8))
        return DataFileStatus::ChunkOverrun;
    c.offset = static_cast<uint32_t>(*at + 8);
    c.payload = data + c.offset;
    *at = c.offset + size_t(c.size);
    *out = c;
    return DataFileStatus::Ok;
}

DataFileStatus DataFile_WalkChunks(const uint8_t* data, size_t size, const std::function<void(const DataChunk&)>& visit) {
    DataFileStatus status = DataFile_CheckForm(data, size);
    for (size_t at = 8; status == DataFileStatus::Ok && at < size;) {
        DataChunk c;
        status = DataFile_NextChunk(data, size, &at, &c);
        if (status == DataFileStatus::Ok) visit(c);
    }
    return status;
}

const char* DataFile_String(const uint8_t* data, size_t size, uint32_t offset) {
    if (offset == 0 || offset >= size) return nullptr;
    const void* end = std::memchr(data + offset, 0, size - offset);
    return end ? reinterpret_cast<const char*>(data + offset) : nullptr;
}

bool DataFileView::String(uint32_t offset, const char** out) const {
    if (offset == 0) {
        *out = "";
        return true;
    }
    *out = DataFile_String(data, size, offset);
    return *out != nullptr;
}

uint64_t DataCursor::U64() {
    uint64_t lo = U32();
    uint64_t hi = U32();
    return m_ok ? lo | hi << 32 : 0;
}

const char* DataCursor::String() {
    bool named;
    return String(&named);
}

const char* DataCursor::String(bool* named) {
    uint32_t offset = U32();
    *named = offset != 0;
    const char* text = nullptr;
    if (m_ok && !m_file.String(offset, &text)) m_ok = false;
    return m_ok ? text : nullptr;
}

bool DataCursor::Skip(size_t n) {
    size_t at;
    return Take(n, &at);
}

bool DataCursor::Seek(size_t absolute) {
    if (!m_ok || absolute > m_end) return m_ok = false;
    m_at = absolute;
    return true;
}
