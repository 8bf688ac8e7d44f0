// Arrays: growth, copy-on-write by owner, the general read and write, index errors and
// property objects standing in for elements.
#include "Code_Array.h"
#include "Code_Function.h"
#include "Code_GC.h"
#include "Code_Object.h"
#include "TestValues.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs with a current self and copy-on-write on; restores both.
struct Arrays : ::testing::Test {
    // Two distinct selves to act as owner and writer; the tests tell them apart by address alone.
    QBObjectBase selfA, selfB;
    void SetUp() override {
        g_CurrentSelf = &selfA;
        g_ArrayCopyOnWrite = true;
        g_IndexError = {false, 0, 0, 0, -1};
    }
    // The current self points at a fixture member and must not outlive it. Copy-on-write is
    // switched back on here because a test may end with it off.
    void TearDown() override {
        g_CurrentSelf = nullptr;
        g_ArrayCopyOnWrite = true;
    }
    // Reads the payload as a double with no check of kind or bounds, so it suits only an index
    // inside the array whose element is a number.
    static double At(const Val& array, int32_t i) { return array.v.arr->items[i].real; }
};

TEST_F(Arrays, WritingPastTheEndGrowsWithZeroes) {
    Val array = Undef();
    Val seven = Num(7);
    // The variable starts undefined, so this one write makes the array, gives it to selfA and
    // sizes it to index + 1 = 6. Elements 0 to 4 were never written and have to be real zeroes,
    // not undefined or unset.
    RValue_SetIndexed(&array.v, &seven.v, &selfA, 5);
    ASSERT_EQ(RValue_Kind(&array.v), static_cast<uint32_t>(KIND_ARRAY));
    ASSERT_EQ(array.v.arr->length, 6);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(RValue_Kind(&array.v.arr->items[i]), static_cast<uint32_t>(KIND_NUMBER));
        EXPECT_EQ(At(array, i), 0.0);
    }
    EXPECT_EQ(At(array, 5), 7.0);
    EXPECT_EQ(array.v.arr->owner, &selfA);
    EXPECT_EQ(array.v.arr->refCount, 1);
}

// Filled in order, an array's length is exact after every write while its storage moves only
// now and then (it grows by half); a gap written past the end inside that room still reads 0.
TEST_F(Arrays, FillingInOrderKeepsTheLengthExactAndMovesTheStorageRarely) {
    Val array = Undef();
    // Counts changes of the items address. The first allocation counts too, because storage starts
    // null.
    int moves = 0;
    const RValue* storage = nullptr;
    for (int32_t i = 0; i < 1000; ++i) {
        Val n = Num(i);
        RValue_SetIndexed(&array.v, &n.v, &selfA, i);
        ASSERT_EQ(array.v.arr->length, i + 1);
        if (array.v.arr->items != storage) ++moves;
        storage = array.v.arr->items;
    }
    // Growing by half takes about 17 steps to pass 1000 elements (1.5^17 is roughly 985), so 40
    // leaves slack for small starting sizes, while a move on each write would give 1000.
    EXPECT_LT(moves, 40);
    for (int32_t i = 0; i < 1000; ++i) ASSERT_EQ(At(array, i), double(i));
    Val small = Undef(), one = Num(1);
    for (int32_t i = 0; i < 10; ++i) RValue_SetIndexed(&small.v, &one.v, &selfA, i);
    // Skips 10 and 11. The storage may already have room for them from earlier growth, so the
    // write itself must clear the gap, not just the code that allocates.
    RValue_SetIndexed(&small.v, &one.v, &selfA, 12);
    ASSERT_EQ(small.v.arr->length, 13);
    for (int32_t i = 10; i < 12; ++i) EXPECT_EQ(At(small, i), 0.0);
}

TEST_F(Arrays, AnotherSelfWritingASharedArrayCopiesItFirst) {
    Val mine = Undef(), one = Num(1), two = Num(2);
    RValue_SetIndexed(&mine.v, &one.v, &selfA, 0);
    Val theirs = mine;  // shared: count 2, owner A
    // A bare pointer that adds no count, so the checks of refCount see only mine and theirs.
    RValueArray* original = mine.v.arr;
    ASSERT_EQ(original->refCount, 2);

    g_CurrentSelf = &selfB;
    // Count 2, owner selfA and writer selfB together force the copy. The copy belongs to selfB and
    // takes the 2, while theirs gives up its share of the old record, whose count falls from 2 to
    // 1.
    RValue_SetIndexed(&theirs.v, &two.v, &selfB, 0);
    EXPECT_NE(theirs.v.arr, original);
    EXPECT_EQ(theirs.v.arr->owner, &selfB);
    EXPECT_EQ(At(theirs, 0), 2.0);
    EXPECT_EQ(At(mine, 0), 1.0);  // the other holder keeps the old contents
    EXPECT_EQ(original->refCount, 1);
}

TEST_F(Arrays, WithCopyOnWriteOffBothHoldersSeeTheWrite) {
    // Must be off before the first write, since the setting also decides the count a new array
    // starts with: 0 here, 1 when it is on.
    g_ArrayCopyOnWrite = false;
    Val mine = Undef(), one = Num(1), two = Num(2);
    RValue_SetIndexed(&mine.v, &one.v, &selfA, 0);
    EXPECT_EQ(mine.v.arr->refCount, 0);  // new arrays start without a count
    Val theirs = mine;
    g_CurrentSelf = &selfB;
    RValue_SetIndexed(&theirs.v, &two.v, &selfB, 0);
    EXPECT_EQ(theirs.v.arr, mine.v.arr);
    EXPECT_EQ(At(mine, 0), 2.0);
}

TEST_F(Arrays, AnArrayHeldOnceIsWrittenInPlaceByAnySelf) {
    Val mine = Undef(), one = Num(1), two = Num(2);
    RValue_SetIndexed(&mine.v, &one.v, &selfA, 0);
    RValueArray* original = mine.v.arr;
    g_CurrentSelf = &selfB;
    // The writer is not the owner, but with a count of 1 nobody else could notice the change, so
    // no copy is made. Writing in place does not hand over ownership either: the owner stays
    // selfA.
    RValue_SetIndexed(&mine.v, &two.v, &selfB, 0);
    EXPECT_EQ(mine.v.arr, original);
    EXPECT_EQ(At(mine, 0), 2.0);
    EXPECT_EQ(original->owner, &selfA);
}

// A state of the array self B writes, and what the write does with it.
enum Outcome { kInPlace, kCopied, kRefused };
// One row of the write tests. The owner and flags are put straight into the record after it is
// built, shared means a second Val holds it as well, and copyOnWrite is the global setting during
// the write only.
struct ArrayState {
    const char* name;
    bool shared;
    QBObjectBase* owner;
    int32_t flags;
    bool copyOnWrite;
    Outcome outcome;
};

// Whether a write by self B goes into an array A made, for each count, owner and flag the array
// may have, through each write of a number: in place, into a copy, or refused as immutable.
TEST_F(Arrays, InPlaceWriteDecisionForEachCountOwnerAndFlag) {
    // A copy is expected only where the array is shared, the owner is not the writer and
    // copy-on-write is on. The immutable flag refuses the write even to the owner, and flag value
    // 2 changes nothing: its rows end like the same rows with flags 0.
    const ArrayState cases[] = {
        {"held once", false, &selfA, 0, true, kInPlace},
        {"held once, an unnamed flag", false, &selfA, 2, true, kInPlace},
        {"held once, immutable", false, &selfA, RValueArray::kFlagImmutable, true, kRefused},
        {"held once, immutable, the writer's own", false, &selfB, RValueArray::kFlagImmutable, true, kRefused},
        {"shared, the writer's own", true, &selfB, 0, true, kInPlace},
        {"shared, another's", true, &selfA, 0, true, kCopied},
        {"shared, another's, an unnamed flag", true, &selfA, 2, true, kCopied},
        {"shared, another's, copy-on-write off", true, &selfA, 0, false, kInPlace},
    };
    using Write = std::function<void(RValue*, double)>;
    // The general write is told its self as an argument; the two compiled stores have no such
    // parameter, so for them the writer is g_CurrentSelf.
    const std::pair<const char*, Write> writes[] = {
        {"general", [&](RValue* array, double d) { Val n = Num(d); RValue_SetIndexed(array, &n.v, &selfB, 1); }},
        {"compiled number", [](RValue* array, double d) { RValue_ArrayStoreReal(array, 1, d); }},
        {"compiled value", [](RValue* array, double d) { Val n = Num(d); RValue_ArrayStore(array, 1, &n.v); }},
    };
    for (const auto& entry : writes) {
        const Write& write = entry.second;
        for (const ArrayState& c : cases) {
            SCOPED_TRACE(std::string(entry.first) + ": " + c.name);
            g_CurrentSelf = &selfA;
            Val mine = Undef();
            // Makes an array of length 2 with 1 in element 1, so the later 7 shows which record
            // was written.
            RValue_ArrayStoreReal(&mine.v, 1, 1);
            RValueArray* original = mine.v.arr;
            // Copying mine raises the count to 2; otherwise theirs stays undefined and mine is the
            // only holder.
            Val theirs = c.shared ? mine : Undef();
            RValue* written = c.shared ? &theirs.v : &mine.v;
            original->owner = c.owner;
            original->flags = c.flags;
            Array_Settle(original);  // as every change of a record's flags is followed
            // Switched only after the array is built and shared, because a new array made with the
            // setting off would start without a count and the row would test another state.
            g_ArrayCopyOnWrite = c.copyOnWrite;
            g_CurrentSelf = &selfB;
            const std::string report = ReportOf([&] { write(written, 7); });
            EXPECT_EQ(report, c.outcome == kRefused ? "Unable to write to immutable array" : "");
            if (c.outcome != kRefused) {
                // original can still be read after a copy because mine keeps holding it. There
                // element 1 must still be 1, the value from before the write.
                EXPECT_EQ(written->arr == original, c.outcome == kInPlace);
                EXPECT_EQ(written->arr->items[1].real, 7.0);
                EXPECT_EQ(original->items[1].real, c.outcome == kInPlace ? 7.0 : 1.0);
            }
            // The record and the setting go back to normal inside the loop, so that the next row
            // builds its array under the same conditions as the first.
            original->flags = 0;
            Array_Settle(original);
            g_ArrayCopyOnWrite = true;
        }
    }
}

TEST_F(Arrays, GeneralReadOutsideTheArraySetsThePendingIndexError) {
    Val array = Undef(), one = Num(1);
    RValue_SetIndexed(&array.v, &one.v, &selfA, 2);  // length 3
    // The nearest indexes outside a length of 3, one on each side of 0 to 2.
    for (int32_t index : {-1, 3}) {
        // All fields are zero here, unlike in SetUp, so the -1 expected in length2 can only come
        // from the read itself.
        g_IndexError = {false, 0, 0, 0, 0};
        // Starts as a string to show that a failed read still replaces the result: it becomes the
        // number 0, with all payload bits zero, and does not keep the old value.
        Val out = Str("old");
        EXPECT_FALSE(RValue_GetIndexed(&out.v, &array.v, &selfA, index, false, false));
        EXPECT_EQ(RValue_Kind(&out.v), static_cast<uint32_t>(KIND_NUMBER));
        EXPECT_EQ(out.v.i64, 0);
        EXPECT_TRUE(g_IndexError.set);
        EXPECT_EQ(g_IndexError.index, index);
        EXPECT_EQ(g_IndexError.index2, 0);
        EXPECT_EQ(g_IndexError.length, 3);
        EXPECT_EQ(g_IndexError.length2, -1);
    }
    Val out;
    EXPECT_TRUE(RValue_GetIndexed(&out.v, &array.v, &selfA, 2, false, false));
    EXPECT_EQ(out.v.real, 1.0);
}

TEST_F(Arrays, ANegativeIndexWriteIsSkippedWithTheIndexError) {
    Val array = Undef(), one = Num(1);
    RValue_SetIndexed(&array.v, &one.v, &selfA, 1);
    // A negative index can't be met by growing, so the array keeps its length of 2 and the error
    // is left pending in g_IndexError. The compiled store reports the same mistake at once
    // instead.
    RValue_SetIndexed(&array.v, &one.v, &selfA, -4);
    EXPECT_EQ(array.v.arr->length, 2);
    EXPECT_TRUE(g_IndexError.set);
    EXPECT_EQ(g_IndexError.index, -4);
    EXPECT_EQ(g_IndexError.length, 2);
}

TEST_F(Arrays, StoringAnElementOfTheSameArrayPastItsEnd) {
    Val array = Undef(), text = Str("kept");
    RValue_SetIndexed(&array.v, &text.v, &selfA, 0);
    // The source is an address inside the array being grown. Going from 1 to 1001 elements moves
    // the storage, so a write that kept using the old address would read memory the array has
    // left.
    RValue_SetIndexed(&array.v, &array.v.arr->items[0], &selfA, 1000);  // the storage moves
    ASSERT_EQ(array.v.arr->length, 1001);
    EXPECT_STREQ(RValue_GetString(&array.v.arr->items[1000]), "kept");
    EXPECT_EQ(array.v.arr->items[1000].str, array.v.arr->items[0].str);
    // One count each for text, element 0 and element 1000: the string is shared between them, not
    // duplicated.
    EXPECT_EQ(text.v.str->refCount, 3);
}

TEST_F(Arrays, IndexedWriteOfAStringVariableReleasesTheString) {
    Val text = Str("was a string");
    Val variable = text;
    ASSERT_EQ(text.v.str->refCount, 2);
    Val one = Num(1);
    // The variable turns into an array, so its hold on the string has to end: the count falls from
    // 2 to the 1 of text. Without the release the string would never reach 0.
    RValue_SetIndexed(&variable.v, &one.v, &selfA, 0);
    EXPECT_EQ(RValue_Kind(&variable.v), static_cast<uint32_t>(KIND_ARRAY));
    EXPECT_EQ(text.v.str->refCount, 1);
}

// The general write of a plain number over each kind of element an array may hold: the element
// becomes the number, and what it held is released (a string's or an array's count dropped).
TEST_F(Arrays, GeneralWriteOfANumberOverEachKindOfElement) {
    Val text = Str("held");
    Val inner = Undef();
    RValue_ArrayStoreReal(&inner.v, 0, 1);
    struct Case {
        const char* name;
        Val element;
    };
    const Case cases[] = {{"number", Num(2)},        {"string", text},  {"array", inner},  {"undefined", Undef()},
                          {"unset", Unset()},         {"int64", I64(7)}, {"bool", Bool(true)},
                          {"object", Obj(&selfB)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Val array = Undef();
        // For the string and array rows this store lifts the count to 3, and the number written
        // next must bring it back to 2. A write that only overwrote the element would leave 3, and
        // a double release would leave 1.
        RValue_ArrayStore(&array.v, 1, &c.element.v);
        Val number = Num(5);
        RValue_SetIndexed(&array.v, &number.v, &selfA, 1);
        ASSERT_EQ(RValue_Kind(&array.v), static_cast<uint32_t>(KIND_ARRAY));
        EXPECT_EQ(RValue_Kind(&array.v.arr->items[1]), static_cast<uint32_t>(KIND_NUMBER));
        EXPECT_EQ(At(array, 1), 5.0);
        EXPECT_EQ(text.v.str->refCount, 2);    // by text and by the case
        EXPECT_EQ(inner.v.arr->refCount, 2);   // by inner and by the case
    }
}

TEST_F(Arrays, WholeValueReadGivesAnOwnerlessArrayTheCurrentSelf) {
    Val array = Undef(), one = Num(1);
    RValue_SetIndexed(&array.v, &one.v, &selfA, 0);
    // Cleared by hand to get an array without an owner, as the write above had made selfA the
    // owner.
    array.v.arr->owner = nullptr;
    g_CurrentSelf = &selfB;
    Val out;
    // ARRAY_INDEX_NONE asks for the variable's whole value, so out receives the same record, not a
    // copy, and the count becomes 2. Although this is a read, it changes the record by filling in
    // the missing owner.
    EXPECT_TRUE(RValue_GetIndexed(&out.v, &array.v, &selfB, ARRAY_INDEX_NONE, false, false));
    EXPECT_EQ(out.v.arr, array.v.arr);
    EXPECT_EQ(array.v.arr->owner, &selfB);
    EXPECT_EQ(array.v.arr->refCount, 2);
}

TEST_F(Arrays, ReadForWriteHandsOutTheElementAndMakesNestedArrays) {
    Val array = Undef();
    Val out;
    // A variable that is not an array becomes one; growing past the end needs the grow flag.
    EXPECT_FALSE(RValue_GetIndexed(&out.v, &array.v, &selfA, 2, true, false));
    ASSERT_EQ(RValue_Kind(&array.v), static_cast<uint32_t>(KIND_ARRAY));
    EXPECT_TRUE(RValue_GetIndexed(&out.v, &array.v, &selfA, 2, true, true));
    ASSERT_EQ(RValue_Kind(&out.v), static_cast<uint32_t>(KIND_PTR));
    // An address into the array's storage, good only until a later growth moves that storage.
    auto* element = static_cast<RValue*>(out.v.ptr);
    EXPECT_EQ(element, &array.v.arr->items[2]);
    EXPECT_EQ(RValue_Kind(element), static_cast<uint32_t>(KIND_ARRAY));  // ready for the inner index
    EXPECT_EQ(g_ArrayWriteHolder, array.v.arr->holder);
    // out holds a borrowed address rather than a value of its own, so it is emptied before the
    // Vals go out of scope.
    out.v.kind = KIND_UNDEFINED;
}

TEST_F(Arrays, GrowingWriteByAnotherSelfCopiesWhateverTheCount) {
    Val array = Undef(), one = Num(1);
    RValue_SetIndexed(&array.v, &one.v, &selfA, 0);
    RValueArray* original = array.v.arr;
    g_CurrentSelf = &selfB;
    Val out;
    // Count 1 and another writer: a plain indexed write would stay in place here, but the read for
    // write with both flags set copies as soon as the self is not the owner.
    EXPECT_TRUE(RValue_GetIndexed(&out.v, &array.v, &selfB, 0, true, true));
    // original serves only as an address to compare; array, its one holder, has moved to the copy,
    // so its contents are not read.
    EXPECT_NE(array.v.arr, original);
    EXPECT_EQ(array.v.arr->owner, &selfB);
    out.v.kind = KIND_UNDEFINED;
}

TEST_F(Arrays, CopyRangeCopiesElementsAndMovesTheCount) {
    Val array = Undef();
    for (int i = 0; i < 4; ++i) {
        Val n = Num(i * 10);
        RValue_SetIndexed(&array.v, &n.v, &selfA, i);
    }
    // Start 1 and count 2 take the elements 10 and 20 out of 0, 10, 20, 30.
    RValueArray* copy = Array_CopyRange(array.v.arr, &selfB, 1, 2);
    ASSERT_EQ(copy->length, 2);
    EXPECT_EQ(copy->items[0].real, 10.0);
    EXPECT_EQ(copy->items[1].real, 20.0);
    EXPECT_EQ(copy->owner, &selfB);
    EXPECT_EQ(array.v.arr->refCount, 0);  // the caller gives up its reference to the source
    // Takes back the reference the call gave up, so that the next copy starts from a count of 1
    // again.
    ++array.v.arr->refCount;

    // From index 3 of 4 elements only 4 - 3 = 1 is left, so the count for everything means up to
    // the end, not the full length of the source.
    RValueArray* tail = Array_CopyRange(array.v.arr, &selfB, 3, ARRAY_COUNT_ALL);
    ASSERT_EQ(tail->length, 1);  // to the end counts from the start
    EXPECT_EQ(tail->items[0].real, 30.0);
    EXPECT_EQ(Array_CopyRange(nullptr, &selfA, 0, 1), nullptr);
}

TEST_F(Arrays, ErrorTextsOfElementAccess) {
    Val array = Undef(), one = Num(1), number = Num(4), unset = Unset();
    RValue_SetIndexed(&array.v, &one.v, &selfA, 1);
    // The array has length 2, so index 2 is the first one outside. The compiled read and the
    // general read word the complaint about a non-array differently, and the compiled one then
    // returns the address of the value it was given.
    struct Case {
        const char* name;
        std::function<void()> run;
        const char* message;
    } cases[] = {
        {"compiled read out of range", [&] { RValue_ArrayElement(&array.v, 2); },
         "index out of bounds request 2 maximum size is 2"},
        {"compiled read of a number", [&] { EXPECT_EQ(RValue_ArrayElement(&number.v, 0), &number.v); },
         "trying to index variable that is not an array"},
        {"general read of a number", [&] { Val out; RValue_GetIndexed(&out.v, &number.v, &selfA, 0, false, false); },
         "trying to index a variable which is not an array"},
        {"lookup of an unset argument", [&] { RValue_ArrayElementOrNull(&unset.v, 0); }, "ARRAY argument is unset"},
        {"write to an immutable array",
         [&] {
             // The flag stays set until the loop is over, so a row added after this one would run
             // against an immutable array.
             array.v.arr->flags |= RValueArray::kFlagImmutable;
             Array_Settle(array.v.arr);
             RValue_SetIndexed(&array.v, &one.v, &selfA, 0);
         },
         "Unable to write to immutable array"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReportOf(c.run), c.message) << c.name;
    array.v.arr->flags = 0;
    Array_Settle(array.v.arr);
    // This lookup gives null for an index past the end and for a value that is not an array, so
    // its callers have to test the result. The unset argument in the table above is the case it
    // reports.
    EXPECT_EQ(RValue_ArrayElementOrNull(&array.v, 1), &array.v.arr->items[1]);
    EXPECT_EQ(RValue_ArrayElementOrNull(&array.v, 2), nullptr);
    EXPECT_EQ(RValue_ArrayElementOrNull(&number.v, 0), nullptr);
}

// A property that records its calls: the getter answers 100 + index.
struct Recorded {
    // Taken from the first argument in the getter and from the second in the setter, where the
    // value comes first.
    int64_t index = 0;
    double stored = 0;
    QBObjectBase* self = nullptr;
    int argc = 0;
} s_recorded;

// The index arrives as an int64 payload, so it is read through i64 and not real. Adding 100 lets a
// test tell a getter's answer from a stored number and see the index in it.
void RecordingGetter(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    s_recorded.self = self;
    s_recorded.argc = argc;
    s_recorded.index = args[0]->i64;
    RValue_InitReal(result, 100.0 + static_cast<double>(args[0]->i64));
}
// Reads args[1] although argc is 1: the index is passed behind the counted arguments, and a setter
// that trusted argc alone would miss it.
void RecordingSetter(QBObjectBase* self, QBObjectBase*, RValue*, int argc, RValue** args) {
    s_recorded.self = self;
    s_recorded.argc = argc;
    s_recorded.stored = args[0]->real;
    s_recorded.index = args[1]->i64;
}

TEST_F(Arrays, PropertyObjectsReadAndWriteThroughTheirFunctions) {
    // The null first argument leaves the property without a target, so each access has to supply
    // the self.
    QBObjectBase* property = PropertyObject_Create(nullptr, RecordingGetter, RecordingSetter);
    EXPECT_EQ(property->m_kind, OBJECT_KIND_PROPERTY);
    EXPECT_STREQ(property->m_className, "Property");
    Val value = Obj(property);

    Val out;
    s_recorded = {};
    // Reading the whole value calls the getter too, with PROPERTY_NO_INDEX in place of an index,
    // so out gets the getter's answer and not the property object.
    EXPECT_TRUE(RValue_GetIndexed(&out.v, &value.v, &selfB, ARRAY_INDEX_NONE, false, false));
    EXPECT_EQ(s_recorded.self, &selfB);  // no target of its own: the self of the access
    EXPECT_EQ(s_recorded.index, PROPERTY_NO_INDEX);
    EXPECT_EQ(out.v.real, 100.0 + static_cast<double>(PROPERTY_NO_INDEX));

    EXPECT_TRUE(RValue_GetIndexed(&out.v, &value.v, &selfB, 3, false, false));  // no report for a property
    EXPECT_EQ(out.v.real, 103.0);

    Val five = Num(5);
    s_recorded = {};
    // An indexed write turns other non-array variables into arrays; a property has to stay in the
    // variable and pass the value and index to its setter.
    RValue_SetIndexed(&value.v, &five.v, &selfA, 2);
    EXPECT_EQ(s_recorded.stored, 5.0);
    EXPECT_EQ(s_recorded.index, 2);
    EXPECT_EQ(s_recorded.argc, 1);  // the index follows the counted argument
    EXPECT_EQ(RValue_Kind(&value.v), static_cast<uint32_t>(KIND_OBJECT));  // still the property

    // A property with a target runs on that target: the access below is made by selfB, but the
    // getter sees selfA.
    QBObjectBase* targeted = PropertyObject_Create(&selfA, RecordingGetter, nullptr);
    Val targetedValue = Obj(targeted);
    EXPECT_TRUE(RValue_GetIndexed(&out.v, &targetedValue.v, &selfB, 0, false, false));
    EXPECT_EQ(s_recorded.self, &selfA);
    EXPECT_EQ(ReportOf([&] { RValue_SetIndexed(&targetedValue.v, &five.v, &selfB, 0); }), "Unable to set property");

    QBObjectBase* getterless = PropertyObject_Create(&selfA, nullptr, nullptr);
    Val getterlessValue = Obj(getterless);
    EXPECT_EQ(ReportOf([&] { RValue_GetIndexed(&out.v, &getterlessValue.v, &selfA, ARRAY_INDEX_NONE, false, false); }),
              "Unable to get property");
    // value has no target and the access brings no self, so there is nothing to call the getter
    // on.
    EXPECT_EQ(ReportOf([&] { RValue_GetIndexed(&out.v, &value.v, nullptr, ARRAY_INDEX_NONE, false, false); }),
              "Dynamically bound property called with NULL self");
}

TEST_F(Arrays, AnElementThatIsAPropertyReadsThroughItsGetter) {
    QBObjectBase* property = PropertyObject_Create(&selfA, RecordingGetter, nullptr);
    Val element = Obj(property);
    Val array = Undef();
    // The element was a plain zero when the array grew, so this stores the property object itself.
    // Only accesses from now on go through its functions.
    RValue_SetIndexed(&array.v, &element.v, &selfA, 4);
    Val out;
    // The getter receives the index of the element it sits in, hence 100 + 4.
    EXPECT_TRUE(RValue_GetIndexed(&out.v, &array.v, &selfA, 4, false, false));
    EXPECT_EQ(out.v.real, 104.0);
}

// A property held as an accessor takes a write through its setter, also when the value written
// has the element's own flags and kind (the same accessor).
TEST_F(Arrays, GeneralWriteOfAnAccessorOverAnAccessorPropertyCallsTheSetter) {
    QBObjectBase* property = PropertyObject_Create(&selfA, RecordingGetter, RecordingSetter);
    // The same object pointer as Obj would carry, but under the accessor kind, which the write has
    // to recognise as a property as well.
    const Val accessor = Raw(KIND_ACCESSOR, reinterpret_cast<intptr_t>(property));
    Val array = Undef();
    RValue_ArrayStore(&array.v, 1, &accessor.v);
    ASSERT_EQ(array.v.arr->items[1].kind, static_cast<uint32_t>(KIND_ACCESSOR));
    s_recorded = {};
    // Source and element agree in kind and flags, so a shortcut that just replaces the payload for
    // matching kinds would look valid here. It would skip the setter; the recorded call shows that
    // it ran, on the target selfA.
    RValue_SetIndexed(&array.v, &accessor.v, &selfB, 1);
    EXPECT_EQ(s_recorded.self, &selfA);
    EXPECT_EQ(s_recorded.argc, 1);
    EXPECT_EQ(s_recorded.index, 1);
    EXPECT_EQ(array.v.arr->items[1].obj, property);
}

TEST_F(Arrays, ElementForWriteOfCompiledCode) {
    Val array = Undef();
    // Turns the undefined variable into an array of length 4 and hands out the address of element
    // 3, which the caller fills directly, before anything else can move the storage.
    RValue* element = RValue_ArrayElementForWrite(&array.v, 3);
    ASSERT_NE(element, nullptr);
    RValue_InitReal(element, 9);
    EXPECT_EQ(array.v.arr->length, 4);
    EXPECT_EQ(RValue_ArrayElement(&array.v, 3)->real, 9.0);
    EXPECT_EQ(Array_GetForWrite(&array.v, -1), nullptr);
}

// The store of compiled code, for each kind of source and target: what the element holds
// afterwards, and what the array became.
TEST_F(Arrays, StoreOfCompiledCodeTable) {
    // Target and source are functions so that each row builds fresh values. The check of a
    // string's count relies on that: nothing but the source and the element may hold it.
    struct Case {
        const char* name;
        std::function<Val()> target;
        std::function<Val()> source;
        int32_t index;
        int32_t length;  // of the array afterwards
        std::string text;  // the element as text
    };
    // Gives the elements 1, 2, 3.
    auto numbers = [] {
        Val array = Undef();
        for (int i = 0; i < 3; ++i) RValue_ArrayStoreReal(&array.v, i, i + 1.0);
        return array;
    };
    // Gives length 2: a zero at 0, made by the growth, and the string at 1.
    auto withText = [] {
        Val array = Undef(), text = Str("old");
        RValue_ArrayStore(&array.v, 1, &text.v);
        return array;
    };
    const Case cases[] = {
        {"number into nothing", [] { return Undef(); }, [] { return Num(4); }, 2, 3, "4"},
        {"number in place", numbers, [] { return Num(9); }, 1, 3, "9"},
        {"number past the end", numbers, [] { return Num(9); }, 5, 6, "9"},
        {"string in place", numbers, [] { return Str("new"); }, 0, 3, "new"},
        {"number over a string", withText, [] { return Num(2); }, 1, 2, "2"},
        {"string over a string", withText, [] { return Str("new"); }, 1, 2, "new"},
        {"undefined in place", numbers, [] { return Undef(); }, 2, 3, "undefined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Val target = c.target();
        Val source = c.source();
        RValue_ArrayStore(&target.v, c.index, &source.v);
        ASSERT_EQ(RValue_Kind(&target.v), static_cast<uint32_t>(KIND_ARRAY));
        EXPECT_EQ(target.v.arr->length, c.length);
        EXPECT_EQ(TextOf(&target.v.arr->items[c.index]), c.text);
        if (RValue_Kind(&source.v) == KIND_STRING) {
            EXPECT_EQ(source.v.str->refCount, 2);  // the element holds one
        }
    }
}

// The in-place store of compiled code over each plain element: the element takes the source's
// payload, flags and kind alike, whether its flags and kind were already the source's or not.
TEST_F(Arrays, StoreOfCompiledCodeOverEachPlainElementTakesTheWholeSource) {
    Val flagged = Num(3);
    // A number whose flags are not those of a plain Num, to show whether a store carries the flags
    // along or leaves the element's old ones.
    flagged.v.flags = MEMBER_WRITABLE;
    struct Case {
        const char* name;
        Val element;
    };
    const Case elements[] = {{"number", Num(2)}, {"number with flags", flagged}, {"int64", I64(7)},
                             {"bool", Bool(true)}, {"undefined", Undef()},          {"pointer", Ptr(&selfB)}};
    using Store = std::function<Val(RValue*)>;  // stores into element 1, gives what it stored
    // Each entry returns the value it stored, which the loop then compares with the element field
    // by field.
    const std::pair<const char*, Store> stores[] = {
        {"compiled number", [](RValue* array) { RValue_ArrayStoreReal(array, 1, 5); return Num(5); }},
        {"compiled value, a number", [](RValue* array) { Val n = Num(6); RValue_ArrayStore(array, 1, &n.v); return n; }},
        {"compiled value, an int64", [](RValue* array) { Val n = I64(8); RValue_ArrayStore(array, 1, &n.v); return n; }},
        {"compiled value, with flags", [&](RValue* array) { RValue_ArrayStore(array, 1, &flagged.v); return flagged; }},
    };
    for (const auto& store : stores) {
        for (const Case& c : elements) {
            SCOPED_TRACE(std::string(store.first) + " over " + c.name);
            Val array = Undef();
            RValue_ArrayStore(&array.v, 1, &c.element.v);
            RValueArray* before = array.v.arr;
            const Val source = store.second(&array.v);
            ASSERT_EQ(array.v.arr, before);  // in place
            const RValue& element = array.v.arr->items[1];
            // Storing the plain 5 over the flagged number must clear the flags, and storing an
            // int64 over a number must change the kind; a store of the payload alone would fail
            // both. The payload is compared through i64, so doubles are matched bit for bit.
            EXPECT_EQ(element.kind, source.v.kind);
            EXPECT_EQ(element.flags, source.v.flags);
            EXPECT_EQ(element.i64, source.v.i64);
        }
    }
}

// Every write of compiled and general code, of each kind of value, into each kind of element of
// an array in each state it may be in, checked against a plain model of the outcome: the written
// array's elements, the other holder's, and the counts of the records and strings they hold.
TEST_F(Arrays, EachWriteOfEachValueIntoEachElementAndArrayMatchesTheModel) {
    // text serves both as an element and as a source, which covers storing a string over itself:
    // one reference taken, one released, and the count unchanged.
    Val text = Str("held"), other = Str("new");
    Val inner = Undef(), innerSource = Undef();
    RValue_ArrayStoreReal(&inner.v, 0, 1);
    RValue_ArrayStoreReal(&innerSource.v, 0, 2);
    Val flagged = Num(3);
    flagged.v.flags = MEMBER_WRITABLE;
    const std::pair<const char*, Val> elements[] = {
        {"number", Num(2)},        {"number with flags", flagged}, {"int64", I64(7)},     {"bool", Bool(true)},
        {"undefined", Undef()},    {"unset", Unset()},             {"pointer", Ptr(&selfB)}, {"string", text},
        {"array", inner},          {"object", Obj(&selfB)}};
    const std::pair<const char*, Val> sources[] = {{"number", Num(5)},    {"number with flags", flagged},
                                                   {"int64", I64(8)},     {"undefined", Undef()},
                                                   {"string", other},     {"string held", text},
                                                   {"array", innerSource}, {"object", Obj(&selfA)}};
    const ArrayState states[] = {
        {"held once, the writer's", false, &selfB, 0, true, kInPlace},
        {"held once, another's", false, &selfA, 0, true, kInPlace},
        {"shared, the writer's", true, &selfB, 0, true, kInPlace},
        {"shared, another's", true, &selfA, 0, true, kCopied},
        {"shared, another's, copy-on-write off", true, &selfA, 0, false, kInPlace},
        {"held once, immutable", false, &selfB, RValueArray::kFlagImmutable, true, kRefused},
    };
    // Each writes source into element 1; the compiled store of a number takes only a plain number.
    struct Write {
        const char* name;
        bool plainNumbersOnly;
        std::function<void(RValue*, const RValue*)> run;
    };
    const Write writes[] = {
        {"general", false, [&](RValue* a, const RValue* s) { RValue_SetIndexed(a, s, &selfB, 1); }},
        {"compiled number", true, [](RValue* a, const RValue* s) { RValue_ArrayStoreReal(a, 1, s->real); }},
        {"compiled value", false, [](RValue* a, const RValue* s) { RValue_ArrayStore(a, 1, s); }},
        {"element handed out", false,
         [](RValue* a, const RValue* s) {
             // Assigning through the handed-out address must have the same effect as a store: the
             // element takes a reference to the new value and releases what it held.
             RValue_Assign(RValue_ArrayElementForWrite(a, 1), s);
             GC_PopOwnerStackOne();
         }},
    };
    // Compares raw fields, so strings and arrays match only when they are the same record, not
    // when their contents are equal.
    auto same = [](const RValue& got, const RValue& want) {
        return got.kind == want.kind && got.flags == want.flags && got.i64 == want.i64;
    };
    // The counts of the strings and records the values may hold, to compare before and after.
    auto counts = [&] {
        // The order of these four counts must match the list of pointers in heldBy, since the
        // expected counts are worked out position by position.
        return std::vector<int32_t>{text.v.str->refCount, other.v.str->refCount, inner.v.arr->refCount,
                                    innerSource.v.arr->refCount};
    };
    // Gives 1 or 0 for each of the four records. RValue_HoldsRef is asked as well as the address,
    // so a value that merely has such bits in its payload does not count as a holder.
    auto heldBy = [&](const RValue& v) {
        std::vector<int32_t> held;
        for (const void* p : {(const void*)text.v.str, (const void*)other.v.str, (const void*)inner.v.arr,
                              (const void*)innerSource.v.arr})
            held.push_back(RValue_HoldsRef(&v) && v.ptr == p);
        return held;
    };
    // Three writes take all 8 sources, the compiled number store only one of them; with 10
    // elements and 6 states that makes (3 * 8 + 1) * 60 = 1500 rounds.
    for (const Write& write : writes)
        for (const auto& [sourceName, sourceValue] : sources)
            for (const auto& [elementName, element] : elements)
                for (const ArrayState& state : states) {
                    const Val& source = sourceValue;  // a reference the report's lambda can capture
                    // That store is passed only a double, so it would lose the kind and flags the
                    // model expects to find in the element.
                    if (write.plainNumbersOnly && (source.v.kind != KIND_NUMBER || source.v.flags != 0)) continue;
                    SCOPED_TRACE(std::string(write.name) + ", " + sourceName + " into " + elementName + ", " + state.name);
                    g_CurrentSelf = &selfA;
                    Val mine = Undef(), ten = Num(10), thirty = Num(30);
                    // The 10 and 30 on either side of the written element reveal a write that hits
                    // a neighbour or a copy that leaves one out.
                    RValue_ArrayStore(&mine.v, 0, &ten.v);
                    RValue_ArrayStore(&mine.v, 1, &element.v);
                    RValue_ArrayStore(&mine.v, 2, &thirty.v);
                    RValueArray* original = mine.v.arr;
                    Val theirs = state.shared ? mine : Undef();
                    RValue* written = state.shared ? &theirs.v : &mine.v;
                    original->owner = state.owner;
                    original->flags = state.flags;
                    Array_Settle(original);
                    g_ArrayCopyOnWrite = state.copyOnWrite;
                    g_CurrentSelf = &selfB;
                    // Taken after the array is filled and shared, so the reference held by its
                    // element 1 is already included and a release shows up as minus one.
                    const std::vector<int32_t> before = counts();
                    const std::string report = ReportOf([&] { write.run(written, &source.v); });
                    // Restored before the checks, because a failing ASSERT leaves the test at
                    // once.
                    g_ArrayCopyOnWrite = true;
                    g_CurrentSelf = &selfA;
                    original->flags = 0;
                    Array_Settle(original);
                    EXPECT_EQ(report, state.outcome == kRefused ? "Unable to write to immutable array" : "");
                    // A refused write must leave the old element where it was.
                    const RValue& want = state.outcome == kRefused ? element.v : source.v;
                    ASSERT_EQ(written->arr == original, state.outcome != kCopied);
                    const RValueArray* result = written->arr;
                    ASSERT_EQ(result->length, 3);
                    EXPECT_TRUE(same(result->items[0], ten.v));
                    EXPECT_TRUE(same(result->items[1], want));
                    EXPECT_TRUE(same(result->items[2], thirty.v));
                    if (state.outcome == kCopied) {
                        EXPECT_TRUE(same(original->items[1], element.v));  // the other holder's, as it was
                        EXPECT_EQ(original->refCount, 1);
                        EXPECT_EQ(result->owner, &selfB);
                    } else {
                        EXPECT_EQ(result->refCount, state.shared ? 2 : 1);
                    }
                    // The written element holds what it took; in place, what it held is released.
                    std::vector<int32_t> expected = before;
                    // With the string new over held, in place, other gains 1 and text loses 1; in
                    // a copy other still gains 1, but text stays level because the other holder's
                    // array keeps it. After a refusal taken equals dropped, so no count may
                    // change.
                    const std::vector<int32_t> taken = heldBy(result->items[1]), dropped = heldBy(element.v);
                    for (size_t i = 0; i < expected.size(); ++i)
                        expected[i] += taken[i] - (state.outcome == kCopied ? 0 : dropped[i]);
                    EXPECT_EQ(counts(), expected);
                }
}

// An array value whose kind carries a mark in its high bits is written as an array all the same.
TEST_F(Arrays, StoreIntoAnArrayValueWithAMarkedKind) {
    Val array = Undef();
    RValue_ArrayStoreReal(&array.v, 2, 1);
    RValueArray* before = array.v.arr;
    // Sets bit 24 on top of KIND_ARRAY. A store comparing the whole kind field would take the
    // variable for a non-array and start a new array, which the check of the record's address
    // would catch.
    array.v.kind |= 0x1000000;
    RValue_ArrayStoreReal(&array.v, 0, 4);
    Val five = Num(5);
    // Index 3 is just past the length of 3, so the growing path meets the marked kind as well as
    // the in-place one.
    RValue_ArrayStore(&array.v, 3, &five.v);
    ASSERT_EQ(array.v.arr, before);
    EXPECT_EQ(before->length, 4);
    EXPECT_EQ(At(array, 0), 4.0);
    EXPECT_EQ(At(array, 3), 5.0);
    // The plain kind is put back before the Val goes out of scope.
    array.v.kind = KIND_ARRAY;
}

TEST_F(Arrays, StoreOfCompiledCodeCopiesASharedArrayAndReportsANegativeIndex) {
    Val mine = Undef();
    RValue_ArrayStoreReal(&mine.v, 0, 1);
    Val theirs = mine;
    g_CurrentSelf = &selfB;
    // No self is passed in, so the store takes the writer from g_CurrentSelf: selfB on a shared
    // array of selfA, and therefore a copy.
    RValue_ArrayStoreReal(&theirs.v, 0, 2);
    EXPECT_NE(theirs.v.arr, mine.v.arr);
    EXPECT_EQ(At(mine, 0), 1.0);
    EXPECT_EQ(At(theirs, 0), 2.0);

    Val five = Num(5);
    // The maximum in the message is the array's length, 1, and the rejected store must leave that
    // length alone.
    EXPECT_EQ(ReportOf([&] { RValue_ArrayStore(&theirs.v, -1, &five.v); }),
              "index out of bounds request -1 maximum size is 1");
    EXPECT_EQ(theirs.v.arr->length, 1);
}

// a[4] = a[0] where the write grows the storage: the source is read from its new place.
TEST_F(Arrays, StoreOfAnElementOfTheSameArrayPastItsEnd) {
    Val array = Undef(), text = Str("kept");
    RValue_ArrayStore(&array.v, 0, &text.v);
    // The compiled store meets the same hazard as the general write: the source sits in the
    // storage that growing from 1 to 5 elements may move.
    RValue_ArrayStore(&array.v, 4, &array.v.arr->items[0]);
    ASSERT_EQ(array.v.arr->length, 5);
    EXPECT_EQ(TextOf(&array.v.arr->items[4]), "kept");
    EXPECT_EQ(array.v.arr->items[0].str, array.v.arr->items[4].str);
    EXPECT_EQ(text.v.str->refCount, 3);
}

}  // namespace
