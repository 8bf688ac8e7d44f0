/*
 * Checks the record table that Code_Add fills from compiled function rows, and how those records
 * are listed, looked up, run and freed. The fixture points the global g_CompiledCode at three rows
 * it owns, so a test adds records by row index and reads them back by position. Table, list and
 * run counters are globals, so teardown frees the records before it clears the row pointers and
 * sets g_RunCode back to true.
 */
#include "Code_Record.h"
#include "TestValues.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

int s_eventRuns = 0;
int s_scriptRuns = 0;
void TestEvent(QBObjectBase*, QBObjectBase*) { ++s_eventRuns; }
RValue* TestScript(QBObjectBase*, QBObjectBase*, RValue* result, int argc, RValue**) {
    ++s_scriptRuns;
    RValue_SetReal(result, argc);
    return result;
}

class CodeRecords : public testing::Test {
protected:
    std::vector<CompiledFunctionEntry> rows;
    void SetUp() override {
        // Both callback shapes are stored as one plain pointer type, so whoever calls a row must
        // first decide from the record which shape to cast back to.
        rows = {
            {"txl_Script_allow_move", reinterpret_cast<void (*)()>(TestScript), nullptr},
            {"txl_Object_obj_player_clear_Create_0", reinterpret_cast<void (*)()>(TestEvent), nullptr},
            {"txl_GlobalScript_init", reinterpret_cast<void (*)()>(TestScript), nullptr},
        };
        g_CompiledCode = {rows.data(), static_cast<int32_t>(rows.size()), nullptr, nullptr, 0};
        s_eventRuns = s_scriptRuns = 0;
    }
    void TearDown() override {
        Code_FreeTable();
        g_CompiledCode = {nullptr, 0, nullptr, nullptr, 0};
        g_RunCode = true;
    }
};

// Three rows give a first capacity of 3; after that a full table grows by half, rounded up: 3 to
// 5, then 5 to 8.
TEST_F(CodeRecords, TableGrowsToTheRowCountThenByHalf) {
    std::vector<int32_t> capacities;
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(Code_Add(i % 3, 0), i);
        capacities.push_back(g_CodeTable.capacity);
    }
    EXPECT_EQ(capacities, (std::vector<int32_t>{3, 3, 3, 5, 5, 8, 8, 8}));
    // A row index of -1 still uses up position 8 but makes no record, so the getter returns null
    // there and the list count stays at 8.
    EXPECT_EQ(Code_Add(-1, 0), 8);
    EXPECT_EQ(Code_Get(8), nullptr);
    EXPECT_EQ(Code_Get(9), nullptr);
    EXPECT_EQ(Code_Get(-1), nullptr);
    EXPECT_EQ(g_CodeListCount, 8);
}

// The records are freed oldest first while the list runs newest first; any order of frees must
// leave the list whole.
TEST_F(CodeRecords, FreeingRecordsInAnyOrderKeepsTheListWhole) {
    for (int32_t i = 0; i < 5; ++i) Code_Add(i % 3, 0);
    // The list runs 4, 3, 2, 1, 0, so these frees unlink a middle record, then the tail, then the
    // head, leaving 3 and 1.
    for (int32_t position : {2, 0, 4}) {
        delete g_CodeTable.items[position];
        // The slot is cleared by hand because deleting a record only takes it off the list, and
        // Code_FreeTable still has to go through this table.
        g_CodeTable.items[position] = nullptr;
    }
    std::vector<CCode*> listed;
    for (CCode* code = g_CodeList; code; code = code->m_next) listed.push_back(code);
    EXPECT_EQ(listed, (std::vector<CCode*>{g_CodeTable.items[3], g_CodeTable.items[1]}));
    EXPECT_EQ(g_CodeListCount, 2);
    Code_FreeTable();
    EXPECT_EQ(g_CodeList, nullptr);
    EXPECT_EQ(g_CodeListCount, 0);
}

TEST_F(CodeRecords, ScriptFlagDecidesTheCallShape) {
    Code_Add(0, 0);
    Code_Add(1, 0);
    // The top bit marks a script and is not part of the row index: the record ends up with m_index
    // 2.
    Code_Add(2 | static_cast<int32_t>(0x80000000u), 0);
    EXPECT_EQ(Code_Get(0)->m_isScript, 1);
    EXPECT_EQ(Code_Get(1)->m_isScript, 0);
    EXPECT_EQ(Code_Get(2)->m_isScript, 1);
    EXPECT_EQ(Code_Get(2)->m_index, 2);
    EXPECT_EQ(Code_Get(0)->m_kind, 1);

    Val result;
    EXPECT_TRUE(Code_Execute(nullptr, nullptr, Code_Get(0), &result.v, 0));
    EXPECT_EQ(result.v.real, 0);  // no arguments
    EXPECT_TRUE(Code_ExecuteReport(nullptr, nullptr, Code_Get(1), &result.v, 0));
    EXPECT_EQ(s_scriptRuns, 1);
    EXPECT_EQ(s_eventRuns, 1);

    // With running switched off, Code_Execute still reports success but the event counter stays at
    // 1.
    g_RunCode = false;  // "-oldexec"
    EXPECT_TRUE(Code_Execute(nullptr, nullptr, Code_Get(1), &result.v, 0));
    EXPECT_EQ(s_eventRuns, 1);
}

TEST_F(CodeRecords, StaticStructIsMadeOnce) {
    Code_Add(1, 0);
    QBObjectBase* first = CCode_GetStaticStruct(Code_Get(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CCode_GetStaticStruct(Code_Get(0)), first);
    EXPECT_STREQ(first->m_className, "[[Method]]");
    EXPECT_TRUE(first->m_flags & OBJECT_FLAG_EXTENSIBLE);
}

TEST_F(CodeRecords, LinksComeFromTheCompiledStatics) {
    CompiledCodeLinks links;
    EXPECT_EQ(CompiledCodeLinks_Fill(&links), 0);
    EXPECT_EQ(links.gameDataInProgram, nullptr);
    EXPECT_EQ(links.codeConstant, 50570258);
    EXPECT_EQ(links.globalVariableCount, 2560);
    EXPECT_EQ(links.instanceVariableCount, 2560);
    EXPECT_EQ(links.functionCount, 3);
    // The links point at the fixture's own rows, not at a copy, so they hold only while the
    // fixture lives.
    EXPECT_EQ(links.functions, rows.data());
    EXPECT_EQ(links.callStackTop, &g_CallStackTop);
}

}  // namespace
