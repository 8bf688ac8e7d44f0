/*
 * Supports built-ins with argument checks, result arrays, callback calls and the text forms of
 * several values. A callable accepted by FnArgs::Callable is meant to go on to FnCall_Invoke,
 * which picks the call path from its kind and id. FnValueTexts works in two stages: the
 * constructor only takes memory, and Fill builds the texts. ArrayRange_Resolve turns script
 * offsets and lengths into index walks that stay inside the array.
 */
#include "Function_Args.h"

#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_JS.h"
#include "Code_Object.h"
#include "Code_String.h"
#include "MemoryManager.h"
#include "Script_Main.h"
#include "Support_TextBuilder.h"

#include <cmath>
#include <cstring>
#include <new>

const RValue FnArgs::kMissingArgument = [] {
    RValue v;
    v.i64 = 0;
    v.flags = 0;
    v.kind = KIND_UNDEFINED;
    return v;
}();

const RValue* FnArgs::Callable(int n) const {
    const RValue* v = At(n);
    if (RValue_IsMethodOrFunction(v)) return v;
    Error_Report("%s :: argument %d is neither a method or a function", Function_CurrentName(), n);
    return nullptr;
}

RValueArray* FunctionArray_Create(RValue* out, int32_t length, QBObjectBase* owner) {
    RValueArray* array = Array_New();
    array->owner = owner;
    array->length = length > 0 ? length : 0;
    if (array->length > 0)
        array->items = static_cast<RValue*>(
            MemoryManager_Alloc(sizeof(RValue) * static_cast<size_t>(array->length), __FILE__, __LINE__, true));
    Array_Settle(array);
    // out is freed before it is overwritten, so it must hold a valid value on entry; a fresh local
    // has to be initialised first.
    RValue_Free(out);
    out->arr = array;
    out->flags = 0;
    out->kind = KIND_ARRAY;
    return array;
}

void FunctionArray_Destroy(RValueArray* array) {
    if (array) QBObjectBase_FreeObject(array->holder, false);
}

void FnCall_Invoke(QBObjectBase* self, QBObjectBase* other, const RValue* callable, int argc, RValue* args,
                   RValue* result) {
    RValue* pointers[8];
    // At most 8 arguments are passed on, whichever path is taken; further ones are dropped.
    if (argc > 8) argc = 8;
    for (int i = 0; i < argc; ++i) pointers[i] = &args[i];
    if (RValue_Kind(callable) == KIND_OBJECT) {
        Method_CallOnSelfIfMethod(self, result, const_cast<RValue*>(callable), argc, pointers);
        return;
    }
    int32_t id = RValue_ToInt32(callable);
    if (id >= SCRIPT_ID_BASE) {
        // Scripts take the values as one contiguous run, while methods and built-ins take an array
        // of pointers to them.
        ScriptArgs list{argc, args};
        Script_Perform(id, self, other, argc, result, &list);
    } else {
        Function_CallByIndex(self, other, *result, argc, id, pointers);
    }
}

ArrayRange ArrayRange_Resolve(int32_t len, double offset, double length) {
    // NaN becomes 0 and fractions are cut toward zero. The limit of 4e9 lies beyond any int32_t
    // length, yet leaves the sums below far from overflowing int64_t.
    auto clampToInt = [](double d) -> int64_t {
        if (std::isnan(d)) return 0;
        if (d > 4e9) return 4000000000ll;
        if (d < -4e9) return -4000000000ll;
        return static_cast<int64_t>(d);
    };
    int64_t o = clampToInt(offset), n = clampToInt(length);
    // A negative offset counts from the end. With len 5, offset -2 and length 10, start is 3 and
    // the count is cut to 2.
    int64_t start = o >= 0 ? (o < len ? o : len) : (len + o > 0 ? len + o : 0);
    if (n >= 0) {
        int64_t count = n < len - start ? n : len - start;
        return {static_cast<int32_t>(start), static_cast<int32_t>(count), 1};
    }
    if (len <= 0) return {0, 0, -1};
    // A negative length walks backward from start, which is first pulled onto the last element.
    // With len 5, offset 9 and length -2, start is 5, first becomes 4, and the walk visits 4 and
    // 3.
    int64_t first = start < len - 1 ? start : len - 1;
    int64_t count = -n < first + 1 ? -n : first + 1;
    return {static_cast<int32_t>(first), static_cast<int32_t>(count), -1};
}

FnValueTexts::FnValueTexts(int count) : m_count(count > 0 ? count : 0) {
    if (m_count == 0) return;
    m_builders = static_cast<TextBuilder*>(
        MemoryManager_Alloc(sizeof(TextBuilder) * static_cast<size_t>(m_count), __FILE__, __LINE__, false));
    m_texts = static_cast<const char**>(
        MemoryManager_Alloc(sizeof(char*) * static_cast<size_t>(m_count), __FILE__, __LINE__, false));
}

// Meant to run once per object, because it constructs into raw memory. Texts and lengths are
// readable only afterwards.
void FnValueTexts::Fill(const RValue* values) {
    for (int i = 0; i < m_count; ++i) {
        new (&m_builders[i]) TextBuilder();
        // Counted before AppendValue, so the destructor also ends a builder whose append raised an
        // error, and leaves the ones not yet constructed alone.
        ++m_constructed;
        m_builders[i].AppendValue(&values[i]);
        m_texts[i] = m_builders[i].Text();
    }
}

FnValueTexts::~FnValueTexts() {
    for (int i = 0; i < m_constructed; ++i) m_builders[i].~TextBuilder();
    MemoryManager_Free(m_builders);
    MemoryManager_Free(m_texts);
}

size_t FnValueTexts::Length(int i) const { return m_builders[i].Length(); }
