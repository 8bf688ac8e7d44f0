/*
 * Makes and releases the reference-counted records behind script strings, builds the text form of
 * a value, and reads numbers and booleans back out of text. RValue_AppendText starts a print: it
 * wraps the caller's block in an AppendTarget, and AppendValue branches on the kind, recursing
 * through AppendArray and AppendObject. That recursion shares file-level state, the set of records
 * being printed and two depth counters, which scope guards restore when an error unwinds a print.
 * TextBuffer_AppendValue prints into a scratch block first, then copies the outcome into the
 * growing buffer.
 */
#include "Code_String.h"

#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_JS.h"
#include "Code_Object.h"
#include "Code_Variable.h"
#include "Console.h"
#include "MemoryManager.h"

#include <cerrno>
#include <cstdarg>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// ---- String records and values ----------------------------------------------------------------

namespace {

// Only points at text and copies nothing. Whether the text is freed later depends on the static
// bit in length and on where text points, so length has to be passed with the bit already in
// place.
RefString* NewStringRecord(char* text, int32_t refCount, uint32_t length) {
    auto* record = static_cast<RefString*>(MemoryManager_Alloc(sizeof(RefString), __FILE__, __LINE__, false));
    record->text = text;
    record->refCount = refCount;
    record->length = length;
    return record;
}

// A record of its own text: the text lies right after the record, one block for both, since
// strings are made and freed by the million.
char* InlineText(RefString* record) { return reinterpret_cast<char*>(record + 1); }

RefString* NewStringWithText(const char* text, size_t length) {
    // The extra byte is for the terminator: "abc" takes sizeof(RefString) + 4 bytes while length
    // is 3.
    auto* record = static_cast<RefString*>(
        MemoryManager_Alloc(sizeof(RefString) + length + 1, __FILE__, __LINE__, false));
    record->text = InlineText(record);
    std::memcpy(record->text, text, length);
    record->text[length] = '\0';
    record->refCount = 1;
    record->length = static_cast<uint32_t>(length);
    return record;
}

}  // namespace

RefString* RefString_Create(const char* text) {
    if (!text) return NewStringRecord(nullptr, 1, 0);
    return NewStringWithText(text, std::strlen(text));
}

void RefString_Release(RefString* record) noexcept {
    if (!record) return;
    // The lock covers the count and the frees together, so two threads dropping the last two
    // references cannot both act on the same count.
    MemoryManager_Lock();
    if (--record->refCount == 0) {
        // Text is freed on its own only when it is neither static nor inline. Inline text sits
        // inside the record's block and goes with the record below; freeing it here would pass an
        // address from the middle of a block.
        if (!(record->length & RefString::kStaticBit) && record->text != InlineText(record))
            MemoryManager_Free(record->text);
        record->text = nullptr;
        record->length = 0;
        MemoryManager_Free(record);
    }
    MemoryManager_Unlock();
}

RefString* RValue_SetString(RValue* value, const char* text) {
    // The old value goes before text is copied, so text has to stay readable after value has been
    // freed.
    RValue_Free(value);
    RefString* record = RefString_Create(text);
    value->str = record;
    value->flags = 0;
    value->kind = KIND_STRING;
    return record;
}

RefString* RValue_SetStringFromRecord(RValue* value, const RefString* record) {
    RValue_Free(value);
    RefString* copy;
    // With no text there is nothing to copy, and static text outlives its records, so both cases
    // share the pointer and keep length with its bit. Inline text cannot be shared like this,
    // because it dies with the record it follows.
    if (!record->text || (record->length & RefString::kStaticBit))
        copy = NewStringRecord(record->text, 1, record->length);
    else
        copy = NewStringWithText(record->text, record->length);
    value->str = copy;
    value->flags = 0;
    value->kind = KIND_STRING;
    return copy;
}

RefString* RValue_InitConstString(RValue* value, const char* text) {
    // The static bit shares a word with the byte count, so "abc" gives 3 | kStaticBit, and a
    // reader of the plain length has to mask it out. Null text gets 0 without the bit.
    uint32_t length = text ? static_cast<uint32_t>(std::strlen(text)) | RefString::kStaticBit : 0;
    RefString* record = NewStringRecord(const_cast<char*>(text), 1, length);
    value->str = record;
    value->kind = KIND_STRING;
    return record;
}

const char* String_Empty() {
    static const char empty[1] = {'\0'};
    return empty;
}

// ---- Text buffers ---------------------------------------------------------------------------

char* TextBuffer_Reserve(TextBuffer* buffer, int32_t n) {
    // One byte is held back for a terminator. With capacity 100, length 90 and n 20, only 9 bytes
    // count as free, so the buffer grows to 150, which covers the 110 needed. With n 200, 150
    // falls short of 290 and the size becomes 435.
    if (buffer->capacity - buffer->length - 1 < n) {
        int32_t capacity = (buffer->capacity == 0 ? n : buffer->capacity) * 3 / 2;
        if (capacity < n + buffer->length) capacity = (n + buffer->length) * 3 / 2;
        if (capacity > 0) {
            auto* data = static_cast<char*>(MemoryManager_Alloc(static_cast<size_t>(capacity), __FILE__, __LINE__, false));
            // Copies the whole old capacity rather than length bytes, so anything written past
            // length survives the move.
            if (buffer->data) std::memcpy(data, buffer->data, static_cast<size_t>(buffer->capacity));
            MemoryManager_Free(buffer->data);
            buffer->data = data;
            buffer->capacity = capacity;
        }
    }
    // The pointer is good until the next growth, which frees the block it points into. Length is
    // unchanged; the caller adds what it wrote.
    return buffer->data + buffer->length;
}

void TextBuffer_Free(TextBuffer* buffer) {
    if (buffer->capacity == 0) return;
    MemoryManager_Free(buffer->data);
    buffer->data = nullptr;
    buffer->capacity = 0;
    buffer->length = 0;
}

void TextBuffer_AppendValue(TextBuffer* buffer, const RValue* value) {
    int capacity = 256;
    auto* block = static_cast<char*>(MemoryManager_Alloc(static_cast<size_t>(capacity), __FILE__, __LINE__, false));
    block[0] = '\0';
    char* writePos = block;
    // Keeps the address of block rather than its value, because RValue_AppendText may move the
    // block while growing it. The destructor then frees the current block, also when printing
    // raises an error.
    struct BlockGuard {
        char** block;
        ~BlockGuard() { MemoryManager_Free(*block); }
    } guard{&block};
    RValue_AppendText(&writePos, &block, &capacity, value);
    auto n = static_cast<int32_t>(writePos - block);
    // Room for n + 1 bytes lets the terminator be copied too, while length grows by n only, so the
    // next append overwrites that terminator.
    char* dst = TextBuffer_Reserve(buffer, n + 1);
    std::memcpy(dst, block, static_cast<size_t>(n) + 1);
    buffer->length += n;
}

// ---- Text of values ---------------------------------------------------------------------------

namespace {

// Records being printed, in ascending address order, so cycles end in a warning.
struct VisitedSet {
    const void** items = nullptr;
    int count = 0;
    int capacity = 0;
};
VisitedSet s_visited;
int s_printDepth = 0;
int s_quoteDepth = 0;

// Binary search for the lowest index whose entry is not below the given address, which is also
// where a new entry belongs. Among entries 10, 20 and 40, a search for 30 returns 2 with found
// false.
int Visited_Find(const void* entry, bool* found) {
    int lo = 0, hi = s_visited.count;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (s_visited.items[mid] < entry)
            lo = mid + 1;
        else
            hi = mid;
    }
    *found = lo < s_visited.count && s_visited.items[lo] == entry;
    return lo;
}

bool Visited_Contains(const void* entry) {
    bool found;
    Visited_Find(entry, &found);
    return found;
}

// Does not look for duplicates; AppendArray and AppendObject ask Visited_Contains first. Capacity
// goes 10, 15, 22 and so on.
int Visited_Insert(const void* entry) {
    if (s_visited.count == s_visited.capacity) {
        int capacity = s_visited.capacity < 10 ? 10 : s_visited.capacity * 3 / 2;
        MemoryManager_ReallocPtr(reinterpret_cast<void**>(&s_visited.items), sizeof(void*) * static_cast<size_t>(capacity),
                                 __FILE__, __LINE__);
        s_visited.capacity = capacity;
    }
    bool found;
    int at = Visited_Find(entry, &found);
    std::memmove(s_visited.items + at + 1, s_visited.items + at, sizeof(void*) * static_cast<size_t>(s_visited.count - at));
    s_visited.items[at] = entry;
    ++s_visited.count;
    return at;
}

void Visited_Remove(int at, const void* entry) {
    // The index from Visited_Insert still fits here because guards end in reverse order: a nested
    // entry that pushed this one up has already been removed and moved it back. On a mismatch the
    // set is left as it is.
    if (at < 0 || at >= s_visited.count || s_visited.items[at] != entry) {
        Console_Output("This should not happen\n");
        return;
    }
    --s_visited.count;
    std::memmove(s_visited.items + at, s_visited.items + at + 1, sizeof(void*) * static_cast<size_t>(s_visited.count - at));
}

// Every way out of a print (an unset value raises an error) undoes what the print set up, so
// the next print does not see stale entries.
struct VisitGuard {
    const void* entry;
    int at;
    VisitGuard(const void* e) : entry(e), at(Visited_Insert(e)) {}
    ~VisitGuard() { Visited_Remove(at, entry); }
};
struct DepthGuard {
    int* depth;
    explicit DepthGuard(int* d) : depth(d) { ++*depth; }
    ~DepthGuard() { --*depth; }
};

// Holds pointers to the caller's three variables, so a block that moves or grows in here is seen
// by the caller at once.
struct AppendTarget {
    char** writePos;
    char** blockStart;
    int* capacity;

    void Append(const char* piece, size_t n) {
        // The offset is taken before the block can move, since the write position has to be
        // rebuilt from it afterwards. With capacity 256 and 200 bytes used, 100 more need 301, so
        // the block doubles to 512; 1000 more exceed that, and it grows to 1202 instead.
        auto used = static_cast<size_t>(*writePos - *blockStart);
        if (static_cast<size_t>(*capacity) < used + n + 1) {
            size_t grown = static_cast<size_t>(*capacity) * 2;
            if (grown <= used + n + 2) grown = used + n + 2;
            MemoryManager_ReallocPtr(reinterpret_cast<void**>(blockStart), grown, __FILE__, __LINE__);
            *capacity = static_cast<int>(grown);
            *writePos = *blockStart + used;
        }
        std::memcpy(*writePos, piece, n);
        *writePos += n;
        **writePos = '\0';
    }
    void Append(const char* piece) { Append(piece, std::strlen(piece)); }
    void AppendQuoted(const char* piece) {
        Append("\"", 1);
        Append(piece);
        Append("\"", 1);
    }
    void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        char text[512];  // %.2f of the largest double needs 312
        va_list args;
        va_start(args, format);
        int n = std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        // The length is measured again because vsnprintf returns what the full output would have
        // needed, which is more than text holds after a cut.
        if (n > 0) Append(text, std::strlen(text));
    }
};

// Whole numbers print without decimals and others with two: 3.0 gives "3", 2.5 gives "2.50". The
// range test has to come before the cast, as converting an out-of-range double to int64_t is
// undefined; the upper bound is exclusive because 2^63 itself does not fit. A whole value such as
// 1e20 therefore takes the "%.2f" branch.
void AppendNumber(AppendTarget& target, double d) {
    if (std::isnan(d)) {
        target.Append("NaN", 3);
    } else if (std::isinf(d)) {
        target.Append(d < 0 ? "-inf" : "inf");
    } else if (d >= -9223372036854775808.0 && d < 9223372036854775808.0 &&
               static_cast<double>(static_cast<int64_t>(d)) == d) {
        target.AppendFormat("%lld", static_cast<long long>(d));
    } else {
        target.AppendFormat("%.2f", d);
    }
}

void AppendValue(AppendTarget& target, const RValue* value);

void AppendArray(AppendTarget& target, const RValue* value) {
    // Raised before the warning and the elements, so strings inside an array come out quoted: an
    // array of "a" and 1 prints as [ "a",1 ].
    DepthGuard quoting(&s_quoteDepth);
    RValueArray* array = value->arr;
    // Only an array that is still being printed counts as recursive. The same array twice side by
    // side prints twice, because its guard removes it after the first time. A null record gets the
    // same warning.
    if (!array || Visited_Contains(array)) {
        target.AppendQuoted("Warning: recursive array found");
        return;
    }
    VisitGuard visit(array);
    target.Append("[ ", 2);
    if (array->items) {
        // The length is read again at each step, since printing an element may run a script's
        // toString.
        for (int32_t i = 0; i < array->length; ++i) {
            if (i > 0) target.Append(",", 1);
            RValue element;
            RValue_SetUnset(&element);
            element.flags = 0;
            RValue_GetIndexed(&element, const_cast<RValue*>(value), g_CurrentSelf, i, false, false);
            // Releases the element at the end of each pass, also when printing it raises an error.
            struct ElementGuard {
                RValue* v;
                ~ElementGuard() { RValue_Free(v); }
            } release{&element};
            AppendValue(target, &element);
        }
    }
    target.Append(" ]", 2);
}

void AppendObject(AppendTarget& target, QBObjectBase* object) {
    if (!object) {
        target.Append("null", 4);
        return;
    }
    DepthGuard quoting(&s_quoteDepth);
    if (Visited_Contains(object)) {
        target.AppendQuoted("Warning: recursive struct found");
        return;
    }
    VisitGuard visit(object);
    // An object's text comes from its own toString. If the name has no id, the member is not
    // callable, or the result is not a string, nothing is appended. The result goes in without
    // quotes, even inside an array.
    int32_t id = Code_Variable_Lookup("toString");
    if (id < 0) return;
    RValue method, result;
    RValue_SetUnset(&method);
    RValue_InitUndefined(&result);
    method.flags = result.flags = 0;
    struct ValuesGuard {
        RValue* a;
        RValue* b;
        ~ValuesGuard() {
            RValue_Free(a);
            RValue_Free(b);
        }
    } release{&method, &result};
    Variable_GetOnObject(object, id, ARRAY_INDEX_NONE, &method, false, false);
    if (!JS_IsCallable(&method)) return;
    Method_CallOnSelfIfMethod(object, &result, &method, 0, nullptr);
    if (const char* text = RValue_GetString(&result)) target.Append(text);
}

void AppendValue(AppendTarget& target, const RValue* value) {
    DepthGuard printing(&s_printDepth);
    // Only the outermost print clears the set. A print started from within a toString call runs at
    // a greater depth and keeps the entries, so a cycle that passes through script code is still
    // found.
    if (s_printDepth == 1) s_visited.count = 0;
    switch (RValue_Kind(value)) {
        case KIND_NUMBER:
            AppendNumber(target, value->real);
            break;
        case KIND_STRING:
            if (const char* text = RValue_GetString(value)) {
                if (s_quoteDepth > 0)
                    target.AppendQuoted(text);
                else
                    target.Append(text);
            }
            break;
        case KIND_ARRAY:
            AppendArray(target, value);
            break;
        case KIND_PTR:
            if (value->ptr)
                target.AppendFormat("%p", value->ptr);
            else
                target.Append("null", 4);
            break;
        case KIND_UNDEFINED:
            target.Append("undefined");
            break;
        case KIND_OBJECT:
            AppendObject(target, value->obj);
            break;
        case KIND_INT32:
            target.AppendFormat("%d", value->i32);
            break;
        case KIND_INT64:
            target.AppendFormat("%" PRId64, value->i64);
            break;
        case KIND_BOOL:
            // A boolean is stored as a double: anything other than zero, NaN included, prints as
            // "1".
            target.Append(value->real != 0.0 || std::isnan(value->real) ? "1" : "0", 1);
            break;
        case KIND_REF:
            target.AppendFormat("ref %s %d", Ref_TypeName(Ref_Type(value->i64)), Ref_Index(value->i64));
            break;
        case KIND_UNSET:
            Error_Report("STRING argument is unset");
            break;
        default:
            break;
    }
}

}  // namespace

void RValue_AppendText(char** writePos, char** blockStart, int* capacity, const RValue* value) {
    AppendTarget target{writePos, blockStart, capacity};
    AppendValue(target, value);
}

// ---- Readers --------------------------------------------------------------------------------

namespace {

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// strtoll-style read in the given base; false when no digit was used.
bool ReadInteger(const char* text, int base, long long* out) {
    // Reading stops at the first character that does not fit, so "12abc" gives 12 and true.
    // strtoll pins values out of range to the limits of long long, and those count as read.
    char* end;
    errno = 0;
    *out = std::strtoll(text, &end, base);
    return end != text;
}

}  // namespace

bool String_ToNumber(const char* text, double* out) {
    char* end;
    // Has to come before strtod, which would read the leading 0 of "0b101" and report success with
    // 0 instead of 5.
    if (StartsWith(text, "0b")) {
        long long n;
        bool ok = ReadInteger(text + 2, 2, &n);
        *out = ok ? static_cast<double>(n) : 0.0;
        return ok;
    }
    double d = std::strtod(text, &end);
    if (end != text) {
        *out = d;
        return true;
    }
    // Reached only when the text does not start with a number. "ref 12" gives 12.
    if (StartsWith(text, "ref ")) {
        d = std::strtod(text + 4, &end);
        if (end != text + 4) {
            *out = d;
            return true;
        }
    }
    *out = 0.0;
    return false;
}

bool String_ToInt64(const char* text, int64_t* out) {
    long long n;
    // Reads whole digits only, so "3.9" gives 3, and unlike String_ToNumber it does not accept the
    // "ref " prefix.
    bool ok = StartsWith(text, "0b") ? ReadInteger(text + 2, 2, &n) : ReadInteger(text, 10, &n);
    *out = ok ? n : 0;
    return ok;
}

bool String_ToInt32(const char* text, int32_t* out) {
    // Goes through 64 bits and then clamps, so "3000000000" gives 2147483647 rather than a wrapped
    // value. Unreadable text leaves n at 0.
    int64_t n;
    bool ok = String_ToInt64(text, &n);
    *out = n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : static_cast<int32_t>(n);
    return ok;
}

bool String_ToBool(const char* text, bool* out) {
    // Numbers are tried first and compared with 0.5, so "0.5" is false and "0.6" is true. The
    // words are matched in any letter case, but only as the entire text.
    double d;
    if (String_ToNumber(text, &d)) {
        *out = d > 0.5;
        return true;
    }
    if (strcasecmp(text, "true") == 0) {
        *out = true;
        return true;
    }
    if (strcasecmp(text, "false") == 0) {
        *out = false;
        return true;
    }
    *out = false;
    return false;
}
