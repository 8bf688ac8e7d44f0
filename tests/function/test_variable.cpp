// The variable, struct and static built-ins over structs and the global object.
#include "BuiltinCalls.h"
#include "Code_JS.h"
#include "Code_Method.h"
#include "Code_Object.h"
#include "Code_Variable.h"
#include "Function_Args.h"
#include "Function_Variable.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

uint32_t KindOf(const Val& v) { return RValue_Kind(&v.v); }

// Hands out the bare object pointer; the Val that received the struct ends with this function.
// Tests wrap the pointer with Obj again whenever they need a value.
QBObjectBase* NewStruct() {
    Val v;
    JS_NewObject(&v.v);
    return v.v.obj;
}

// Gives each test a function table holding only what InitVariableFunctions adds, and a global
// object of its own. Variables set by one test are therefore not seen by the next.
class VariableBuiltins : public testing::Test {
protected:
    static constexpr uint32_t kGlobalSlots = 256;
    void SetUp() override {
        // Empties the table first, so that entries left by an earlier test cannot answer for the
        // variable built-ins.
        Function_FreeTable();
        g_CurrentBuiltin = nullptr;
        InitVariableFunctions();
        // Must come before the new object is assigned below, as TearDown puts this one back.
        m_savedGlobal = g_GlobalObject;
        // As the program makes it: one slot per variable name (see Variable_CreateGlobalObject).
        g_GlobalObject = QBObjectBase_Alloc(kGlobalSlots, KIND_UNSET, 0, true);
    }
    void TearDown() override {
        g_GlobalObject = m_savedGlobal;
        g_CurrentBuiltin = nullptr;
        Function_FreeTable();
    }
    QBObjectBase* m_savedGlobal = nullptr;
};

TEST_F(VariableBuiltins, StructMembersAreSetReadCountedAndNamed) {
    QBObjectBase* s = NewStruct();
    // Each setter writes a member named after itself, so the three names found later prove that
    // each of them wrote.
    for (const char* setter : {"variable_struct_set", "struct_set", "variable_instance_set"})
        Call(setter, {Obj(s), Str(setter), Num(1)});
    EXPECT_EQ(Number(Call("struct_get", {Obj(s), Str("struct_set")})), 1);
    EXPECT_EQ(KindOf(Call("variable_struct_get", {Obj(s), Str("absent")})), KIND_UNDEFINED);
    EXPECT_EQ(Number(Call("struct_exists", {Obj(s), Str("variable_struct_set")})), 1);
    EXPECT_EQ(Number(Call("variable_instance_exists", {Obj(s), Str("absent")})), 0);
    EXPECT_EQ(Number(Call("struct_names_count", {Obj(s)})), 3);
    Val names = Call("variable_struct_get_names", {Obj(s)});
    std::vector<std::string> texts = TakeTexts(names);
    // Sorted because the order in which the names are returned is not part of the check.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"struct_set", "variable_instance_set", "variable_struct_set"}));

    // A member whose slot has no name is counted but not named.
    Val one = Num(1);
    // Writes straight to a slot number, past the step that would give the slot a name. The count
    // then goes from 3 to 4 while the list of names stays at 3.
    RValue_Copy(s->GetOrAddMember(999999), &one.v);
    EXPECT_EQ(Number(Call("struct_names_count", {Obj(s)})), 4);
    Val withUnnamed = Call("struct_get_names", {Obj(s)});
    EXPECT_EQ(TakeTexts(withUnnamed).size(), 3u);
    // Writing undefined does not remove the member. It still counts, which is why the count after
    // the struct_remove below is 4 - 1 = 3.
    Call("struct_set_from_hash", {Obj(s), Num(999999), Undef()});

    // Inherited members exist; removed ones do not.
    QBObjectBase* child = NewStruct();
    child->SetPrototype(s);
    // The child has no members of its own, so the name can only be found through its prototype.
    EXPECT_EQ(Number(Call("variable_struct_exists", {Obj(child), Str("struct_set")})), 1);
    Call("struct_remove", {Obj(s), Str("struct_set")});
    EXPECT_EQ(Number(Call("struct_exists", {Obj(s), Str("struct_set")})), 0);
    EXPECT_EQ(Number(Call("struct_names_count", {Obj(s)})), 3);

    // By slot.
    int32_t slot = static_cast<int32_t>(Number(Call("variable_get_hash", {Str("byHash")})));
    // The slot from variable_get_hash and the name reach the same member, so a value written by
    // slot can be read either way.
    Call("struct_set_from_hash", {Obj(s), Num(slot), Str("h")});
    EXPECT_EQ(Text(Call("struct_get", {Obj(s), Str("byHash")})), "h");
    EXPECT_EQ(Text(Call("struct_get_from_hash", {Obj(s), Num(slot)})), "h");
    EXPECT_EQ(Number(Call("variable_get_hash", {Str("@@Dispose@@")})), -1);
}

TEST_F(VariableBuiltins, InternalAndEmptyNamesAreRefused) {
    QBObjectBase* s = NewStruct();
    // The messages are compared as a whole. struct_set and variable_struct_set_post report an
    // empty name under variable_struct_set, while variable_struct_set_pre gives no prefix.
    struct Case {
        const char* function;
        const char* name;
        const char* message;
    } cases[] = {
        {"variable_struct_set", "@@x", "illegal to use internal names (names that start with @@)"},
        {"struct_set", "", "variable_struct_set: illegal to use empty names"},
        {"variable_struct_set_post", "", "variable_struct_set: illegal to use empty names"},
        {"variable_struct_set_pre", "", "illegal to use empty names"},
        {"variable_struct_set_pre", "@@y", "illegal to use internal names (names that start with @@)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReportOfCall(c.function, {Obj(s), Str(c.name), Num(1)}), c.message) << c.function;
    }
    // A refused call must not leave a member behind, so the struct is still empty after all five.
    EXPECT_EQ(Number(Call("struct_names_count", {Obj(s)})), 0);
}

TEST_F(VariableBuiltins, SetPreAndPostReturnTheNewAndTheOldValue) {
    QBObjectBase* s = NewStruct();
    Call("struct_set", {Obj(s), Str("v"), Num(3)});
    // Returns the 3 that was there and stores 5. The pre form below returns what it has just
    // stored, 6.
    EXPECT_EQ(Number(Call("variable_struct_set_post", {Obj(s), Str("v"), Num(5)})), 3);
    EXPECT_EQ(Number(Call("struct_get", {Obj(s), Str("v")})), 5);
    EXPECT_EQ(Number(Call("variable_struct_set_pre", {Obj(s), Str("v"), Num(6)})), 6);
    EXPECT_EQ(Number(Call("struct_get", {Obj(s), Str("v")})), 6);
    // A new member reads as undefined before the write.
    EXPECT_EQ(KindOf(Call("variable_struct_set_post", {Obj(s), Str("w"), Str("t")})), KIND_UNDEFINED);
    EXPECT_EQ(Text(Call("struct_get", {Obj(s), Str("w")})), "t");
}

// A slot of the global object that has not been written counts as absent, and reading it gives
// undefined without a report.
TEST_F(VariableBuiltins, GlobalVariables) {
    EXPECT_EQ(Number(Call("variable_global_exists", {Str("score")})), 0);
    EXPECT_EQ(KindOf(Call("variable_global_get", {Str("score")})), KIND_UNDEFINED);
    Call("variable_global_set", {Str("score"), Num(10)});
    EXPECT_EQ(Number(Call("variable_global_exists", {Str("score")})), 1);
    EXPECT_EQ(Number(Call("variable_global_get", {Str("score")})), 10);
}

TEST_F(VariableBuiltins, TargetsWithoutInstancesSelectNothing) {
    EXPECT_EQ(KindOf(Call("variable_instance_get", {Num(-3), Str("x")})), KIND_UNDEFINED);
    EXPECT_EQ(Number(Call("variable_instance_exists", {Num(-3), Str("x")})), 0);
    // -1 tells a target without instances from a struct without members, whose count is 0.
    EXPECT_EQ(Number(Call("variable_instance_names_count", {Num(-3)})), -1);
    Val names = Call("variable_instance_get_names", {Num(-3)});
    EXPECT_TRUE(TakeTexts(names).empty());
    Call("variable_instance_set", {Num(-3), Str("x"), Num(1)});  // nothing to write into
}

// Kept at file level because the callback is a plain function. The test resets both before it uses
// them.
int g_foreachCalls = 0;
std::string g_foreachSeen;
void RecordMember(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    ++g_foreachCalls;
    // A call with another number of arguments is counted but leaves no text, so it shows up in the
    // test without args being read past its end.
    if (argc == 2) g_foreachSeen += std::string(RValue_GetString(&args[0])) + "=" + TextOf(&args[1]) + ";";
    RValue_SetReal(&result, 0);
}

TEST_F(VariableBuiltins, ForeachCallsTheMethodWithNameAndValue) {
    QBObjectBase* s = NewStruct();
    // A single member keeps the expected text independent of the order in which members are
    // visited.
    s->AddReal("only", 4);
    g_foreachCalls = 0;
    g_foreachSeen.clear();
    Call("struct_foreach", {Obj(s), Obj(FunctionObject_Create(RecordMember, 2, false))});
    EXPECT_EQ(g_foreachCalls, 1);
    EXPECT_EQ(g_foreachSeen, "only=4;");
    EXPECT_EQ(ReportOfCall("struct_foreach", {Num(1), Obj(FunctionObject_Create(RecordMember, 2, false))}),
              "struct_foreach :: argument 0 should be of type struct");
}

TEST_F(VariableBuiltins, StaticLinksRefuseLoops) {
    QBObjectBase* a = NewStruct();
    QBObjectBase* b = NewStruct();
    // A struct linked to itself is the shortest loop and is refused like longer ones.
    EXPECT_EQ(ReportOfCall("static_set", {Obj(a), Obj(a)}), "static_set :: infinite loop detected, unable to set");
    Call("static_set", {Obj(a), Obj(b)});
    EXPECT_EQ(Call("static_get", {Obj(a)}).v.obj, b);
    // The link from a to b is already in place, so linking b to a would make a lookup of a missing
    // name go round for ever.
    EXPECT_EQ(ReportOfCall("static_set", {Obj(b), Obj(a)}), "static_set :: infinite loop detected, unable to set");
    // The refused call left b with the prototype it started with.
    EXPECT_EQ(b->m_prototype, g_ObjectPrototype);
    EXPECT_EQ(KindOf(Call("static_get", {Num(5)})), KIND_UNDEFINED);  // names no script
}

TEST_F(VariableBuiltins, CloneTakesAnOptionalDepth) {
    // A negative depth is accepted here, and a value that holds no references comes back equal.
    EXPECT_EQ(Number(Call("variable_clone", {Num(3), Num(-5)})), 3);
    EXPECT_EQ(Text(Call("variable_clone", {Str("t")})), "t");
}

RValue* Member(QBObjectBase* s, const char* name) { return QBObjectBase_FindMemberByName(s, name); }

// Only a function pointer to build methods from; the clone tests do not call it.
void Nothing(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) {}

// A method over a test built-in, bound to self (null: unbound).
Val BoundMethod(QBObjectBase* self) {
    int id;
    // A test may make several methods, so the entry is added only if it is not there yet. The
    // lookup after it fetches the index in both cases.
    if (!Function_Find("clone_test_method", &id)) Function_Add("clone_test_method", Nothing, 0, true);
    EXPECT_TRUE(Function_Find("clone_test_method", &id));
    Val m;
    EXPECT_TRUE(Method_FromFunctionIndex(&m.v, id, self));
    return m;
}

QBObjectBase* BoundSelfOf(const RValue* method) {
    // The cast below relies on the value being an object that is a method. EXPECT_EQ records a
    // wrong kind but does not stop the function.
    EXPECT_EQ(RValue_Kind(method), KIND_OBJECT);
    return static_cast<CScriptRef*>(method->obj)->m_boundSelf.obj;
}

TEST_F(VariableBuiltins, CloneOfASelfHoldingStructHoldsTheClone) {
    QBObjectBase* s = NewStruct();
    // The struct now refers to itself. A clone that did not remember which objects it has already
    // copied would recurse without end here.
    s->AddObject("me", s);
    s->AddReal("n", 4);
    Val copy = Call("variable_clone", {Obj(s)});
    ASSERT_EQ(KindOf(copy), KIND_OBJECT);
    QBObjectBase* c = copy.v.obj;
    ASSERT_NE(c, s);
    // The reference must lead to the clone; pointing at s would leave the copy tied to its source.
    EXPECT_EQ(Member(c, "me")->obj, c);
    EXPECT_EQ(Member(c, "n")->real, 4);
    EXPECT_EQ(Member(s, "me")->obj, s);  // the source is untouched
}

TEST_F(VariableBuiltins, CloneKeepsSharedReferencesSharedAndStopsAtTheDepth) {
    QBObjectBase* inner = NewStruct();
    inner->AddReal("x", 1);
    Val array;
    // Both items are set to the same struct below, so the clone can get this wrong by making two
    // copies.
    FunctionArray_Create(&array.v, 2, nullptr);
    Val held = Obj(inner);
    RValue_Assign(&array.v.arr->items[0], &held.v);
    RValue_Assign(&array.v.arr->items[1], &held.v);
    Val copy = Call("variable_clone", {array});
    ASSERT_EQ(KindOf(copy), KIND_ARRAY);
    ASSERT_NE(copy.v.arr, array.v.arr);
    QBObjectBase* first = copy.v.arr->items[0].obj;
    EXPECT_NE(first, inner);
    EXPECT_EQ(copy.v.arr->items[1].obj, first);  // one clone, held twice

    QBObjectBase* outer = NewStruct();
    outer->AddObject("inner", inner);
    // A depth of 1 copies the outer struct only, and the copy still shares inner with the source.
    // At 0 nothing is copied and the source itself comes back.
    Val shallow = Call("variable_clone", {Obj(outer), Num(1)});
    EXPECT_NE(shallow.v.obj, outer);
    EXPECT_EQ(Member(shallow.v.obj, "inner")->obj, inner);
    Val none = Call("variable_clone", {Obj(outer), Num(0)});
    EXPECT_EQ(none.v.obj, outer);
}

TEST_F(VariableBuiltins, CloneRebindsOnlyTheMethodsBoundToTheSource) {
    QBObjectBase* s = NewStruct();
    QBObjectBase* elsewhere = NewStruct();
    Val own = BoundMethod(s);
    Val foreign = BoundMethod(elsewhere);
    s->AddValue("own", &own.v);
    s->AddValue("foreign", &foreign.v);
    Val copy = Call("variable_clone", {Obj(s)});
    QBObjectBase* c = copy.v.obj;
    RValue* rebound = Member(c, "own");
    // Stops before the pointer is used if the clone has lost the member.
    ASSERT_TRUE(rebound);
    EXPECT_NE(rebound->obj, own.v.obj);
    EXPECT_EQ(BoundSelfOf(rebound), c);
    auto* method = static_cast<CScriptRef*>(rebound->obj);
    // Rebinding makes a new method object over the same code; only the struct it is bound to
    // changes.
    EXPECT_EQ(method->m_native, static_cast<CScriptRef*>(own.v.obj)->m_native);
    EXPECT_EQ(method->m_compiled, static_cast<CScriptRef*>(own.v.obj)->m_compiled);
    // A method bound to some other struct is not copied: source and clone hold the same object.
    EXPECT_EQ(Member(c, "foreign")->obj, foreign.v.obj);
    // Cloning must not rebind the source's own method along the way.
    EXPECT_EQ(BoundSelfOf(Member(s, "own")), s);
}

TEST_F(VariableBuiltins, DirectStructSetRefusesInternalNamesAndWritesOthers) {
    QBObjectBase* s = NewStruct();
    Val target = Obj(s);
    Val one = Num(1);
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {
        {"@@x", "illegal to use internal names (names that start with @@)"},
        {"", "variable_struct_set: illegal to use empty names"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportOf([&] { TXL_variable_struct_set(nullptr, nullptr, &target.v, c.name, &one.v); }), c.message);
    // Neither refused write created a member, though both were made by a direct call and not by
    // name through the table.
    EXPECT_EQ(Number(Call("struct_names_count", {Obj(s)})), 0);
    // An empty report means that the write went through without a message.
    EXPECT_EQ(ReportOf([&] { TXL_variable_struct_set(nullptr, nullptr, &target.v, "kept", &one.v); }), "");
    EXPECT_EQ(Number(Call("struct_get", {Obj(s), Str("kept")})), 1);
    TXL_variable_struct_remove(nullptr, nullptr, s, "kept");
    EXPECT_EQ(Number(Call("struct_exists", {Obj(s), Str("kept")})), 0);
}

// Needs no function table, so it stands outside the fixture.
TEST(MemoryStats, AddsIntegerMembers) {
    Val v;
    JS_NewObject(&v.v);
    MemoryStats_AddMember(v.v.obj, "used", 1234);
    RValue* cell = QBObjectBase_FindMemberByName(v.v.obj, "used");
    ASSERT_TRUE(cell);
    // The value is stored as a 64-bit integer, not as a real number, so it has to be read from the
    // i64 field.
    EXPECT_EQ(RValue_Kind(cell), KIND_INT64);
    EXPECT_EQ(cell->i64, 1234);
}

}  // namespace
