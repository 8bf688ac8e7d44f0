/*
 * Checks the table of built-in functions after registration: which names exist, in what order, and
 * with which callback. The tests fill the global g_BuiltinFunctions through InitTXLFunctions, or
 * through Function_Add and Function_AddNotImplemented, then read its items by index. IndexOf turns
 * a name into that index, and the fixture empties the table around each test. What
 * InitTXLFunctions registers depends on g_Switches and g_GameHeader, so these must be set before
 * it runs.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_GC.h"
#include "CommandLine.h"
#include "Game_Load.h"
#include "Runner_Startup.h"

namespace {

// Compares the text of the names and gives the first match, or -1 when the name is absent. Tests
// compare these indexes with one another, so the order of registration matters to them.
int IndexOf(const char* name) {
    for (int i = 0; i < g_BuiltinFunctions.count; ++i)
        if (std::string(g_BuiltinFunctions.items[i].name) == name) return i;
    return -1;
}

// The text a call of built-in number index raises; "" when it raises nothing.
std::string CallError(int index) {
    RValue result{};
    try {
        // The call passes null instances and no arguments, so this helper suits only bodies that
        // raise without reading either.
        Function_CallByIndex(nullptr, nullptr, result, 0, index, nullptr);
    } catch (const QBTXLException& e) {
        // The text is copied into the returned string before the exception object is destroyed.
        return e.what();
    }
    return "";
}

// Each test starts from an empty built-in table and leaves one behind.
class BuiltinTable : public ::testing::Test {
protected:
    void SetUp() override {
        Function_FreeTable();
        // The collector's setting is kept before it is switched off, so that TearDown can put back
        // whatever the process had.
        collecting = GC_IsEnabled();
        GC_SetEnabled(false);
    }
    void TearDown() override {
        // Both globals outlive a test. Without this reset, the switches and header one case set
        // would decide what the next InitTXLFunctions registers.
        g_Switches = RunSwitches{};
        g_GameHeader = GameHeaderInfo{};
        Function_FreeTable();
        GC_SetEnabled(collecting);
    }
    bool collecting = false;
};

}  // namespace

TEST_F(BuiltinTable, EveryFamilyHoldsItsPlaceWithItsOwnBodies) {
    InitTXLFunctions();

    // insert() reports false in second when the name is already in the set, which is how a double
    // registration shows.
    std::set<std::string> names;
    for (int i = 0; i < g_BuiltinFunctions.count; ++i)
        EXPECT_TRUE(names.insert(g_BuiltinFunctions.items[i].name).second) << "registered twice: " << g_BuiltinFunctions.items[i].name;

    // Every family has landed: no name is left with the not-implemented body.
    for (int i = 0; i < g_BuiltinFunctions.count; ++i)
        EXPECT_NE(g_BuiltinFunctions.items[i].callback, Function_NotImplemented) << g_BuiltinFunctions.items[i].name;

    // The built file, ini, CSV and HTTP names have their bodies and registered counts.
    for (auto [name, argc] : {std::pair{"file_bin_open", 2}, {"ini_open", 1}, {"ini_read_string", 3}, {"load_csv", 1},
                              {"http_get", 1}, {"http_request", 4}}) {
        int index = IndexOf(name);
        // A missing name gives -1, which must not reach items[] below. The ASSERT leaves the test
        // body at once, and TearDown still runs.
        ASSERT_GE(index, 0) << name;
        EXPECT_NE(g_BuiltinFunctions.items[index].callback, Function_NotImplemented) << name;
        EXPECT_EQ(g_BuiltinFunctions.items[index].argc, argc) << name;
    }

    // The built zip extraction keeps its own bodies, in its place within the file family.
    int json = IndexOf("json_parse");
    // Positions are relative to json_parse: were it at 40, zip_unzip would be at 41, zip_create at
    // 43 and load_csv at 46. Adding a name between them breaks these checks.
    EXPECT_EQ(IndexOf("zip_unzip"), json + 1);
    EXPECT_EQ(IndexOf("zip_unzip_async"), json + 2);
    EXPECT_EQ(IndexOf("zip_create"), json + 3);
    EXPECT_EQ(IndexOf("load_csv"), json + 6);
    EXPECT_NE(g_BuiltinFunctions.items[json + 1].callback, Function_NotImplemented);
}

// The names that were waiting for their bodies have them now; the asset tag names stand in the
// resource family's order.
TEST_F(BuiltinTable, FormerlyPendingNamesHaveTheirBodies) {
    InitTXLFunctions();
    for (const char* name : {"draw_enable_drawevent", "texture_preload", "texture_set_priority", "virtual_key_add",
                             "virtual_key_delete", "virtual_key_show", "virtual_key_hide", "cloud_file_save",
                             "cloud_string_save", "cloud_synchronise", "asset_add_tags", "asset_remove_tags",
                             "asset_clear_tags"}) {
        const int index = IndexOf(name);
        ASSERT_GE(index, 0) << name;
        EXPECT_NE(g_BuiltinFunctions.items[index].callback, Function_NotImplemented) << name;
    }
    const int tags = IndexOf("asset_get_tags");
    const char* following[] = {"asset_add_tags", "asset_remove_tags", "asset_has_tags", "asset_has_any_tag",
                               "asset_clear_tags"};
    // The five names must follow asset_get_tags without a gap: with that at 10, asset_add_tags is
    // at 11 and asset_clear_tags at 15.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(IndexOf(following[i]), tags + 1 + i) << following[i];
    EXPECT_EQ(IndexOf("texture_preload"), IndexOf("texture_get_height") + 1);
}

TEST_F(BuiltinTable, NotImplementedNamesSkipThoseAlreadyKnown) {
    // A lambda without captures converts to the plain callback pointer, giving an address that can
    // be recognised in the table later.
    BuiltinCallback own = [](RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) {};
    Function_Add("pending_b", own, 2, false);
    const char* names[] = {"pending_a", "pending_b", "pending_c"};
    Function_AddNotImplemented(names);

    // Three entries, not four: pending_b was there first, so it is skipped and keeps index 0 and
    // its own callback, while the other two are appended in list order.
    ASSERT_EQ(g_BuiltinFunctions.count, 3);
    EXPECT_STREQ(g_BuiltinFunctions.items[0].name, "pending_b");
    EXPECT_EQ(g_BuiltinFunctions.items[0].callback, own);
    EXPECT_STREQ(g_BuiltinFunctions.items[1].name, "pending_a");
    EXPECT_STREQ(g_BuiltinFunctions.items[2].name, "pending_c");
    // Index 2 is pending_c, and the error text must carry the name of the entry called.
    EXPECT_EQ(CallError(2), "pending_c() is not implemented yet");
}

TEST_F(BuiltinTable, MiscConditionsDecideWhichPendingNamesExist) {
    struct Case {
        bool storeSwitch;
        uint32_t optionFlags;
        bool modern;
        bool nativeCalls, gif;
    };
    // The first two cases differ only in the store switch, which removes external_define. The last
    // two differ only in option flag 0x1000, which removes it too. gif_open and gc_collect follow
    // the modern setting in all four.
    for (Case c : {Case{false, 0, false, true, false}, Case{true, 0, false, false, false},
                   Case{false, 0x1000, true, false, true}, Case{false, 0, true, true, true}}) {
        // SetUp runs once per test, not per case, so the table is emptied here; otherwise names
        // from the previous case would still be found.
        Function_FreeTable();
        g_Switches = RunSwitches{};
        g_Switches.platformStore = c.storeSwitch;
        g_GameHeader = GameHeaderInfo{};
        g_GameHeader.optionFlags = c.optionFlags;
        g_GameHeader.modernRuntime = c.modern;
        InitTXLFunctions();
        // Adds the case's three settings to any failure message in this pass of the loop.
        SCOPED_TRACE(testing::Message() << c.storeSwitch << " " << c.optionFlags << " " << c.modern);

        EXPECT_EQ(IndexOf("external_define") >= 0, c.nativeCalls);
        EXPECT_EQ(IndexOf("gif_open") >= 0, c.gif);
        EXPECT_EQ(IndexOf("gc_collect") >= 0, c.modern);
        std::set<std::string> names;
        for (int i = 0; i < g_BuiltinFunctions.count; ++i)
            EXPECT_TRUE(names.insert(g_BuiltinFunctions.items[i].name).second) << g_BuiltinFunctions.items[i].name;

        // Built members of the family keep their own bodies.
        for (const char* built : {"debug_get_callstack", "variable_global_get", "event_inherited", "game_get_speed",
                                  "date_current_datetime", "clipboard_get_text", "window_handle"}) {
            int index = IndexOf(built);
            ASSERT_GE(index, 0) << built;
            EXPECT_NE(g_BuiltinFunctions.items[index].callback, Function_NotImplemented) << built;
        }
        EXPECT_NE(g_BuiltinFunctions.items[IndexOf("cloud_synchronise")].callback, Function_NotImplemented);
    }
}

// The vertex format built-ins are in the table with their own bodies, one after another, in the
// shaders family.
TEST_F(BuiltinTable, VertexFormatBuiltinsAreRegisteredWithTheirBodies) {
    InitTXLFunctions();
    const char* names[] = {"vertex_format_begin", "vertex_format_delete", "vertex_format_end",
                           "vertex_format_add_position", "vertex_format_add_position_3d", "vertex_format_add_colour",
                           "vertex_format_add_color", "vertex_format_add_normal", "vertex_format_add_textcoord",
                           "vertex_format_add_texcoord", "vertex_format_add_custom", "vertex_format_get_info"};
    const int first = IndexOf(names[0]);
    ASSERT_GE(first, 0);
    for (int i = 0; i < int(std::size(names)); ++i) {
        EXPECT_EQ(IndexOf(names[i]), first + i) << names[i];
        EXPECT_NE(g_BuiltinFunctions.items[first + i].callback, Function_NotImplemented) << names[i];
    }
    // Both spellings are entries of their own but must share one callback, so they cannot drift
    // apart in behaviour.
    EXPECT_EQ(g_BuiltinFunctions.items[IndexOf("vertex_format_add_color")].callback,
              g_BuiltinFunctions.items[IndexOf("vertex_format_add_colour")].callback);
}
