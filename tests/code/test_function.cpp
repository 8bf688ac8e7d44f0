/*
 * Covers the table of built-in functions, calls made through it by index, and the call stack and
 * current self that surround such calls. Function_Add hands out indices in order, Function_Find
 * turns a name into an index, and Function_CallByIndex runs the entry. Small callbacks record what
 * they were given or raise an error, so the tests can check reference counts and that globals are
 * put back. The table is a global, so the fixture empties it before and after each test.
 */
#include "Code_Function.h"
#include "TestValues.h"

#include <gtest/gtest.h>

namespace {

class BuiltinTable : public testing::Test {
protected:
    void SetUp() override { Function_FreeTable(); }
    void TearDown() override { Function_FreeTable(); }
};

// Two callbacks that differ only in their result, so the value shows which entry was run.
void ReturnsOne(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) { RValue_InitReal(&result, 1); }
void ReturnsTwo(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) { RValue_InitReal(&result, 2); }

// What the last recorded call saw. The arguments are plain bit copies that hold no reference, so
// they are valid only while the caller keeps its own values.
struct Seen {
    QBObjectBase* self;
    QBObjectBase* other;
    int argc;
    RValue args[3];
    uint32_t resultKind;
    BuiltinFunctionEntry* current;
};
Seen s_seen;

void Records(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    s_seen.self = self;
    s_seen.other = other;
    s_seen.argc = argc;
    for (int i = 0; i < argc && i < 3; ++i) s_seen.args[i] = args[i];
    // Read before the result is written, to show what state the caller handed it over in.
    s_seen.resultKind = result.kind;
    s_seen.current = g_CurrentBuiltin;
    RValue_SetString(&result, "done");
}

void Throws(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) { Error_Report("bad call %d", 3); }

}  // namespace

TEST_F(BuiltinTable, GrowsByFiveHundredAndKeepsIndices) {
    // Static storage keeps the names alive past the test body, since the fixture frees the table
    // afterwards.
    static char names[501][8];
    for (int i = 0; i < 500; ++i) {
        std::snprintf(names[i], sizeof names[i], "f%d", i);
        Function_Add(names[i], ReturnsOne, 0, false);
    }
    EXPECT_EQ(g_BuiltinFunctions.capacity, 500);
    // The 501st entry finds the table full and takes it from 500 to 1000; the lookups below check
    // both sides of that edge.
    Function_Add("last", ReturnsTwo, 2, true);
    EXPECT_EQ(g_BuiltinFunctions.capacity, 1000);
    EXPECT_EQ(g_BuiltinFunctions.count, 501);
    int id = -5;
    EXPECT_TRUE(Function_Find("f0", &id));
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(Function_Find("f499", &id));
    EXPECT_EQ(id, 499);
    EXPECT_TRUE(Function_Find("last", &id));
    EXPECT_EQ(id, 500);
}

TEST_F(BuiltinTable, FindIsExactAndTakesTheFirstOfTwins) {
    Function_Add("twin", ReturnsOne, 0, false);
    Function_Add("twin", ReturnsTwo, 0, false);
    // Starts at a value no lookup here would give, so it is plain that a failed search writes -1.
    int id = 7;
    EXPECT_TRUE(Function_Find("twin", &id));
    EXPECT_EQ(id, 0);
    EXPECT_FALSE(Function_Find("Twin", &id));
    EXPECT_EQ(id, -1);
    id = 7;
    EXPECT_FALSE(Function_Find("", &id));
    EXPECT_EQ(id, -1);
    id = 7;
    EXPECT_FALSE(Function_Find(nullptr, &id));
    EXPECT_EQ(id, -1);

    Val result = Num(0);
    Function_CallByIndex(nullptr, nullptr, result.v, 0, 1, nullptr);  // the shadowed twin stays callable
    EXPECT_EQ(result.v.real, 2.0);

    // Replacing by name also acts on the first match, so index 0 now returns 2.
    Function_Replace("twin", ReturnsTwo);
    Function_CallByIndex(nullptr, nullptr, result.v, 0, 0, nullptr);
    EXPECT_EQ(result.v.real, 2.0);
    Function_Replace("nothing", ReturnsOne);
}

TEST_F(BuiltinTable, GetInfoFillsOnlyForValidIndices) {
    Function_Add("info", ReturnsOne, -1, false);
    const char* name = nullptr;
    BuiltinCallback callback = nullptr;
    int argc = 99;
    Function_GetInfo(0, &name, &callback, &argc);
    EXPECT_STREQ(name, "info");
    EXPECT_EQ(callback, &ReturnsOne);
    EXPECT_EQ(argc, -1);
    // Compared later by address, which shows that an index out of range writes nothing to the
    // outputs.
    const char* untouched = "untouched";
    name = untouched;
    argc = 99;
    Function_GetInfo(1, &name, &callback, &argc);
    Function_GetInfo(-1, &name, &callback, &argc);
    EXPECT_EQ(name, untouched);
    EXPECT_EQ(argc, 99);
}

TEST_F(BuiltinTable, CallByIndexResetsTheResultAndLeavesArgumentsToTheCaller) {
    Function_Add("records", Records, 2, false);
    QBObjectBase self, other;
    Val a = Str("arg"), b = Num(4);
    RValue* args[] = {&a.v, &b.v};
    Val result = Str("old result");
    RefString* old = result.v.str;
    // The count is now 2: one for the result and one for the test. The call must release the
    // result's share before the built-in runs, leaving 1.
    ++old->refCount;  // watch it being released

    BuiltinFunctionEntry* before = g_CurrentBuiltin;
    Function_CallByIndex(&self, &other, result.v, 2, 0, args);
    EXPECT_EQ(old->refCount, 1);
    EXPECT_EQ(s_seen.self, &self);
    EXPECT_EQ(s_seen.other, &other);
    EXPECT_EQ(s_seen.argc, 2);
    EXPECT_EQ(s_seen.args[0].str, a.v.str);
    EXPECT_EQ(s_seen.args[1].real, 4.0);
    EXPECT_EQ(s_seen.resultKind, KIND_UNDEFINED);
    EXPECT_EQ(s_seen.current, &g_BuiltinFunctions.items[0]);
    EXPECT_EQ(g_CurrentBuiltin, before);
    EXPECT_EQ(a.v.str->refCount, 1);  // bit copies took no reference
    EXPECT_STREQ(RValue_GetString(&result.v), "done");
    // Wraps the test's own reference in a value so that RValue_Free can drop the last count.
    RValue tmp;
    tmp.str = old;
    tmp.kind = KIND_STRING;
    RValue_Free(&tmp);
}

// The error leaves through the inner scope, whose destructor must take its frame off and bring
// back the outer self. The current built-in has to be restored on the throwing path too, or later
// code would see the one that failed.
TEST_F(BuiltinTable, AnErrorInABuiltinLeavesTheCatchersFrameAndSelf) {
    Function_Add("throws", Throws, 0, false);
    QBObjectBase outerSelf, innerSelf;
    ASSERT_EQ(g_CallStackTop, nullptr);
    BuiltinFunctionEntry* const before = g_CurrentBuiltin;
    {
        CompiledFunctionScope outer("txl_Script_outer", &outerSelf);
        outer.SetLine(4);
        std::string message;
        try {
            CompiledFunctionScope inner("txl_Script_inner", &innerSelf);
            EXPECT_EQ(g_CallStackTop->previous, &outer.Frame());
            EXPECT_EQ(g_CurrentSelf, &innerSelf);
            Val result = Undef();
            Function_CallByIndex(&innerSelf, &innerSelf, result.v, 0, 0, nullptr);
        } catch (const QBTXLException& e) {
            message = e.Message();
        }
        EXPECT_EQ(message, "bad call 3");
        EXPECT_EQ(g_CurrentBuiltin, before);  // not the built-in that raised
        EXPECT_EQ(g_CallStackTop, &outer.Frame());
        EXPECT_STREQ(g_CallStackTop->name, "txl_Script_outer");
        EXPECT_EQ(g_CallStackTop->line, 4);
        EXPECT_EQ(g_CurrentSelf, &outerSelf);
    }
    EXPECT_EQ(g_CallStackTop, nullptr);
    EXPECT_EQ(g_CurrentSelf, nullptr);
}

// Frames belong to the caller and are only linked together, so they must be popped newest first
// and before they go out of scope.
TEST(CallStack, PushAndPopLinkFrames) {
    CallStackFrame a, b;
    EXPECT_EQ(CallStack_Push(&a, "a", 1), &a);
    CallStack_Push(&b, "b", -1);
    EXPECT_EQ(b.previous, &a);
    EXPECT_EQ(g_CallStackTop, &b);
    CallStack_Pop(&b);
    EXPECT_EQ(g_CallStackTop, &a);
    CallStack_Pop(&a);
    EXPECT_EQ(g_CallStackTop, nullptr);

    QBObjectBase self;
    QBObjectBase* slot = &self;
    // Both self helpers work through a pointer to a pointer: the setter reads the object from the
    // slot, and the getter fills the slot it is given.
    CurrentSelf_Set(&slot);
    EXPECT_EQ(g_CurrentSelf, &self);
    QBObjectBase* saved = nullptr;
    EXPECT_EQ(*CurrentSelf_Get(&saved), &self);
    // The object is about to go out of scope, and other tests expect no current self.
    g_CurrentSelf = nullptr;
}

TEST(ExtensionCalls, ArgumentCopiesAreReleasedAndUnknownFunctionsLeaveTheResult) {
    Val a = Str("text");
    RValue* args[] = {&a.v};
    Val result = Num(3);
    // No extension function has this id, so the result keeps its 3, and any reference taken for
    // the argument copies is given back, leaving the count at 1.
    Extension_CallByIndex(nullptr, nullptr, result.v, 1, EXTENSION_ID_BASE + 7, args);
    EXPECT_EQ(result.v.real, 3.0);
    EXPECT_EQ(a.v.str->refCount, 1);
}
