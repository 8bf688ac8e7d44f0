// Reading the arguments of a built-in, making its result arrays and calling its callbacks.
// FnArgs is a convenience over the runtime's argument readers that tolerates a short call.
#pragma once

#include "Code_Args.h"
#include "Code_Array.h"
#include "Code_Main.h"
#include "MemoryManager.h"

#include <cstddef>

struct QBObjectBase;
class TextBuilder;

// The arguments of one call. Positions past the count read as undefined, so a call with too
// few arguments reports a type error instead of reading past the array. Texts made from
// non-string values live until this object goes.
class FnArgs {
public:
    FnArgs(int argc, RValue* args) : m_argc(argc), m_args(args) {}
    FnArgs(const FnArgs&) = delete;
    FnArgs& operator=(const FnArgs&) = delete;

    int Count() const { return m_argc; }
    const RValue* At(int n) const { return n >= 0 && n < m_argc ? &m_args[n] : &kMissingArgument; }
    double Real(int n) const { return Arg_Real(At(n), n); }
    float Float(int n) const { return Arg_Float(At(n), n); }
    int32_t Int32(int n) const { return Arg_Int32(At(n), n); }
    uint32_t UInt32(int n) const { return Arg_UInt32(At(n), n); }
    int64_t Int64(int n) const { return Arg_ReadInt64(At(n), n); }
    bool Bool(int n) const { return Arg_ReadBool(At(n), n); }
    // Never null: a string's text, the text form of other kinds, "" after a report.
    const char* String(int n) const { return Arg_ReadString(At(n), n); }
    // The array record, or null after "%s :: argument %d is not an array" (or the immutable
    // message when forWrite is set).
    RValueArray* Array(int n, bool forWrite = false) const { return Arg_ReadArray(At(n), n, forWrite); }
    // A method value or a number naming a built-in or an existing script, or null after the
    // method message.
    const RValue* Callable(int n) const;

private:
    static const RValue kMissingArgument;  // undefined
    int m_argc;
    RValue* m_args;
};

// The text forms of a run of values, kept alive together.
class FnValueTexts {
public:
    explicit FnValueTexts(int count);
    ~FnValueTexts();
    FnValueTexts(const FnValueTexts&) = delete;
    FnValueTexts& operator=(const FnValueTexts&) = delete;
    // Separate from the constructor so that an error raised by a text form still runs the destructor.
    void Fill(const RValue* values);
    const char* const* Texts() const { return m_texts; }
    const char* Text(int i) const { return m_texts[i]; }
    size_t Length(int i) const;
    int Count() const { return m_count; }

private:
    int m_count;
    int m_constructed = 0;
    TextBuilder* m_builders = nullptr;
    const char** m_texts = nullptr;
};

// count elements of scratch space: on the stack up to N, else from the memory manager.
template <typename T, int N>
class FnScratch {
public:
    explicit FnScratch(int count)
        : m_items(count <= N ? m_local
                             : static_cast<T*>(MemoryManager_Alloc(sizeof(T) * static_cast<size_t>(count), __FILE__,
                                                                   __LINE__, false))) {}
    ~FnScratch() {
        if (m_items != m_local) MemoryManager_Free(m_items);
    }
    FnScratch(const FnScratch&) = delete;
    FnScratch& operator=(const FnScratch&) = delete;
    T* Items() { return m_items; }
    T& operator[](int i) { return m_items[i]; }

private:
    T m_local[N];
    T* m_items;
};

// Makes out a new array of length elements reading as the number 0, owned by owner.
RValueArray* FunctionArray_Create(RValue* out, int32_t length, QBObjectBase* owner);
// Frees an array made by FunctionArray_Create and releases its elements.
void FunctionArray_Destroy(RValueArray* array);

// Calls a value accepted by FnArgs::Callable with argc values; result receives the return value.
void FnCall_Invoke(QBObjectBase* self, QBObjectBase* other, const RValue* callable, int argc, RValue* args,
                   RValue* result);

// The walk over an optional offset and length of an array of len elements: count indices from
// first, stepping by step (1 forward, -1 backward).
struct ArrayRange {
    int32_t first;
    int32_t count;
    int32_t step;
    int32_t At(int32_t i) const { return first + i * step; }
};
ArrayRange ArrayRange_Resolve(int32_t len, double offset, double length);
