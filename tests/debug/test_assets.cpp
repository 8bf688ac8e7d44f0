// Assets by name over kinds the test installs, the asset_* built-ins, tags, and debug_event.
#include "BuiltinCalls.h"
#include "Debug_Assets.h"
#include "Function_DS.h"
#include "Function_Library.h"
#include "GCFixture.h"
#include "Tags_Main.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Objects {"player", "coin"}, sprites {"spr_coin", "coin"}: "coin" is both, so the object wins.
const char* const kObjects[] = {"player", "coin"};
// "coin" has index 1 in both tables, so an index cannot show which kind was found; the tests have
// to check the kind as well.
const char* const kSprites[] = {"spr_coin", "coin"};
// The table and its length are template arguments, so each instance is a plain function that needs
// no state of its own. The match is exact and respects case: "Player" gives -1 although "player"
// exists.
template <const char* const* Names, int N>
int32_t FindIn(const char* name) {
    for (int i = 0; i < N; ++i)
        if (std::strcmp(Names[i], name) == 0) return i;
    return -1;
}
// The range check makes a bad index a null name: with N = 2, index 5 gives null instead of a read
// past the table.
template <const char* const* Names, int N>
const char* NameIn(int32_t index) {
    return index >= 0 && index < N ? Names[index] : nullptr;
}
// Appends the indexes 0 to N - 1 without clearing the vector first; ListN<2> adds 0 and 1.
template <int N>
void ListN(std::vector<int32_t>* out) {
    for (int i = 0; i < N; ++i) out->push_back(i);
}

// Installs two small kinds, objects and sprites, in the shared asset table and tags one asset of
// each. Both tagged assets have index 0, so the number 0 alone does not say which one is meant;
// that is why calls with a bare index must also pass the type.
class AssetTest : public BuiltinTest {
protected:
    void SetUp() override {
        BuiltinTest::SetUp();
        // Kinds left from elsewhere would answer lookups too; after this just the two set below
        // exist.
        Asset_ClearKinds();
        Asset_SetKind(ASSET_OBJECT, {FindIn<kObjects, 2>, NameIn<kObjects, 2>, ListN<2>});
        Asset_SetKind(ASSET_SPRITE, {FindIn<kSprites, 2>, NameIn<kSprites, 2>, ListN<2>});
        Debug_RegisterAssetFunctions();
        const char* coinTags[] = {"pickup", "gold"};
        // Type and index must agree with the tables above: sprite 0 is kSprites[0], "spr_coin".
        Tag_SetAssetTags(ASSET_SPRITE, 0, "spr_coin", coinTags, 2);
        const char* playerTags[] = {"hero"};
        Tag_SetAssetTags(ASSET_OBJECT, 0, "player", playerTags, 1);
    }
    void TearDown() override {
        Tag_Clear();
        Asset_ClearKinds();
        BuiltinTest::TearDown();
    }
    // A value that is not an array becomes a one-entry marker list, so the comparison fails with a
    // readable text and the array pointer is never followed.
    static std::vector<std::string> Strings(const Val& v) {
        std::vector<std::string> out;
        if (RValue_Kind(&v.v) != KIND_ARRAY) return {"<not an array>"};
        for (int32_t i = 0; i < v.v.arr->length; ++i) out.emplace_back(RValue_GetString(&v.v.arr->items[i]));
        return out;
    }
};

// Tags are added once each, removed, and cleared, by name, reference or index with type; a call
// for no asset changes nothing and answers false.
TEST_F(AssetTest, TagsAreAddedRemovedAndClearedFromScript) {
    using List = std::vector<std::string>;
    EXPECT_EQ(Call("asset_add_tags", {Str("spr_coin"), Str("shiny")}).v.real, 1);
    EXPECT_EQ(Strings(Call("asset_get_tags", {Str("spr_coin")})), (List{"pickup", "gold", "shiny"}));
    Val gold = Str("gold"), fresh = Str("new");
    TestArray both({&gold.v, &fresh.v});
    // "gold" is there already and "new" is not, so the list grows by one, at its end, and the
    // older tags keep their order.
    EXPECT_EQ(Call("asset_add_tags", {Num(0), both.Value(), Num(ASSET_SPRITE)}).v.real, 1);
    EXPECT_EQ(Strings(Call("asset_get_tags", {Str("spr_coin")})), (List{"pickup", "gold", "shiny", "new"}));
    // The reference carries its type, so no third argument is needed here, while the bare index
    // above had to pass ASSET_SPRITE.
    EXPECT_EQ(Call("asset_remove_tags", {Call("asset_get_index", {Str("spr_coin")}), both.Value()}).v.real, 1);
    EXPECT_EQ(Strings(Call("asset_get_tags", {Str("spr_coin")})), (List{"pickup", "shiny"}));
    EXPECT_EQ(Call("asset_has_tags", {Str("spr_coin"), Str("shiny")}).v.real, 1);

    // An asset without tags so far gets them, and is then found by them.
    EXPECT_EQ(Call("asset_add_tags", {Str("coin"), Str("solid")}).v.real, 1);
    const char* solid[] = {"solid"};
    int32_t count = 0;
    // The name "coin" resolved to the object, so the sprite of the same name stays untagged and
    // the count is 1, not 2.
    const char** names = Tag_GetAssetNames(solid, 1, &count);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(names[0], "coin");
    std::free(names);

    EXPECT_EQ(Call("asset_clear_tags", {Str("spr_coin")}).v.real, 1);
    EXPECT_EQ(Strings(Call("asset_get_tags", {Str("spr_coin")})), List{});
    EXPECT_EQ(Call("asset_clear_tags", {Num(0), Num(ASSET_OBJECT)}).v.real, 1);
    EXPECT_EQ(Strings(Call("asset_get_tags", {Str("player")})), List{});

    EXPECT_EQ(Call("asset_add_tags", {Str("nothing"), Str("x")}).v.real, 0);
    // Index 9 lies past the two sprites, so even with a valid type there is no asset to change.
    EXPECT_EQ(Call("asset_remove_tags", {Num(9), Str("x"), Num(ASSET_SPRITE)}).v.real, 0);
    EXPECT_EQ(Call("asset_add_tags", {Str("coin"), Num(3)}).v.real, 0);  // tags must be texts
    // An index without a type is reported as an error, whereas an unknown name just answers 0.
    EXPECT_EQ(ReportOfCall("asset_add_tags", {Num(0), Str("x")}), "asset_add_tags() - asset type argument is required");
    EXPECT_EQ(ReportOfCall("asset_remove_tags", {Str("coin")}), "asset_remove_tags() - wrong number of arguments");
    EXPECT_EQ(ReportOfCall("asset_clear_tags", {Num(0)}), "asset_clear_tags() - asset type argument is required");
}

TEST_F(AssetTest, NamesResolveToReferencesObjectsFirst) {
    struct Case {
        const char* name;
        int32_t kind;
        int32_t index;
    } cases[] = {{"player", 0, 0}, {"coin", 0, 1}, {"spr_coin", 1, 0}, {"nothing", -1, -1}, {"Player", -1, -1}};
    for (const Case& c : cases) {
        Val index = Call("asset_get_index", {Str(c.name)});
        Val type = Call("asset_get_type", {Str(c.name)});
        EXPECT_EQ(type.v.real, c.kind) << c.name;
        if (c.index < 0) {
            // A miss is the plain number -1, not a reference, so the kind of the value is checked
            // before it is read.
            EXPECT_EQ(RValue_Kind(&index.v), KIND_NUMBER) << c.name;
            EXPECT_EQ(index.v.real, -1) << c.name;
            continue;
        }
        ASSERT_EQ(RValue_Kind(&index.v), KIND_REF) << c.name;
        // This holds as long as the reference types follow REF_OBJECT in the same order as the
        // asset kinds: a sprite, kind 1, must give REF_OBJECT + 1.
        EXPECT_EQ(Ref_Type(index.v.i64), REF_OBJECT + uint32_t(c.kind)) << c.name;
        EXPECT_EQ(Ref_Index(index.v.i64), c.index) << c.name;
        // A reference tells its own type.
        EXPECT_EQ(Call("asset_get_type", {index}).v.real, c.kind) << c.name;
        // Starts at -2, which is neither a kind nor the -1 of a miss, so a lookup that leaves it
        // unset does not pass for a result.
        int32_t kind = -2;
        const int32_t found = Asset_FindByName(c.name, &kind);
        EXPECT_STREQ(Asset_GetName(found, kind), c.name);
    }
    EXPECT_EQ(Asset_GetName(5, ASSET_SPRITE), nullptr);
    EXPECT_EQ(Asset_GetName(0, 99), nullptr);
}

TEST_F(AssetTest, IdsOfAKindAreReferencesAndUnknownKindsGiveNone) {
    Val ids = Call("asset_get_ids", {Num(ASSET_SPRITE)});
    ASSERT_EQ(RValue_Kind(&ids.v), KIND_ARRAY);
    ASSERT_EQ(ids.v.arr->length, 2);
    // Item 1 is checked because its index differs from 0, the value an unfilled entry could show.
    EXPECT_EQ(Ref_Type(ids.v.arr->items[1].i64), uint32_t(REF_SPRITE));
    EXPECT_EQ(Ref_Index(ids.v.arr->items[1].i64), 1);
    // A kind with nothing installed, a negative one and a large one give an empty array, so a
    // script can loop over the answer without testing it first.
    for (double kind : {double(ASSET_SOUND), -1.0, 200.0}) {
        Val none = Call("asset_get_ids", {Num(kind)});
        ASSERT_EQ(RValue_Kind(&none.v), KIND_ARRAY) << kind;
        EXPECT_EQ(none.v.arr->length, 0) << kind;
    }
}

TEST_F(AssetTest, TagsByNameByReferenceAndByIndexWithType) {
    using List = std::vector<std::string>;
    EXPECT_EQ(Strings(Call("asset_get_tags", {Str("spr_coin")})), (List{"pickup", "gold"}));
    EXPECT_EQ(Strings(Call("asset_get_tags", {Num(0), Num(ASSET_SPRITE)})), (List{"pickup", "gold"}));
    EXPECT_EQ(Strings(Call("asset_get_tags", {Call("asset_get_index", {Str("player")})})), (List{"hero"}));
    // "coin" is the untagged object here. An unknown name gives the same empty list, so the answer
    // does not tell the two cases apart.
    EXPECT_EQ(Strings(Call("asset_get_tags", {Str("coin")})), List{});
    EXPECT_EQ(Strings(Call("asset_get_tags", {Str("nothing")})), List{});
    EXPECT_EQ(ReportOfCall("asset_get_tags", {Num(0)}), "asset_get_tags() - asset type argument is required");

    EXPECT_EQ(Call("asset_has_tags", {Str("spr_coin"), Str("gold")}).v.real, 1);
    EXPECT_EQ(Call("asset_has_tags", {Num(0), Str("gold"), Num(ASSET_SPRITE)}).v.real, 1);
    EXPECT_EQ(Call("asset_has_any_tag", {Str("player"), Str("gold")}).v.real, 0);
    // The comparison is exact, and the report spells the name asset_has_tag(), not the name that
    // was called.
    EXPECT_EQ(ReportOfCall("asset_has_tags", {Str("player")}), "asset_has_tag() - wrong number of arguments");
    EXPECT_EQ(ReportOfCall("asset_has_any_tag", {Num(0), Str("x")}),
              "asset_has_any_tag() - asset type argument is required");

    int32_t count = 0;
    const char* wanted[] = {"gold", "hero"};
    // Any wanted tag is enough for a match, but the type filters: "hero" belongs to an object, so
    // one sprite is left. The lookup by name below has no type and finds both assets.
    int32_t* ids = Tag_GetAssetIds(wanted, 2, ASSET_SPRITE, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(ids[0], 0);
    // The caller owns the returned array and frees it with std::free; the names inside the other
    // array are not freed.
    std::free(ids);
    const char** names = Tag_GetAssetNames(wanted, 2, &count);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(names[0], "spr_coin");
    EXPECT_STREQ(names[1], "player");
    std::free(names);
    const char* none[] = {"absent"};
    // No match gives null and sets count back from 2 to 0, so there is nothing to free.
    EXPECT_EQ(Tag_GetAssetNames(none, 1, &count), nullptr);
    EXPECT_EQ(count, 0);
}

class DebugEventTest : public GCTest {};

TEST_F(DebugEventTest, DumpMemoryReturnsTheThreeFiguresAndSwitchesToggle) {
    // This fixture does not register the built-ins as AssetTest does, so the test fills the
    // function table itself and empties it at the end.
    Function_FreeTable();
    Function_Add("debug_event", F_DebugEvent, 1, true);
    Val dump = Call("debug_event", {Str("DumpMemory")});
    ASSERT_EQ(RValue_Kind(&dump.v), KIND_OBJECT);
    for (const char* name : {"totalUsed", "free", "peakUsage"}) {
        RValue* cell = QBObjectBase_FindMemberByName(dump.v.obj, name);
        ASSERT_NE(cell, nullptr) << name;
        EXPECT_EQ(RValue_Kind(cell), KIND_INT64) << name;
    }
    // The cell was just checked to be KIND_INT64, so i64 is the field to read.
    EXPECT_GT(QBObjectBase_FindMemberByName(dump.v.obj, "peakUsage")->i64, 0);

    Call("debug_event", {Str("VMBadRefsIgnore")});
    EXPECT_TRUE(g_VMBadRefsTolerated);
    // Ends with the switch off, so the global does not stay set for later tests.
    Call("debug_event", {Str("VMBadRefsCrash")});
    EXPECT_FALSE(g_VMBadRefsTolerated);
    Call("debug_event", {Num(3)});  // not a command: nothing happens
    Function_FreeTable();
}

// "ResourceCounts": the live entries, the highest live index and the table size of each kind
// of data structure.
TEST_F(DebugEventTest, ResourceCountsReportEveryDataStructureKind) {
    Function_FreeTable();
    Function_Add("debug_event", F_DebugEvent, 1, true);
    // The exact figures below need empty tables: the two new lists then take indexes 0 and 1,
    // hence a count of 2 and a highest index of 1.
    DS_FreeAll();
    DS_List_CreateIndex();
    DS_List_CreateIndex();
    Val counts = Call("debug_event", {Str("ResourceCounts")});
    ASSERT_EQ(RValue_Kind(&counts.v), KIND_OBJECT);
    // A missing member reads as -99, which fails all the checks below; 0 or -1 could pass for a
    // real figure.
    auto number = [&](const char* name) {
        RValue* cell = QBObjectBase_FindMemberByName(counts.v.obj, name);
        return cell ? RValue_ToReal(cell) : -99.0;
    };
    EXPECT_EQ(number("listCount"), 2);
    EXPECT_EQ(number("listMaxIndex"), 1);
    // The table may have spare room, so its size is checked as a lower bound.
    EXPECT_GE(number("listArrayAllocatedSize"), 2);
    // Member names are built from the kind, such as "gridCount" and "gridMaxIndex". With no live
    // entry the highest index is -1, since 0 would mean that entry 0 is in use.
    for (const char* kind : {"grid", "map", "priority", "queue", "stack"}) {
        const std::string k = kind;
        EXPECT_EQ(number((k + "Count").c_str()), 0) << kind;
        EXPECT_EQ(number((k + "MaxIndex").c_str()), -1) << kind;
        EXPECT_GE(number((k + "ArrayAllocatedSize").c_str()), 0) << kind;
    }
    DS_FreeAll();
    Function_FreeTable();
}

}  // namespace
