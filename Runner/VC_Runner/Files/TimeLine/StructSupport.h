// What the script structs of the sequence system share: the conventions of their properties
// (the index argument, texts, lists of engine objects) and the making of a struct per class.
#pragma once

#include <optional>
#include <string>

#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_String.h"
#include "Function_Args.h"
#include "SequenceStructs.h"

namespace seqstruct {

inline bool HasIndex(RValue* index) { return RValue_ToInt64(index) != PROPERTY_NO_INDEX; }
inline int64_t IndexValue(RValue* index) { return RValue_ToInt64(index); }

// Scalar properties refuse an index.
inline bool ScalarIndexRefused(RValue* index) {
    if (!HasIndex(index)) return false;
    Error_Report("trying to index a property which is not an array");
    return true;
}

inline std::string TextOf(const RValue* value) {
    const char* text = Arg_ReadString(value, 0);
    return text ? text : "";
}

inline void SetText(RValue* result, const std::optional<std::string>& text) {
    RValue_Free(result);
    RValue_SetString(result, text ? text->c_str() : "");
}
inline void SetInt32(RValue* result, int32_t n) {
    RValue_Free(result);
    result->i64 = 0;
    result->i32 = n;
    result->flags = 0;
    result->kind = KIND_INT32;
}

// A list of engine objects as an array of their structs, or one of them by index.
template <typename Make>
void ListGet(RValue* result, RValue* index, int32_t count, Make&& make, bool entryWording = false) {
    if (HasIndex(index)) {
        const int64_t i = IndexValue(index);
        if ((i < 0 || i >= count) && entryWording)
            return Error_Report("Trying to access entry %d in an array with %d elements", int32_t(i), count);
        if (i < 0 || i >= count)
            return Error_Report("trying to access index %d from an array with %d elements", int32_t(i), count);
        return SequenceStruct_SetResult(result, make(int32_t(i)));
    }
    RValueArray* array = FunctionArray_Create(result, count, nullptr);
    for (int32_t i = 0; i < count; ++i) {
        if (SequenceObjectStruct* s = make(i)) RValue_InitObject(&array->items[i], s);
    }
}

// An object its holder lets go of goes back to its struct, when script code holds one.
template <typename T>
bool BackToStruct(std::unique_ptr<T>& object) {
    SequenceObjectStruct* s = object->script;
    if (!s) return false;
    s->Keep(std::move(object));
    return true;
}

// A scalar property's getter and setter over the object behind a struct (`of` finds it, `var`
// names it in expr; a setter's expr reads the assigned `value`). A gone object reads and takes
// nothing.
#define STRUCT_GETTER(fn, T, var, of, expr)                                          \
    void fn(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {  \
        T* var = of(self);                                                            \
        if (!var || seqstruct::ScalarIndexRefused(args[0])) return;                   \
        expr;                                                                         \
    }
#define STRUCT_SETTER(fn, T, var, of, expr)                                      \
    void fn(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {     \
        T* var = of(self);                                                        \
        if (!var || seqstruct::ScalarIndexRefused(args[1])) return;               \
        [[maybe_unused]] RValue* value = args[0];                                 \
        expr;                                                                     \
    }

// One script-visible class: its names, its property table and its shared prototype.
struct StructClass {
    const char* name;
    const char* prototypeName;
    const QBObjectBase::PropertyEntry* rows;
    int count;
    QBObjectBase* prototype = nullptr;
};
template <size_t N>
inline StructClass Class(const char* name, const char* prototypeName, const QBObjectBase::PropertyEntry (&rows)[N]) {
    return StructClass{name, prototypeName, rows, int(N)};
}

// The object's struct, made on first use.
inline SequenceObjectStruct* Make(ScriptLinked* object, int32_t kind, StructClass& c, int32_t keyframeClass = 0) {
    if (!object) return nullptr;
    if (object->script) return object->script;
    auto* s = new SequenceObjectStruct(object, kind, keyframeClass);
    s->InitBuiltinClass(&c.prototype, c.name, c.prototypeName, c.rows, c.count);
    return s;
}

}  // namespace seqstruct
