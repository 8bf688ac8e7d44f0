// Owning value wrappers and array records for the runtime's tests.
#pragma once

#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Main.h"
#include "Code_Object.h"
#include "Code_String.h"
#include "Code_JS.h"
#include "Variable_Names.h"

#include <initializer_list>
#include <string>
#include <vector>

// A value that frees itself.
struct Val {
    RValue v;
    Val() {
        RValue_SetUnset(&v);
        v.flags = 0;
    }
    explicit Val(const RValue& raw) : v(raw) {}
    Val(const Val& o) { RValue_Copy(&v, &o.v); }
    Val& operator=(const Val& o) {
        RValue_Assign(&v, &o.v);
        return *this;
    }
    ~Val() { RValue_Free(&v); }
    RValue* operator&() { return &v; }
    const RValue* operator&() const { return &v; }
};

inline Val Raw(uint32_t kind, int64_t payload = 0) {
    RValue r;
    r.i64 = payload;
    r.flags = 0;
    r.kind = kind;
    return Val(r);
}
inline Val Num(double d) {
    Val x;
    RValue_InitReal(&x.v, d);
    return x;
}
inline Val Bool(bool b) {
    Val x;
    RValue_InitBool(&x.v, b);
    return x;
}
inline Val I32(int32_t n) { return Raw(KIND_INT32, static_cast<uint32_t>(n)); }
inline Val I64(int64_t n) { return Raw(KIND_INT64, n); }
inline Val RefOf(uint32_t type, int32_t index) { return Raw(KIND_REF, Ref_Make(type, index)); }
inline Val Undef() { return Raw(KIND_UNDEFINED); }
inline Val Unset() { return Raw(KIND_UNSET); }
inline Val Ptr(void* p) { return Raw(KIND_PTR, reinterpret_cast<intptr_t>(p)); }
inline Val Obj(QBObjectBase* o) { return Raw(KIND_OBJECT, reinterpret_cast<intptr_t>(o)); }
inline Val Str(const char* text) {
    Val x;
    RValue_SetString(&x.v, text);
    return x;
}

// An array record with its holder, owning copies of its elements (kept in items, not in
// storage of the record's own).
struct TestArray {
    GCArrayThing holder;
    RValueArray& record = *holder.m_array;
    std::vector<RValue> items;

    explicit TestArray(std::initializer_list<const RValue*> elements = {}) {
        for (const RValue* e : elements) Push(e);
    }
    void Push(const Val& e) { Push(&e.v); }
    void Push(const RValue* e) {
        RValue copy;
        RValue_Copy(&copy, e);
        items.push_back(copy);
        record.items = items.data();
        record.length = static_cast<int32_t>(items.size());
    }
    ~TestArray() {
        for (RValue& e : items) RValue_Free(&e);
        record.items = nullptr;
        record.length = 0;
    }
    Val Value() {  // a counted reference
        RValue r;
        r.arr = &record;
        r.flags = 0;
        r.kind = KIND_ARRAY;
        Val x;
        RValue_Copy(&x.v, &r);
        return x;
    }
};

// The message an operation reports, or "" when it reports nothing.
template <typename F>
std::string ReportOf(F&& f) {
    try {
        f();
    } catch (const QBTXLException& e) {
        return e.Message();
    }
    return "";
}

inline std::string TextOf(const RValue* v) {
    TextBuffer buffer{nullptr, 0, 0};
    TextBuffer_AppendValue(&buffer, v);
    std::string text = buffer.data ? std::string(buffer.data, static_cast<size_t>(buffer.length)) : std::string();
    TextBuffer_Free(&buffer);
    return text;
}

// Members are kept by the ids of their names and listed in that order: a case that shows struct
// text starts the name table afresh, as a game's load does, and forgets the prototypes made under
// the old ids (the next use makes them again).
inline void StartNamesAfresh() {
    Code_Variable_Init(0);
    BuiltinClass_ForgetPrototypes();
    g_ObjectPrototype = g_FunctionPrototype = nullptr;
}
