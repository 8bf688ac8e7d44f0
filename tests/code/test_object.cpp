// The object base: members through slots and tables, prototype reads, the add operations,
// weak references, recycling and the release of members.
#include "Code_Array.h"
#include "Code_JS.h"
#include "Code_Object.h"
#include "Code_Services.h"
#include "ObservedRuntime.h"
#include "Code_Variable.h"
#include "TestValues.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Asking for an id also takes one for a name not yet known; the loop that fills names ahead of the
// dispose hook further down relies on this.
int32_t Id(const char* name) { return Code_Variable_FindSlotByName(nullptr, name); }

// No slots are asked for, so a struct's members live in its member table, and m_members stays null
// until the first cell is made.
QBObjectBase* NewStruct() { return QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false); }

TEST(ObjectMembers, ReadsFindThePrototypesCellOrAddAnOwnOne) {
    QBObjectBase* prototype = NewStruct();
    QBObjectBase* object = NewStruct();
    object->SetPrototype(prototype);
    RValue* inherited = prototype->GetOwnMemberSlot(Id("inherited"));
    RValue_InitReal(inherited, 4);

    // Cells are compared by address, not value: the read hands back the prototype's own cell, so a
    // write through it would change the prototype for every object that inherits from it.
    EXPECT_EQ(object->GetMemberSlot(Id("inherited")), inherited);
    EXPECT_EQ(object->FindMember(Id("inherited")), nullptr);  // still not an own member

    // Neither the object nor its prototype has this name, so the read itself adds an own cell.
    // FindMember sees that cell at once, but HasMember answers false while its kind is still unset
    // and turns true once a value is stored.
    RValue* fresh = object->GetMemberSlot(Id("nowhere"));
    EXPECT_EQ(object->FindMember(Id("nowhere")), fresh);
    EXPECT_EQ(RValue_Kind(fresh), static_cast<uint32_t>(KIND_UNSET));  // the default member kind
    EXPECT_FALSE(object->HasMember("nowhere"));
    RValue_InitReal(fresh, 1);
    EXPECT_TRUE(object->HasMember("nowhere"));
    EXPECT_FALSE(object->HasMember("never named anywhere"));
}

TEST(ObjectMembers, FindAndHasNeverCreateTheTable) {
    QBObjectBase* object = NewStruct();
    EXPECT_EQ(object->FindMember(Id("a")), nullptr);
    EXPECT_FALSE(object->HasMember("a"));
    EXPECT_EQ(object->m_members, nullptr);
    // A plain read is enough to create the table, here at its first capacity of 8, because the
    // missing member gets a cell.
    object->GetMemberSlot(Id("a"));
    ASSERT_NE(object->m_members, nullptr);
    EXPECT_EQ(object->m_members->Capacity(), 8u);
}

// A getter hands back its value by writing to result; this one ignores the objects and arguments
// it is given, so a read of 7 shows that the getter ran.
void AnswerSeven(QBObjectBase*, QBObjectBase*, RValue* result, int, RValue**) { RValue_InitReal(result, 7); }

TEST(ObjectMembers, AMemberHoldingAPropertyReadsAsTheGettersResult) {
    QBObjectBase* object = NewStruct();
    object->AddObject("seven", PropertyObject_Create(nullptr, AnswerSeven, nullptr));
    RValue* read = object->GetMemberSlot(Id("seven"));
    EXPECT_EQ(RValue_Kind(read), static_cast<uint32_t>(KIND_NUMBER));
    EXPECT_EQ(read->real, 7.0);
    // The getter's result comes in a cell apart from the member's, which still holds the property
    // object. Code that needs the property itself has to use FindMember.
    EXPECT_NE(read, object->FindMember(Id("seven")));
}

TEST(ObjectMembers, TheSlotArrayServesIdsWithinIt) {
    QBObjectBase* object = QBObjectBase_Alloc(4, KIND_UNDEFINED, OBJECT_KIND_BUILTIN, true);
    ASSERT_NE(object->m_slots, nullptr);
    EXPECT_EQ(object->GetVariableSlot(2), &object->m_slots[2]);
    // This id is not below the 4 slots allocated above, so GetVariableSlot falls through to the
    // member table and makes the cell there.
    RValue* beyond = object->GetVariableSlot(Id("beyond"));  // past the slot array: a member
    EXPECT_EQ(beyond, object->FindMember(Id("beyond")));
    QBObjectBase* typed = QBObjectBase_Alloc(2, KIND_NUMBER, OBJECT_KIND_BUILTIN, true);
    // The kind passed to the allocation is the starting kind of the slots, so a slot that was
    // never written already reads as a number.
    EXPECT_EQ(RValue_Kind(&typed->m_slots[1]), static_cast<uint32_t>(KIND_NUMBER));
}

TEST(ObjectMembers, AddOperationsStoreTheirValuesAndAttributes) {
    QBObjectBase* object = NewStruct();
    QBObjectBase* other = NewStruct();
    int pointee = 0;
    Val text = Str("copied");
    object->AddString("s", "text", 1);
    object->AddValue("v", &text.v, 2);
    // Integers get no kind of their own: 12 is stored as the real 12.0 with KIND_NUMBER, unlike
    // the 64-bit value below, which keeps KIND_INT64.
    object->AddInt("i", 12, 3);
    object->AddReal("r", 2.5, 4);
    object->AddObject("o", other, 5);
    object->AddPtr("p", &pointee, 6);
    // The value 2^40 does not fit in 32 bits, so this member needs the 64-bit add.
    object->AddInt64("l", 1LL << 40, 7);
    object->AddBool("b", true, 0);

    struct Expect {
        const char* name;
        uint32_t kind;
        // The eight members carry eight different flag values, 0 to 7, so attributes stored on the
        // wrong member would show.
        uint32_t flags;
    } expected[] = {{"s", KIND_STRING, 1}, {"v", KIND_STRING, 2}, {"i", KIND_NUMBER, 3}, {"r", KIND_NUMBER, 4},
                    {"o", KIND_OBJECT, 5}, {"p", KIND_PTR, 6},    {"l", KIND_INT64, 7},  {"b", KIND_BOOL, 0}};
    for (const Expect& e : expected) {
        RValue* cell = QBObjectBase_FindMemberByName(object, e.name);
        ASSERT_NE(cell, nullptr) << e.name;
        EXPECT_EQ(RValue_Kind(cell), e.kind) << e.name;
        EXPECT_EQ(cell->flags, e.flags) << e.name;
    }
    EXPECT_STREQ(RValue_GetString(QBObjectBase_FindMemberByName(object, "s")), "text");
    // AddValue shares the string instead of duplicating its characters: one reference belongs to
    // text and one to the member's cell.
    EXPECT_EQ(text.v.str->refCount, 2);
    EXPECT_EQ(QBObjectBase_FindMemberByName(object, "i")->real, 12.0);
    EXPECT_EQ(QBObjectBase_FindMemberByName(object, "o")->obj, other);
    EXPECT_EQ(QBObjectBase_FindMemberByName(object, "b")->real, 1.0);

    object->AddReal("v", 1);  // replacing releases the old value
    EXPECT_EQ(text.v.str->refCount, 1);
}

TEST(ObjectMembers, AnObjectThatAcceptsNoMembersIgnoresTheAddOperations) {
    QBObjectBase* object = NewStruct();
    object->m_flags &= ~OBJECT_FLAG_EXTENSIBLE;
    Val one = Num(1);
    object->AddInt("sealed", 1);
    object->AddString("sealed", "x");
    object->AddValue("sealed", &one.v);
    object->AddBool("sealed", true);
    // The refusal comes before any storage is made: not even an empty table is left behind.
    EXPECT_EQ(object->m_members, nullptr);
}

TEST(WeakReferences, RefFollowsTheTargetUntilItIsFreed) {
    QBObjectBase* target = NewStruct();
    auto* weak = new CWeakRef();
    EXPECT_STREQ(weak->m_className, "WeakRef");
    // The link has two sides, m_target in the weak reference and an entry in the target's
    // m_weakRefs. Both are set up here, because the checks below depend on freeing one side
    // updating the other.
    weak->SetTarget(target);
    target->AddWeakRef(weak);

    Val out;
    RValue* ref = QBObjectBase_FindMemberByName(weak, "ref");
    ASSERT_NE(ref, nullptr);
    // ref is the raw property cell, so reading it without an index runs the getter with weak as
    // the object it belongs to.
    RValue_GetIndexed(&out.v, ref, weak, ARRAY_INDEX_NONE, false, false);
    EXPECT_EQ(RValue_Kind(&out.v), static_cast<uint32_t>(KIND_OBJECT));
    EXPECT_EQ(out.v.obj, target);
    EXPECT_EQ(weak->GetMemberSlot(Id("ref"))->obj, target);  // member reads resolve the property

    // Index 0 counts as a real index, unlike ARRAY_INDEX_NONE, and a property cannot be indexed,
    // so the read reports an error.
    EXPECT_EQ(ReportOf([&] { RValue_GetIndexed(&out.v, ref, weak, 0, false, false); }),
              "trying to index a property which is not an array");

    QBObjectBase_FreeObject(target, false);
    EXPECT_EQ(weak->m_target, nullptr);
    // The weak reference outlives its target, so ref is still a valid cell; with m_target cleared,
    // the getter gives undefined in place of the object out held before.
    RValue_GetIndexed(&out.v, ref, weak, ARRAY_INDEX_NONE, false, false);
    EXPECT_EQ(RValue_Kind(&out.v), static_cast<uint32_t>(KIND_UNDEFINED));
}

TEST(WeakReferences, FreeingAWeakReferenceLeavesItsTargetsList) {
    QBObjectBase* target = NewStruct();
    auto* first = new CWeakRef();
    auto* second = new CWeakRef();
    for (CWeakRef* w : {first, second}) {
        w->SetTarget(target);
        target->AddWeakRef(w);
    }
    ASSERT_EQ(target->m_weakRefCount, 2u);
    // Removal fills the gap with the last entry: [first, second] becomes [second] with a count of
    // 1. The list therefore promises no lasting order, and an index into it is not stable across
    // removals.
    QBObjectBase_FreeObject(first, false);  // deleted
    ASSERT_EQ(target->m_weakRefCount, 1u);
    EXPECT_EQ(target->m_weakRefs[0], second);  // the last entry moved into its place

    QBObjectBase* other = NewStruct();
    second->SetTarget(other);  // retargeting leaves the old target's list
    EXPECT_EQ(target->m_weakRefCount, 0u);
}

// Objects deleted outright, not through the collector's free, keep the two sides consistent too.
TEST(WeakReferences, DeletingEitherSideDirectlyLeavesNoDanglingPointer) {
    // Made with new and destroyed with delete, these objects bypass QBObjectBase_FreeObject, so
    // the destructors themselves have to undo the link.
    auto* target = new QBObjectBase();
    auto* weak = new CWeakRef();
    weak->SetTarget(target);
    target->AddWeakRef(weak);
    delete target;
    EXPECT_EQ(weak->m_target, nullptr);

    QBObjectBase* watched = NewStruct();
    auto* gone = new CWeakRef();
    gone->SetTarget(watched);
    watched->AddWeakRef(gone);
    delete gone;
    EXPECT_EQ(watched->m_weakRefCount, 0u);
    // Its target is already gone, so this delete relies on m_target having been cleared; otherwise
    // it would reach into freed memory to leave the list.
    delete weak;
}

TEST(ObjectRecycling, AFreedStructIsTakenAgainClean) {
    QBObjectBase* prototype = NewStruct();
    QBObjectBase* object = NewStruct();
    object->SetPrototype(prototype);
    object->m_className = "Object";
    object->AddReal("x", 1);
    // The pool is shared by the whole process and earlier tests may have left structs in it, so
    // the count is compared with this starting value and not with a fixed number.
    int32_t before = QBObjectBase_PoolCount(OBJECT_KIND_STRUCT);
    QBObjectBase_FreeObject(object, false);
    EXPECT_EQ(QBObjectBase_PoolCount(OBJECT_KIND_STRUCT), before + 1);

    QBObjectBase* again = NewStruct();
    // The same address comes back, so the checks below look at reused memory and prove that
    // prototype, class name, flags and members were reset.
    EXPECT_EQ(again, object);  // the head of the free list
    EXPECT_EQ(again->m_prototype, nullptr);
    EXPECT_EQ(again->m_className, nullptr);
    EXPECT_EQ(again->m_flags, OBJECT_FLAG_EXTENSIBLE);
    EXPECT_EQ(again->FindMember(Id("x")), nullptr);
}

TEST(ObjectRecycling, KeptTablesStaySmall) {
    QBObjectBase* small = NewStruct();
    small->AddReal("k0", 0);
    MemberTable* smallTable = small->m_members;
    // Passing true lets the object keep its emptied table for reuse, provided the table has not
    // grown past the first capacity.
    small->ReleaseMembers(true, nullptr);
    EXPECT_EQ(small->m_members, smallTable);  // capacity 8: kept, empty
    EXPECT_EQ(small->m_members->Count(), 0u);

    QBObjectBase* grown = NewStruct();
    char name[8];
    // Six members are enough to push the table from capacity 8 to 16, which makes it too large to
    // be kept even when keeping is asked for.
    for (int i = 0; i < 6; ++i) {
        std::snprintf(name, sizeof name, "g%d", i);
        grown->AddReal(name, i);
    }
    ASSERT_EQ(grown->m_members->Capacity(), 16u);
    grown->ReleaseMembers(true, nullptr);
    EXPECT_EQ(grown->m_members, nullptr);

    small->AddReal("k1", 0);
    // With false the object gives up its table whatever the size, even this one of capacity 8.
    small->ReleaseMembers(false, nullptr);
    EXPECT_EQ(small->m_members, nullptr);
}

TEST(ObjectRecycling, ReleasingAnArrayHolderReleasesItsElements) {
    Val text = Str("element");
    RValueArray* array = Array_New();
    RValue holderValue;
    holderValue.arr = array;
    holderValue.flags = 0;
    holderValue.kind = KIND_ARRAY;
    // Storing at index 1 takes a second reference to the string, one for text and one for the
    // array's element.
    RValue_SetIndexed(&holderValue, &text.v, nullptr, 1);
    ASSERT_EQ(text.v.str->refCount, 2);
    // holderValue still has the address of the deleted array afterwards, so it must not be read or
    // freed from here on.
    QBObjectBase_FreeObject(array->holder, false);  // deletes holder and record
    EXPECT_EQ(text.v.str->refCount, 1);
}

// A dispose method that records the struct it ran on.
QBObjectBase* s_disposed = nullptr;
void RecordDispose(RValue&, QBObjectBase* self, QBObjectBase*, int, RValue*) { s_disposed = self; }

TEST(ObjectRecycling, FreeingAPlainStructRunsItsInheritedDispose) {
    auto* method = new CScriptRef();
    // The method object runs a native function, so the test can watch the dispose call without any
    // script.
    method->m_native = RecordDispose;
    QBObjectBase* prototype = NewStruct();
    prototype->AddObject("dispose", method);
    QBObjectBase* object = NewStruct();
    object->SetPrototype(prototype);
    s_disposed = nullptr;
    QBObjectBase_FreeObject(object, false);
    // The method was found on the prototype but ran with the freed struct as self. Only the
    // address is compared, since the object has already been released.
    EXPECT_EQ(s_disposed, object);
}

TEST(ObjectMarking, MarkSetsTheRegistryBitOncePerCollection) {
    QBObjectBase* object = NewStruct();
    ASSERT_GE(object->m_registrySlot, 0);
    // The bitmap needs to reach just past this object's slot. For slot 40 that is 41 bits, and (41
    // + 31) / 32 rounds up to 2 words; the object's bit is then bit 40 & 31 = 8 of word 40 >> 5 =
    // 1.
    int32_t bits = object->m_registrySlot + 1;
    std::vector<uint32_t> bitmap(static_cast<size_t>((bits + 31) / 32), 0u);
    object->m_flags |= OBJECT_FLAG_DISPOSED;
    EXPECT_TRUE(object->Mark(bitmap.data(), bits));
    // The second call finds the bit already set and answers false, which lets a caller tell a
    // newly reached object from one it has met before.
    EXPECT_FALSE(object->Mark(bitmap.data(), bits));
    int32_t slot = object->m_registrySlot;
    EXPECT_TRUE(bitmap[static_cast<size_t>(slot >> 5)] & (1u << (slot & 31)));
    // Marking also clears the disposed flag that was set by hand above.
    EXPECT_FALSE(object->m_flags & OBJECT_FLAG_DISPOSED);
}

TEST(ObjectClasses, EngineClassesShareOnePrototypeOfProperties) {
    static const QBObjectBase::PropertyEntry properties[] = {{"answer", AnswerSeven, nullptr}};
    QBObjectBase* holder = nullptr;
    QBObjectBase* first = NewStruct();
    QBObjectBase* second = NewStruct();
    first->InitBuiltinClass(&holder, "Thing", "ThingPrototype", properties, 1);
    // The first call found holder null and filled it in; this one finds it set and uses the same
    // prototype, so the properties are not built again for each object.
    second->InitBuiltinClass(&holder, "Thing", "ThingPrototype", properties, 1);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->m_kind, OBJECT_KIND_PROTOTYPE);
    EXPECT_STREQ(holder->m_className, "ThingPrototype");
    EXPECT_EQ(holder->m_prototype, g_ObjectPrototype);
    EXPECT_EQ(first->m_prototype, holder);
    EXPECT_EQ(second->m_prototype, holder);
    EXPECT_STREQ(first->m_className, "Thing");
    // The object has no own "answer": the read goes on to the shared prototype, finds the property
    // there and returns its getter's result.
    EXPECT_EQ(first->GetMemberSlot(Id("answer"))->real, 7.0);
}

}  // namespace

namespace {

TEST(ObjectDispose, TheDisposeMethodAnswersOnlyWhileTheGameRuns) {
    QBObjectBase* object = NewStruct();
    EXPECT_EQ(object->GetDisposeMethod(), nullptr);
    object->AddObject("@@Dispose@@", new CScriptRef());
    // The shell is not part of these tests: an observing hook answers whether the game runs.
    ObservedRuntime& shell = ObservedRuntime::Install();
    EXPECT_EQ(object->GetDisposeMethod(), nullptr);  // the game is not running
    shell.gameRunning = true;
    // What comes back is the member's cell itself, not a copy of the method.
    EXPECT_EQ(object->GetDisposeMethod(), QBObjectBase_FindMemberByName(object, "@@Dispose@@"));
    object->AddReal("@@Dispose@@", 1);  // not an object
    EXPECT_EQ(object->GetDisposeMethod(), nullptr);
    // The observed runtime is shared between tests, so the running state is put back for those
    // that follow.
    shell.gameRunning = false;
}

// A second game's data in the same process names its variables afresh: the hook's name may get
// another id, and the hook must still be found (and not a member that took its old id).
TEST(ObjectDispose, TheHookIsFoundAgainOnceTheNamesStartAfresh) {
    ObservedRuntime& shell = ObservedRuntime::Install();
    shell.gameRunning = true;
    // Each round takes a different number of names first, so the hook's name can land on a
    // different id each time and an id remembered from the previous round would be wrong.
    for (const int before : {0, 1, 3}) {
        StartNamesAfresh();
        for (int i = 0; i < before; ++i) Id(("taken before the hook " + std::to_string(i)).c_str());
        QBObjectBase* object = NewStruct();
        object->AddObject("@@Dispose@@", new CScriptRef());
        // A second method object on the same struct gives a lookup by a wrong id something
        // plausible to return, so the check compares cells and not just kinds.
        object->AddObject("its neighbour", new CScriptRef());
        EXPECT_EQ(Code_DisposeHookId(), Id("@@Dispose@@")) << before;
        EXPECT_EQ(object->GetDisposeMethod(), QBObjectBase_FindMemberByName(object, "@@Dispose@@")) << before;
    }
    StartNamesAfresh();
    // Asking for the hook's id does not create the name: until something names the hook again, the
    // answer is negative, which callers must not use as a member id.
    EXPECT_LT(Code_DisposeHookId(), 0);  // no such name any more
    shell.gameRunning = false;
    Code_Variable_Free();
}

}  // namespace
