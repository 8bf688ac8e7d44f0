/*
 * Builds a zero-terminated text in one growing block; each append reserves room first, then moves
 * the length on.
 */
#include "Support_TextBuilder.h"

#include "Code_Error.h"
#include "Code_String.h"
#include "MemoryManager.h"

#include <cstring>

TextBuilder::~TextBuilder() { MemoryManager_Free(m_data); }

bool TextBuilder::Reserve(size_t n) {
    // Subtracting from the limit, rather than adding n to the length, avoids overflow for a huge
    // n.
    if (n > kMaxLength - m_length) {
        Error_Report("resulting string is too long");
        return false;
    }
    size_t need = m_length + n + 1;
    if (need <= m_capacity) return true;
    // Starts at 64 and doubles, unless more is needed: at capacity 64, a need of 200 gives 200.
    size_t capacity = m_capacity < 64 ? 64 : m_capacity * 2;
    if (capacity < need) capacity = need;
    MemoryManager_ReallocPtr(reinterpret_cast<void**>(&m_data), capacity, __FILE__, __LINE__);
    m_capacity = capacity;
    m_data[m_length] = '\0';
    return true;
}

void TextBuilder::Append(const char* bytes, size_t n) {
    if (!Reserve(n)) return;
    if (n) std::memcpy(m_data + m_length, bytes, n);
    m_length += n;
    m_data[m_length] = '\0';
}

void TextBuilder::Append(const char* text) { Append(text, std::strlen(text)); }

void TextBuilder::AppendValue(const RValue* value) {
    if (!Reserve(256)) return;
    char* writePos = m_data + m_length;
    int capacity = m_capacity > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(m_capacity);
    struct Sync {  // the block may move or grow even when the append raises an error
        TextBuilder* self;
        char** writePos;
        int* capacity;
        // Runs on return and on an exception alike. The length is measured from the current
        // m_data, so it stays right after the block moves, and the capacity is never lowered to
        // the int-clamped copy.
        ~Sync() {
            self->m_length = static_cast<size_t>(*writePos - self->m_data);
            if (static_cast<size_t>(*capacity) > self->m_capacity) self->m_capacity = static_cast<size_t>(*capacity);
        }
    } sync{this, &writePos, &capacity};
    RValue_AppendText(&writePos, &m_data, &capacity, value);
}

void TextBuilder::SetResult(RValue* result) const { RValue_SetString(result, Text()); }
