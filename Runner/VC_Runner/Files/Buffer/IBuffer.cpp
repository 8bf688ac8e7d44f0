#include "IBuffer.h"

#include "Code_Args.h"
#include "Code_String.h"
#include "MemoryManager.h"

#include <cstring>

namespace {

int32_t RoundAlignment(int32_t alignment) {
    int32_t a = 1;
    while (a < alignment && a < 1024) a <<= 1;
    return a;
}

uint8_t* AlignUp(uint8_t* p, int32_t alignment) {
    auto address = reinterpret_cast<uintptr_t>(p);
    uintptr_t mask = static_cast<uintptr_t>(alignment) - 1;
    return reinterpret_cast<uint8_t*>((address + mask) & ~mask);
}

void StoreLittleEndian(uint8_t* at, uint64_t bits, int32_t n) {
    for (int32_t i = 0; i < n; ++i) at[i] = static_cast<uint8_t>(bits >> (8 * i));
}
uint64_t LoadLittleEndian(const uint8_t* at, int32_t n) {
    uint64_t bits = 0;
    for (int32_t i = 0; i < n; ++i) bits |= static_cast<uint64_t>(at[i]) << (8 * i);
    return bits;
}

void SetOut(RValue* out, uint32_t kind, int64_t payload) {
    out->i64 = payload;
    out->flags = 0;
    out->kind = kind;
}

}  // namespace

int32_t Buffer_SizeOfType(int32_t type) {
    switch (type) {
        case BUFFER_U8: case BUFFER_S8: case BUFFER_BOOL: return 1;
        case BUFFER_U16: case BUFFER_S16: case BUFFER_F16: return 2;
        case BUFFER_U32: case BUFFER_S32: case BUFFER_F32: return 4;
        case BUFFER_F64: case BUFFER_U64: return 8;
        default: return 0;
    }
}

IBuffer::IBuffer(int32_t size, uint32_t type, int32_t alignment)
    : m_size(size > 0 ? size : 0), m_alignment(RoundAlignment(alignment)), m_type(type) {
    m_storageBytes = static_cast<uint32_t>(m_size + m_alignment);
    m_storage = static_cast<uint8_t*>(MemoryManager_Alloc(m_storageBytes, __FILE__, __LINE__, true));
    m_data = AlignUp(m_storage, m_alignment);
    RValue_InitUndefined(&m_scratch);
    m_scratch.flags = 0;
}

IBuffer::~IBuffer() {
    if (m_ownsStorage) MemoryManager_Free(m_storage);
    m_storage = m_data = nullptr;
    m_size = m_usedSize = 0;
    RValue_Free(&m_scratch);
}

int32_t IBuffer::AlignedPosition() const {
    int32_t mask = m_alignment - 1;
    return (m_position + mask) & ~mask;
}

bool IBuffer::Reserve(int32_t position, int32_t n) {
    if (position >= 0 && n >= 0 && static_cast<int64_t>(position) + n <= m_size) return true;
    if (m_type != BUFFER_GROW || position < 0 || !m_ownsStorage) return false;
    int64_t needed = static_cast<int64_t>(position) + n;
    int64_t size = m_size > 0 ? m_size : 1;
    while (size < needed) size *= 2;
    if (size > 0x7FFFFFFF - 1024) return false;
    auto bytes = static_cast<uint32_t>(size + m_alignment);
    auto* storage = static_cast<uint8_t*>(MemoryManager_Alloc(bytes, __FILE__, __LINE__, true));
    uint8_t* data = AlignUp(storage, m_alignment);
    if (m_size > 0) std::memcpy(data, m_data, static_cast<size_t>(m_size));
    MemoryManager_Free(m_storage);
    m_storage = storage;
    m_storageBytes = bytes;
    m_data = data;
    m_size = static_cast<int32_t>(size);
    return true;
}

int32_t IBuffer::Write(int32_t type, const RValue* value) {
    int32_t position = AlignedPosition();
    uint64_t bits = 0;
    int32_t n = Buffer_SizeOfType(type);
    const char* text = nullptr;
    switch (type) {
        case BUFFER_U8: case BUFFER_S8: case BUFFER_S16: case BUFFER_S32:
            bits = static_cast<uint32_t>(Arg_ReadInt32(value, 0));
            break;
        case BUFFER_U16: case BUFFER_U32: bits = Arg_ReadUInt32(value, 0); break;
        case BUFFER_F32: {
            float f = Arg_ReadFloat(value, 0);
            uint32_t u;
            std::memcpy(&u, &f, 4);
            bits = u;
            break;
        }
        case BUFFER_F64: {
            double d = Arg_ReadReal(value, 0);
            std::memcpy(&bits, &d, 8);
            break;
        }
        case BUFFER_BOOL: bits = Arg_ReadBool(value, 0) ? 1 : 0; break;
        case BUFFER_U64: bits = static_cast<uint64_t>(RValue_ToInt64(value)); break;
        case BUFFER_STRING:
        case BUFFER_TEXT: {
            text = Arg_ReadString(value, 0);
            if (!text) return BUFFER_BAD_TYPE;
            n = static_cast<int32_t>(std::strlen(text)) + (type == BUFFER_STRING ? 1 : 0);
            break;
        }
        default: return BUFFER_BAD_TYPE;  // f16 is not supported yet
    }
    return Store(position, text, bits, n);
}

int32_t IBuffer::Store(int32_t position, const char* text, uint64_t bits, int32_t n) {
    if (!Reserve(position, n)) return BUFFER_NO_ROOM;
    if (text)
        std::memcpy(m_data + position, text, static_cast<size_t>(n));
    else
        StoreLittleEndian(m_data + position, bits, n);
    m_position = position + n;
    if (m_position > m_usedSize) m_usedSize = m_position;
    return BUFFER_OK;
}

int32_t IBuffer::WriteString(const char* text) {
    // A missing text has its own one-character form, so it is not read back as an empty one.
    static const char kMissing[] = "\x04";
    if (!text) text = kMissing;
    return Store(AlignedPosition(), text, 0, static_cast<int32_t>(std::strlen(text)) + 1);
}

int32_t IBuffer::Read(int32_t type, RValue* out) {
    int32_t position = AlignedPosition();
    int32_t n = Buffer_SizeOfType(type);
    if (type == BUFFER_STRING || type == BUFFER_TEXT) {
        const void* end = position >= 0 && position < m_size
                              ? std::memchr(m_data + position, 0, static_cast<size_t>(m_size - position))
                              : nullptr;
        if (!end) {
            SetOut(out, KIND_NUMBER, 0);
            out->real = -3.0;
            return BUFFER_NO_ROOM;
        }
        RValue_InitUndefined(out);
        out->flags = 0;
        RValue_SetString(out, reinterpret_cast<const char*>(m_data + position));
        m_position = static_cast<int32_t>(static_cast<const uint8_t*>(end) - m_data) + 1;
        return BUFFER_OK;
    }
    if (n == 0 || type == BUFFER_F16) return BUFFER_BAD_TYPE;
    if (position < 0 || static_cast<int64_t>(position) + n > m_size) {
        SetOut(out, KIND_NUMBER, 0);
        out->real = -3.0;
        return BUFFER_NO_ROOM;
    }
    uint64_t bits = LoadLittleEndian(m_data + position, n);
    switch (type) {
        case BUFFER_U8: case BUFFER_U16: SetOut(out, KIND_INT32, static_cast<int64_t>(bits)); break;
        case BUFFER_S8: SetOut(out, KIND_INT32, static_cast<int8_t>(bits)); break;
        case BUFFER_S16: SetOut(out, KIND_INT32, static_cast<int16_t>(bits)); break;
        case BUFFER_U32: SetOut(out, KIND_INT64, static_cast<int64_t>(bits)); break;
        case BUFFER_S32: SetOut(out, KIND_INT32, static_cast<uint32_t>(bits)); break;
        case BUFFER_F32: {
            auto u = static_cast<uint32_t>(bits);
            float f;
            std::memcpy(&f, &u, 4);
            SetOut(out, KIND_NUMBER, 0);
            out->real = f;
            break;
        }
        case BUFFER_F64: SetOut(out, KIND_NUMBER, static_cast<int64_t>(bits)); break;
        case BUFFER_BOOL: SetOut(out, KIND_INT32, bits ? 1 : 0); break;
        case BUFFER_U64: SetOut(out, KIND_INT64, static_cast<int64_t>(bits)); break;
        default: return BUFFER_BAD_TYPE;
    }
    m_position = position + n;
    return BUFFER_OK;
}

int32_t IBuffer::Seek(int32_t base, int32_t offset) {
    int64_t position = base == BUFFER_SEEK_START ? offset
                       : base == BUFFER_SEEK_END ? static_cast<int64_t>(m_size) + offset
                                                 : static_cast<int64_t>(m_position) + offset;
    if (position < 0) position = 0;
    if (position > m_size) position = m_size;
    m_position = static_cast<int32_t>(position);
    return m_position;
}
