// The game's start-up over its own data file: the object depth table, instance creation at the
// table depth, the script assets' global method values and the start-up bodies that run once.
#include "Code_Method.h"
#include "Code_Object.h"
#include "Code_Record.h"
#include "Code_String.h"
#include "Game_Load.h"
#include "GameTable.h"
#include "GameWorld.h"
#include "Object_Class.h"
#include "Object_Main.h"
#include "Run_Command.h"
#include "Names.h"
#include "Facade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRows = 689;
txl::VariableName kSeenDepth{"seen_depth"};
txl::VariableName kOldArray{"old_array"};
// The global variables the script assets' bodies bind.
txl::VariableName kObjectGetDepth{"object_get_depth"}, kInstanceCreate{"instance_create"},
    kGlobalObjectDepths{"__global_object_depths"}, kOutsideView{"outside_view"}, kSeqSplashEnd{"seq_splash_end"};
txl::Builtin kVariableGlobalExists{"variable_global_exists"};

Value Depths(int32_t i) { return G[v::__objectDepths][i]; }
std::string Names(int32_t i) {
    const Value name = G[v::__objectNames][i];
    const char* text = RValue_GetString(name.Raw());
    return text ? text : "";
}
Value ById(const Value& index) { return G[v::__objectID2Depth][index]; }

CInstance* InstanceOf(const Value& ref) { return Instance_Find(ref.Int()); }

}  // namespace

// A probe of the writer-made world: its Create records the depth it was created at.
TXL_EVENT(obj_depth_probe, Create_0) { L(1); self[kSeenDepth] = self.depth; }

TEST(ObjectDepthTable, FillsTheRowsInTableOrderAndTheDepthByObjectIndex) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    EXPECT_EQ(bi::array_length_1d(G[v::__objectDepths]).Int(), kRows);
    EXPECT_EQ(bi::array_length_1d(G[v::__objectNames]).Int(), kRows);
    struct Row {
        int32_t row;
        const char* name;
        double depth;
    };
    for (const Row& r : {Row{0, "obj_player", 8}, Row{18, "obj_levelcontrol", 1000000}, Row{504, "zer_adir", -5},
                         Row{679, "obj_tavrostart", -100}, Row{688, "obj_endmarker", -2}}) {
        EXPECT_EQ(Names(r.row), r.name) << r.row;
        EXPECT_EQ(Depths(r.row).Real(), r.depth) << r.row;
    }
    // Every row's depth at its object's index; an index no row reaches reads 0.
    int32_t highest = -1;
    for (int32_t i = 0; i < kRows; ++i) {
        const int32_t index = Object_FindByName(Names(i).c_str());
        ASSERT_GE(index, 0) << Names(i);
        EXPECT_EQ(ById(index).Real(), Depths(i).Real()) << Names(i);
        highest = std::max(highest, index);
    }
    EXPECT_EQ(bi::array_length_1d(G[v::__objectID2Depth]).Int(), highest + 1);
    EXPECT_EQ(ById(Object_FindByName("obj_exitmenu")).Real(), 0);  // no row: the zero fill
}

// Every row names an object of the game's asset table, at the index the table gives it.
TEST(ObjectDepthTable, EveryRowNamesAnObjectOfTheAssetTable) {
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ReadTable(TOLVANE_ASSET_DIR, &table, &error)) << error;
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    for (int32_t i = 0; i < kRows; ++i) {
        const std::string name = Names(i);
        const int32_t index = table.find("objects", name);
        EXPECT_GE(index, 0) << "row " << i << " names no object of game/assets/objects.txt: " << name;
        EXPECT_EQ(bi::asset_get_index(Value(name.c_str())).Int(), index) << name;
    }
}

TEST(ObjectGetDepth, AnswersZeroOutsideTheTableAndTruncatesTheIndex) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    const Value length = bi::array_length_1d(G[v::__objectID2Depth]);
    G[v::__objectID2Depth][5] = 42;
    G[v::__objectID2Depth][0] = 7;
    const Value player = bi::asset_get_index("obj_player");
    struct Case {
        const char* what;
        Value obj;
        double depth;
    };
    const Case cases[] = {
        {"-4", -4, 0},
        {"undefined", Value(), 0},
        {"the length", length, 0},
        {"just below the length", length - 0.000001, 0},
        {"beyond", length + 10, 0},
        {"5.7 reads element 5", 5.7, 42},
        {"just below 0 reads element 0", -0.000001, 7},
        {"a reference", player, 8},
        {"the same index as a number", player.Int(), 8},
    };
    for (const Case& c : cases) EXPECT_EQ(scr::object_get_depth(c.obj).Real(), c.depth) << c.what;
    EXPECT_EQ(world.Log().find("rror"), std::string::npos) << world.Log();
}

TEST(InstanceCreate, CreatesAtTheTableDepthNotTheObjectsOwn) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    const Value obj = bi::asset_get_index("obj_levelcontrol");
    ASSERT_EQ(obj.Int(), obj::obj_levelcontrol);  // the build's object list agrees with the game
    ASSERT_EQ(Object_Find(obj.Int())->m_depth, 0);  // its own depth
    CInstance* made = InstanceOf(scr::instance_create({16, 32, obj}));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_depth, 1000000);
    EXPECT_EQ(made->m_x, 16);
    EXPECT_EQ(made->m_y, 32);
    EXPECT_EQ(made->m_objectIndex, obj.Int());
}

// In a writer-made world the probe's Create runs before instance_create returns, at the depth
// the table holds for its index.
TEST(InstanceCreate, ReturnsTheInstanceAfterItsCreateRanAtTheTableDepth) {
    TestWorld world({WorldObject{"obj_depth_probe"}});
    ASSERT_TRUE(world.Boot()) << world.Log();
    G[v::__objectID2Depth] = bi::array_create(0);
    G[v::__objectID2Depth][world.ObjectIndex("obj_depth_probe")] = 37;
    CInstance* made = InstanceOf(scr::instance_create({1, 2, world.ObjectIndex("obj_depth_probe")}));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(world.Get(made, kSeenDepth).Real(), 37);
}

TEST(StartUp, ScriptAssetsAreGlobalMethodsAndTheHookBufferIsUndefined) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    EXPECT_TRUE(kVariableGlobalExists("__window_command_hook_buffer").Truthy());
    EXPECT_EQ(RValue_Kind(world.Global(v::__window_command_hook_buffer).Raw()), KIND_UNDEFINED);
    // Called by name through its method value, bound to the global object.
    // The asset splash_end binds its function under the function's name.
    for (const txl::VariableName* name :
         {&kObjectGetDepth, &kInstanceCreate, &kGlobalObjectDepths, &kOutsideView, &kSeqSplashEnd}) {
        const Value method = world.Global(*name);
        ASSERT_EQ(RValue_Kind(method.Raw()), KIND_OBJECT) << name->name;
        EXPECT_TRUE(QBObjectBase_IsMethod(method.Raw()->obj)) << name->name;
    }
    RValue result{};
    RValue arg;
    RValue_InitReal(&arg, bi::asset_get_index("obj_player").Int());
    RValue* args[] = {&arg};
    const Value method = world.Global(kObjectGetDepth);
    Method_Call(nullptr, nullptr, &result, 1, method.Raw(), args);
    EXPECT_EQ(Value(result).Real(), 8);
    RValue_Free(&result);
    // Functions not written yet are named as pending, never bound to a stand-in.
    EXPECT_NE(world.Log().find("txl_Object_obj_demo_actor_Create_0"), std::string::npos) << world.Log();
    // The start-up bodies are all compiled now: none is named as pending.
    for (const char* body : {"txl_GlobalScript_0\n", "txl_GlobalScript_1\n", "txl_GlobalScript_2\n", "txl_GlobalScript_3\n"})
        EXPECT_EQ(world.Log().find(body), std::string::npos) << body;
    EXPECT_FALSE(kVariableGlobalExists("splash_end").Truthy());
}

// The start-up bodies run while the game is prepared, not again on a restart; a call by name
// fills the tables again, with a new array by object index.
TEST(StartUp, GlobalScriptsRunOnceAndNotOnRestart) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    G[v::__objectDepths][0] = 99;
    G[v::__window_command_hook_buffer] = 5;
    Command_GameRestart();
    world.Step(3);
    EXPECT_EQ(Depths(0).Real(), 99);
    EXPECT_EQ(world.Global(v::__window_command_hook_buffer).Real(), 5);

    G[v::__objectID2Depth][5] = 11;
    G[kOldArray] = G[v::__objectID2Depth];
    scr::__global_object_depths();
    EXPECT_EQ(Depths(0).Real(), 8);
    EXPECT_EQ(ById(5).Real(), 0);  // a new array, not the old one written again
    EXPECT_EQ(Value(G[kOldArray][5]).Real(), 11);
}

// The data file's global scripts: the compiled start-up bodies in their order, then each compiled
// script asset's body in asset order; nothing pending is in the list.
TEST(StartUp, TheGlobalScriptListHoldsTheCompiledBodiesInOrder) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    std::vector<std::string> names;
    for (uint32_t index : Game_Tables().globalInitCode) {
        ASSERT_LT(int32_t(index), g_CompiledCode.functionCount);
        names.emplace_back(g_CompiledCode.functions[index].name);
    }
    const std::vector<std::string> first{"txl_GlobalScript_0",
                                         "txl_GlobalScript_1",
                                         "txl_GlobalScript_2",
                                         "txl_GlobalScript_3",
                                         "txl_GlobalScript___global_object_depths",
                                         "txl_GlobalScript_object_get_depth",
                                         "txl_GlobalScript_instance_create"};
    ASSERT_GE(names.size(), first.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + std::ptrdiff_t(first.size())), first);
    // Then the other assets in asset order: the helper scripts, then the older interface's state.
    const auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    EXPECT_LT(at("txl_GlobalScript_instance_create"), at("txl_GlobalScript_outside_view"));
    EXPECT_LT(at("txl_GlobalScript_sprite_create_object"), at("txl_GlobalScript___init_d3d"));
    EXPECT_EQ(at("txl_GlobalScript___init_d3d") + 1, at("txl_GlobalScript___init_global"));
    // Later assets follow in asset order: the older interface's last one ends its block.
    EXPECT_EQ(std::count(names.begin(), names.end(), "txl_GlobalScript_texture_set_repeat"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "txl_GlobalScript___zuduraze_class_null_element"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "txl_GlobalScript_TTXS_System"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "txl_GlobalScript___zuduraze_system"), 1);
    // The library's configuration assets declare no function: their bodies alone.
    EXPECT_EQ(std::count(names.begin(), names.end(), "txl_GlobalScript___zuduraze_config_behaviours"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "txl_GlobalScript___zuduraze_config_defaults"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "txl_GlobalScript_init_globals"), 1);
}
