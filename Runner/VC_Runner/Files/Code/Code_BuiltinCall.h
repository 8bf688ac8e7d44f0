// The call of a table built-in on its arguments' bits laid out in a row: the part of every
// built-in call that callers holding their own argument pointers (the runtime's call by index,
// the game code's façade) run in line.
#pragma once

#include "Code_Function.h"

// Calls with more arguments copy them to the stack apart, so the common call needs no
// variable-sized frame.
constexpr int kBuiltinRowArguments = 8;

// Field by field: the caller has usually just stored the value that way, and a load of the whole
// 16 bytes could not be served from those smaller stores. Nor could one load of flags and kind
// together, which the compiler makes of the two copies when it may: a fresh result has its flags
// and kind stored as one word and then its kind alone, so the flags are kept apart from it.
[[gnu::always_inline]] inline void Builtin_CopyArgumentBits(RValue* to, const RValue* from) {
    uint32_t flags = from->flags;
    __asm__("" : "+r"(flags));
    to->i64 = from->i64;
    to->flags = flags;
    __asm__("" : "+m"(to->flags));
    to->kind = from->kind;
}

// The result a built-in starts from: undefined, with no flags and no reference left in it.
[[gnu::always_inline]] inline void Builtin_ClearResult(RValue& result) {
    RValue_Free(&result);
    result.i64 = 0;
    result.flags = 0;
    result.kind = KIND_UNDEFINED;
}

// The built-in at a table index (below the extension base) on argument values already laid out
// in a row, into a result that is cleared already (a fresh value is). The callee only reads its
// arguments, so bit copies do and the caller's values keep their references.
[[gnu::always_inline]] inline void Builtin_CallOnRowCleared(QBObjectBase* self, QBObjectBase* other, RValue& result,
                                                            int argc, int index, RValue* values) {
    // An error raised inside leaves it too: the built-in is current only while it runs (the
    // table it points into may be gone by the next call).
    struct Restore {
        BuiltinFunctionEntry* saved;
        ~Restore() { g_CurrentBuiltin = saved; }
    } restore{g_CurrentBuiltin};
    BuiltinFunctionEntry* entry = &g_BuiltinFunctions.items[index];
    g_CurrentBuiltin = entry;
    entry->callback(result, self, other, argc, values);
}

// The same on any result, which is cleared first.
[[gnu::always_inline]] inline void Builtin_CallOnRow(QBObjectBase* self, QBObjectBase* other, RValue& result, int argc,
                                                     int index, RValue* values) {
    Builtin_ClearResult(result);
    Builtin_CallOnRowCleared(self, other, result, argc, index, values);
}

// The cleared-result call on the caller's argument pointers, at most kBuiltinRowArguments of them.
[[gnu::always_inline]] inline void Builtin_CallOnArgumentsCleared(QBObjectBase* self, QBObjectBase* other,
                                                                  RValue& result, int argc, int index, RValue** args) {
    RValue values[kBuiltinRowArguments];
    for (int i = 0; i < argc; ++i) Builtin_CopyArgumentBits(&values[i], args[i]);
    Builtin_CallOnRowCleared(self, other, result, argc, index, values);
}

// The same on any result, which is cleared first.
[[gnu::always_inline]] inline void Builtin_CallOnArguments(QBObjectBase* self, QBObjectBase* other, RValue& result,
                                                           int argc, int index, RValue** args) {
    Builtin_ClearResult(result);
    Builtin_CallOnArgumentsCleared(self, other, result, argc, index, args);
}
