#include "Buffer_Value.h"

#include "Code_Args.h"
#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Object.h"
#include "Code_String.h"
#include "IBuffer.h"
#include "MemoryManager.h"

namespace {

RValue BufferNumber(uint32_t kind, int64_t payload) {
    RValue v;
    v.i64 = payload;
    v.flags = 0;
    v.kind = kind;
    return v;
}

bool WriteOne(IBuffer* buffer, int32_t type, const RValue& v) { return buffer->Write(type, &v) == BUFFER_OK; }

bool WriteValue(const RValue* value, IBuffer* buffer) {
    uint32_t kind = value->kind;
    RValue word = BufferNumber(KIND_NUMBER, 0);
    word.real = kind;
    if (!WriteOne(buffer, BUFFER_U32, word)) return false;
    switch (kind) {
        case KIND_NUMBER:
        case KIND_BOOL: {
            RValue d = BufferNumber(KIND_NUMBER, value->i64);
            return WriteOne(buffer, BUFFER_F64, d);
        }
        case KIND_STRING: return buffer->WriteString(value->str ? value->str->text : nullptr) == BUFFER_OK;
        case KIND_ARRAY: {
            const RValueArray* array = value->arr;
            int32_t count = array ? array->length : 0;
            if (!WriteOne(buffer, BUFFER_S32, BufferNumber(KIND_INT32, static_cast<uint32_t>(count)))) return false;
            for (int32_t i = 0; i < count; ++i)
                if (!WriteValue(&array->items[i], buffer)) return false;
            return true;
        }
        case KIND_PTR:
        case KIND_INT64:
        case KIND_REF: return WriteOne(buffer, BUFFER_U64, BufferNumber(KIND_INT64, value->i64));
        case KIND_INT32: return WriteOne(buffer, BUFFER_S32, BufferNumber(KIND_INT32, static_cast<uint32_t>(value->i32)));
        default: return true;
    }
}

// Kind words read back whole although nothing follows them: those whose kind needs no record or
// block behind the payload (a kind above the known ones, null, or a known payload kind under
// high bits, which then holds zero).
bool BufferKindWordKept(uint32_t word) {
    switch (word & KIND_MASK) {
        case KIND_STRING:
        case KIND_ARRAY:
        case KIND_VEC3:
        case KIND_OBJECT:
        case KIND_VEC4:
        case KIND_VEC44:
        case KIND_ACCESSOR:
        case KIND_ITERATOR:
        case KIND_UNSET: return false;
        default: return true;
    }
}

// Reads into value; false on data that cannot be a value. What was built is the caller's to free.
bool ReadValue(RValue* value, IBuffer* buffer, int32_t depth) {
    value->i64 = 0;
    value->flags = 0;
    value->kind = KIND_UNDEFINED;
    RValue word;
    if (buffer->Read(BUFFER_S32, &word) != BUFFER_OK) return false;
    auto kind = static_cast<uint32_t>(word.i32);
    RValue payload;
    switch (kind) {
        case KIND_NUMBER:
        case KIND_BOOL:
            if (buffer->Read(BUFFER_F64, &payload) != BUFFER_OK) return false;
            value->real = payload.real;
            value->kind = kind;
            return true;
        case KIND_STRING:
            if (buffer->Read(BUFFER_STRING, &payload) != BUFFER_OK) return false;
            // A string read without its terminator ends one past the size: the data was cut.
            if (buffer->m_position > buffer->m_size) {
                RValue_Free(&payload);
                return false;
            }
            *value = payload;  // takes the new string's reference
            return true;
        case KIND_ARRAY: {
            if (depth >= BUFFER_VALUE_MAX_DEPTH) return false;
            if (buffer->Read(BUFFER_S32, &payload) != BUFFER_OK) return false;
            int32_t count = payload.i32;
            // Every element takes at least its 4-byte kind word.
            int64_t left = static_cast<int64_t>(buffer->m_size) - buffer->m_position;
            if (count < 0 || count > left / 4) return false;
            RValueArray* array = Array_New();
            value->arr = array;
            value->kind = KIND_ARRAY;
            if (count > 0) {
                array->items = static_cast<RValue*>(
                    MemoryManager_Alloc(sizeof(RValue) * static_cast<size_t>(count), __FILE__, __LINE__, true));
                for (int32_t i = 0; i < count; ++i) {
                    array->length = i + 1;  // elements read so far are freed with the array
                    if (!ReadValue(&array->items[i], buffer, depth + 1)) return false;
                }
                Array_Settle(array);
            }
            return true;
        }
        case KIND_PTR:
        case KIND_INT64:
        case KIND_REF:
            if (buffer->Read(BUFFER_U64, &payload) != BUFFER_OK) return false;
            value->i64 = payload.i64;
            value->kind = kind;
            return true;
        case KIND_INT32:
            if (buffer->Read(BUFFER_S32, &payload) != BUFFER_OK) return false;
            value->i32 = payload.i32;
            value->kind = KIND_INT32;
            return true;
        default:
            // A kind word this runtime does not know stays as it was written, with no payload.
            // Structs, methods and other kinds that need a record carry no contents here: they
            // read as undefined, never as such a value without its record.
            if (BufferKindWordKept(kind)) value->kind = kind;
            return true;
    }
}

}  // namespace

bool RValue_WriteToBuffer(const RValue* value, IBuffer* buffer) { return WriteValue(value, buffer); }

bool RValue_ReadFromBuffer(RValue* value, IBuffer* buffer) {
    int32_t start = buffer->m_position;
    RValue read;
    if (ReadValue(&read, buffer, 0)) {
        *value = read;
        return true;
    }
    // An array read in part is a fresh record nothing else holds: free it now.
    if (RValue_Kind(&read) == KIND_ARRAY && read.arr) QBObjectBase_FreeObject(read.arr->holder, false);
    buffer->m_position = start;
    Error_Report("RValue_ReadFromBuffer : corrupt value data at offset %d", start);
    return false;
}

int32_t IBuffer_ReadInt32Value(IBuffer* buffer) {
    RValue_Free(&buffer->m_scratch);
    buffer->Read(BUFFER_S32, &buffer->m_scratch);
    return Arg_ReadInt32(&buffer->m_scratch, 0);
}
