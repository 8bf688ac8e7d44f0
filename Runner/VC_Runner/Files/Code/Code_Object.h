// The garbage-collected object base, as far as values need it today: polymorphic deletion,
// the object kind, and the holder of an array. Members, prototypes and the collector's
// bookkeeping join these classes with the object model.
#pragma once

#include "Code_Main.h"

enum ObjectKind : int32_t {
    OBJECT_KIND_STRUCT = 0,
    OBJECT_KIND_INSTANCE = 1,
    OBJECT_KIND_BUILTIN = 2,
    OBJECT_KIND_METHOD = 3,
    OBJECT_KIND_PROPERTY = 4,
    OBJECT_KIND_ARRAY_HOLDER = 5,
    OBJECT_KIND_WEAK_REF = 6,
    OBJECT_KIND_CONTAINER = 7,
    OBJECT_KIND_PROTOTYPE = 29,
};

struct CInstanceBase {
    virtual ~CInstanceBase() = default;
    RValue* m_slots = nullptr;  // indexed by variable id, or null
};

struct QBObjectBase : CInstanceBase {
    int32_t m_kind = OBJECT_KIND_STRUCT;
};

// Holds one array record for the collector.
struct GCArrayThing : QBObjectBase {
    GCArrayThing() { m_kind = OBJECT_KIND_ARRAY_HOLDER; }
    RValueArray* m_array = nullptr;
};

inline bool QBObjectBase_IsMethod(const QBObjectBase* object) { return object->m_kind == OBJECT_KIND_METHOD; }
