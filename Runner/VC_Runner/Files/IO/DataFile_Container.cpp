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

namespace datafile_arriving {
std::atomic<uintptr_t> g_begin{0}, g_end{0};
void (*g_await)(const uint8_t* p, size_t n) = nullptr;
}  // namespace datafile_arriving

void DataFile_SetArriving(const uint8_t* begin, const uint8_t* end, void (*await)(const uint8_t* p, size_t n)) {
    datafile_arriving::g_await = await;
    datafile_arriving::g_begin.store(begin && await ? reinterpret_cast<uintptr_t>(begin) : 0, std::memory_order_relaxed);
    datafile_arriving::g_end.store(begin && await ? reinterpret_cast<uintptr_t>(end) : 0, std::memory_order_relaxed);
}

void DataFile_AwaitArriving(const uint8_t* p, size_t n) {
    if (datafile_arriving::g_await) datafile_arriving::g_await(p, n);
}

const char* DataFile_String(const uint8_t* data, size_t size, uint32_t offset) {
    if (offset == 0 || offset >= size) return nullptr;
    const uint8_t* text = data + offset;
    // The search stops at the terminator: only a text running into arriving bytes waits for them.
    const size_t clear = DataFile_ClearLength(text, size - offset);
    const void* end = std::memchr(text, 0, clear);
    if (!end && clear < size - offset) {
        DataFile_Touch(text, size - offset);
        end = std::memchr(text + clear, 0, size - offset - clear);
    }
    return end ? reinterpret_cast<const char*>(text) : nullptr;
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

bool DataCursor::TakeFar(size_t n, size_t* at) {
    if (!m_ok || m_end - m_at < n) {
        m_ok = false;
        return false;
    }
    DataFile_Touch(m_file.data + m_at, n);
    *at = m_at;
    m_at += n;
    Clear();
    return true;
}

bool DataCursor::Skip(size_t n) {
    size_t at;
    return Take(n, &at);
}

bool DataCursor::Seek(size_t absolute) {
    if (!m_ok || absolute > m_end) return m_ok = false;
    m_at = absolute;
    Clear();
    return true;
}
