#include "Function_String.h"

#include "Code_Operators.h"

#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_Operators.h"
#include "Code_String.h"
#include "Function_Args.h"
#include "MemoryManager.h"
#include "Support_TextBuilder.h"
#include "Support_UTF8.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace {

// ---- Walking text ---------------------------------------------------------------------------

// Skips up to n characters; *complete is false when the terminator came first.
const char* SkipChars(const char* p, int64_t n, bool* complete = nullptr) {
    for (; n > 0; --n) {
        if (!*p) {
            if (complete) *complete = false;
            return p;
        }
        p = UTF8_Next(p);
    }
    if (complete) *complete = true;
    return p;
}

// The character at position (p <= 1 is the first).
const char* AtPosition(const char* text, int64_t position, bool* complete = nullptr) {
    return SkipChars(text, position > 1 ? position - 1 : 0, complete);
}

int64_t CountChars(const char* from, const char* to) {
    int64_t n = 0;
    for (const char* p = from; p < to && *p; p = UTF8_Next(p)) ++n;
    return n;
}

bool MatchesAt(const char* p, const char* end, const char* sub, size_t subLength) {
    return static_cast<size_t>(end - p) >= subLength && *p == *sub && std::memcmp(p, sub, subLength) == 0;
}

// Position (from fromPosition at from) of the first occurrence at a character boundary, 0 for none.
int64_t FindForward(const char* from, int64_t fromPosition, const char* end, const char* sub, size_t subLength) {
    int64_t position = fromPosition;
    for (const char* p = from; static_cast<size_t>(end - p) >= subLength && *p; p = UTF8_Next(p), ++position)
        if (MatchesAt(p, end, sub, subLength)) return position;
    return 0;
}

// Position of the last occurrence beginning at or before character lastPosition, 0 for none.
int64_t FindBackward(const char* text, const char* end, int64_t lastPosition, const char* sub, size_t subLength) {
    int64_t found = 0, position = 1;
    for (const char* p = text; *p && position <= lastPosition; p = UTF8_Next(p), ++position) {
        if (static_cast<size_t>(end - p) < subLength) break;
        if (MatchesAt(p, end, sub, subLength)) found = position;
    }
    return found;
}

// ---- Results --------------------------------------------------------------------------------

void SetText(RValue& result, const char* bytes, size_t n) {
    TextBuilder text;
    text.Append(bytes, n);
    text.SetResult(&result);
}
void StrSetNumber(RValue& result, double d) { RValue_InitReal(&result, d); }

// Parts of a text, collected before the result array is sized.
class PartList {
public:
    ~PartList() { MemoryManager_Free(m_parts); }
    void Add(const char* start, const char* end) {
        if (m_count == m_capacity) {
            m_capacity = m_capacity ? m_capacity * 2 : 16;
            MemoryManager_ReallocPtr(reinterpret_cast<void**>(&m_parts), sizeof(Part) * static_cast<size_t>(m_capacity),
                                     __FILE__, __LINE__);
        }
        m_parts[m_count++] = {start, static_cast<size_t>(end - start)};
    }
    // The array of the parts as strings, owned by owner, filled from its last element.
    void MakeArray(RValue& result, QBObjectBase* owner) const {
        RValueArray* array = FunctionArray_Create(&result, m_count, owner);
        TextBuilder part;
        for (int32_t i = m_count - 1; i >= 0; --i) {
            part.Clear();
            part.Append(m_parts[i].start, m_parts[i].length);
            part.SetResult(&array->items[i]);
        }
    }

private:
    struct Part {
        const char* start;
        size_t length;
    };
    Part* m_parts = nullptr;
    int32_t m_count = 0;
    int32_t m_capacity = 0;
};

// ---- Length and access ------------------------------------------------------------------------

void F_StringLength(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    StrSetNumber(result, UTF8_Length(a.String(0)));
}

void F_StringByteLength(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    StrSetNumber(result, static_cast<double>(std::strlen(a.String(0))));
}

void F_StringByteAt(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    const char* s = a.String(0);
    int64_t n = a.Int32(1);
    auto length = static_cast<int64_t>(std::strlen(s));
    if (length == 0) {  // no byte to give
        StrSetNumber(result, 0);
        return;
    }
    int64_t at = n <= 1 ? 0 : (n > length ? length - 1 : n - 1);
    StrSetNumber(result, static_cast<unsigned char>(s[at]));
}

void F_StringSetByteAt(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    const char* s = a.String(0);
    int64_t n = a.Int32(1);
    int32_t byte = a.Int32(2);
    size_t length = std::strlen(s);
    TextBuilder text;
    text.Append(s, length);
    text.SetResult(&result);
    if (n < 1 || n > static_cast<int64_t>(length)) {
        Error_Report("string_set_byte_at : index beyond end of string");
        return;
    }
    char* copy = result.str->text;
    copy[n - 1] = static_cast<char>(byte & 0xFF);
    result.str->length = static_cast<uint32_t>(std::strlen(copy));  // a zero byte ends the text
}

void F_StringCharAt(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    const char* s = a.String(0);
    const char* p = AtPosition(s, a.Int32(1));
    SetText(result, p, static_cast<size_t>(UTF8_Next(p) - p));
}

void F_StringOrdAt(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    const char* s = a.String(0);
    bool complete;
    const char* p = AtPosition(s, a.Int32(1), &complete);
    StrSetNumber(result, complete ? static_cast<double>(UTF8_PeekChar(p)) : -1.0);
}

// ---- Extraction and editing ---------------------------------------------------------------

void F_StringCopy(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    const char* s = a.String(0);
    int64_t index = a.Int32(1), count = a.Int32(2);
    const char* from = AtPosition(s, index);
    const char* to = SkipChars(from, count > 0 ? count : 0);
    SetText(result, from, static_cast<size_t>(to - from));
}

void F_StringDelete(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    const char* s = a.String(0);
    int64_t index = a.Int32(1), count = a.Int32(2);
    size_t length = std::strlen(s);
    bool complete = false;
    const char* from = index > 0 && count > 0 ? AtPosition(s, index, &complete) : nullptr;
    if (!complete || !*from) {
        SetText(result, s, length);
        return;
    }
    const char* to = SkipChars(from, count);
    TextBuilder text(length);
    text.Append(s, static_cast<size_t>(from - s));
    text.Append(to, length - static_cast<size_t>(to - s));
    text.SetResult(&result);
}

void F_StringInsert(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    const char* sub = a.String(0);
    const char* s = a.String(1);
    int64_t index = a.Int32(2);
    size_t length = std::strlen(s), subLength = std::strlen(sub);
    const char* at = AtPosition(s, index);
    TextBuilder text(length + subLength);
    text.Append(s, static_cast<size_t>(at - s));
    text.Append(sub, subLength);
    text.Append(at, length - static_cast<size_t>(at - s));
    text.SetResult(&result);
}

// ---- Search ---------------------------------------------------------------------------------

void F_StringPos(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    const char* sub = a.String(0);
    const char* s = a.String(1);
    size_t subLength = std::strlen(sub);
    StrSetNumber(result, subLength == 0 ? 1 : FindForward(s, 1, s + std::strlen(s), sub, subLength));
}

void F_StringPosExt(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    const char* sub = a.String(0);
    const char* s = a.String(1);
    int64_t start = a.Int32(2);
    size_t subLength = std::strlen(sub);
    if (start < 0) {
        StrSetNumber(result, 0);
    } else if (subLength == 0) {
        StrSetNumber(result, start == 0 ? 1 : start);
    } else {
        const char* from = AtPosition(s, start);
        StrSetNumber(result, FindForward(from, start > 1 ? start : 1, s + std::strlen(s), sub, subLength));
    }
}

void F_StringLastPos(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    const char* sub = a.String(0);
    const char* s = a.String(1);
    size_t subLength = std::strlen(sub);
    if (subLength == 0)
        StrSetNumber(result, UTF8_Length(s));
    else
        StrSetNumber(result, FindBackward(s, s + std::strlen(s), INT64_MAX, sub, subLength));
}

void F_StringLastPosExt(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    const char* sub = a.String(0);
    const char* s = a.String(1);
    int64_t start = a.Int32(2);
    size_t subLength = std::strlen(sub);
    if (start < 0) {
        StrSetNumber(result, 0);
        return;
    }
    int64_t chars = UTF8_Length(s);
    int64_t last = start < 1 ? 1 : (start > chars ? chars : start);
    if (subLength == 0)
        StrSetNumber(result, chars == 0 ? 0 : last);
    else
        StrSetNumber(result, FindBackward(s, s + std::strlen(s), last, sub, subLength));
}

void F_StringCount(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    const char* sub = a.String(0);
    const char* s = a.String(1);
    size_t subLength = std::strlen(sub);
    if (subLength == 0) {
        StrSetNumber(result, UTF8_Length(s));
        return;
    }
    const char* end = s + std::strlen(s);
    int64_t count = 0;
    for (const char* p = s; static_cast<size_t>(end - p) >= subLength; p = UTF8_Next(p))
        count += MatchesAt(p, end, sub, subLength);
    StrSetNumber(result, static_cast<double>(count));
}

// Replaces the first (all: every) occurrence, left to right, never searching replaced text.
// An empty sub has no occurrence.
void ReplaceText(RValue& result, const char* s, const char* sub, const char* with, bool all) {
    size_t length = std::strlen(s), subLength = std::strlen(sub), withLength = std::strlen(with);
    const char* end = s + length;
    TextBuilder text(length);
    const char* copied = s;
    if (subLength > 0) {
        for (const char* p = s; static_cast<size_t>(end - p) >= subLength;) {
            if (!MatchesAt(p, end, sub, subLength)) {
                p = UTF8_Next(p);
                continue;
            }
            text.Append(copied, static_cast<size_t>(p - copied));
            text.Append(with, withLength);
            p += subLength;
            copied = p;
            if (!all) break;
        }
    }
    text.Append(copied, static_cast<size_t>(end - copied));
    text.SetResult(&result);
}

void F_StringReplace(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    const char* s = a.String(0);
    const char* sub = a.String(1);
    ReplaceText(result, s, sub, a.String(2), false);
}

void F_StringReplaceAll(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    const char* s = a.String(0);
    const char* sub = a.String(1);
    ReplaceText(result, s, sub, a.String(2), true);
}

void F_StringRepeat(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    const char* s = a.String(0);
    String_RepeatInto(&result, s, a.Int32(1));
}

// ---- Case and filters -----------------------------------------------------------------------

void MapCase(RValue& result, const char* s, uint32_t (*map)(uint32_t)) {
    size_t length = std::strlen(s);
    TextBuilder text(length);
    const char* run = s;  // bytes copied as they are up to here
    for (const char* p = s; *p;) {
        const char* next = UTF8_Next(p);
        const char* cursor = p;
        uint32_t c = UTF8_DecodeChar(&cursor);
        uint32_t mapped = map(c);
        if (mapped != c) {
            text.Append(run, static_cast<size_t>(p - run));
            char bytes[4];
            char* end = bytes;
            UTF8_PutChar(&end, mapped);
            text.Append(bytes, static_cast<size_t>(end - bytes));
            run = next;
        }
        p = next;
    }
    text.Append(run, length - static_cast<size_t>(run - s));
    text.SetResult(&result);
}

void F_StringLower(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    MapCase(result, a.String(0), UTF8_ToLower);
}

void F_StringUpper(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    MapCase(result, a.String(0), UTF8_ToUpper);
}

bool IsAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetterOrDigit(unsigned char c) { return IsAsciiLetter(c) || IsAsciiDigit(c); }

template <bool (*Keep)(unsigned char)>
void F_StringFilter(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    const char* s = a.String(0);
    TextBuilder text(std::strlen(s));
    for (const char* p = s; *p; ++p)
        if (Keep(static_cast<unsigned char>(*p))) text.Append(*p);
    text.SetResult(&result);
}

void F_StringHashToNewline(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    const char* s = a.String(0);
    size_t length = std::strlen(s);
    TextBuilder text(length);
    const char* run = s;
    for (const char* p = s; *p; ++p) {
        if (*p != '#') continue;
        if (p > s && p[-1] == '\\') {  // an escaped sign: drop the backslash, keep the sign
            text.Append(run, static_cast<size_t>(p - 1 - run));
            run = p;
        } else {
            text.Append(run, static_cast<size_t>(p - run));
            text.Append("\r\n", 2);
            run = p + 1;
        }
    }
    text.Append(run, length - static_cast<size_t>(run - s));
    text.SetResult(&result);
}

void F_StringStartsWith(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    const char* s = a.String(0);
    const char* prefix = a.String(1);
    RValue_InitBool(&result, std::strncmp(s, prefix, std::strlen(prefix)) == 0);
}

void F_StringEndsWith(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    const char* s = a.String(0);
    const char* suffix = a.String(1);
    size_t length = std::strlen(s), suffixLength = std::strlen(suffix);
    RValue_InitBool(&result,
                    suffixLength <= length && std::memcmp(s + length - suffixLength, suffix, suffixLength) == 0);
}

// ---- Trimming -------------------------------------------------------------------------------

struct TrimNames {
    const char* countMessage;
    const char* listMessage;
};
constexpr TrimNames kTrimBoth = {"string_trim :: function expects either 1 or 2 arguments",
                                 "string_trim :: argument1 should be an array of strings"};
constexpr TrimNames kTrimStart = {"string_trim_start:: function expects either 1 or 2 arguments",
                                  "string_trim_start :: argument1 should be an array of strings"};
constexpr TrimNames kTrimEnd = {"string_trim_end :: function expects either 1 or 2 arguments",
                                "string_trim_end :: argument1 should be an array of strings"};

bool StartsWithEntry(const char* p, const char* end, const RValue* entry, size_t* length) {
    const char* text = RValue_GetString(entry);
    *length = text ? std::strlen(text) : 0;
    return *length > 0 && static_cast<size_t>(end - p) >= *length && std::memcmp(p, text, *length) == 0;
}

bool EndsWithEntry(const char* start, const char* end, const RValue* entry, size_t* length) {
    const char* text = RValue_GetString(entry);
    *length = text ? std::strlen(text) : 0;
    return *length > 0 && static_cast<size_t>(end - start) >= *length &&
           std::memcmp(end - *length, text, *length) == 0;
}

void Trim(RValue& result, int argc, RValue* args, bool atStart, bool atEnd, const TrimNames& names) {
    FnArgs a(argc, args);
    if (argc != 1 && argc != 2) {
        Error_Report("%s", names.countMessage);
        return;
    }
    const RValueArray* list = nullptr;
    if (argc == 2) {
        list = a.Array(1);
        if (!list) return;
        for (int32_t i = 0; i < list->length; ++i) {
            if (RValue_Kind(&list->items[i]) != KIND_STRING) {
                Error_Report("%s", names.listMessage);
                return;
            }
        }
    }
    const char* s = a.String(0);
    const char* start = s;
    const char* end = s + std::strlen(s);
    if (!list) {
        if (atStart)
            while (*start && UTF8_IsWhitespace(start)) start = UTF8_Next(start);
        if (atEnd) {
            const char* kept = start;  // end of the last character that is not whitespace
            for (const char* p = start; *p;) {
                const char* next = UTF8_Next(p);
                if (!UTF8_IsWhitespace(p)) kept = next;
                p = next;
            }
            end = kept;
        }
    } else {
        size_t length;
        for (bool removed = atStart; removed;) {
            removed = false;
            for (int32_t i = 0; i < list->length && !removed; ++i)
                if (StartsWithEntry(start, end, &list->items[i], &length)) start += length, removed = true;
        }
        for (bool removed = atEnd; removed;) {
            removed = false;
            for (int32_t i = 0; i < list->length && !removed; ++i)
                if (EndsWithEntry(start, end, &list->items[i], &length)) end -= length, removed = true;
        }
    }
    SetText(result, start, static_cast<size_t>(end - start));
}

void F_StringTrim(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Trim(result, argc, args, true, true, kTrimBoth);
}
void F_StringTrimStart(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Trim(result, argc, args, true, false, kTrimStart);
}
void F_StringTrimEnd(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Trim(result, argc, args, false, true, kTrimEnd);
}

// ---- Split, join and concatenation ------------------------------------------------------------

// Cuts s at the first of the delimiters matching at each character position.
void SplitText(RValue& result, QBObjectBase* owner, const char* s, const char* const* delimiters,
               const size_t* lengths, int count, bool removeEmpty, int64_t maxSplits) {
    PartList parts;
    const char* end = s + std::strlen(s);
    const char* cut = s;
    int64_t splits = 0;
    for (const char* p = s; *p && splits < maxSplits;) {
        size_t matched = 0;
        for (int i = 0; i < count && !matched; ++i)
            if (lengths[i] > 0 && MatchesAt(p, end, delimiters[i], lengths[i])) matched = lengths[i];
        if (!matched) {
            p = UTF8_Next(p);
            continue;
        }
        if (p > cut || !removeEmpty) parts.Add(cut, p);
        p += matched;
        cut = p;
        ++splits;
    }
    if (end > cut || !removeEmpty) parts.Add(cut, end);
    parts.MakeArray(result, owner);
}

void SplitOptions(FnArgs& a, bool* removeEmpty, int64_t* maxSplits) {
    *removeEmpty = a.Count() > 2 ? a.Bool(2) : false;
    *maxSplits = a.Count() > 3 ? a.Int32(3) : INT32_MAX;
}

void ArrayOfFirstArgument(RValue& result, QBObjectBase* owner, const RValue* first) {
    RValueArray* array = FunctionArray_Create(&result, 1, owner);
    RValue_Copy(&array->items[0], first);
}

void F_StringSplit(RValue& result, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    const char* s = a.String(0);
    const char* delimiter = a.String(1);
    bool removeEmpty;
    int64_t maxSplits;
    SplitOptions(a, &removeEmpty, &maxSplits);
    size_t length = std::strlen(delimiter);
    if (maxSplits <= 0 || length == 0) {
        ArrayOfFirstArgument(result, self, a.At(0));
        return;
    }
    SplitText(result, self, s, &delimiter, &length, 1, removeEmpty, maxSplits);
}

void F_StringSplitExt(RValue& result, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    const char* s = a.String(0);
    if (RValue_Kind(a.At(1)) != KIND_ARRAY) {
        Error_Report("string_split_ext :: argument 1 is not an array");
        FunctionArray_Create(&result, 0, self);
        return;
    }
    bool removeEmpty;
    int64_t maxSplits;
    SplitOptions(a, &removeEmpty, &maxSplits);
    if (maxSplits <= 0) {
        ArrayOfFirstArgument(result, self, a.At(0));
        return;
    }
    const RValueArray* list = a.At(1)->arr;
    int count = list && list->items ? list->length : 0;
    FnValueTexts delimiters(count);
    delimiters.Fill(count ? list->items : nullptr);
    FnScratch<size_t, 16> lengths(count);
    for (int i = 0; i < count; ++i) lengths[i] = delimiters.Length(i);
    SplitText(result, self, s, delimiters.Texts(), lengths.Items(), count, removeEmpty, maxSplits);
}

void AppendJoined(TextBuilder& text, const char* delimiter, bool* first, const RValue* value) {
    if (!*first && delimiter) text.Append(delimiter);
    *first = false;
    text.AppendValue(value);
}

void F_StringJoin(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    TextBuilder text;
    if (argc >= 2) {
        const char* delimiter = a.String(0);
        bool first = true;
        for (int i = 1; i < argc; ++i) AppendJoined(text, delimiter, &first, &args[i]);
    }
    text.SetResult(&result);
}

// The elements of the range of array n (offset and length after it) joined by delimiter.
void JoinRange(RValue& result, FnArgs& a, int n, const char* delimiter, const char* notArrayMessage) {
    if (RValue_Kind(a.At(n)) != KIND_ARRAY) {
        Error_Report("%s", notArrayMessage);
        return;
    }
    const RValueArray* array = a.At(n)->arr;
    int32_t length = array && array->items ? array->length : 0;
    double offset = a.Count() > n + 1 ? a.Real(n + 1) : 0.0;
    double count = a.Count() > n + 2 ? a.Real(n + 2) : static_cast<double>(length);
    ArrayRange range = ArrayRange_Resolve(length, offset, count);
    TextBuilder text;
    bool first = true;
    for (int32_t i = 0; i < range.count; ++i) AppendJoined(text, delimiter, &first, &array->items[range.At(i)]);
    text.SetResult(&result);
}

void F_StringJoinExt(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    if (argc < 2) {
        RValue_SetString(&result, "");
        return;
    }
    JoinRange(result, a, 1, a.String(0), "string_build_ext :: argument 1 is not an array");
}

void F_StringConcat(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (argc < 1) {
        Error_Report("string_concat :: needs at least 1 argument to operate on");
        return;
    }
    TextBuilder text;
    for (int i = 0; i < argc; ++i) text.AppendValue(&args[i]);
    text.SetResult(&result);
}

void F_StringConcatExt(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    JoinRange(result, a, 0, nullptr, "string_build_ext :: argument 0 is not an array");
}

// ---- Iteration ------------------------------------------------------------------------------

void F_StringForeach(RValue&, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    FnArgs a(argc, args);
    // A copy: the callback may change the variable that holds the text.
    TextBuilder copy;
    copy.Append(a.String(0));
    const RValue* callback = a.Callable(1);
    if (!callback) return;
    const char* s = copy.Text();
    int64_t chars = CountChars(s, s + copy.Length());
    auto clamp = [](double d) -> int64_t {
        if (std::isnan(d)) return 0;
        return d > 4e9 ? 4000000000ll : (d < -4e9 ? -4000000000ll : static_cast<int64_t>(d));
    };
    int64_t position = argc > 2 ? clamp(a.Real(2)) : 1;
    int64_t length = argc > 3 ? clamp(a.Real(3)) : chars;
    if (position == 0) position = 1;
    if (position < 0) position = chars + position + 1 > 1 ? chars + position + 1 : 1;

    struct CallValues {
        RValue values[3];  // character, position, result
        CallValues() {
            for (RValue& v : values) RValue_InitUndefined(&v), v.flags = 0;
        }
        ~CallValues() {
            for (RValue& v : values) RValue_Free(&v);
        }
    } call;
    auto visit = [&](const char* p, int64_t at) {
        char bytes[5] = {};
        std::memcpy(bytes, p, static_cast<size_t>(UTF8_Next(p) - p));
        RValue_SetString(&call.values[0], bytes);
        RValue_SetReal(&call.values[1], static_cast<double>(at));
        FnCall_Invoke(self, other, callback, 2, call.values, &call.values[2]);
        RValue_Free(&call.values[2]);
        RValue_InitUndefined(&call.values[2]);
    };
    if (length >= 0) {
        int64_t count = chars - position + 1;
        if (length < count) count = length;
        const char* p = AtPosition(s, position);
        for (int64_t i = 0; i < count && *p; ++i, p = UTF8_Next(p)) visit(p, position + i);
    } else {
        if (position > chars) position = chars;
        int64_t count = -length < position ? -length : position;
        const char* p = AtPosition(s, position);
        for (int64_t i = 0; i < count; ++i) {
            visit(p, position - i);
            if (p == s) break;
            do --p;
            while (p > s && UTF8_IsContinuation(static_cast<unsigned char>(*p)));
        }
    }
}

}  // namespace

void InitStringFunctions() {
    Function_Add("string_length", F_StringLength, 1, true);
    Function_Add("string_pos", F_StringPos, 2, true);
    Function_Add("string_pos_ext", F_StringPosExt, 3, true);
    Function_Add("string_last_pos", F_StringLastPos, 2, true);
    Function_Add("string_last_pos_ext", F_StringLastPosExt, 3, true);
    Function_Add("string_copy", F_StringCopy, 3, true);
    Function_Add("string_char_at", F_StringCharAt, 2, true);
    Function_Add("string_ord_at", F_StringOrdAt, 2, true);
    Function_Add("string_byte_length", F_StringByteLength, 1, true);
    Function_Add("string_byte_at", F_StringByteAt, 2, true);
    Function_Add("string_set_byte_at", F_StringSetByteAt, 3, true);
    Function_Add("string_delete", F_StringDelete, 3, true);
    Function_Add("string_insert", F_StringInsert, 3, true);
    Function_Add("string_lower", F_StringLower, 1, true);
    Function_Add("string_upper", F_StringUpper, 1, true);
    Function_Add("string_repeat", F_StringRepeat, 2, true);
    Function_Add("string_letters", F_StringFilter<IsAsciiLetter>, 1, true);
    Function_Add("string_digits", F_StringFilter<IsAsciiDigit>, 1, true);
    Function_Add("string_lettersdigits", F_StringFilter<IsAsciiLetterOrDigit>, 1, true);
    Function_Add("string_replace", F_StringReplace, 3, true);
    Function_Add("string_replace_all", F_StringReplaceAll, 3, true);
    Function_Add("string_count", F_StringCount, 2, true);
    Function_Add("string_hash_to_newline", F_StringHashToNewline, 1, true);
    Function_Add("string_trim_start", F_StringTrimStart, 1, true);
    Function_Add("string_trim_end", F_StringTrimEnd, 1, true);
    Function_Add("string_trim", F_StringTrim, 1, true);
    Function_Add("string_starts_with", F_StringStartsWith, 2, true);
    Function_Add("string_ends_with", F_StringEndsWith, 2, true);
    Function_Add("string_split", F_StringSplit, -1, true);
    Function_Add("string_split_ext", F_StringSplitExt, -1, true);
    Function_Add("string_join", F_StringJoin, -1, true);
    Function_Add("string_join_ext", F_StringJoinExt, -1, true);
    Function_Add("string_concat", F_StringConcat, -1, true);
    Function_Add("string_concat_ext", F_StringConcatExt, -1, true);
    Function_Add("string_foreach", F_StringForeach, -1, true);
}
