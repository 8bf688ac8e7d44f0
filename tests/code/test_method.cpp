// Method values over compiled script functions: making, binding, calling and the errors of
// calling what is not a method; constructors and their static structs.
#include "Code_JS.h"
#include "Code_Method.h"
#include "Code_Object.h"
#include "Code_Record.h"
#include "Code_Variable.h"
#include "DataFile_Container.h"
#include "DataFileWriter.h"
#include "Function_Method.h"
#include "Script_Class.h"
#include "Script_Main.h"
#include "ScriptChunk.h"
#include "TestValues.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One entry per call, in call order, so a test can compare the whole sequence at once. An empty
// list shows that nothing ran.
std::vector<QBObjectBase*> s_selves;
std::vector<int> s_argcs;

RValue* WhoAmI(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    s_selves.push_back(self);
    s_argcs.push_back(argc);
    // Doubles the first argument, so 21 gives 42, and answers -1 when there is none. args is not
    // touched when argc is 0.
    RValue_SetReal(result, argc > 0 ? RValue_ToInt32(args[0]) * 2 : -1);
    return result;
}
// A function of its own, so that the second script has a different address. Method_Create is given
// only an address and finds the script from it.
RValue* PointBody(QBObjectBase* self, QBObjectBase* other, RValue* result, int argc, RValue** args) {
    return WhoAmI(self, other, result, argc, args);
}
void Probe(RValue& result, QBObjectBase* self, QBObjectBase*, int argc, RValue*) {
    s_selves.push_back(self);
    s_argcs.push_back(argc);
    // 77 differs from what WhoAmI returns for the arguments used here, so the result shows which
    // function ran.
    RValue_SetReal(&result, 77);
}

using datafile::ScriptEntry;

class Methods : public testing::Test {
protected:
    void SetUp() override {
        // Each row ties a script's name, prefixed with txl_Script_, to its function. The table has
        // one pointer type for all functions, hence the casts.
        rows = {{"txl_Script_whoami", reinterpret_cast<void (*)()>(WhoAmI), nullptr},
                {"txl_Script_Point", reinterpret_cast<void (*)()>(PointBody), nullptr}};
        // g_CompiledCode points into rows, so rows is a fixture member that lives as long as the
        // test, and it must not be resized after this.
        g_CompiledCode = {rows.data(), int32_t(rows.size()), nullptr, nullptr, 0};
        s_selves.clear();
        s_argcs.clear();
        Function_FreeTable();
        InitMethodFunctions();
        Function_Add("probe", Probe, -1, false);
        datafile::DataFileWriter writer;
        // The top bit marks a script as a constructor and the rest is its index, so Point is
        // script 1. Function indexes for scripts start at 100000, which makes whoami 100000 and
        // Point 100001.
        datafile::write_scripts(writer, {ScriptEntry{"whoami", 0}, ScriptEntry{"Point", 1 | 0x80000000u}});
        // The bytes are kept in a member because the chunk loader is given pointers into them.
        file = writer.finish();
        DataFile_WalkChunks(file.data(), file.size(), [&](const DataChunk& chunk) {
            if (chunk.tag == DataFile_Tag("SCPT")) Script_LoadChunk(chunk.payload, chunk.size, file.data(), file.size());
        });
        // A fatal failure here keeps the test body from running, so no test works with scripts
        // that were not prepared.
        ASSERT_TRUE(Script_Prepare());
        structA = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
        structB = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
    }
    void TearDown() override {
        Script_Free();
        Code_FreeTable();
        Function_FreeTable();
        // rows goes away with the fixture, so the global is cleared to leave no pointer into it.
        g_CompiledCode = {nullptr, 0, nullptr, nullptr, 0};
    }
    static CScriptRef* RefOfMethod(const Val& v) {
        EXPECT_EQ(RValue_Kind(&v.v), KIND_OBJECT);
        EXPECT_TRUE(v.v.obj && QBObjectBase_IsMethod(v.v.obj));
        return static_cast<CScriptRef*>(v.v.obj);
    }
    // args is taken by value, so the pointers gathered from it stay valid for the whole call. The
    // result starts at -99, which tells an untouched result from one that was written.
    Val Call(QBObjectBase* self, const Val& method, std::vector<Val> args) {
        std::vector<RValue*> pointers;
        for (Val& a : args) pointers.push_back(&a.v);
        Val result = Num(-99);
        Method_Call(self, nullptr, &result.v, int(pointers.size()), &method.v, pointers.data());
        return result;
    }

    std::vector<CompiledFunctionEntry> rows;
    std::vector<uint8_t> file;
    QBObjectBase* structA = nullptr;
    QBObjectBase* structB = nullptr;
};

TEST_F(Methods, CreateCarriesTheScriptsStaticStructAndFlag) {
    Val unbound = Undef(), bound = Undef();
    Method_Create(&unbound.v, WhoAmI, nullptr);
    CScriptRef* method = RefOfMethod(unbound);
    EXPECT_EQ(method->m_compiled, WhoAmI);
    // Passing null as the self leaves the bound self undefined, and this is what marks a method as
    // unbound.
    EXPECT_EQ(RValue_Kind(&method->m_boundSelf), KIND_UNDEFINED);
    EXPECT_EQ(method->m_static, Script_GetStatic(100000));
    EXPECT_FALSE(method->m_flags & OBJECT_FLAG_CONSTRUCTOR);
    EXPECT_STREQ(method->m_static->m_className, "whoami");

    Val point = Undef();
    ASSERT_TRUE(Method_FromFunctionIndex(&point.v, 100001, structA));
    EXPECT_TRUE(RefOfMethod(point)->m_flags & OBJECT_FLAG_CONSTRUCTOR);
    EXPECT_EQ(RefOfMethod(point)->m_boundSelf.obj, structA);

    Method_Create(&bound.v, WhoAmI, structA);
    EXPECT_EQ(RefOfMethod(bound)->m_boundSelf.obj, structA);
    // The way back: from the method value to the function index of the script it was made from.
    EXPECT_EQ(Method_GetFunctionIndex(&bound.v), 100000);
}

// Preparing the scripts makes the method prototype, so every method value prints as
// "function" and its function's name, and a function object without a name as "function".
TEST_F(Methods, MethodValuesPrintThroughTheMethodPrototype) {
    ASSERT_NE(g_FunctionPrototype, nullptr);
    EXPECT_STREQ(g_FunctionPrototype->m_className, "[[Method]]");
    EXPECT_EQ(g_FunctionPrototype->m_kind, OBJECT_KIND_PROTOTYPE);

    // Built-in functions and scripts share one index space, so the index found for "probe" can be
    // used wherever a script's index can.
    int probe;
    ASSERT_TRUE(Function_Find("probe", &probe));
    Val script = Undef(), builtin = Undef();
    Method_Create(&script.v, WhoAmI, structA);
    ASSERT_TRUE(Method_FromFunctionIndex(&builtin.v, probe, nullptr));
    // A lambda without captures converts to a plain function pointer. It is in no function table,
    // so there is no name to print after "function".
    NativeEntry unnamed = [](RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) {};
    Val anonymous = Obj(FunctionObject_Create(unnamed, 0, false));
    struct Case {
        const RValue* value;
        const char* text;
    };
    const Case cases[] = {{&script.v, "function whoami"}, {&builtin.v, "function probe"}, {&anonymous.v, "function"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value->obj->m_prototype, g_FunctionPrototype);
        EXPECT_EQ(TextOf(c.value), c.text);
        Val direct = Undef();
        // The direct call must give the same text as the general conversion above.
        MethodValue_ToString(direct.v, c.value->obj, nullptr, 0, nullptr);
        EXPECT_EQ(TextOf(&direct.v), c.text);
    }
}

TEST_F(Methods, BoundMethodsRunWithTheirSelfUnboundWithTheCallers) {
    Val bound = Undef(), unbound = Undef();
    Method_Create(&bound.v, WhoAmI, structA);
    Method_Create(&unbound.v, WhoAmI, nullptr);
    Val r = Call(structB, bound, {Num(21)});
    EXPECT_EQ(r.v.real, 42);
    Call(structB, unbound, {});
    // Both calls were made on structB. The first ran on structA because its method is bound, and
    // the second, unbound, on the caller's struct.
    EXPECT_EQ(s_selves, (std::vector<QBObjectBase*>{structA, structB}));
    EXPECT_EQ(s_argcs, (std::vector<int>{1, 0}));
}

TEST_F(Methods, NumbersAndScriptReferencesAreWrappedFirst) {
    int probe;
    ASSERT_TRUE(Function_Find("probe", &probe));
    Val r = Call(structB, Num(probe), {Num(1), Num(2)});
    EXPECT_EQ(r.v.real, 77);
    Call(structB, Num(100000), {Num(3)});
    Call(structB, RefOf(REF_SCRIPT, 100000), {Num(4)});
    // Wrapping a bare index or script reference binds no self, so all three calls run on the
    // caller's struct.
    EXPECT_EQ(s_selves, (std::vector<QBObjectBase*>{structB, structB, structB}));
    EXPECT_EQ(s_argcs, (std::vector<int>{2, 1, 1}));
}

TEST_F(Methods, CallingWhatIsNotAMethodIsReportedAndLeavesTheResult) {
    struct Case {
        Val callee;
        const char* report;
    };
    // Two messages are possible. A value that cannot name a function is "not a method", while a
    // number is taken as an index and reported with its value when nothing has that index. Only
    // two scripts are loaded, so 100009 is past the end.
    Case cases[] = {
        {Str("text"), "argument is not a method, unable to call"},
        {Undef(), "argument is not a method, unable to call"},
        {Obj(nullptr), "argument is not a method, unable to call"},
        {RefOf(REF_SPRITE, 1), "argument is not a method, unable to call"},
        {Num(4321), "attempting to call invalid function with script index 4321"},
        {Num(100009), "attempting to call invalid function with script index 100009"},
        {Num(-1), "attempting to call invalid function with script index -1"},
    };
    for (Case& c : cases) {
        // The 5 must survive the failed call, which shows that the result is not written on an
        // error.
        Val result = Num(5);
        std::vector<RValue*> none;
        EXPECT_EQ(ReportOf([&] { Method_Call(structA, nullptr, &result.v, 0, &c.callee.v, none.data()); }), c.report);
        EXPECT_EQ(result.v.real, 5);
    }
    // A struct is an object but not a method, so the object kind alone is not enough to be called.
    Val plain = Obj(structA);
    EXPECT_EQ(ReportOf([&] { Call(structB, plain, {}); }), "argument is not a method, unable to call");
    EXPECT_TRUE(s_selves.empty());
}

TEST_F(Methods, ConstructorLinksToItsStaticStructAndFillsItOnce) {
    QBObjectBase* statics = Script_GetStatic(100001);
    ASSERT_NE(statics, nullptr);
    EXPECT_EQ(Script_GetStatic(100001), statics);
    // One below the first script index, so there is no script and the answer is null.
    EXPECT_EQ(Script_GetStatic(99999), nullptr);
    bool filled = false;
    // The shape a compiled constructor has: prototype, statics once, then the fields.
    auto construct = [&](QBObjectBase* self) {
        // The caller owns the filled flag. The call links the struct on each run but returns true
        // only on the first, so the statics are filled once.
        if (Constructor_Begin(self, 100001, &filled)) {
            Val method = Undef();
            Method_Create(&method.v, WhoAmI, nullptr);
            StaticStruct_SetMember(statics, "describe", &method.v);
            Val count = Num(0);
            StaticStruct_SetMember(statics, "made", &count.v);
        }
        RValue* made = QBObjectBase_FindMemberByName(statics, "made");
        RValue_SetReal(made, made->real + 1);
    };
    construct(structA);
    construct(structB);
    EXPECT_EQ(structA->m_prototype, statics);
    EXPECT_EQ(structB->m_prototype, statics);
    // Each construction adds 1, so two give 2. If the second run had filled the statics again,
    // "made" would have gone back to 0 and ended at 1.
    EXPECT_EQ(QBObjectBase_FindMemberByName(statics, "made")->real, 2);
    RValue* describe = QBObjectBase_FindMemberByName(statics, "describe");
    ASSERT_NE(describe, nullptr);
    // A method kept in the statics stays unbound, so it runs on whichever struct it is called on
    // and not on the shared static struct.
    EXPECT_EQ(RValue_Kind(&static_cast<CScriptRef*>(describe->obj)->m_boundSelf), KIND_UNDEFINED);
}

TEST_F(Methods, NewStructsAndMethodObjectsAsValues) {
    Val s = Undef(), m = Undef();
    Struct_NewValue(&s.v);
    ASSERT_EQ(RValue_Kind(&s.v), KIND_OBJECT);
    EXPECT_EQ(s.v.obj->m_kind, OBJECT_KIND_STRUCT);
    ScriptRef_NewValue(&m.v);
    CScriptRef* method = RefOfMethod(m);
    // A fresh method object is already recognised as a method although it has no function to run
    // yet.
    EXPECT_EQ(method->m_compiled, nullptr);
    EXPECT_EQ(RValue_Kind(&method->m_boundSelf), KIND_UNDEFINED);
}

}  // namespace
