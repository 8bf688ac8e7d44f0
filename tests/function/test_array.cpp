// The array built-ins: range rules, editing, overlap-safe copies, order with script
// comparators, callbacks that change the array under the walk, and the family's order.
#include "BuiltinCalls.h"
#include "Code_Array.h"
#include "Code_Method.h"
#include "Function_Array.h"
#include "Function_Type.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

namespace {

// The base SetUp must come first because it frees the function table; run later, it would remove
// the array and type built-ins again. The inherited TearDown clears the table.
class ArrayTest : public BuiltinTest {
protected:
    void SetUp() override {
        BuiltinTest::SetUp();
        InitArrayFunctions();
        InitTypeFunctions();
    }
};

// The copies of a in each argument list refer to one array, which is why the pushes show up in the
// value returned.
Val Array(std::initializer_list<double> numbers) {
    Val a = Call("array_create", {Num(0)});
    for (double d : numbers) Call("array_push", {a, Num(d)});
    return a;
}

using V = std::vector<double>;

// A method over a test built-in registered under name.
Val MethodOf(const char* name, BuiltinCallback callback, int argc) {
    int id;
    // Within one test a second call with the same name reuses the registered entry and ignores
    // callback and argc, so a name must stand for one callback. The table is emptied between
    // tests, so each test registers its own.
    if (!Function_Find(name, &id)) Function_Add(name, callback, argc, true);
    EXPECT_TRUE(Function_Find(name, &id));
    Val m;
    EXPECT_TRUE(Method_FromFunctionIndex(&m.v, id, nullptr));
    return m;
}

// The sign gives the order: comparing 1 with 3 yields -2, so 1 goes first.
void Ascending(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    RValue_SetReal(&r, RValue_AsReal(&args[0]) - RValue_AsReal(&args[1]));
}

// Points at a local of the running test, so it has to be set before the sort starts and is
// meaningless once that test returns.
Val* g_inner = nullptr;
// Sorts another array inside every comparison.
void AscendingSortingInner(RValue& r, QBObjectBase* s, QBObjectBase* o, int argc, RValue* args) {
    Call("array_sort", {*g_inner, Bool(false)});
    Ascending(r, s, o, argc, args);
}

// The array that Hostile and PushWhileWalking change. Each test using them points it at its own
// local first.
Val* g_victim = nullptr;
// An inconsistent comparator that also empties the array being sorted.
void Hostile(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue*) {
    Call("array_resize", {*g_victim, Num(0)});
    static int flip = 0;
    // The answers run -1, 0, 1 and start over, whatever the operands are, so no consistent order
    // exists. The counter is static and carries on across calls.
    RValue_SetReal(&r, (flip++ % 3) - 1);
}

void IsEven(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    // The cast drops any fraction because % needs integers, so 2.5 would count as even.
    RValue_SetBool(&r, static_cast<int64_t>(RValue_AsReal(&args[0])) % 2 == 0);
}
void Below3(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue* args) { RValue_SetBool(&r, RValue_AsReal(&args[0]) < 3); }
void Times10(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue* args) { RValue_SetReal(&r, RValue_AsReal(&args[0]) * 10); }
// In array_reduce the first argument is the running result and the second is the current element.
void Sum(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    RValue_SetReal(&r, RValue_AsReal(&args[0]) + RValue_AsReal(&args[1]));
}
// Grows the array being walked on every call.
void PushWhileWalking(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    Call("array_push", {*g_victim, Num(99)});
    // One push and one removal at the front leave the length unchanged while every element moves:
    // {1, 2, 3} becomes {2, 3, 99} after one call.
    Call("array_delete", {*g_victim, Num(0), Num(1)});
    RValue_SetReal(&r, RValue_AsReal(&args[0]));
}

TEST_F(ArrayTest, RangeRuleWalks) {
    struct Case {
        double offset, length;
        V expected;
    } cases[] = {
        {-2, 5, {4, 5}}, {1, -5, {2, 1}}, {10, -2, {5, 4}}, {10, 5, {}}, {0, 2, {1, 2}},
    };
    Val a = Array({1, 2, 3, 4, 5});
    for (const Case& c : cases) {
        // array_reverse returns the walked elements in opposite order, so reversing its result
        // recovers the walk. Offset 1 with length -5 visits 2 then 1; the call gives {1, 2}, and
        // the second reversal gives {2, 1}.
        Val out = Call("array_reverse", {a, Num(c.offset), Num(c.length)});
        V walk = Numbers(out);
        std::reverse(walk.begin(), walk.end());
        EXPECT_EQ(walk, c.expected) << c.offset << " " << c.length;
    }
}

TEST_F(ArrayTest, CreationAndEditing) {
    // The parentheses around V{0, 0, 0} keep the macro from splitting the list at its commas; V{}
    // needs none.
    EXPECT_EQ(Numbers(Call("array_create", {Num(3)})), (V{0, 0, 0}));
    EXPECT_EQ(Numbers(Call("array_create", {Num(0), Num(7)})), V{});
    EXPECT_EQ(Numbers(Call("array_create", {Num(2), Num(7)})), (V{7, 7}));
    Val r = Array({1, 2});
    Call("array_resize", {r, Num(4)});
    EXPECT_EQ(Numbers(r), (V{1, 2, 0, 0}));
    Val ins = Array({1, 2});
    // A negative position counts from the end: -1 in length 2 is index 1, so 9 lands before the 2.
    Call("array_insert", {ins, Num(-1), Num(9)});
    EXPECT_EQ(Numbers(ins), (V{1, 9, 2}));
    Val pad = Array({1});
    // Inserting past the end fills the gap with zeros: in length 1, position 3 needs indices 1 and
    // 2 padded.
    Call("array_insert", {pad, Num(3), Num(5)});
    EXPECT_EQ(Numbers(pad), (V{1, 0, 0, 5}));
    Val del = Array({1, 2, 3, 4});
    // A negative count deletes backwards from the offset, here indices 2 and 1, which hold 3 and
    // 2.
    Call("array_delete", {del, Num(2), Num(-2)});
    EXPECT_EQ(Numbers(del), (V{1, 4}));
    Val empty = Array({});
    Val popped = Call("array_pop", {empty});
    Val shifted = Call("array_shift", {empty});
    EXPECT_EQ(RValue_Kind(&popped.v), KIND_UNDEFINED);
    EXPECT_EQ(RValue_Kind(&shifted.v), KIND_UNDEFINED);
    EXPECT_EQ(Numbers(empty), V{});
    Val ps = Array({1, 2, 3});
    EXPECT_EQ(Number(Call("array_pop", {ps})), 3);
    EXPECT_EQ(Number(Call("array_shift", {ps})), 1);
    EXPECT_EQ(Numbers(ps), (V{2}));
    EXPECT_EQ(Numbers(Call("array_concat", {Array({1}), Array({2, 3})})), (V{1, 2, 3}));
}

// A compiled write where an edit made the array shorter grows it again, as past any end: nothing
// goes into the storage the edit gave back.
TEST_F(ArrayTest, WriteWhereAnEditShortenedTheArrayGrowsItAgain) {
    // Each edit must turn {1, 2, 3, 4} into {1, 2}, since the shared check below relies on that
    // length.
    const std::pair<const char*, std::function<void(const Val&)>> edits[] = {
        {"resize", [](const Val& a) { Call("array_resize", {a, Num(2)}); }},
        {"delete", [](const Val& a) { Call("array_delete", {a, Num(2), Num(2)}); }},
        {"pop", [](const Val& a) {
             Call("array_pop", {a});
             Call("array_pop", {a});
         }},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.first);
        Val a = Array({1, 2, 3, 4});
        edit.second(a);
        ASSERT_EQ(Numbers(a), (V{1, 2}));
        // Index 2 must read 0 afterwards. A 3 there would mean that the element removed by the
        // edit had come back.
        RValue_ArrayStoreReal(&a.v, 3, 9);
        EXPECT_EQ(Numbers(a), (V{1, 2, 0, 9}));
    }
}

TEST_F(ArrayTest, CopyIntoItselfIsOverlapSafe) {
    Val a = Array({1, 2, 3});
    // The arguments are destination, its index, source, source offset and count. Copying upwards
    // one element at a time would spread the first value and give {1, 1, 1, 1}.
    Call("array_copy", {a, Num(1), a, Num(0), Num(3)});
    EXPECT_EQ(Numbers(a), (V{1, 1, 2, 3}));
    Val b = Array({1, 2, 3, 4});
    // The overlap runs the other way here: copying downwards from the last element would give {4,
    // 4, 4, 4}.
    Call("array_copy", {b, Num(0), b, Num(1), Num(3)});
    EXPECT_EQ(Numbers(b), (V{2, 3, 4, 4}));
}

// Between two arrays: numbers over numbers (the destination grown, a reversed range), numbers over
// a text, and a text over numbers, each element as it was in the source.
TEST_F(ArrayTest, CopyBetweenArrays) {
    Val grown = Array({9, 9});
    Call("array_copy", {grown, Num(1), Array({1, 2, 3}), Num(0), Num(3)});
    EXPECT_EQ(Numbers(grown), (V{9, 1, 2, 3}));
    Val reversed = Array({0, 0, 0, 0});
    // Offset 2 with count -3 reads 3, 2, 1, and they are written upwards from destination index 1.
    Call("array_copy", {reversed, Num(1), Array({1, 2, 3}), Num(2), Num(-3)});
    EXPECT_EQ(Numbers(reversed), (V{0, 3, 2, 1}));
    Val overText = Array({1});
    Call("array_push", {overText, Str("x")});
    Call("array_copy", {overText, Num(0), Array({7, 8}), Num(0), Num(2)});
    // TakeTexts frees the array, so it has to be the last use of overText.
    EXPECT_EQ(TakeTexts(overText), (std::vector<std::string>{"7", "8"}));
    Val text = Array({5});
    Call("array_push", {text, Str("y")});
    Val overNumbers = Array({1, 2, 3});
    Call("array_copy", {overNumbers, Num(1), text, Num(0), Num(2)});
    EXPECT_EQ(TakeTexts(overNumbers), (std::vector<std::string>{"1", "5", "y"}));
    // Reading the source after the copy shows that its text is still intact and was not moved out.
    EXPECT_EQ(TakeTexts(text), (std::vector<std::string>{"5", "y"}));
}

TEST_F(ArrayTest, SearchAndEquality) {
    // With the last argument true every wanted value must be present: 2 is missing from {1, 1}.
    // Order does not matter in the next case, and an empty list of wanted values is always found.
    EXPECT_FALSE(Number(Call("array_contains_ext", {Array({1, 1}), Array({1, 2}), Bool(true)})));
    EXPECT_TRUE(Number(Call("array_contains_ext", {Array({1, 2, 3}), Array({2, 1}), Bool(true)})));
    EXPECT_TRUE(Number(Call("array_contains_ext", {Array({1, 2, 3}), Array({}), Bool(true)})));
    // The search allows a small tolerance: 6.000001 still matches the 6 at index 1.
    EXPECT_EQ(Number(Call("array_get_index", {Array({5, 6}), Num(6.000001)})), 1);
    EXPECT_TRUE(Number(Call("array_equals", {Array({1, 2}), Array({1, 2})})));
    EXPECT_FALSE(Number(Call("array_equals", {Array({1, 2}), Array({1, 3})})));
}

TEST_F(ArrayTest, EqualsEndsOnArraysThatContainThemselves) {
    Val a = Array({1});
    Val b = Array({1});
    // Each array now holds itself as its second element, so a comparison that simply descended
    // into elements would never end.
    Call("array_push", {a, a});
    Call("array_push", {b, b});
    EXPECT_TRUE(Number(Call("array_equals", {a, b})));
    // The third elements differ, 2 against 3, so meeting the cycle must not end the comparison
    // early with a result of equal.
    Call("array_push", {b, Num(2)});
    Call("array_push", {a, Num(3)});
    EXPECT_FALSE(Number(Call("array_equals", {a, b})));
}

TEST_F(ArrayTest, SortOrdersAndComparators) {
    Val up = Array({3, 1, 2});
    Call("array_sort", {up, Bool(true)});
    EXPECT_EQ(Numbers(up), (V{1, 2, 3}));
    Call("array_sort", {up, Bool(false)});
    EXPECT_EQ(Numbers(up), (V{3, 2, 1}));
    Val inner = Array({4, 9, 1});
    g_inner = std::addressof(inner);
    Val outer = Array({5, 2, 8, 1});
    // The inner sort runs in the middle of the outer one with a different order. Any sort state
    // shared between the two calls would spoil one of the results, so both are checked.
    Call("array_sort", {outer, MethodOf("test_cmp_nested", AscendingSortingInner, 2)});
    EXPECT_EQ(Numbers(outer), (V{1, 2, 5, 8}));
    EXPECT_EQ(Numbers(inner), (V{9, 4, 1}));
}

TEST_F(ArrayTest, HostileComparatorCannotCorruptTheArray) {
    Val a = Array({5, 4, 3, 2, 1, 0, 7, 8});
    g_victim = std::addressof(a);
    Call("array_sort", {a, MethodOf("test_cmp_hostile", Hostile, 2)});
    // The comparator has emptied the array, and the sort must not write its elements back over
    // that.
    EXPECT_EQ(Numbers(a), V{});
}

TEST_F(ArrayTest, Callbacks) {
    Val even = MethodOf("test_even", IsEven, 2);
    Val a = Array({1, 2, 3, 4});
    EXPECT_EQ(Numbers(Call("array_filter", {a, even})), (V{2, 4}));
    // The in-place filter returns the number kept and moves those elements to the front. The
    // length stays 4, so the old 3 and 4 remain behind the kept 2 and 4.
    EXPECT_EQ(Number(Call("array_filter_ext", {a, even})), 2);
    EXPECT_EQ(Numbers(a), (V{2, 4, 3, 4}));
    Val times = MethodOf("test_times", Times10, 2);
    // Offset -1 with count -3 walks from the last element to the first, and the results are stored
    // in walking order.
    EXPECT_EQ(Numbers(Call("array_map", {Array({1, 2, 3}), times, Num(-1), Num(-3)})), (V{30, 20, 10}));
    Val sum = MethodOf("test_sum", Sum, 3);
    // Without a start value the sum is 1 + 2 + 3 = 6; with 10 it is 16. An empty array gives back
    // the start value unchanged.
    EXPECT_EQ(Number(Call("array_reduce", {Array({1, 2, 3}), sum})), 6);
    EXPECT_EQ(Number(Call("array_reduce", {Array({1, 2, 3}), sum, Num(10)})), 16);
    EXPECT_EQ(Number(Call("array_reduce", {Array({}), sum, Num(5)})), 5);
    Val below = MethodOf("test_below3", Below3, 2);
    // Copying ends at the first element that fails, 5, so the later 1 is left out although it
    // would pass.
    EXPECT_EQ(Numbers(Call("array_copy_while", {Array({1, 2, 5, 1}), below})), (V{1, 2}));
    EXPECT_EQ(Number(Call("array_find_index", {Array({5, 6}), below})), -1);
    // On an empty array no element can pass or fail, hence false for any and true for all.
    EXPECT_FALSE(Number(Call("array_any", {Array({}), even})));
    EXPECT_TRUE(Number(Call("array_all", {Array({}), even})));
}

TEST_F(ArrayTest, CallbackThatResizesTheArrayStaysInBounds) {
    Val a = Array({1, 2, 3});
    g_victim = std::addressof(a);
    Val m = MethodOf("test_push_walk", PushWhileWalking, 2);
    Val mapped = Call("array_map", {a, m});
    // Only the sizes are checked, because the elements shift under the walk on every callback.
    EXPECT_EQ(Numbers(mapped).size(), 3u);
    EXPECT_EQ(Numbers(a).size(), 3u);
}

TEST_F(ArrayTest, SetOperationsUseValueHashes) {
    Val u = Array({1, 1.5, 2});
    Call("array_push", {u, Str("x")});
    Call("array_push", {u, Str("x")});
    Val unique = Call("array_unique", {u});
    // 1.5 counts as a duplicate of 1 here, and the first of equal entries is the one kept.
    EXPECT_EQ(TakeTexts(unique), (std::vector<std::string>{"1", "2", "x"}));
    EXPECT_EQ(Numbers(Call("array_union", {Array({1, 2}), Array({2, 3})})), (V{1, 2, 3}));
    // The repeated 2 in the first array appears once in the result.
    EXPECT_EQ(Numbers(Call("array_intersection", {Array({1, 2, 2, 3}), Array({2, 3, 4})})), (V{2, 3}));
}

TEST_F(ArrayTest, ShuffleKeepsToItsBlock) {
    Val a = Array({1, 2, 3, 4});
    // Offset 3 with count -2 covers indices 3 and 2, so the first two elements must stay where
    // they are.
    Call("array_shuffle_ext", {a, Num(3), Num(-2)});
    V v = Numbers(a);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 2);
    // The shuffle may leave 3 and 4 in either order; their sum is 7 both ways.
    EXPECT_EQ(v[2] + v[3], 7);
}

TEST_F(ArrayTest, MisuseIsReported) {
    EXPECT_EQ(ReportOfCall("array_get", {Array({1}), Num(3)}), "array_get :: Index [3] out of range [1]");
    EXPECT_EQ(ReportOfCall("array_set_post", {Array({1}), Num(3), Num(1)}),
              "array_set_post :: variable Index [3] out of range [1]");
    EXPECT_EQ(ReportOfCall("array_insert", {Array({1}), Num(0)}), "array_insert :: takes at least 3 arguments.");
    EXPECT_EQ(ReportOfCall("array_concat", {Array({1})}), "array_concat :: needs at least 2 arguments to operate on");
}

// Uses no fixture, so it clears the table itself before and after. Anything registered earlier
// would shift the positions and break the count.
TEST(MathFamily, RegistersAllNamesInOrder) {
    Function_FreeTable();
    InitFunctions_Math();
    size_t count;
    const char* const* order = MathFamily_Order(&count);
    // Both counts are asserted, not just expected, because the loop indexes the table and the name
    // list up to count.
    ASSERT_EQ(count, 178u);
    ASSERT_EQ(g_BuiltinFunctions.count, 178);
    for (size_t i = 0; i < count; ++i) EXPECT_STREQ(g_BuiltinFunctions.items[i].name, order[i]) << i;
    Function_FreeTable();
}

}  // namespace
