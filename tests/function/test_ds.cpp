// The data structures through their built-ins: handles and reuse, marks and their cascades,
// the lock from other threads, growth and walk orders, grid regions and the stack, queue and
// priority queue orders.
#include "BuiltinCalls.h"
#include "DsBuiltinTest.h"
#include "CaptureConsole.h"
#include "Code_Function.h"
#include "Function_DS.h"
#include "Function_Library.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <string>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Takes the index part out of a handle. The tests use it to reach a slot of tables such as
// g_DsLists, and to store a structure in a list as a plain number that a mark later gives its
// kind.
int32_t IndexOf(const Val& handle) { return Ref_Index(handle.v.i64); }
bool IsUndefined(const Val& v) { return RValue_Kind(&v.v) == KIND_UNDEFINED; }

// The numbers of a grid row, read through ds_grid_get.
std::vector<double> Row(const Val& grid, int32_t y, int32_t width) {
    std::vector<double> row;
    // Reads cell by cell through the built-in, so the row must lie inside the grid: an outside
    // cell comes back undefined, not as a number.
    for (int32_t x = 0; x < width; ++x) row.push_back(Number(Call("ds_grid_get", {grid, Num(x), Num(y)})));
    return row;
}

// Lists a and b hold the same items (kind, flags, payload) in the same storage size.
void ExpectSameItems(const CDS_List* a, const CDS_List* b, const std::string& label) {
    EXPECT_EQ(a->count, b->count) << label;
    EXPECT_EQ(a->capacity, b->capacity) << label;
    // The count check above does not stop the test, so the walk ends at the shorter list and never
    // reads past either one.
    for (int32_t i = 0; i < std::min(a->count, b->count); ++i) {
        EXPECT_EQ(a->items[i].kind, b->items[i].kind) << label << " at " << i;
        EXPECT_EQ(a->items[i].flags, b->items[i].flags) << label << " at " << i;
        // The payload is compared as raw 64 bits. For a text this means both lists must share the
        // very same string object; two equal texts held apart would fail.
        EXPECT_EQ(a->items[i].i64, b->items[i].i64) << label << " at " << i;
    }
}

}  // namespace

TEST_F(DsTest, TheFamilyRegistersEveryNameInOrderWithItsCount) {
    struct Entry {
        const char* name;
        int argc;
    };
    // Neighbours across the kinds' tables, and the names whose bodies come later.
    const Entry entries[] = {{"ds_exists", 2},           {"ds_set_precision", 1},  {"ds_list_create", 0},
                             {"ds_list_add", -1},        {"ds_list_set_pre", 3},   {"ds_map_create", 0},
                             {"ds_map_read", 2},         {"ds_map_secure_save", 2}, {"ds_map_secure_load_buffer", 1},
                             {"ds_grid_create", 2},      {"ds_grid_multiply_grid_region", 8},
                             {"ds_grid_to_mp_grid", -1}, {"ds_stack_create", 0},   {"ds_queue_enqueue", -1},
                             {"ds_priority_read", 2}};
    // Starts below every valid id, so that the first name may have id 0.
    int previous = -1;
    for (const Entry& e : entries) {
        int id;
        // Stops the test on an unknown name, because id would hold nothing usable for the
        // Function_GetInfo call that follows.
        ASSERT_TRUE(Function_Find(e.name, &id)) << e.name;
        const char* name;
        BuiltinCallback callback;
        int argc;
        Function_GetInfo(id, &name, &callback, &argc);
        EXPECT_EQ(argc, e.argc) << e.name;
        // Only the order is checked, not adjacency: the entries are a sample, so other names may
        // stand between two of them, but each id must be larger than the one before.
        EXPECT_GT(id, previous) << e.name;
        previous = id;
    }
    // No list exists yet, so index 0 already equals the table's count, which is the "max" the
    // message gives. This name too checks its reference before anything else is seen of it.
    EXPECT_EQ(ReportOfCall("ds_list_write", {Num(0)}), "ds_list_write argument 1 invalid reference to (ds_list) - requested 0 max is 0");
}

TEST_F(DsTest, FreeingEverythingAtTheEndEmptiesEveryTable) {
    Call("ds_list_create");
    Call("ds_map_create");
    Call("ds_grid_create", {Num(2), Num(2)});
    Call("ds_stack_create");
    Call("ds_queue_create");
    Call("ds_priority_create");
    // One structure of each of the six kinds is alive here, so each table has something to lose.
    DS_FreeAll();
    const int32_t counts[] = {g_DsLists.count,  g_DsMaps.count,   g_DsGrids.count,
                              g_DsStacks.count, g_DsQueues.count, g_DsPriorities.count};
    for (int32_t count : counts) EXPECT_EQ(count, 0);
    // Index 0 named a live map before the call above. With the count back at 0 the same number is
    // out of range, hence "max is 0".
    EXPECT_EQ(ReportOfCall("ds_map_size", {Num(0)}), "ds_map_size argument 1 invalid reference to (ds_map) - requested 0 max is 0");
}

TEST_F(DsTest, DestroyedSlotsAreReusedLowestFirstAndOldHandlesNameTheNewStructure) {
    Val a = Call("ds_list_create"), b = Call("ds_list_create"), c = Call("ds_list_create");
    // The test starts with an empty list table, so a, b and c take slots 0, 1 and 2. The indices
    // used below rest on that.
    EXPECT_EQ(IndexOf(c), 2);
    Call("ds_list_destroy", {b});
    Val d = Call("ds_list_create");
    EXPECT_EQ(IndexOf(d), 1);
    Call("ds_list_add", {d, Num(7)});
    EXPECT_EQ(Number(Call("ds_list_size", {b})), 1);  // the old handle sees the new list
    // An empty slot below the count is destroyed silently; at the count it is an error.
    Call("ds_list_destroy", {d});
    // Slot 1 is empty but lies below the count of 3, so nothing is reported. A destroy does not
    // lower the count: index 3, checked next, is still the first one out of range.
    EXPECT_EQ(ReportOfCall("ds_list_destroy", {Num(1)}), "");
    EXPECT_EQ(ReportOfCall("ds_list_destroy", {Num(3)}),
              "ds_list_destroy argument 1 invalid reference to (ds_list) - requested 3 max is 3");
    // Only destroy passes over an empty slot. A read of the same index 1 reports it, although 1 is
    // below the maximum of 3 in the message.
    EXPECT_EQ(ReportOfCall("ds_list_size", {Num(1)}),
              "ds_list_size argument 1 invalid reference to (ds_list) - requested 1 max is 3");
    // The grid gets index 0 in its own table, and list 0 is alive too. The index alone would
    // therefore pass; only the type carried in the handle can tell them apart.
    Val grid = Call("ds_grid_create", {Num(1), Num(1)});
    EXPECT_EQ(ReportOfCall("ds_list_size", {grid}),
              "ds_list_size argument 1 incorrect type (ds_grid) expecting a ds_list");
}

// Every kind frees slots through its own destroy; the next creations still fill the lowest first,
// past a table grown far beyond its first block.
TEST_F(DsTest, EveryKindRefillsItsLowestFreedSlotsFirst) {
    const std::pair<const char*, const char*> kinds[] = {{"ds_list_create", "ds_list_destroy"},
                                                         {"ds_map_create", "ds_map_destroy"},
                                                         {"ds_grid_create", "ds_grid_destroy"},
                                                         {"ds_stack_create", "ds_stack_destroy"},
                                                         {"ds_priority_create", "ds_priority_destroy"}};
    for (const auto& kind : kinds) {
        const char *create = kind.first, *destroy = kind.second;
        SCOPED_TRACE(create);
        // Grids need a width and a height to be created; the other kinds take no arguments.
        auto make = [&] {
            return std::string(create) == "ds_grid_create" ? Call(create, {Num(1), Num(1)}) : Call(create);
        };
        std::vector<Val> made;
        for (int i = 0; i < 70; ++i) made.push_back(make());
        // The slots are freed out of order, so the check below tells "lowest first" from "last
        // freed first" and from "first freed first".
        for (int gone : {30, 5, 17}) Call(destroy, {made[gone]});
        // Fills the three holes in rising order, then, with none left, takes 70, the slot after
        // the original 0 to 69. Each kind has its own table, so the numbers start again at 0 for
        // each pass.
        for (int expected : {5, 17, 30, 70}) EXPECT_EQ(IndexOf(make()), expected);
    }
}

TEST_F(DsTest, ExistsChecksTypeNumberAndHandleKind) {
    Val map = Call("ds_map_create");
    Val list = Call("ds_list_create");
    // Type 1 stands for maps and type 2 for lists. A plain number carries no type, so 0 is looked
    // up in the table the second argument names.
    EXPECT_TRUE(Number(Call("ds_exists", {Num(0), Num(1)})));
    // Map 0 exists and the list's index is also 0, so the false answer comes from the handle's own
    // type disagreeing with the type asked for.
    EXPECT_FALSE(Number(Call("ds_exists", {list, Num(1)})));
    EXPECT_TRUE(Number(Call("ds_exists", {list, Num(2)})));
    // 7 is no structure type, and the next line asks for list 5 where only one list exists. Both
    // give false without an error.
    EXPECT_FALSE(Number(Call("ds_exists", {Num(0), Num(7)})));
    EXPECT_FALSE(Number(Call("ds_exists", {Num(5), Num(2)})));
    // The sign is dropped: -0.5 is stored as 0.5, so the precision is never negative after this
    // call.
    Call("ds_set_precision", {Num(-0.5)});
    EXPECT_EQ(DsPrecision, 0.5);
}

TEST_F(DsTest, MarkCascadesDestroyOnceAndEndOnCycles) {
    // Two lists share one marked map: destroying both frees it once.
    Val shared = Call("ds_map_create");
    Val l1 = Call("ds_list_create"), l2 = Call("ds_list_create");
    for (const Val& l : {l1, l2}) {
        // Stores the map as a bare number. Until the mark on the next line the list does not own
        // it, and destroying the list would leave the map alone.
        Call("ds_list_add", {l, Num(IndexOf(shared))});
        Call("ds_list_mark_as_map", {l, Num(0)});
    }
    Call("ds_list_destroy", {l1});
    EXPECT_FALSE(Number(Call("ds_exists", {Num(IndexOf(shared)), Num(1)})));
    // The mark in l2 now names an empty slot. This destroy has to pass over it and not free the
    // map a second time.
    Call("ds_list_destroy", {l2});

    // Two maps marking each other, and a map marking itself, end.
    Val m1 = Call("ds_map_create"), m2 = Call("ds_map_create");
    // Makes the cycle m1 to m2 to m1 and the loop m1 to m1. Destroying m1 has to take it as gone
    // before or while it follows the marks, or the walk would come back to it without end.
    Call("ds_map_add_map", {m1, Str("other"), m2});
    Call("ds_map_add_map", {m2, Str("other"), m1});
    Call("ds_map_add_map", {m1, Str("self"), m1});
    Call("ds_map_destroy", {m1});
    EXPECT_FALSE(Number(Call("ds_exists", {m1, Num(1)})));
    EXPECT_FALSE(Number(Call("ds_exists", {m2, Num(1)})));

    // Clearing a list in a cycle destroys the rest but keeps the list itself.
    Val a = Call("ds_list_create"), b = Call("ds_list_create");
    Call("ds_list_add", {a, Num(IndexOf(b))});
    Call("ds_list_mark_as_list", {a, Num(0)});
    Call("ds_list_add", {b, Num(IndexOf(a))});
    Call("ds_list_mark_as_list", {b, Num(0)});
    // The clear destroys b, and b's mark points back at a. Since a is the list being cleared, it
    // has to survive that mark and end up empty.
    Call("ds_list_clear", {a});
    EXPECT_TRUE(Number(Call("ds_exists", {a, Num(2)})));
    EXPECT_FALSE(Number(Call("ds_exists", {b, Num(2)})));
    EXPECT_EQ(Number(Call("ds_list_size", {a})), 0);
}

TEST_F(DsTest, MarksOnValuesThatNameNoStructureArePassedOver) {
    Val list = Call("ds_list_create");
    Val kept = Call("ds_list_create");
    // None of these names a live list: a text, a negative number, one too large for a 32-bit
    // index, 40 where only lists 0 and 1 exist, and undefined.
    Call("ds_list_add", {list, Str("abc"), Num(-3), Num(1e12), Num(40), Undef()});
    for (int i = 0; i < 5; ++i) Call("ds_list_mark_as_list", {list, Num(i)});
    // Following the five marks must raise no report, and must not be bent into a valid index
    // either: list 1, kept, is still there afterwards.
    EXPECT_EQ(ReportOfCall("ds_list_destroy", {list}), "");
    EXPECT_TRUE(Number(Call("ds_exists", {kept, Num(2)})));
}

TEST_F(DsTest, LongChainsOfOwnedListsAreDestroyedWithoutDeepRecursion) {
    Val first = Call("ds_list_create");
    Val current = first;
    // Builds a chain in which item 0 of each list owns the next one, 20001 lists in all. A destroy
    // that called itself once per link would need as many nested calls and could exhaust the call
    // stack.
    for (int i = 0; i < 20000; ++i) {
        Val next = Call("ds_list_create");
        Call("ds_list_add", {current, Num(IndexOf(next))});
        Call("ds_list_mark_as_list", {current, Num(0)});
        current = next;
    }
    Call("ds_list_destroy", {first});
    // After the loop current is the last list of the chain, so its absence shows that the cascade
    // went all the way down.
    EXPECT_FALSE(Number(Call("ds_exists", {current, Num(2)})));
}

TEST_F(DsTest, DeletingAMarkedItemLeavesTheOwnedMapAlive) {
    Val map = Call("ds_map_create");
    Val list = Call("ds_list_create");
    Call("ds_list_add", {list, Num(IndexOf(map))});
    // Marking returns the item's value. The two checks that follow differ: the first asks for the
    // kind through RValue_Kind, the second compares the whole kind field, so a mark bit left in it
    // would show.
    Val marked = Call("ds_list_mark_as_map", {list, Num(0)});
    EXPECT_EQ(RValue_Kind(&marked.v), KIND_NUMBER);
    EXPECT_EQ(marked.v.kind, uint32_t(KIND_NUMBER));  // marks never reach scripts
    EXPECT_TRUE(Number(Call("ds_list_is_map", {list, Num(0)})));
    // Position 9 is outside the one-item list. The call answers -1 and marks nothing.
    EXPECT_EQ(Number(Call("ds_list_mark_as_map", {list, Num(9)})), -1);
    // Deleting a single item drops the number and its mark but does not follow the mark. Only
    // clearing or destroying the list does that, as the cascade tests show, so the map must still
    // exist here.
    Call("ds_list_delete", {list, Num(0)});
    EXPECT_TRUE(Number(Call("ds_exists", {map, Num(1)})));
}

TEST_F(DsTest, ListGrowthAndLeftoverSlots) {
    Val list = Call("ds_list_create");
    // The list object stays in its slot while its item storage is replaced, so this pointer
    // remains good for the whole loop.
    CDS_List* l = g_DsLists.slots[IndexOf(list)];
    std::vector<int32_t> capacities;
    for (int i = 0; i < 200; ++i) {
        Call("ds_list_add", {list, Num(i)});
        // Notes a capacity only when it differs from the last one, which leaves one entry for each
        // growth step.
        if (capacities.empty() || capacities.back() != l->capacity) capacities.push_back(l->capacity);
    }
    // Each step adds the larger of 16 and an eighth of the capacity, rounded down. Up to 128 that
    // is 16; then 144 + 18 = 162, 162 + 20 = 182 and 182 + 22 = 204, the first capacity to hold
    // 200 items.
    EXPECT_EQ(capacities, (std::vector<int32_t>{16, 32, 48, 64, 80, 96, 112, 128, 144, 162, 182, 204}));

    Val fresh = Call("ds_list_create");
    // Returns what the slot held before the write, not "v". Writing at 5 in an empty list also
    // makes the size 6, with slots 0 to 4 never set.
    EXPECT_EQ(Number(Call("ds_list_set_post", {fresh, Num(5), Str("v")})), 0);  // fresh storage reads 0
    EXPECT_EQ(Number(Call("ds_list_size", {fresh})), 6);
    EXPECT_EQ(Number(Call("ds_list_find_value", {fresh, Num(2)})), 0);
    // The clear keeps the storage but leaves undefined in the slots used so far. Growing over them
    // again shows that, where untouched storage would read 0.
    Call("ds_list_clear", {fresh});
    Call("ds_list_set", {fresh, Num(5), Str("v")});
    EXPECT_TRUE(IsUndefined(Call("ds_list_find_value", {fresh, Num(2)})));  // cleared slots read undefined

    ConsoleCapture console;
    // The same negative index is treated differently by each call: ds_list_set only writes a
    // console line and carries on, while ds_list_set_post and ds_list_replace raise an error.
    EXPECT_EQ(ReportOfCall("ds_list_set", {fresh, Num(-1), Num(1)}), "");
    EXPECT_EQ(console.Text(), "LIST " + std::to_string(IndexOf(fresh)) + " index is negative (-1)\n");
    EXPECT_EQ(ReportOfCall("ds_list_set_post", {fresh, Num(-1), Num(1)}), "DS_LIST index is negative (-1)\n");
    // The list holds 6 items, so 6 is the first index out of bounds. Unlike ds_list_set, replace
    // never grows the list.
    EXPECT_EQ(ReportOfCall("ds_list_replace", {fresh, Num(6), Num(1)}),
              "ds_list_replace :: Trying to access an out-of-bounds index [| 6]");
}

// One call adding many values leaves a list as that many appends of one value do: the same items
// in the same order, the same storage size, texts held once more each.
TEST_F(DsTest, AddingManyValuesAtOnceMatchesAddingThemOneByOne) {
    struct Case {
        int before;  // numbers the list holds first
        int added;
    } cases[] = {{0, 1}, {0, 16}, {0, 17}, {15, 3}, {16, 40}, {120, 20}, {140, 100}};
    // The sizes sit around the growth steps: 16 fills the first block exactly, 17 needs one more
    // step, and 16 + 40 = 56 needs several at once and must end at 64, as the steps 16, 32, 48, 64
    // do, not at 56. The last case, 240 items, goes on to where the steps exceed 16.
    for (const Case& c : cases) {
        Val text = Str("shared");
        std::vector<Val> values;
        for (int i = 0; i < c.added; ++i) {
            Val v;
            // Cycles through number, text, undefined and instance reference, so that a bulk add
            // copying raw items still has to treat the counted texts separately.
            switch (i % 4) {
                case 0: v = Num(i); break;
                case 1: v = text; break;
                case 2: RValue_InitUndefined(&v.v); break;
                default: v.v.i64 = Ref_Make(REF_INSTANCE, 100000 + i), v.v.kind = KIND_REF; break;
            }
            values.push_back(v);
        }
        Val once = Call("ds_list_create"), single = Call("ds_list_create");
        for (const Val& list : {once, single})
            for (int i = 0; i < c.before; ++i) Call("ds_list_add", {list, Num(-i)});
        {
            // The argument vector holds its own copy of every text. The block ends its life before
            // the reference counts are checked below; without it they would be higher.
            std::vector<Val> args{once};
            args.insert(args.end(), values.begin(), values.end());
            Call("ds_list_add", args);
        }
        const CDS_List* a = g_DsLists.slots[IndexOf(once)];
        CDS_List* b = g_DsLists.slots[IndexOf(single)];
        // Goes straight to the list's Add, which appends one value at a time and so serves as the
        // model for the bulk call.
        for (const Val& v : values) b->Add(&v.v);

        ASSERT_EQ(a->count, c.before + c.added) << c.before << "+" << c.added;
        ExpectSameItems(a, b, std::to_string(c.before) + "+" + std::to_string(c.added));
        // Texts stand at positions 1, 5, 9 and so on. 3 added values hold (3 + 2) / 4 = 1 text, 17
        // hold 4, and 1 holds none.
        const int texts = (c.added + 2) / 4;  // ours, then one each in values and both lists
        EXPECT_EQ(text.v.str->refCount, 1 + 3 * texts) << c.before << "+" << c.added;
        Call("ds_list_destroy", {once});
        Call("ds_list_destroy", {single});
        values.clear();
        // With both lists destroyed and the values cleared, only the local text is left. A higher
        // count would mean a hold that was never released, a lower one a hold released twice.
        EXPECT_EQ(text.v.str->refCount, 1) << c.before << "+" << c.added;
    }
}

// References added by their indices leave a list as the same references added one by one as
// values do: the same items in the same order, the same storage size.
TEST_F(DsTest, AddingReferencesByIndexMatchesAddingThemAsValues) {
    struct Case {
        int before;  // numbers the list holds first
        int added;
    } cases[] = {{0, 1}, {0, 17}, {15, 3}, {16, 40}, {120, 20}};
    for (const Case& c : cases) {
        std::vector<int32_t> ids;
        // The indices do not rise steadily: the first three are 100000, 100008 and 100005. An add
        // that sorted them or assumed a run of neighbours would fail the comparison.
        for (int i = 0; i < c.added; ++i) ids.push_back(100000 + 7 * i % 11 + i);
        Val byIndex = Call("ds_list_create"), asValues = Call("ds_list_create");
        for (const Val& list : {byIndex, asValues})
            for (int i = 0; i < c.before; ++i) Call("ds_list_add", {list, Num(-i)});
        CDS_List* a = g_DsLists.slots[IndexOf(byIndex)];
        CDS_List* b = g_DsLists.slots[IndexOf(asValues)];
        // Takes bare indices and one shared reference type, and has to build the same items that
        // RValue_SetRef followed by Add makes in the loop below.
        a->AddRefs(REF_INSTANCE, ids.data(), int32_t(ids.size()));
        for (int32_t id : ids) {
            RValue v{};
            RValue_SetRef(&v, REF_INSTANCE, id);
            b->Add(&v);
        }

        ASSERT_EQ(a->count, c.before + c.added) << c.before << "+" << c.added;
        ExpectSameItems(a, b, std::to_string(c.before) + "+" + std::to_string(c.added));
        Call("ds_list_destroy", {byIndex});
        Call("ds_list_destroy", {asValues});
    }
}

// A list that cannot take the values without passing the largest count says so and stays as it
// was, whether they come as values or as references by index.
TEST_F(DsTest, AddingPastTheLargestCountIsReportedAndAddsNothing) {
    RValue values[4];
    for (RValue& v : values) RValue_InitReal(&v, 1);
    const int32_t ids[4] = {100001, 100002, 100003, 100004};
    // Pairs a label with a function that adds four entries its own way. Both take the same
    // arguments, and each ignores the one it has no use for.
    struct Way {
        const char* what;
        void (*add)(CDS_List& list, const RValue* values, const int32_t* ids);
    } ways[] = {
        {"values", [](CDS_List& list, const RValue* values, const int32_t*) { list.AddAll(values, 4); }},
        {"references", [](CDS_List& list, const RValue*, const int32_t* ids) { list.AddRefs(REF_INSTANCE, ids, 4); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        CDS_List list;
        // Leaves room for two more while four are added: 2147483645 + 4 = 2147483649, above the
        // 32-bit maximum of 2147483647. The sum must be worked out in a wider type, or it would
        // overflow before it could be compared or reported.
        list.count = list.capacity = INT32_MAX - 2;  // counts alone: the items are never reached
        EXPECT_EQ(ReportOf([&] { way.add(list, values, ids); }), "ds_list: too many items (2147483649)");
        EXPECT_EQ(list.count, INT32_MAX - 2);
        EXPECT_EQ(list.capacity, INT32_MAX - 2);
        // Still null, so the refusal came before any storage was requested or written.
        EXPECT_EQ(list.items, nullptr);
        // Puts the counts back before the list leaves scope. With items null, any cleanup that
        // walked the claimed count would read through a null pointer.
        list.count = list.capacity = 0;
    }
}

// A list lets go of a value when the value leaves it, not when its slot is filled again: after
// each way of shrinking, the text it held is ours alone, and an append there holds only the new.
TEST_F(DsTest, ListItemsLeavingAreReleasedAtOnceAndLaterAppendsHoldOnlyTheirOwn) {
    Val empty = Call("ds_list_create");
    struct Case {
        const char* what;
        bool textFirst;  // the text at 0, a number at 1; else the other way round
        std::vector<Val> (*shrink)(const Val& list, const Val& empty);
    } cases[] = {
        {"clear", true, [](const Val& l, const Val&) { return std::vector<Val>{Call("ds_list_clear", {l})}; }},
        {"delete the last", false,
         [](const Val& l, const Val&) { return std::vector<Val>{Call("ds_list_delete", {l, Num(1)})}; }},
        {"delete the first", true,
         [](const Val& l, const Val&) { return std::vector<Val>{Call("ds_list_delete", {l, Num(0)})}; }},
        {"copy of an empty list", true,
         [](const Val& l, const Val& e) { return std::vector<Val>{Call("ds_list_copy", {l, e})}; }},
        {"delete both", false,
         [](const Val& l, const Val&) {
             // Values in braces are evaluated from left to right, so the text at 1 goes first and
             // the number at 0 after it. In the other order, index 1 would no longer exist for the
             // second delete.
             return std::vector<Val>{Call("ds_list_delete", {l, Num(1)}), Call("ds_list_delete", {l, Num(0)})};
         }},
    };
    for (const Case& c : cases) {
        Val text = Str("held"), later = Str("later");
        Val list = Call("ds_list_create");
        Call("ds_list_add", {list, c.textFirst ? text : Num(1), c.textFirst ? Num(1) : text});
        // One hold is ours and one is the list's. The temporary copies made for the call are gone
        // once its statement ends.
        ASSERT_EQ(text.v.str->refCount, 2) << c.what;
        // The returned values are dropped at the end of this statement. They exist only to give
        // every case one signature, and must not outlive it, or a result holding the text would
        // spoil the count checked next.
        c.shrink(list, empty);
        EXPECT_EQ(text.v.str->refCount, 1) << c.what;
        // 1 after a single delete and 0 after the other ways. The first append below lands at
        // exactly this index, in a slot that an item has just left.
        const double size = Number(Call("ds_list_size", {list}));
        for (int i = 0; i < 3; ++i) Call("ds_list_add", {list, later});
        // Ours plus one for each of the three appends. An append that treated the old slot's
        // content as live could release or keep the wrong text, and one of the counts here would
        // be off.
        EXPECT_EQ(later.v.str->refCount, 4) << c.what;
        EXPECT_EQ(Number(Call("ds_list_size", {list})), size + 3) << c.what;
        EXPECT_EQ(Text(Call("ds_list_find_value", {list, Num(size)})), "later") << c.what;
        Call("ds_list_destroy", {list});
        EXPECT_EQ(later.v.str->refCount, 1) << c.what;
        EXPECT_EQ(text.v.str->refCount, 1) << c.what;
    }
}

// A clear empties numbers and instance references wherever they stand, releases the texts and
// destroys the marked maps among them; the emptied slots read undefined when the list grows again.
TEST_F(DsTest, AClearEmptiesEveryKindOfItemWhereverItStands) {
    // Each letter is one item: n a number, t a text, m a marked map, r an instance reference.
    // Items that need releasing stand first, last, in the middle, side by side and behind a long
    // run of numbers, so that a clear which skips over plain items in blocks still finds them.
    const char* layouts[] = {"nn", "nntn", "tnn", "nmn", "mnnt", "nrnr", "nnnnnnnnm"};
    for (const char* layout : layouts) {
        SCOPED_TRACE(layout);
        Val text = Str("held");
        Val list = Call("ds_list_create");
        std::vector<Val> maps;
        for (const char* at = layout; *at; ++at) {
            const int32_t index = int32_t(at - layout);
            if (*at == 'n') Call("ds_list_add", {list, Num(index)});
            if (*at == 't') Call("ds_list_add", {list, text});
            if (*at == 'r') {
                RValue instance;
                RValue_InitInt64(&instance, Ref_Make(REF_INSTANCE, 100000 + index));
                instance.kind = KIND_REF;
                // Adds through the list itself, since the reference is a hand-built value and not
                // a Val to pass to a built-in.
                g_DsLists.slots[IndexOf(list)]->Add(&instance);
            }
            if (*at == 'm') {
                maps.push_back(Call("ds_map_create"));
                // The map goes in as its index and is then marked at the position just filled,
                // which equals the letter's place in the layout because every letter adds one
                // item.
                Call("ds_list_add", {list, Num(IndexOf(maps.back()))});
                Call("ds_list_mark_as_map", {list, Num(index)});
            }
        }
        const int32_t length = int32_t(std::strlen(layout));
        ASSERT_EQ(Number(Call("ds_list_size", {list})), length);
        Call("ds_list_clear", {list});
        EXPECT_EQ(Number(Call("ds_list_size", {list})), 0);
        // Holds for layouts without a t as well, where the text was never shared and the count
        // stayed at 1.
        EXPECT_EQ(text.v.str->refCount, 1);
        for (const Val& map : maps) EXPECT_FALSE(Number(Call("ds_exists", {map, Num(1)})));
        // Writes one place past the old length, so all the earlier slots come back into range
        // without being set. They must read undefined, not their old values.
        Call("ds_list_set", {list, Num(length), Num(7)});
        for (int32_t i = 0; i < length; ++i) EXPECT_TRUE(IsUndefined(Call("ds_list_find_value", {list, Num(i)}))) << i;
        Call("ds_list_destroy", {list});
    }
}

TEST_F(DsTest, ListEditsFindsAndSorts) {
    Val list = Call("ds_list_create");
    Call("ds_list_add", {list, Num(1), Num(2)});
    // The steps give 1, 2, then 1, 2, 3; index 4 is beyond the count of 3 and is ignored;
    // inserting at 0 shifts the rest up to 0, 1, 2, 3.
    Call("ds_list_insert", {list, Num(2), Num(3)});  // at the count: appends
    Call("ds_list_insert", {list, Num(4), Num(9)});  // beyond: nothing
    Call("ds_list_insert", {list, Num(0), Num(0)});
    EXPECT_EQ(Number(Call("ds_list_size", {list})), 4);
    // The difference of 1e-09 is within the precision in force, so the item 1 at index 1 matches.
    // With precision 0 only an exact match counts and the answer is -1.
    EXPECT_EQ(Number(Call("ds_list_find_index", {list, Num(1.000000001)})), 1);
    Call("ds_set_precision", {Num(0)});
    EXPECT_EQ(Number(Call("ds_list_find_index", {list, Num(1.000000001)})), -1);
    // Sets a small tolerance again, so that the finds and sorts after this do not run with exact
    // comparison.
    Call("ds_set_precision", {Num(1e-08)});

    Call("ds_list_add", {list, Num(-5), Num(7), Num(2)});
    // False asks for descending order. Equal items are kept: both 2s are in the result.
    Call("ds_list_sort", {list, Bool(false)});
    std::vector<double> got;
    for (int i = 0; i < 7; ++i) got.push_back(Number(Call("ds_list_find_value", {list, Num(i)})));
    EXPECT_EQ(got, (std::vector<double>{7, 3, 2, 2, 1, 0, -5}));

    // Mixed numbers and texts have no total order: the sort still ends and keeps every item.
    Val mixed = Call("ds_list_create");
    for (int i = 0; i < 50; ++i) Call("ds_list_add", {mixed, i % 3 ? Num(i) : Str("x")});
    // std::sort may misbehave when the comparison gives no consistent order, and a number against
    // a text need not give one. The count of items and texts below is what must hold whatever
    // order comes out.
    Call("ds_list_sort", {mixed, Bool(true)});
    Call("ds_list_shuffle", {mixed});
    int texts = 0;
    for (int i = 0; i < 50; ++i)
        texts += Call("ds_list_find_value", {mixed, Num(i)}).v.kind == KIND_STRING;
    // Texts were added where i is a multiple of 3, from 0 to 48, which makes 17.
    EXPECT_EQ(texts, 17);
    // A copy that emptied its target before reading the source would lose everything when both are
    // the same list.
    Call("ds_list_copy", {mixed, mixed});
    EXPECT_EQ(Number(Call("ds_list_size", {mixed})), 50);
}

TEST_F(DsTest, MapKeysFollowHashAndPrecision) {
    Val map = Call("ds_map_create");
    EXPECT_EQ(Number(Call("ds_map_add", {map, Num(1), Str("one")})), 1);
    // An add to an existing key returns 0 and changes nothing: the value read below is still
    // "one".
    EXPECT_EQ(Number(Call("ds_map_add", {map, Bool(true), Str("x")})), 0);  // true and 1 are one key
    EXPECT_EQ(Number(Call("ds_map_exists", {map, I64(1)})), 1);
    EXPECT_EQ(Number(Call("ds_map_exists", {map, Str("1")})), 0);
    // The difference is far below the precision, yet the key is not found. A lookup first goes by
    // hash, and the tolerance cannot bring together two numbers whose hashes differ.
    EXPECT_EQ(Number(Call("ds_map_exists", {map, Num(1 + 1e-12)})), 0);  // different hash
    Call("ds_map_add", {map, Num(0), Num(1)});
    // -0.0 equals 0 in a comparison but has a different bit pattern, and as a key it counts as a
    // different one.
    EXPECT_EQ(Number(Call("ds_map_exists", {map, Num(-0.0)})), 0);
    EXPECT_EQ(Text(Call("ds_map_find_value", {map, Num(1)})), "one");
    Call("ds_map_set", {map, Num(1), Str("uno")});
    EXPECT_EQ(Text(Call("ds_map_find_value", {map, Num(1)})), "uno");
    EXPECT_EQ(Number(Call("ds_map_replace", {map, Num(1), Str("eins")})), 1);
    // For a new key the call returns the value it has just stored. For an existing one, as on the
    // next line, it returns the value from before the write, so "fresh" comes back both times.
    EXPECT_EQ(Text(Call("ds_map_set_post", {map, Str("new"), Str("fresh")})), "fresh");
    EXPECT_EQ(Text(Call("ds_map_set_post", {map, Str("new"), Str("again")})), "fresh");
    EXPECT_EQ(ReportOfCall("ds_map_set", {map, Raw(KIND_VEC3), Num(1)}), "Illegal key type for ds_map");
    EXPECT_EQ(ReportOfCall("ds_map_replace_map", {map, Str("k"), map}), "Unable to use same map for replace");
    EXPECT_EQ(ReportOfCall("ds_map_replace_list", {map, Str("k"), Num(40)}), "Invalid list index for value");
    // Adding a map to itself is accepted, although replacing a value with the map itself was
    // refused above.
    EXPECT_EQ(ReportOfCall("ds_map_add_map", {map, Str("k"), map}), "");
}

TEST_F(DsTest, MapWalkGoesBucketByBucketInAddingOrder) {
    // Asks for four buckets so that seven keys must share some. The fixed 3 in the hash test below
    // goes with this size; change one and the other has to follow.
    Val map = Call("ds_map_create", {Num(4)});
    CDS_Map* m = g_DsMaps.slots[IndexOf(map)];
    const char* keys[] = {"d", "a", "c", "b", "e", "f", "g"};
    for (const char* k : keys) Call("ds_map_add", {map, Str(k), Num(0)});
    // The expected order: by bucket, then by adding order within a bucket.
    std::vector<std::string> expected;
    for (int32_t b = 0; b <= m->table.mask; ++b)
        for (const char* k : keys)
            if ((m->Find(&Str(k))->hash & 3u) == uint32_t(b)) expected.push_back(k);
    std::vector<std::string> walked;
    // Each step looks up the key it was given and moves on from there; the walk ends when no key
    // is left and undefined comes back.
    for (Val k = Call("ds_map_find_first", {map}); !IsUndefined(k); k = Call("ds_map_find_next", {map, k}))
        walked.push_back(Text(k));
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(Text(Call("ds_map_find_last", {map})), expected.back());
    EXPECT_EQ(Text(Call("ds_map_find_previous", {map, Str(expected[1].c_str())})), expected[0]);
    // A key that is not in the map has no successor, so the answer is undefined, the same as at
    // the end of a walk.
    EXPECT_TRUE(IsUndefined(Call("ds_map_find_next", {map, Str("absent")})));

    Val into;
    // The array starts with 2 entries. The seven keys are appended behind them, giving length 9
    // with the first key at position 2, and the same array is returned.
    RValueArray* array = FunctionArray_Create(&into.v, 2, nullptr);
    {
        // The returned value refers to the same array. The block lets go of it before the array is
        // destroyed below.
        Val out = Call("ds_map_keys_to_array", {map, into});
        ASSERT_EQ(RValue_Kind(&out.v), KIND_ARRAY);
        EXPECT_EQ(out.v.arr, array);
        ASSERT_EQ(array->length, 9);
        EXPECT_EQ(TextOf(&array->items[2]), expected[0]);
    }
    // The order matters: into gives up its hold, is then marked unset so that its own cleanup has
    // nothing left to release, and only after that is the array destroyed.
    RValue_Free(&into.v);
    RValue_SetUnset(&into.v);
    FunctionArray_Destroy(array);
    EXPECT_EQ(ReportOfCall("ds_map_keys_to_array", {map, Num(1)}), "expected array got number\n");
}

TEST_F(DsTest, MapCopyOntoItselfKeepsItsEntries) {
    Val map = Call("ds_map_create");
    Call("ds_map_add", {map, Str("k"), Num(1)});
    // Source and target are the same map, so emptying the target first would lose the entry.
    Call("ds_map_copy", {map, map});
    EXPECT_EQ(Number(Call("ds_map_size", {map})), 1);
    // The target has another bucket count than the source, so its entries must be found by the
    // target's own layout after the copy.
    Val other = Call("ds_map_create", {Num(2)});
    Call("ds_map_copy", {other, map});
    EXPECT_EQ(Number(Call("ds_map_find_value", {other, Str("k")})), 1);
}

TEST_F(DsTest, MapsAndListsAreFilledFromOtherThreadsUnderTheLock) {
    // Extension libraries create and fill maps and lists from their own threads.
    std::vector<std::thread> threads;
    // Sized before the threads start. Each thread writes only its own element, so the vector needs
    // no lock and never moves.
    std::vector<int32_t> maps(8);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &maps] {
            int32_t list = DS_List_CreateIndex();
            int32_t map = DS_Map_CreateFromPairs(1, "thread", double(t), static_cast<const char*>(nullptr));
            for (int i = 0; i < 200; ++i) {
                DS_Map_AddNumber(map, ("k" + std::to_string(i)).c_str(), i);
                // The same map is added and marked 200 times, so the clear below meets 199 marks
                // whose map is already gone. Freed slots are reused, so following such a mark
                // blindly could destroy a map another thread has just made.
                DS_List_AddMap(list, map);
            }
            DS_List_ClearByIndex(list);  // destroys the marked map once
            maps[size_t(t)] = DS_Map_CreateFromPairs(1, "done", 1.0, "yes");
        });
    for (std::thread& t : threads) t.join();
    for (int32_t m : maps) {
        CDS_Map* map = DS_Map_GetByIndex(m);
        // Stops here if the map is missing, since the next line reads through the pointer.
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->GetCount(), 1);
    }
}

// Built-ins called with the lock held take it again; the outermost unlock lets other threads in.
TEST_F(DsTest, TheLockIsTakenAgainByItsHolderAndFreedByItsOutermostUnlock) {
    DS_Lock(nullptr);
    DS_Lock(nullptr);
    int32_t list = DS_List_CreateIndex();
    DS_List_AddMap(list, DS_Map_CreateFromPairs(1, "held", 1.0, static_cast<const char*>(nullptr)));
    // Undoes only the inner of the two locks. The thread still holds the outer one while it clears
    // the list, and that call takes the lock once more itself.
    DS_Unlock(nullptr);
    DS_List_ClearByIndex(list);
    // The outermost unlock. If it did not free the lock, the threads started below would wait on
    // this one, and this one on them in join.
    DS_Unlock(nullptr);
    EXPECT_EQ(DS_List_GetByIndex(list)->count, 0);
    // Threads filling one map, some of their adds under a lock of their own, lose none.
    int32_t shared = DS_Map_CreateFromPairs(1, "start", 0.0, static_cast<const char*>(nullptr));
    constexpr int kThreads = 4, kAdds = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, shared] {
            for (int i = 0; i < kAdds; ++i) {
                // Every third add runs with the lock already held by its own thread, so plain adds
                // and nested ones compete for the same map.
                const bool nested = i % 3 == 0;
                if (nested) DS_Lock(nullptr);
                DS_Map_AddNumber(shared, ("t" + std::to_string(t) + "k" + std::to_string(i)).c_str(), i);
                if (nested) DS_Unlock(nullptr);
            }
        });
    for (std::thread& t : threads) t.join();
    // Keys carry both thread and step, so none coincide: the starting entry plus 4 * 300 adds
    // makes 1201. A lost or doubled update would change the count.
    EXPECT_EQ(DS_Map_GetByIndex(shared)->GetCount(), 1 + kThreads * kAdds);
}

TEST_F(DsTest, GridCellOpsAndBounds) {
    Val grid = Call("ds_grid_create", {Num(3), Num(2)});
    // Adding joins two texts and sums two numbers; when the kinds differ, the new value replaces
    // the cell. Multiplying leaves a text cell as it is.
    const struct {
        const char* op;
        Val start, value;
        Val expect;
    } cases[] = {
        {"ds_grid_add", Str("ab"), Str("cd"), Str("abcd")}, {"ds_grid_add", Str("ab"), Num(2), Num(2)},
        {"ds_grid_add", Num(3), Num(2), Num(5)},             {"ds_grid_add", Num(3), Str("ab"), Str("ab")},
        {"ds_grid_multiply", Str("ab"), Num(2), Str("ab")}, {"ds_grid_multiply", Num(3), Num(2), Num(6)},
    };
    for (const auto& c : cases) {
        Call("ds_grid_set", {grid, Num(1), Num(1), c.start});
        Call(c.op, {grid, Num(1), Num(1), c.value});
        Val got = Call("ds_grid_get", {grid, Num(1), Num(1)});
        // Both sides are turned into text first, so one check serves number and text cells.
        EXPECT_EQ(TextOf(&got.v), TextOf(&c.expect.v)) << c.op;
    }
    // Texts join at any length: no fixed buffer to overrun.
    std::string longText(3000, 'x');
    Call("ds_grid_set", {grid, Num(0), Num(0), Str(longText.c_str())});
    Call("ds_grid_add", {grid, Num(0), Num(0), Str(longText.c_str())});
    EXPECT_EQ(Text(Call("ds_grid_get", {grid, Num(0), Num(0)})).size(), 6000u);

    ConsoleCapture console;
    // An outside read returns undefined and an outside write changes nothing. Both log one line
    // with the position and the grid's size, and neither raises an error.
    EXPECT_TRUE(IsUndefined(Call("ds_grid_get", {grid, Num(-1), Num(0)})));
    Call("ds_grid_set", {grid, Num(3), Num(0), Num(1)});
    const std::string index = std::to_string(IndexOf(grid));
    EXPECT_EQ(console.Text(), "Grid " + index + ", index out of bounds reading [-1,0] - size is [3,2]\nGrid " + index +
                                  ", index out of bounds writing [3,0] - size is [3,2]\n");
    const size_t logged = console.Text().size();
    // With the checks off, the direct TXL forms must cope on their own with a grid that does not
    // exist and a cell outside it, and answer undefined.
    DS_SetErrorChecks(false);
    EXPECT_TRUE(IsUndefined(Call("ds_grid_get", {grid, Num(-1), Num(0)})));
    RValue direct;
    EXPECT_EQ(RValue_Kind(TXL_ds_grid_get(&direct, 999, 0, 0)), KIND_UNDEFINED);  // no index test, no crash
    EXPECT_EQ(RValue_Kind(TXL_ds_grid_get(&direct, IndexOf(grid), -1, 0)), KIND_UNDEFINED);
    const Val eight = Num(8), one = Num(1);
    TXL_ds_grid_set(IndexOf(grid), 2, 1, &eight);
    EXPECT_EQ(Number(Call("ds_grid_get", {grid, Num(2), Num(1)})), 8);
    EXPECT_EQ(console.Text().size(), logged);  // the plain forms write no lines
    // The checks must be on again for the next line, where the missing grid 999 is reported
    // instead of passed over.
    DS_SetErrorChecks(true);
    EXPECT_EQ(ReportOf([&] { TXL_ds_grid_set(999, 0, 0, &one); }), "Data structure with index does not exist.");
    EXPECT_EQ(ReportOfCall("ds_grid_create", {Num(-1), Num(2)}), "ds_grid_create :: invalid ds_grid size (-1, 2)");
    // A width of 0 is allowed, unlike a negative one. The grid keeps its height of 5 but has no
    // cells, so even 0,0 is outside.
    Val empty = Call("ds_grid_create", {Num(0), Num(5)});
    EXPECT_EQ(Number(Call("ds_grid_height", {empty})), 5);
    EXPECT_TRUE(IsUndefined(Call("ds_grid_get", {empty, Num(0), Num(0)})));
}

TEST_F(DsTest, GridRegionsDisksAndSearchesVisitColumnsFirst) {
    Val grid = Call("ds_grid_create", {Num(5), Num(5)});
    Call("ds_grid_set_disk", {grid, Num(2), Num(2), Num(1), Num(1)});
    int set = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) set += Number(Call("ds_grid_get", {grid, Num(x), Num(y)})) == 1;
    // Radius 1 covers the centre and its four direct neighbours; the diagonal cells lie about 1.41
    // away. Radius 0, tried below, still covers the centre.
    EXPECT_EQ(set, 5);
    EXPECT_EQ(Row(grid, 2, 5), (std::vector<double>{0, 1, 1, 1, 0}));
    Call("ds_grid_clear", {grid, Num(0)});
    Call("ds_grid_set_disk", {grid, Num(2), Num(2), Num(0), Num(1)});
    // The region runs to 9 in a 5 x 5 grid and is clipped to the cells that exist.
    EXPECT_EQ(Number(Call("ds_grid_get_sum", {grid, Num(0), Num(0), Num(9), Num(9)})), 1);

    Call("ds_grid_clear", {grid, Num(0)});
    Call("ds_grid_set", {grid, Num(3), Num(1), Num(7)});
    Call("ds_grid_set", {grid, Num(1), Num(4), Num(7)});
    // The value stands at 3,1 and at 1,4. Walking column by column meets 1,4 first, hence x 1 here
    // and y 4 below; row by row would give 3,1. The second call also swaps the corners, which
    // makes no difference.
    EXPECT_EQ(Number(Call("ds_grid_value_x", {grid, Num(0), Num(0), Num(9), Num(9), Num(7)})), 1);
    EXPECT_EQ(Number(Call("ds_grid_value_y", {grid, Num(9), Num(9), Num(0), Num(0), Num(7)})), 4);
    EXPECT_EQ(Number(Call("ds_grid_value_disk_exists", {grid, Num(3), Num(1), Num(0.5), Num(7)})), 1);

    Val column = Call("ds_grid_create", {Num(1), Num(2)});
    Call("ds_grid_set", {column, Num(0), Num(0), Num(5)});
    // Larger by 1e-09, which is within the precision and counts as equal, so the later cell does
    // not replace the first as the maximum.
    Call("ds_grid_set", {column, Num(0), Num(1), Num(5.000000001)});
    Val max = Call("ds_grid_get_max", {column, Num(0), Num(0), Num(0), Num(1)});
    EXPECT_EQ(max.v.real, 5);  // the tie keeps the earlier cell
    // The region lies wholly outside the grid, so there is no cell to pick from and the result is
    // undefined.
    EXPECT_TRUE(IsUndefined(Call("ds_grid_get_min", {column, Num(5), Num(5), Num(6), Num(6)})));

    Val mixed = Call("ds_grid_create", {Num(3), Num(1)});
    Call("ds_grid_set", {mixed, Num(0), Num(0), Num(2)});
    Call("ds_grid_set", {mixed, Num(1), Num(0), Str("4")});
    Call("ds_grid_set", {mixed, Num(2), Num(0), Num(6)});
    // The text "4" counts as the number 4: (2 + 4 + 6) / 3 = 4, and the sum is 12.
    EXPECT_EQ(Number(Call("ds_grid_get_mean", {mixed, Num(0), Num(0), Num(2), Num(0)})), 4);
    EXPECT_EQ(Number(Call("ds_grid_get_sum", {mixed, Num(0), Num(0), Num(2), Num(0)})), 12);
    // Starts capturing only now, so the text compared below is what the maximum wrote and nothing
    // from the calls before it.
    ConsoleCapture console;
    Call("ds_grid_get_max", {mixed, Num(0), Num(0), Num(2), Num(0)});
    EXPECT_EQ(console.Text(), "Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n");
}

TEST_F(DsTest, GridRegionCopiesAreOverlapSafe) {
    Val grid = Call("ds_grid_create", {Num(4), Num(1)});
    auto fill = [&] {
        // Restores the row to 1, 2, 3, 4 before each case, since the copies change the grid they
        // read from.
        for (int x = 0; x < 4; ++x) Call("ds_grid_set", {grid, Num(x), Num(0), Num(x + 1)});
    };
    const struct {
        double x1, x2, xpos;
        std::vector<double> row;
    } cases[] = {
        {0, 2, 1, {1, 1, 2, 3}},    // right, overlapping
        {1, 3, 0, {2, 3, 4, 4}},    // left, overlapping
        {0, 3, -2, {3, 4, 3, 4}},   // a negative position moves the source start
        {0, 3, 3, {1, 2, 3, 1}},    // clipped at the destination's edge
        {0, 3, 99, {1, 2, 3, 4}},   // wholly outside
    };
    for (const auto& c : cases) {
        fill();
        Call("ds_grid_set_grid_region", {grid, grid, Num(c.x1), Num(0), Num(c.x2), Num(0), Num(c.xpos), Num(0)});
        EXPECT_EQ(Row(grid, 0, 4), c.row) << c.x1 << ".." << c.x2 << " to " << c.xpos;
    }
    // Two dimensions, moving down and right inside one grid.
    Val square = Call("ds_grid_create", {Num(3), Num(3)});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) Call("ds_grid_set", {square, Num(x), Num(y), Num(y * 3 + x)});
    // Adds the upper left 2 x 2 block onto the cells one down and one right. Row 0 lies outside
    // the destination and keeps its values.
    Call("ds_grid_add_grid_region", {square, square, Num(0), Num(0), Num(1), Num(1), Num(1), Num(1)});
    EXPECT_EQ(Row(square, 1, 3), (std::vector<double>{3, 4 + 0, 5 + 1}));
    EXPECT_EQ(Row(square, 2, 3), (std::vector<double>{6, 7 + 3, 8 + 4}));
    // Diagonal moves inside one grid, every pairing of directions: each cell read before it is
    // overwritten.
    const struct {
        double x1, y1, x2, y2, xpos, ypos;
        std::vector<std::vector<double>> rows;
    } diagonal[] = {
        {1, 1, 2, 2, 0, 0, {{4, 5, 2}, {7, 8, 5}, {6, 7, 8}}},  // up and left
        {0, 1, 1, 2, 1, 0, {{0, 3, 4}, {3, 6, 7}, {6, 7, 8}}},  // up and right
        {1, 0, 2, 1, 0, 1, {{0, 1, 2}, {1, 2, 5}, {4, 5, 8}}},  // down and left
        {0, 0, 1, 1, 1, 1, {{0, 1, 2}, {3, 0, 1}, {6, 3, 4}}},  // down and right
    };
    for (const auto& c : diagonal) {
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) Call("ds_grid_set", {square, Num(x), Num(y), Num(y * 3 + x)});
        // The grid was refilled just above, so each direction starts from the numbers 0 to 8 and
        // not from the previous case's result.
        Call("ds_grid_set_grid_region", {square, square, Num(c.x1), Num(c.y1), Num(c.x2), Num(c.y2), Num(c.xpos), Num(c.ypos)});
        for (int y = 0; y < 3; ++y) EXPECT_EQ(Row(square, y, 3), c.rows[size_t(y)]) << "to " << c.xpos << "," << c.ypos << " row " << y;
    }
}

TEST_F(DsTest, GridRegionCopiesBetweenGridsOfOtherWidthsAndDownwards) {
    // Source 3 x 4 holding 10 * y + x, copied into a 5 x 3 target of zeros.
    Val source = Call("ds_grid_create", {Num(3), Num(4)});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x) Call("ds_grid_set", {source, Num(x), Num(y), Num(10 * y + x)});
    Val target = Call("ds_grid_create", {Num(5), Num(3)});
    // The first case lands at the target's right edge. The second has a row position of -1, so
    // source row 0 falls away and the first row copied is 11, 12. In the third only source column
    // 0 fits, leaving 0 and 10 in the last column.
    const struct {
        double x1, y1, x2, y2, xpos, ypos;
        std::vector<std::vector<double>> rows;
    } cases[] = {
        {0, 1, 2, 2, 2, 0, {{0, 0, 10, 11, 12}, {0, 0, 20, 21, 22}, {0, 0, 0, 0, 0}}},
        {1, 0, 2, 3, 0, -1, {{11, 12, 0, 0, 0}, {21, 22, 0, 0, 0}, {31, 32, 0, 0, 0}}},
        {0, 0, 2, 3, 4, 1, {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 10}}},
    };
    for (const auto& c : cases) {
        Call("ds_grid_clear", {target, Num(0)});
        Call("ds_grid_set_grid_region", {target, source, Num(c.x1), Num(c.y1), Num(c.x2), Num(c.y2), Num(c.xpos), Num(c.ypos)});
        for (int y = 0; y < 3; ++y) EXPECT_EQ(Row(target, y, 5), c.rows[size_t(y)]) << "to " << c.xpos << "," << c.ypos << " row " << y;
    }
    // Down one row inside one grid: each cell is read before it is overwritten.
    Val column = Call("ds_grid_create", {Num(2), Num(4)});
    for (int y = 0; y < 4; ++y) Call("ds_grid_set", {column, Num(1), Num(y), Num(y + 1)});
    // Only column 1 takes part, and its first three cells move down one place. Walking from the
    // top would spread the first 1 over the whole column.
    Call("ds_grid_set_grid_region", {column, column, Num(1), Num(0), Num(1), Num(2), Num(1), Num(1)});
    std::vector<double> moved;
    for (int y = 0; y < 4; ++y) moved.push_back(Number(Call("ds_grid_get", {column, Num(1), Num(y)})));
    EXPECT_EQ(moved, (std::vector<double>{1, 1, 2, 3}));
}

TEST_F(DsTest, GridRegionArithmeticTreatsNumbersAndTextsAsTheCellOpsDo) {
    // Row 0 holds 3, "ab", 5; each op works on the whole row with one value or a source row.
    Val grid = Call("ds_grid_create", {Num(3), Num(2)});
    Val source = Call("ds_grid_create", {Num(3), Num(1)});
    Call("ds_grid_set", {source, Num(0), Num(0), Num(2)});
    Call("ds_grid_set", {source, Num(1), Num(0), Str("cd")});
    Call("ds_grid_set", {source, Num(2), Num(0), Num(0.5)});
    // For the ops that take a region of the second grid, value stays unset and is not used.
    // Numbers with a fraction are written with two decimals, so 5 + 0.5 reads "5.50".
    const struct {
        const char* op;
        bool fromGrid;
        Val value;
        const char* row;
    } cases[] = {
        {"ds_grid_add_region", false, Num(2), "5 2 7"},
        {"ds_grid_multiply_region", false, Num(2), "6 ab 10"},
        {"ds_grid_add_region", false, Str("x"), "x abx x"},
        {"ds_grid_add_grid_region", true, Val(), "5 abcd 5.50"},
        {"ds_grid_multiply_grid_region", true, Val(), "6 ab 2.50"},
        {"ds_grid_set_grid_region", true, Val(), "2 cd 0.50"},
    };
    for (const auto& c : cases) {
        // Every op changes the row, so it is filled again before each case.
        Call("ds_grid_set", {grid, Num(0), Num(0), Num(3)});
        Call("ds_grid_set", {grid, Num(1), Num(0), Str("ab")});
        Call("ds_grid_set", {grid, Num(2), Num(0), Num(5)});
        // The two families differ in their arguments: the grid forms name the source grid and end
        // with a destination position, the others end with the value to apply.
        if (c.fromGrid)
            Call(c.op, {grid, source, Num(0), Num(0), Num(2), Num(0), Num(0), Num(0)});
        else
            Call(c.op, {grid, Num(0), Num(0), Num(2), Num(0), c.value});
        std::string row;
        for (int x = 0; x < 3; ++x) {
            Val cell = Call("ds_grid_get", {grid, Num(x), Num(0)});
            row += (x ? " " : "") + TextOf(&cell.v);
        }
        EXPECT_EQ(row, c.row) << c.op;
    }
}

TEST_F(DsTest, GridCellsAreNamedAlikeByEveryFormOfPosition) {
    Val grid = Call("ds_grid_create", {Num(3), Num(2)});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) Call("ds_grid_set", {grid, Num(x), Num(y), Num(10 * y + x)});
    // Positions are cut towards zero, so 1.7 becomes 1 and -0.5 becomes 0, which is still inside.
    // Texts that hold numbers are read as those numbers, and true as 1.
    const struct {
        Val x, y;
        double cell;
    } cases[] = {
        {Num(1.7), Num(0.2), 1}, {Num(-0.5), Num(1), 10}, {Num(2), Num(1.99), 12},
        {Str("2"), Num(0), 2},   {Num(0), Str("1"), 10},  {Bool(true), Num(1), 11},
        {Num(std::nan("")), Num(1), 10},  // read as 0, as every integer argument is
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Number(Call("ds_grid_get", {grid, c.x, c.y})), c.cell) << TextOf(&c.x.v) << "," << TextOf(&c.y.v);
        // Writes through the same form of position and reads it back, so get and set must agree on
        // the cell. None of the chosen cells holds 0, where a change of sign would not show.
        Call("ds_grid_set", {grid, c.x, c.y, Num(-c.cell)});
        EXPECT_EQ(Number(Call("ds_grid_get", {grid, c.x, c.y})), -c.cell) << TextOf(&c.x.v) << "," << TextOf(&c.y.v);
        // Puts the old value back, as some cases name the same cell 0,1.
        Call("ds_grid_set", {grid, c.x, c.y, Num(c.cell)});
    }
    // A plain index names the grid as its handle does; outside the grid nothing is read or written.
    EXPECT_EQ(Number(Call("ds_grid_get", {Num(IndexOf(grid)), Num(2), Num(1)})), 12);
    ConsoleCapture console;
    // 3 is the first column past the edge, -1 lies before it, and 1e10 is too large for a 32-bit
    // integer and must not wrap round into the grid.
    for (const double x : {3.0, -1.0, 1e10}) {
        EXPECT_TRUE(IsUndefined(Call("ds_grid_get", {grid, Num(x), Num(0)}))) << x;
        Call("ds_grid_set", {grid, Num(x), Num(0), Num(99)});
    }
    for (int x = 0; x < 3; ++x) EXPECT_NE(Number(Call("ds_grid_get", {grid, Num(x), Num(0)})), 99) << x;
    EXPECT_FALSE(console.Text().empty());
}

TEST_F(DsTest, GridResizeSortAndShuffle) {
    Val grid = Call("ds_grid_create", {Num(3), Num(3)});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) Call("ds_grid_set", {grid, Num(x), Num(y), Num(10 * y + x)});
    // Column 5 does not exist in a grid of width 3, so the call leaves the rows as they are.
    Call("ds_grid_sort", {grid, Num(5), Bool(true)});
    EXPECT_EQ(Row(grid, 0, 3), (std::vector<double>{0, 1, 2}));
    // Only column 1 is compared, but whole rows move: the row with 21 comes first and takes its 20
    // and 22 along.
    Call("ds_grid_sort", {grid, Num(1), Bool(false)});
    EXPECT_EQ(Row(grid, 0, 3), (std::vector<double>{20, 21, 22}));
    EXPECT_EQ(Row(grid, 2, 3), (std::vector<double>{0, 1, 2}));
    // Cells inside both the old and the new size keep their values; the third column is dropped
    // and the added fourth row reads 0.
    Call("ds_grid_resize", {grid, Num(2), Num(4)});
    EXPECT_EQ(Row(grid, 0, 2), (std::vector<double>{20, 21}));
    EXPECT_EQ(Row(grid, 3, 2), (std::vector<double>{0, 0}));
    Call("ds_grid_shuffle", {grid});
    // The order after a shuffle is not fixed, so the sum stands in for it: every value must still
    // be there once.
    EXPECT_EQ(Number(Call("ds_grid_get_sum", {grid, Num(0), Num(0), Num(1), Num(3)})), 20 + 21 + 10 + 11 + 0 + 1);
}

TEST_F(DsTest, StackQueueAndPriorityOrders) {
    Val s = Call("ds_stack_create");
    Call("ds_stack_push", {s, Num(1), Num(2), Num(3)});
    std::vector<double> popped;
    for (int i = 0; i < 3; ++i) popped.push_back(Number(Call("ds_stack_pop", {s})));
    EXPECT_EQ(popped, (std::vector<double>{3, 2, 1}));
    // Popping an empty stack gives undefined and no error, as does the head of an empty queue
    // below.
    EXPECT_TRUE(IsUndefined(Call("ds_stack_pop", {s})));

    Val q = Call("ds_queue_create");
    EXPECT_TRUE(IsUndefined(Call("ds_queue_head", {q})));
    for (int i = 1; i <= 20; ++i) Call("ds_queue_enqueue", {q, Num(i)});
    EXPECT_EQ(Number(Call("ds_queue_tail", {q})), 20);
    for (int i = 1; i <= 17; ++i) EXPECT_EQ(Number(Call("ds_queue_dequeue", {q})), i);
    CDS_Queue* queue = g_DsQueues.slots[IndexOf(q)];
    // Dequeuing moves head forward and leaves a gap in front. At this point the three remaining
    // items are moved to the start, so head is 0 and end, the place after the last item, is 3.
    // Items still have to come out in order, as the 18 below shows.
    EXPECT_EQ(queue->head, 0);  // the 17th dequeue moved the rest down
    EXPECT_EQ(queue->end, 3);
    EXPECT_EQ(Number(Call("ds_queue_dequeue", {q})), 18);
    // Copying the queue onto itself must keep the two items left, 19 and 20.
    Call("ds_queue_copy", {q, q});
    EXPECT_EQ(Number(Call("ds_queue_size", {q})), 2);

    Val p = Call("ds_priority_create");
    // On an empty priority queue delete_max returns 0 while find_max returns undefined; the two do
    // not share one answer.
    EXPECT_EQ(Number(Call("ds_priority_delete_max", {p})), 0);
    EXPECT_TRUE(IsUndefined(Call("ds_priority_find_max", {p})));
    Call("ds_priority_add", {p, Str("a"), Num(5)});
    Call("ds_priority_add", {p, Str("b"), Num(5)});
    Call("ds_priority_add", {p, Str("c"), Num(1)});
    // "a" and "b" have the same priority, and the one added first is found. Once it is removed,
    // "b" takes its place.
    EXPECT_EQ(Text(Call("ds_priority_find_max", {p})), "a");
    Call("ds_priority_delete_value", {p, Str("a")});
    EXPECT_EQ(Text(Call("ds_priority_find_max", {p})), "b");
    // "zz" is not in the queue and is not added by this: after "c" and "b" are taken out, the
    // queue is empty.
    Call("ds_priority_change_priority", {p, Str("zz"), Num(9)});
    Call("ds_priority_change_priority", {p, Str("c"), Num(9)});
    EXPECT_EQ(Text(Call("ds_priority_delete_max", {p})), "c");
    EXPECT_EQ(Text(Call("ds_priority_delete_min", {p})), "b");
    EXPECT_EQ(Number(Call("ds_priority_empty", {p})), 1);

    // The direct form returns a bare index, not a handle, and the built-ins accept it as a plain
    // number.
    int32_t direct = TXL_ds_stack_create();
    Val d = Num(direct);
    Val one = Num(1), two = Num(2);
    RValue* values[] = {&d.v, &one.v, &two.v};
    // The stack is the first entry of the array and is included in the count, so 3 means one stack
    // and two values. They are pushed in order, which leaves 2 on top.
    TXL_ds_stack_push(3, values);
    EXPECT_EQ(Number(Call("ds_stack_top", {Num(direct)})), 2);
}
