// The sprite built-ins: strict and lenient reads, results, refusals and console messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuiltinCalls.h"
#include "CaptureConsole.h"
#include "Function_Args.h"
#include "Function_Sprite.h"
#include "Sprite_Main.h"
#include "Sprite_NineSlice.h"
#include "Sprite_Runtime.h"
#include "Variable_Access.h"

namespace {

class SpriteBuiltins : public BuiltinTest {
protected:
    void SetUp() override {
        BuiltinTest::SetUp();
        // Starts from an empty table, so the three sprites below get the ids 0, 1 and 2. The
        // expected messages contain these numbers, so the order of the AddSprite calls matters.
        Sprite_ClearAll();
        // With true the speed built-ins are registered as well; the last test of this group
        // registers without them.
        InitFunctions_Sprite(true);
        bitmap = AddSprite("spr_block", SPRITE_BITMAP);
        vector = AddSprite("spr_vector", SPRITE_VECTOR);
        skeleton = AddSprite("spr_bones", SPRITE_SKELETON);
    }
    void TearDown() override {
        Sprite_ClearAll();
        BuiltinTest::TearDown();
    }
    // The object is handed over to Sprite_Add and is not deleted by the tests. The sizes, origin
    // and box all differ from one another, so a getter that reads the wrong field shows up.
    static int32_t AddSprite(const char* name, int32_t type) {
        auto* s = new CSprite();
        s->m_type = type;
        s->m_frameCount = 2;
        s->m_width = 8, s->m_height = 6;
        s->m_originX = 3;
        s->m_bbox = {1, 2, 5, 4};
        return Sprite_Add(s, name);
    }
    // Builds a script array inside the value and fills its items in place with reals.
    static Val Array(const std::vector<double>& items) {
        Val v;
        RValueArray* a = FunctionArray_Create(&v.v, int32_t(items.size()), nullptr);
        for (size_t i = 0; i < items.size(); ++i) RValue_SetReal(RValueArray_Item(a, int32_t(i)), items[i]);
        return v;
    }
    int32_t bitmap = -1, vector = -1, skeleton = -1;
    // Being a member, it is already capturing when SetUp runs, and it gathers text across calls
    // until a test clears it.
    ConsoleCapture console;
};

TEST_F(SpriteBuiltins, StrictAndLenientReads) {
    // An empty error marks a lenient built-in, which answers -1 for an unknown sprite. The strict
    // ones report an error, and their value here is not looked at.
    const struct {
        const char* name;
        double value;
        std::string error;
    } cases[] = {
        {"sprite_get_width", -1, ""},
        {"sprite_get_number", -1, ""},
        {"sprite_get_height", -1, "sprite_get_height argument 1 invalid reference to (sprite) - requested 99 max is 3"},
        {"sprite_get_xoffset", -1, "sprite_get_xoffset argument 1 invalid reference to (sprite) - requested 99 max is 3"},
    };
    for (const auto& c : cases) {
        // "max is 3" is the number of sprites, not the highest id, which is 2.
        EXPECT_EQ(ReportOfCall(c.name, {Num(99)}), c.error) << c.name;
        if (c.error.empty()) {
            EXPECT_EQ(Call(c.name, {Num(99)}).v.real, c.value) << c.name;
        }
    }
    // A typed sprite reference and a plain number both name the sprite.
    EXPECT_EQ(Call("sprite_get_width", {RefOf(REF_SPRITE, bitmap)}).v.real, 8);
    EXPECT_EQ(Call("sprite_get_xoffset", {Num(bitmap)}).v.real, 3);
    EXPECT_EQ(Call("sprite_get_bbox_right", {Num(bitmap)}).v.real, 5);
    EXPECT_EQ(Text(Call("sprite_get_name", {Num(77)})), "<undefined>");
    EXPECT_EQ(Text(Call("sprite_get_name", {Num(bitmap)})), "spr_block");
    // A reference of another type: refused, except by sprite_exists, where it is no sprite.
    EXPECT_EQ(Call("sprite_exists", {RefOf(REF_SOUND, bitmap)}).v.real, 0);
    EXPECT_EQ(Call("sprite_exists", {Num(bitmap)}).v.real, 1);
    // Lenient reading covers unknown numbers, not references of the wrong type: even
    // sprite_get_width reports an error here.
    EXPECT_NE(ReportOfCall("sprite_get_width", {RefOf(REF_SOUND, 0)}), "");
}

TEST_F(SpriteBuiltins, NoEffectBuiltinsAndBoxes) {
    // The names must be spelt exactly as they are registered. These calls answer 0.
    for (const char* name : {"sprite_get_tpe", "sprite_set_cache_size"})
        EXPECT_EQ(Call(name, {Num(bitmap), Num(1)}).v.real, 0) << name;
    EXPECT_EQ(Call("sprite_set_cache_size_ext", {Num(bitmap), Num(0), Num(1)}).v.real, 0);
    Call("sprite_set_bbox", {Num(bitmap), Num(0), Num(0), Num(9), Num(9)});
    EXPECT_EQ(Call("sprite_get_bbox_right", {Num(bitmap)}).v.real, 5);  // only in manual mode
    // Mode 2 is the manual mode, in which sprite_set_bbox takes effect.
    Call("sprite_set_bbox_mode", {Num(bitmap), Num(2)});
    // Left 7 lies to the right of right 2. The edges are stored as given, not swapped into order,
    // so left reads back as 7.
    Call("sprite_set_bbox", {Num(bitmap), Num(7), Num(0), Num(2), Num(9)});
    EXPECT_EQ(Call("sprite_get_bbox_left", {Num(bitmap)}).v.real, 7);
    EXPECT_EQ(Call("sprite_get_bbox_mode", {Num(bitmap)}).v.real, 2);
    Call("sprite_set_offset", {Num(bitmap), Num(4), Num(5)});
    EXPECT_EQ(Call("sprite_get_yoffset", {Num(bitmap)}).v.real, 5);
    // A file that cannot be found is no error: the result is a sprite reference whose id is -1,
    // not the plain number -1.
    const Val missing = Call("sprite_add", {Str("nowhere.png"), Num(1), Num(0), Num(0), Num(0), Num(0)});
    EXPECT_EQ(RValue_Kind(&missing.v), KIND_REF);
    // The id sits in the low 32 bits of the reference, which the cast picks out.
    EXPECT_EQ(int32_t(missing.v.i64), -1);
}

TEST_F(SpriteBuiltins, RefusalsNameTheBuiltin) {
    // Where a call takes two sprites, one of them is of a refused type and the message says which
    // role it plays. For sprite_merge the first argument is the destination, for sprite_assign the
    // second is the source.
    const struct {
        const char* name;
        std::vector<Val> args;
        std::string error;
    } cases[] = {
        {"sprite_duplicate", {Num(vector)}, "sprite_duplicate: not supported for vector sprites"},
        {"sprite_duplicate", {Num(skeleton)}, "sprite_duplicate: not supported for skeleton based sprites"},
        {"sprite_assign", {Num(bitmap), Num(vector)},
         "sprite_assign: not supported for vector sprites - source sprite is a vector sprite"},
        {"sprite_merge", {Num(skeleton), Num(bitmap)},
         "sprite_merge: not supported for skeleton based sprites - destination sprite is a skeleton sprite"},
        {"sprite_save", {Num(vector), Num(0), Str("x.png")}, "sprite_save: not supported for vector sprites"},
        {"sprite_collision_mask",
         {Num(vector), Num(0), Num(0), Num(0), Num(0), Num(1), Num(1), Num(0), Num(0)},
         "sprite_collision_mask: not supported for vector sprites"},
        {"sprite_set_alpha_from_sprite", {Num(bitmap), Num(vector)},
         "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to derive transparency from is a "
         "vector sprite"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReportOfCall(c.name, c.args), c.error) << c.name;
}

TEST_F(SpriteBuiltins, PrefetchAndFlushMessages) {
    const struct {
        const char* name;
        std::vector<double> items;  // empty: a single call on item -1 of none
        double single;
        double result;
        std::string text;
    } cases[] = {
        {"sprite_prefetch", {}, double(vector), -1, "sprite_prefetch: not supported for vector sprites (sprite id 1)\n"},
        {"sprite_flush", {}, double(bitmap), 0, ""},
        {"sprite_prefetch", {}, double(skeleton), -1,
         "sprite_prefetch: spine sprite does not have skeleton (sprite id 2)\n"},
        // The skeleton ends the list: the last bitmap sprite is never reached.
        {"sprite_prefetch_multi", {0, 2, 0}, 0, -1,
         "sprite_prefetch_multi: spine sprite does not have skeleton (sprite id 2)\n"},
        {"sprite_flush_multi", {0, 0}, 0, 0, ""},
    };
    for (const auto& c : cases) {
        // The capture keeps the text of earlier rows, and the comparison below is against the
        // whole text.
        console.console.text.clear();
        // Rows with items pass them as one array; the others pass the single sprite as a number.
        const Val r = c.items.empty() ? Call(c.name, {Num(c.single)}) : Call(c.name, {Array(c.items)});
        EXPECT_EQ(r.v.real, c.result) << c.name;
        EXPECT_EQ(console.Text(), c.text) << c.name;
    }
    console.console.text.clear();
    // A plain number in place of the array gives -1 and a console line, not an error report.
    EXPECT_EQ(Call("sprite_flush_multi", {Num(3)}).v.real, -1);
    EXPECT_EQ(console.Text(), "sprite_flush_multi: parameter should be array of sprite indices\n");
}

TEST_F(SpriteBuiltins, SpeedsOnlyWithVersionTwoData) {
    Call("sprite_set_speed", {Num(bitmap), Num(12.5), Num(1)});
    EXPECT_EQ(Call("sprite_get_speed", {Num(bitmap)}).v.real, 12.5);
    EXPECT_EQ(Call("sprite_get_speed_type", {Num(bitmap)}).v.real, 1);
    // The table has to be emptied first: the names registered by SetUp would otherwise still be
    // found after the second registration.
    Function_FreeTable();
    InitFunctions_Sprite(false);
    int id;
    EXPECT_FALSE(Function_Find("sprite_set_speed", &id));
    EXPECT_TRUE(Function_Find("sprite_exists", &id));
}

}  // namespace

namespace {

TEST_F(SpriteBuiltins, NineSliceTileModes) {
    NineSliceSettings n;
    // Cleared by hand before each step that is expected to set it, or to leave it alone.
    n.changed = false;
    const Val five = Array({1, 2, 3, 4, 9}), four = Array({0, 0, 0, 0}), number = Num(3);
    NineSlice_SetTileModes(n, &five.v);
    // The invalid 9 becomes 0, the stretch mode, while the four valid modes before it are stored
    // as given.
    EXPECT_EQ(std::vector<int32_t>(n.tileModes, n.tileModes + 5), (std::vector<int32_t>{1, 2, 3, 4, 0}));
    EXPECT_EQ(console.Text(), "Invalid mode (9) passed to tilemode property in nineslice, defaulting to stretch mode\n");
    EXPECT_TRUE(n.changed);
    n.changed = false;
    EXPECT_EQ(ReportOf([&] { NineSlice_SetTileModes(n, &four.v); }),
              "Array passed to tilemode property is too small - should have 5 elements");
    // The short array holds zeros, so a 1 here shows that it was refused before its first item was
    // stored.
    EXPECT_EQ(n.tileModes[0], 1);
    EXPECT_FALSE(n.changed);
    NineSlice_SetTileModes(n, &number.v);  // not an array: ignored
    EXPECT_EQ(n.tileModes[0], 1);
    // The two indexes just outside the valid range 0 to 4.
    for (int64_t bad : {int64_t(5), int64_t(-1)}) {
        // An odd starting value that no read would deliver, so the check below shows that a
        // refused read leaves the output alone.
        int32_t mode = -7;
        EXPECT_EQ(ReportOf([&] { NineSlice_GetTileMode(n, bad, &mode); }),
                  "trying to access index " + std::to_string(int32_t(bad)) + " from an array with 5 elements");
        EXPECT_EQ(mode, -7);
    }
    NineSlice_SetTileMode(n, 2, 7);  // no range check of the mode itself
    int32_t mode = 0;
    EXPECT_TRUE(NineSlice_GetTileMode(n, 2, &mode));
    EXPECT_EQ(mode, 7);
    EXPECT_TRUE(n.changed);
}

}  // namespace

namespace {

// The "NineSlice" object as script code reaches it: its properties read and written through the
// runtime's variable access.
class NineSliceObject : public SpriteBuiltins {
protected:
    // Without an index the whole property is read; with one, a single element of an array
    // property.
    static Val Read(QBObjectBase* o, const char* name, int32_t index = ARRAY_INDEX_NONE) {
        Val out;
        Variable_GetOnObjectAt(o, Code_Variable_Lookup(name), index, &out.v, false, false);
        return out;
    }
    static void Write(QBObjectBase* o, const char* name, const Val& value, int32_t index = ARRAY_INDEX_NONE) {
        Variable_SetVariable(o, Code_Variable_Lookup(name), index, &value.v);
    }
    // A value that is no array gives an empty list, so a wrong type fails the comparison instead
    // of being dereferenced.
    static std::vector<double> Modes(const Val& v) {
        std::vector<double> modes;
        if (RValue_Kind(&v.v) != KIND_ARRAY || !v.v.arr) return modes;
        for (int32_t i = 0; i < RValueArray_Length(v.v.arr); ++i) modes.push_back(RValue_ToReal(&v.v.arr->items[i]));
        return modes;
    }
    // The kind is checked before the cast, as a static_cast alone would accept any object. Null
    // for everything else, which the tests catch with ASSERT_NE.
    static CNineSliceData* Settings(const Val& v) {
        return RValue_Kind(&v.v) == KIND_OBJECT && v.v.obj && v.v.obj->m_kind == kObjectKindNineSlice
                   ? static_cast<CNineSliceData*>(v.v.obj)
                   : nullptr;
    }
};

TEST_F(NineSliceObject, PropertiesReadAndWriteThroughTheRuntime) {
    const Val made = Call("sprite_nineslice_create");
    // A bare pointer to the object that the value above holds, so that value has to stay in scope
    // as long as n is used.
    CNineSliceData* n = Settings(made);
    ASSERT_NE(n, nullptr);
    EXPECT_STREQ(n->m_className, "NineSlice");
    ASSERT_NE(n->m_prototype, nullptr);
    EXPECT_STREQ(n->m_prototype->m_className, "NineSlicePrototype");
    for (const char* name : {"left", "top", "right", "bottom", "enabled"}) EXPECT_EQ(Read(n, name).v.real, 0) << name;
    EXPECT_EQ(Modes(Read(n, "tilemode")), (std::vector<double>{0, 0, 0, 0, 0}));

    // Pairs each property name with its native field, so the loop can compare what script code
    // reads with what the drawing settings hold.
    const struct {
        const char* name;
        int32_t NineSliceSettings::*field;
    } borders[] = {{"left", &NineSliceSettings::left},
                   {"top", &NineSliceSettings::top},
                   {"right", &NineSliceSettings::right},
                   {"bottom", &NineSliceSettings::bottom}};
    for (const auto& b : borders) {
        // Cleared on every pass, so each border has to set it again on its own.
        n->changed = false;
        // A fraction is cut off, not rounded: 5.7 is stored as 5, and script code reads back 5 as
        // well.
        Write(n, b.name, Num(5.7));
        EXPECT_EQ(n->*b.field, 5) << b.name;
        EXPECT_EQ(Read(n, b.name).v.real, 5) << b.name;
        EXPECT_TRUE(n->changed) << b.name;
        // The write must go through the accessor. If it left an ordinary member on the object,
        // later reads would find that member and miss changes of the native field.
        EXPECT_EQ(n->FindMember(Code_Variable_Lookup(b.name)), nullptr) << "no own member shadows the accessor";
    }
    n->changed = false;
    Write(n, "enabled", Num(1));
    EXPECT_TRUE(n->enabled);
    EXPECT_EQ(Read(n, "enabled").v.real, 1);
    EXPECT_FALSE(n->changed);  // switching on keeps the cache

    Write(n, "tilemode", Array({1, 2, 3, 4, 9}));
    EXPECT_EQ(Modes(Read(n, "tilemode")), (std::vector<double>{1, 2, 3, 4, 0}));
    EXPECT_EQ(console.Text(), "Invalid mode (9) passed to tilemode property in nineslice, defaulting to stretch mode\n");
    // Writing one element stores the mode as it is, here 7, while writing a whole array replaces
    // invalid modes by 0.
    Write(n, "tilemode", Num(7), 2);
    EXPECT_EQ(Read(n, "tilemode", 2).v.real, 7);
    EXPECT_EQ(n->tileModes[2], 7);
}

TEST_F(NineSliceObject, PropertyErrors) {
    const Val made = Call("sprite_nineslice_create");
    CNineSliceData* n = Settings(made);
    ASSERT_NE(n, nullptr);
    const std::string notArray = "trying to index a property which is not an array";
    // Even index 0 is refused on a property that holds a single number.
    EXPECT_EQ(ReportOf([&] { Read(n, "left", 0); }), notArray);
    EXPECT_EQ(ReportOf([&] { Write(n, "enabled", Num(1), 1); }), notArray);
    // The refused write did not reach the field.
    EXPECT_FALSE(n->enabled);
    // -1 is an ordinary bad index here, so it must not be confused with ARRAY_INDEX_NONE, which
    // asks for the whole property.
    for (int32_t bad : {5, -1}) {
        const std::string error = "trying to access index " + std::to_string(bad) + " from an array with 5 elements";
        EXPECT_EQ(ReportOf([&] { Read(n, "tilemode", bad); }), error);
        EXPECT_EQ(ReportOf([&] { Write(n, "tilemode", Num(1), bad); }), error);
    }
    EXPECT_EQ(ReportOf([&] { Write(n, "tilemode", Array({1, 1, 1, 1})); }),
              "Array passed to tilemode property is too small - should have 5 elements");
    // The refused array held ones, so zeros show that no part of it was stored.
    EXPECT_EQ(Modes(Read(n, "tilemode")), (std::vector<double>{0, 0, 0, 0, 0}));
}

TEST_F(NineSliceObject, GetSetAndCreateBuiltins) {
    // An unknown sprite gives -1 and a console line, whereas a wrong number of arguments, tested
    // next, is reported as an error.
    EXPECT_EQ(Number(Call("sprite_get_nineslice", {Num(99)})), -1);
    EXPECT_EQ(console.Text(), "Sprite id 99 not found\n");
    EXPECT_EQ(ReportOfCall("sprite_get_nineslice", {}),
              "Invalid number of arguments to sprite_get_nineslice() - should be 1 argument");
    EXPECT_EQ(ReportOfCall("sprite_set_nineslice", {Num(bitmap)}),
              "Invalid number of arguments passed to sprite_set_nineslice() - should be 2 arguments");

    // A sprite without settings gets a default object, the same one on every call.
    const Val first = Call("sprite_get_nineslice", {Num(bitmap)});
    CNineSliceData* n = Settings(first);
    ASSERT_NE(n, nullptr);
    // The getter does more than read: it stores the new default object in the sprite, which is why
    // the second call finds the same one.
    EXPECT_EQ(Sprite_Get(bitmap)->m_nineSlice, n);
    EXPECT_EQ(Settings(Call("sprite_get_nineslice", {Num(bitmap)})), n);

    // Attached by reference: one object on two sprites, changed once for both.
    EXPECT_EQ(Number(Call("sprite_set_nineslice", {Num(vector), first})), -1);
    EXPECT_EQ(Sprite_Get(vector)->m_nineSlice, n);
    Write(n, "left", Num(3));
    EXPECT_EQ(Sprite_Get(vector)->m_nineSlice->left, 3);
    // Detaching one sprite leaves the other's object intact.
    Call("sprite_set_nineslice", {Num(vector), Num(-1)});
    EXPECT_EQ(Sprite_Get(vector)->m_nineSlice, nullptr);
    EXPECT_EQ(Read(Sprite_Get(bitmap)->m_nineSlice, "left").v.real, 3);

    // The line about sprite 99 from the start of the test is still in the capture.
    console.console.text.clear();
    Call("sprite_set_nineslice", {Num(bitmap), Str("panel")});
    EXPECT_EQ(console.Text(), "Invalid second argument passed to sprite_set_nineslice() - should be a nineslice object\n");
    // A string is refused, and unlike -1 it leaves the attached object in place.
    EXPECT_EQ(Sprite_Get(bitmap)->m_nineSlice, n);

    // A copy of a sprite gets copied values in an object of its own.
    const int32_t copy = Sprite_Duplicate(bitmap);
    ASSERT_NE(Sprite_Get(copy), nullptr);
    ASSERT_NE(Sprite_Get(copy)->m_nineSlice, nullptr);
    EXPECT_NE(Sprite_Get(copy)->m_nineSlice, n);
    // The 3 written through n earlier has come along, so the values are copied and not reset to
    // the defaults.
    EXPECT_EQ(Sprite_Get(copy)->m_nineSlice->left, 3);
}

}  // namespace
