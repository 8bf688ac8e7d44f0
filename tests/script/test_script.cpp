/*
 * Checks the script table by building a small data file in memory, loading its SCPT chunk, handing
 * over the GLOB indices and then using lookups, preparation and built-ins on the result. Code
 * indices in the records select rows of a small table of test functions, which either log their
 * arguments in s_calls or raise an error. Tests that run scripts call Script_Prepare after Load,
 * because it binds the records to those rows and runs the global scripts. The script table, the
 * function table and g_CompiledCode are shared by the whole process, so the fixture resets them
 * around each test.
 */
#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Object.h"
#include "Code_Variable.h"
#include "Code_Record.h"
#include "Function_Method.h"
#include "DataFile_Container.h"
#include "DataFileWriter.h"
#include "Script_Main.h"
#include "ScriptChunk.h"
#include "../code/TestValues.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Compiled functions: each records its arguments as text.
std::vector<std::string> s_calls;
// The "global:" prefix needs a non-null self, so a call without an instance isn't taken for a
// global one while g_GlobalObject is null. The result is the argument count, which lets a test see
// how many arguments arrived.
RValue* RecordCall(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    std::string text = self && self == g_GlobalObject ? "global:" : "";
    for (int i = 0; i < argc; ++i) text += (i ? "," : "") + TextOf(args[i]);
    s_calls.push_back(text);
    RValue_SetReal(result, argc);
    return result;
}
// Error_Report leaves by an exception, so the return only completes the signature.
RValue* Failing(QBObjectBase*, QBObjectBase*, RValue* result, int, RValue**) {
    Error_Report("global script failed");
    return result;
}

using datafile::ScriptEntry;

class Scripts : public testing::Test {
protected:
    // g_CompiledCode points into this vector, so it must not be resized after SetUp.
    std::vector<CompiledFunctionEntry> rows;
    // Kept as a member because the mutation test starts from the bytes that Load wrote.
    std::vector<uint8_t> file;

    void SetUp() override {
        // The position of a row is its code index: 0 moves, 1 is the start-up script and 2 fails.
        rows = {{"txl_Script_move", reinterpret_cast<void (*)()>(RecordCall), nullptr},
                {"txl_GlobalScript_init", reinterpret_cast<void (*)()>(RecordCall), nullptr},
                {"txl_Script_fail", reinterpret_cast<void (*)()>(Failing), nullptr}};
        g_CompiledCode = {rows.data(), 3, nullptr, nullptr, 0};
        s_calls.clear();
        // The table is emptied first so that the script built-ins get the lowest indices. Tests
        // rely on this: index 0 has to be script_execute and index 3 script_get_name.
        Function_FreeTable();
        InitScriptFunctions();
        InitMethodFunctions();
    }
    void TearDown() override {
        Script_Free();
        Code_FreeTable();
        Function_FreeTable();
        // The rows die with the fixture, so the global must not keep pointing at them.
        g_CompiledCode = {nullptr, 0, nullptr, nullptr, 0};
    }
    // Writes SCPT (and GLOB with the given code indices), loads SCPT and hands GLOB over.
    void Load(const std::vector<std::optional<ScriptEntry>>& scripts, std::vector<uint32_t> globals = {}) {
        // An entry of nullopt is written as an empty slot. GLOB is written even without indices
        // and then holds just its count of 0.
        datafile::DataFileWriter writer;
        datafile::write_scripts(writer, scripts);
        datafile::Chunk& glob = writer.chunk("GLOB");
        glob.u32(static_cast<uint32_t>(globals.size()));
        for (uint32_t g : globals) glob.u32(g);
        file = writer.finish();
        bool loaded = false;
        DataFile_WalkChunks(file.data(), file.size(), [&](const DataChunk& chunk) {
            if (chunk.tag == DataFile_Tag("SCPT"))
                loaded = Script_LoadChunk(chunk.payload, chunk.size, file.data(), file.size());
            if (chunk.tag == DataFile_Tag("GLOB")) {
                // The payload is the count followed by the indices, 4 bytes each: 12 bytes are
                // three words and so two indices.
                std::vector<int32_t> indices(chunk.size / 4 - 1);
                // With no indices, data() may be null, and memcpy must not be given a null pointer
                // even for a size of 0.
                if (!indices.empty()) std::memcpy(indices.data(), chunk.payload + 4, indices.size() * 4);
                Script_SetGlobalScripts(indices.data(), static_cast<int32_t>(indices.size()));
            }
        });
        ASSERT_TRUE(loaded);
    }
    // The arguments come in by value and stay alive for the whole call, as the pointers refer to
    // them. Self and other are null, so RecordCall logs no prefix. Errors pass through to the
    // caller, where ReportOf picks them up.
    Val Call(const char* name, std::vector<Val> args) {
        int id;
        EXPECT_TRUE(Function_Find(name, &id));
        std::vector<RValue*> pointers;
        for (Val& a : args) pointers.push_back(&a.v);
        Val result = Undef();
        Function_CallByIndex(nullptr, nullptr, result.v, static_cast<int>(pointers.size()), id, pointers.data());
        return result;
    }
};

TEST_F(Scripts, TableLookups) {
    // A script's id is 100000 plus its index. Slot 1 is empty, and the first and third entries
    // both end up with the name "move", because the prefix "txl_Script_" is dropped.
    Load({ScriptEntry{"txl_Script_move", 0}, std::nullopt, ScriptEntry{"move", 0}, ScriptEntry{"plain", 0}});
    EXPECT_EQ(Script_Count(), 4);
    // Lookups take an index or an id, so 3 and 100003 mean the same script. An empty slot doesn't
    // exist, although it counts towards the 4.
    EXPECT_FALSE(Script_Exists(1));
    EXPECT_FALSE(Script_Exists(100001));
    EXPECT_TRUE(Script_Exists(100003));
    EXPECT_FALSE(Script_Exists(4));
    EXPECT_STREQ(Script_GetName(100001), "<undefined>");
    EXPECT_STREQ(Script_GetName(0), "move");
    EXPECT_STREQ(Script_GetName(3), "plain");
    EXPECT_EQ(Script_FindId("move"), 100002);  // the higher index wins
    EXPECT_EQ(Script_FindId("nothing"), -1);
    // This search takes the stored name with its prefix and gives an index, where Script_FindId
    // takes the short name and gives an id.
    EXPECT_EQ(Script_FindIndex("txl_Script_move"), 0);
    int id;
    EXPECT_TRUE(Function_Find("plain", &id));
    EXPECT_EQ(id, 100003);
    std::vector<int32_t> ids;
    Script_ListIds(&ids);
    // The id of the empty slot is listed as well.
    EXPECT_EQ(ids, (std::vector<int32_t>{100000, 100001, 100002, 100003}));
}

TEST_F(Scripts, PrepareBindsAndRunsTheGlobalScripts) {
    // The second entry has the top bit set on code index 1. It still binds to row 1, so the bit is
    // not part of the row number.
    Load({ScriptEntry{"txl_Script_move", 0}, ScriptEntry{"init", 1 | 0x80000000u}}, {1});
    QBObjectBase* saved = g_GlobalObject;
    alignas(16) static char globalStandIn[16];
    g_GlobalObject = reinterpret_cast<QBObjectBase*>(globalStandIn);  // only compared, never used
    ASSERT_TRUE(Script_Prepare());
    g_GlobalObject = saved;
    // One call without arguments: the script named by GLOB ran once with the global object as
    // self, and the other was bound but not run.
    EXPECT_EQ(s_calls, (std::vector<std::string>{"global:"}));
    EXPECT_EQ(Script_Get(1)->m_native, &rows[1]);
    // Both scripts are bound to RecordCall, and the lower index is returned, unlike in
    // Script_FindId.
    EXPECT_EQ(Script_FindByFunction(reinterpret_cast<void (*)()>(RecordCall)), Script_Get(0));
    // Script 1 carries the top bit, so a search for the plain index 1 doesn't find it.
    EXPECT_EQ(Script_FindByCodeIndex(1), nullptr);
}

TEST_F(Scripts, AnErrorInAGlobalScriptLeavesThePreparation) {
    // Index 2 fails before index 1 gets its turn, so the empty call list shows that the first
    // error ends the preparation.
    Load({ScriptEntry{"fail", 2}}, {2, 1});
    EXPECT_EQ(ReportOf([] { Script_Prepare(); }), "global script failed");
    EXPECT_TRUE(s_calls.empty());
}

// The report of an error in a start-up script names that script, not an event of an object.
TEST_F(Scripts, AnErrorInAGlobalScriptNamesItInTheReport) {
    Load({ScriptEntry{"fail", 2}}, {2});
    std::string longMessage;
    try {
        Script_Prepare();
    } catch (const QBTXLException& e) {
        const RValue& value = e.GetValue();
        ASSERT_EQ(RValue_Kind(&value), KIND_OBJECT);
        const RValue* text = value.obj->FindMember(Code_Variable_Lookup("longMessage"));
        ASSERT_NE(text, nullptr);
        // Copied, because the value belongs to the exception and is gone after the handler. If
        // nothing is thrown, the string stays empty and the first check below fails.
        longMessage = RValue_GetString(text);
    }
    EXPECT_EQ(longMessage.rfind("ERROR in\nglobal script ", 0), 0u) << longMessage;
    EXPECT_NE(longMessage.find(":\n\n\nglobal script failed"), std::string::npos) << longMessage;
    EXPECT_EQ(longMessage.find("Create Event"), std::string::npos) << longMessage;
    EXPECT_EQ(g_RunningGlobalScript, nullptr);  // the preparation left: nothing runs now
}

TEST_F(Scripts, ScriptExecuteAndItsExtendedForm) {
    Load({ScriptEntry{"txl_Script_move", 0}});
    Script_Prepare();
    Val r = Call("script_execute", {Num(100000)});
    // The script itself is not counted as an argument, so RecordCall sees none.
    EXPECT_EQ(r.v.real, 0);
    Call("script_execute", {RefOf(REF_SCRIPT, 100000), Num(1), Str("x")});
    Val a = Str("a"), b = Str("b"), c = Str("c");
    TestArray list({&a.v, &b.v, &c.v});
    // The third argument is the first element to pass and the fourth the number of elements.
    // Offset 1 gives "b,c", offset 3 equals the length and gives nothing, offset 1 with count 1
    // gives "b", and a negative count gives nothing.
    Call("script_execute_ext", {Num(100000), list.Value(), Num(1)});
    Call("script_execute_ext", {Num(100000), list.Value(), Num(3)});
    Call("script_execute_ext", {Num(100000), list.Value(), Num(1), Num(1)});
    Call("script_execute_ext", {Num(100000), list.Value(), Num(1), Num(-5)});
    EXPECT_EQ(s_calls, (std::vector<std::string>{"", "1,x", "b,c", "", "b", ""}));

    // The offset may equal the length 3 but not exceed it.
    EXPECT_EQ(ReportOf([&] { Call("script_execute_ext", {Num(100000), list.Value(), Num(4)}); }),
              "array base offset 4 is out of range 0..3");
    EXPECT_EQ(ReportOf([&] { Call("script_execute_ext", {Num(100000), Num(1)}); }),
              "script_execute_ext : argument 2 is not an array");
    EXPECT_EQ(ReportOf([&] { Call("script_execute", {Num(100005)}); }), "Trying to execute non-existing script.");
    EXPECT_EQ(ReportOf([&] { Call("script_execute", {Num(-1)}); }), "Trying to execute non-existing script.");

    // A built-in through script_execute.
    Val name = Call("script_execute", {Num(3), Num(100000)});
    // Function index 3 is script_get_name, so script_execute passes on 100000 and returns that
    // script's name.
    EXPECT_EQ(TextOf(&name.v), "move");
}

// Numbers below 100000 are read as built-in indices here: 0 gives "script_execute", while 50 is
// past the registered ones and gives "<unknown>". A negative number gives "<undefined>".
TEST_F(Scripts, ExistsAndNames) {
    Load({ScriptEntry{"txl_Script_move", 0}});
    EXPECT_EQ(Call("script_exists", {Num(100000)}).v.real, 1);
    EXPECT_EQ(Call("script_exists", {Num(100001)}).v.real, 0);
    EXPECT_EQ(Call("script_exists", {Num(-1)}).v.real, 0);
    { Val name = Call("script_get_name", {Num(-1)}); EXPECT_EQ(TextOf(&name.v), "<undefined>"); }
    { Val name = Call("script_get_name", {Num(0)}); EXPECT_EQ(TextOf(&name.v), "script_execute"); }
    { Val name = Call("script_get_name", {Num(50)}); EXPECT_EQ(TextOf(&name.v), "<unknown>"); }
    { Val name = Call("script_get_name", {Num(100000)}); EXPECT_EQ(TextOf(&name.v), "move"); }
}

TEST_F(Scripts, MethodValuesOfScripts) {
    Load({ScriptEntry{"txl_Script_move", 0}, ScriptEntry{"txl_Script_fail", 2}});
    Script_Prepare();
    BuiltinFunctionEntry caller{"caller", nullptr, -1};
    // The error text takes its name from the current built-in, hence "caller" in the message
    // below.
    g_CurrentBuiltin = &caller;
    Val args[] = {Num(100000), Obj(nullptr)};
    // The arguments go over as a bare RValue array starting at the first one, which works only as
    // long as Val holds nothing but its v. The script id is turned into a method value without a
    // bound self.
    const RValue* method = Arg_GetMethod(&args[0].v, 0, nullptr, nullptr);
    ASSERT_NE(method, nullptr);
    ASSERT_EQ(RValue_Kind(method), KIND_OBJECT);
    ASSERT_TRUE(QBObjectBase_IsMethod(method->obj));
    EXPECT_EQ(RValue_Kind(&static_cast<CScriptRef*>(method->obj)->m_boundSelf), KIND_UNDEFINED);
    EXPECT_EQ(Method_GetFunctionIndex(method), 100000);
    EXPECT_EQ(ReportOf([&] { Arg_GetMethod(&args[0].v, 1, nullptr, nullptr); }),
              "caller :: argument 1 is neither a method or a function");
    // caller is a local, so the global must not keep its address after the test.
    g_CurrentBuiltin = nullptr;

    Val methodValue;
    // Call takes its arguments as Val, so the method needs a copy of its own.
    RValue_Copy(&methodValue.v, method);
    Call("script_execute", {methodValue, Num(5)});
    EXPECT_EQ(s_calls, (std::vector<std::string>{"5"}));
    Val name = Call("script_get_name", {methodValue});
    EXPECT_EQ(TextOf(&name.v), "move");
}

TEST_F(Scripts, BadChunksAreRefused) {
    // The count says 9, but only one 4-byte offset follows.
    const uint8_t tooMany[] = {9, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(Script_LoadChunk(tooMany, sizeof tooMany, tooMany, sizeof tooMany));
    // One entry, whose offset 0xF0 (240) lies far outside the 8 bytes given as the file.
    const uint8_t outside[] = {1, 0, 0, 0, 0xF0, 0, 0, 0};
    EXPECT_FALSE(Script_LoadChunk(outside, sizeof outside, outside, sizeof outside));
    EXPECT_EQ(Script_Count(), 0);
}

// Deterministic mutations of a valid file: the loader accepts or refuses, never reads outside.
TEST_F(Scripts, MutatedChunksNeverCrash) {
    // Code index 7 is past the three rows, which does no harm here because nothing is prepared or
    // run.
    Load({ScriptEntry{"txl_Script_move", 0}, std::nullopt, ScriptEntry{"other", 7}});
    const std::vector<uint8_t> seed = file;
    std::mt19937 random(99);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bytes = seed;
        // Overwrites one to four bytes. The size never changes, so the damage falls on tags,
        // sizes, counts, offsets and text alike.
        for (int e = 0, n = 1 + int(random() % 4); e < n; ++e) bytes[random() % bytes.size()] = uint8_t(random());
        DataFile_WalkChunks(bytes.data(), bytes.size(), [&](const DataChunk& chunk) {
            if (chunk.tag == DataFile_Tag("SCPT")) Script_LoadChunk(chunk.payload, chunk.size, bytes.data(), bytes.size());
        });
        // A mutated chunk may have been accepted, so every name is read as well, while bytes is
        // still alive.
        for (int32_t i = 0; i < Script_Count(); ++i) Script_GetName(i);
        Script_Init();
    }
}

}  // namespace
