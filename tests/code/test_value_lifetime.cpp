/*
 * Checks the memory layout of RValue and who owns what it points to. Strings, arrays and objects
 * are reference counted; the tests keep a raw pointer to the shared record and watch its count
 * through copies, assignments, setters and frees. Val releases its value at the end of its scope,
 * while a plain RValue must be freed by hand, and several tests use that difference to make
 * uncounted aliases. Array tests also set the global g_CurrentSelf, from which a record's owner is
 * taken. The last tests cover refs and the names of kinds.
 */
#include "Code_Function.h"
#include "TestValues.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

// The payload takes the first 8 bytes, followed by two 4-byte words. The size and offsets are
// checked at compile time, so a change of layout fails the build and not the run.
TEST(ValueLayout, SixteenBytesPayloadFlagsKind) {
    static_assert(sizeof(RValue) == 16);
    static_assert(offsetof(RValue, flags) == 8);
    static_assert(offsetof(RValue, kind) == 12);
    RValue v;
    // The full payload is zeroed first, so the upper half is known. Writing -1 then sets just the
    // lower 32 bits, and the int64 reads 0xFFFFFFFF, not -1.
    v.i64 = 0;
    v.i32 = -1;  // the int32 lives in the low half
    EXPECT_EQ(v.i64, 0xFFFFFFFFll);
}

TEST(ValueLayout, OnlyStringsArraysAndObjectsHoldReferences) {
    for (uint32_t kind = 0; kind <= KIND_REF; ++kind) {
        RValue v{};
        v.kind = kind;
        EXPECT_EQ(RValue_HoldsRef(&v), kind == KIND_STRING || kind == KIND_ARRAY || kind == KIND_OBJECT) << kind;
    }
    // Checked apart from the loop because the unset kind lies outside the range 0 to KIND_REF.
    RValue unset{};
    unset.kind = KIND_UNSET;
    EXPECT_FALSE(RValue_HoldsRef(&unset));
    RValue flagged{};
    flagged.kind = 0x5000000 | KIND_STRING;  // the high byte of the kind word is not part of the kind
    EXPECT_TRUE(RValue_HoldsRef(&flagged));
    EXPECT_EQ(RValue_Kind(&flagged), KIND_STRING);
}

// The count goes 1, 2 for the copy, 3 when c takes it, and back to 2 when c is overwritten by a
// number. Leaving the block drops b's reference alone, since c no longer holds the string.
TEST(ValueStrings, CopyAssignAndReleaseKeepTheCount) {
    Val a = Str("hello");
    RefString* record = a.v.str;
    EXPECT_EQ(record->refCount, 1);
    {
        Val b(a);
        EXPECT_EQ(b.v.str, record);
        EXPECT_EQ(record->refCount, 2);
        Val c = Num(1);
        c = b;
        EXPECT_EQ(record->refCount, 3);
        c = Num(2);
        EXPECT_EQ(record->refCount, 2);
    }
    EXPECT_EQ(record->refCount, 1);
}

TEST(ValueStrings, SelfAssignmentKeepsTheOnlyReference) {
    Val a = Str("only");
    a.v.flags = 0x15;
    // The count is 1 here, so releasing the old value before taking the new one would free the
    // record that is about to be assigned. The flags must survive as well.
    RValue_Assign(&a.v, &a.v);
    EXPECT_EQ(a.v.str->refCount, 1);
    EXPECT_STREQ(a.v.str->text, "only");
    EXPECT_EQ(a.v.flags, 0x15u);

    // An uncounted bit copy of the variable (as built-ins receive their arguments) assigned back.
    RValue alias;
    // Copying bytes adds no count, so two values now name a record whose count is 1. Comparing the
    // addresses of the values would not reveal this; the shared record has to be noticed. The
    // alias is a plain RValue and releases nothing.
    std::memcpy(&alias, &a.v, sizeof alias);
    RValue_Assign(&a.v, &alias);
    EXPECT_EQ(a.v.str->refCount, 1);
    EXPECT_STREQ(a.v.str->text, "only");
}

TEST(ValueStrings, StaticTextIsNeverFreed) {
    static const char literal[] = "static literal";
    RValue v;
    RefString* record = RValue_InitConstString(&v, literal);
    EXPECT_EQ(record->text, literal);
    // The length word carries a marker bit beside the length, here 14 without the terminator,
    // telling the free path that the text does not belong to the record.
    EXPECT_EQ(record->length, (sizeof literal - 1) | RefString::kStaticBit);
    RValue copy;
    // The copy takes a second count, so the first free below lowers it and the second one releases
    // the record.
    RValue_Copy(&copy, &v);
    RValue_Free(&copy);
    RValue_Free(&v);  // frees the record only; freeing the literal would trip the sanitizer
    EXPECT_EQ(v.str, nullptr);
}

// Each call makes a new record with its own count. Static text can be shared by pointer because no
// record frees it; heap text must be duplicated, or both records would free the same block.
TEST(ValueStrings, SetStringFromRecordOwnsWhatItFrees) {
    static const char literal[] = "constant";
    Val constant;
    RValue_InitConstString(&constant.v, literal);
    Val fromStatic, fromHeap;
    RefString* a = RValue_SetStringFromRecord(&fromStatic.v, constant.v.str);
    EXPECT_EQ(a->text, literal);
    EXPECT_EQ(a->refCount, 1);

    Val heap = Str("heap text");
    RefString* b = RValue_SetStringFromRecord(&fromHeap.v, heap.v.str);
    EXPECT_NE(b->text, heap.v.str->text);
    EXPECT_STREQ(b->text, "heap text");
    EXPECT_EQ(b->length, 9u);
}

TEST(ValueArrays, AddRefSetsOwnerAndReleaseKeepsTheRecord) {
    QBObjectBase self;
    // Taking a reference to an array stores this global as the record's owner, so it has to be set
    // before the first value is made.
    g_CurrentSelf = &self;
    TestArray array;
    {
        Val a = array.Value();
        EXPECT_EQ(array.record.refCount, 1);
        EXPECT_EQ(array.record.owner, &self);
        Val b(a);
        EXPECT_EQ(array.record.refCount, 2);
    }
    // Reaching zero leaves the record in place, so the test's own array can still be read and
    // reused afterwards.
    EXPECT_EQ(array.record.refCount, 0);

    array.record.owner = nullptr;
    Val held = array.Value();
    // A plain RValue, because nothing may release it at the end of the test: it will hold the
    // array without a count of its own.
    RValue member;
    member.kind = held.v.kind;
    member.flags = held.v.flags;
    RValue_AddRefBarrier(&member, &held.v);
    EXPECT_EQ(member.arr, &array.record);
    EXPECT_EQ(array.record.refCount, 1);  // a barrier copy takes no count
    // Cleared before self goes out of scope, so the global does not keep the address of a dead
    // object.
    g_CurrentSelf = nullptr;
}

// Two values hold one record, so assigning one to the other takes and gives back the same count,
// and the total stays 2.
TEST(ValueArrays, AssigningTheHeldArrayLeavesItsCount) {
    TestArray array;
    Val a = array.Value();
    Val b = array.Value();
    EXPECT_EQ(array.record.refCount, 2);
    a = b;
    EXPECT_EQ(array.record.refCount, 2);
    RValue_Assign(&a.v, &a.v);
    EXPECT_EQ(array.record.refCount, 2);
}

namespace {
// Records its own destruction through a flag owned by the test, which remains readable after the
// object is gone.
struct Pointee : CInstanceBase {
    bool* destroyed;
    explicit Pointee(bool* d) : destroyed(d) {}
    ~Pointee() override { *destroyed = true; }
};
}  // namespace

TEST(ValuePointers, ReleaseDestroysAnOwnedPointeeOnly) {
    // Declared before the stack pointee, whose destructor writes to it when the test ends.
    bool destroyed = false;
    Pointee kept(&destroyed);
    // Without the ownership flag the value merely borrows the pointer, and releasing it must not
    // delete an object that lives on the stack.
    Val borrowed = Ptr(&kept);
    RValue_Release(&borrowed.v);
    EXPECT_FALSE(destroyed);

    Val owning = Ptr(new Pointee(&destroyed));
    // This flag is what makes the release below delete the pointee.
    owning.v.flags = RVFLAG_OWNS_POINTEE;
    RValue_Free(&owning.v);  // a pointer holds no reference: freeing leaves it alone
    EXPECT_FALSE(destroyed);
    RValue_Release(&owning.v);
    EXPECT_TRUE(destroyed);
}

TEST(ValueConstruction, SettersFreeAndKeepFlags) {
    Val v = Str("x");
    RefString* record = v.v.str;
    // The extra count stands for a second holder. The setter must drop its own reference, taking
    // the count from 2 to 1, and the record stays readable for that check.
    ++record->refCount;  // watch the record outlive the setter
    v.v.flags = 0x20;
    RValue_SetReal(&v.v, 2.5);
    EXPECT_EQ(record->refCount, 1);
    EXPECT_EQ(v.v.kind, KIND_NUMBER);
    EXPECT_EQ(v.v.flags, 0x20u);
    RValue_SetBool(&v.v, true);
    EXPECT_EQ(v.v.kind, KIND_BOOL);
    EXPECT_EQ(v.v.real, 1.0);
    RValue_SetIntReal(&v.v, 7);
    EXPECT_EQ(v.v.real, 7.0);
    RValue_SetInt64(&v.v, -9);
    EXPECT_EQ(v.v.kind, KIND_INT64);
    RValue_SetUnset(&v.v);
    EXPECT_EQ(v.v.kind, KIND_UNSET);
    EXPECT_EQ(v.v.i64, 0);
    RValue tmp;
    // Hands the extra count taken above to a temporary value, so that freeing it releases the
    // record.
    tmp.str = record;
    tmp.kind = KIND_STRING;
    RValue_Free(&tmp);
}

// The handle 0x01000005 is split into a type and an index: 0x1000001, which is the sprite type,
// and 5.
TEST(ValueRefs, AssetHandleBecomesTypedRef) {
    RValue v;
    RValue_InitRef(&v, 0x01000005);
    EXPECT_EQ(RValue_Kind(&v), KIND_REF);
    EXPECT_EQ(Ref_Type(v.i64), 0x1000001u);
    EXPECT_EQ(Ref_Index(v.i64), 5);
    EXPECT_STREQ(Ref_TypeName(Ref_Type(v.i64)), "sprite");
    EXPECT_EQ(TextOf(&v), "ref sprite 5");
}

TEST(ValueNames, KindAndRefTypeNames) {
    // Indexed by kind number, so the order must follow the kind constants.
    const char* names[] = {"number", "string", "array", "ptr",    "vec3", "undefined", "struct",   "int32",
                           "vec4",   "vec44",  "int64", "accessor", "null", "bool",    "iterator", "ref"};
    QBObjectBase object;
    for (uint32_t kind = 0; kind <= KIND_REF; ++kind) {
        RValue v{};
        v.kind = kind;
        // The name of an object kind depends on the object's own m_kind, so this entry needs a
        // real object. The same object is named "method" once m_kind is changed below.
        if (kind == KIND_OBJECT) v.obj = &object;
        EXPECT_STREQ(RValue_KindName(&v), names[kind]);
    }
    object.m_kind = OBJECT_KIND_METHOD;
    Val method = Obj(&object);
    EXPECT_STREQ(RValue_KindName(&method), "method");
    Val unset = Unset(), beyond = Raw(16);
    EXPECT_STREQ(RValue_KindName(&unset.v), "unknown");
    EXPECT_STREQ(RValue_KindName(&beyond.v), "unknown");

    EXPECT_STREQ(Ref_TypeName(REF_OBJECT), "object");
    EXPECT_STREQ(Ref_TypeName(REF_PARTICLE_SYSTEM_RESOURCE), "particle system resource");
    EXPECT_STREQ(Ref_TypeName(REF_DS_PRIORITY), "ds_priority");
    EXPECT_STREQ(Ref_TypeName(REF_PARTICLE_SYSTEM_INSTANCE), "particle system instance");
    EXPECT_STREQ(Ref_TypeName(REF_TIME_SOURCE), "time source");
    EXPECT_STREQ(Ref_TypeName(0x2000003), "unknown");
}
