// A growing text that frees itself: scratch text of the built-ins, copied into a result
// string once at the end.
#pragma once

#include "Code_Main.h"

#include <cstddef>

class TextBuilder {
public:
    // Texts stop short of the 31-bit byte length of a string record.
    static constexpr size_t kMaxLength = 0x7FFFFF00u;

    TextBuilder() = default;
    explicit TextBuilder(size_t reserve) { Reserve(reserve); }
    ~TextBuilder();
    TextBuilder(const TextBuilder&) = delete;
    TextBuilder& operator=(const TextBuilder&) = delete;

    // Room for n more bytes and the terminator; a text past kMaxLength is reported, false then
    // (appends that find no room add nothing).
    bool Reserve(size_t n);
    void Append(const char* bytes, size_t n);
    void Append(const char* text);
    void Append(char c) { Append(&c, 1); }
    // The text form of a value (strings as they are, arrays with quoted strings).
    void AppendValue(const RValue* value);

    // Empties the text, keeping its block for reuse.
    void Clear() {
        m_length = 0;
        if (m_data) m_data[0] = '\0';
    }

    const char* Text() const { return m_data ? m_data : ""; }
    size_t Length() const { return m_length; }
    // Makes result a new string holding the text.
    void SetResult(RValue* result) const;

private:
    char* m_data = nullptr;
    size_t m_capacity = 0;
    size_t m_length = 0;
};
