/*
 * Checks how values are turned into text, how the two growing text buffers make room, and how text
 * is read back as numbers and bools. Printing goes through arrays recursively and marks those in
 * progress, so a cycle ends in a warning; the mark has to be removed even when an element reports
 * an error. The append functions move their storage as needed, so the caller's pointer, position
 * and capacity are updated together. The readers return whether the text was usable and also write
 * a result on failure.
 */
#include "MemoryManager.h"
#include "TestValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Whole values that fit an int64 print without decimals, and the rest get two, so 1/3 prints as
// 0.33. That is why 1e20, although whole, ends in .00, while -2^63 still prints as an integer.
// Negative zero loses its sign.
TEST(ValueText, Numbers) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{3, "3"},
                 {3.0, "3"},
                 {2.5, "2.50"},
                 {-2.25, "-2.25"},
                 {0.5, "0.50"},
                 {1.0 / 3.0, "0.33"},
                 {-0.0, "0"},
                 {1e20, "100000000000000000000.00"},
                 {-9223372036854775808.0, "-9223372036854775808"},
                 {std::numeric_limits<double>::infinity(), "inf"},
                 {-std::numeric_limits<double>::infinity(), "-inf"},
                 {std::numeric_limits<double>::quiet_NaN(), "NaN"}};
    for (const auto& c : cases) {
        Val v = Num(c.value);
        EXPECT_EQ(TextOf(&v.v), c.text) << c.value;
    }
}

TEST(ValueText, OtherKinds) {
    // Declared before the table because a row holds its address.
    QBObjectBase plainStruct;
    const struct {
        Val value;
        const char* text;
    } cases[] = {{Bool(true), "1"},
                 {Bool(false), "0"},
                 {I64(-5), "-5"},
                 {I32(-17), "-17"},
                 {RefOf(REF_SPRITE, 12), "ref sprite 12"},
                 {RefOf(0x3000000, 1), "ref unknown 1"},
                 {Str("plain"), "plain"},
                 {Undef(), "undefined"},
                 {Ptr(nullptr), "null"},
                 {Obj(nullptr), "null"},
                 {Obj(&plainStruct), ""},  // no callable toString member
                 {Raw(KIND_NULL), ""},
                 {Raw(KIND_VEC3), ""},
                 {Raw(KIND_STRING), ""}};
    for (const auto& c : cases) EXPECT_EQ(TextOf(&c.value.v), c.text) << RValue_KindName(&c.value.v);
}

// Strings are quoted inside an array but not when printed alone. The brackets carry their own
// inner spaces, so an empty array prints with two spaces between them, and elements are separated
// by a bare comma.
TEST(ValueText, ArraysQuoteTheirStrings) {
    Val one = Num(1), two = Num(2), x = Str("x");
    TestArray inner({&two});
    Val innerValue = inner.Value();
    TestArray outer({&one, &x, &innerValue});
    Val outerValue = outer.Value();
    EXPECT_EQ(TextOf(&outerValue.v), "[ 1,\"x\",[ 2 ] ]");
    EXPECT_EQ(TextOf(&x.v), "x");

    TestArray empty;
    Val emptyValue = empty.Value();
    EXPECT_EQ(TextOf(&emptyValue.v), "[  ]");
}

// The array that contains itself is replaced by the warning at the point where it recurs. Holding
// one array twice is not a cycle: its mark is gone once the first copy is printed, so the second
// prints normally.
TEST(ValueText, CyclesEndInTheWarningButRepeatsPrint) {
    TestArray self;
    Val selfValue = self.Value();
    self.Push(selfValue);
    EXPECT_EQ(TextOf(&selfValue.v), "[ \"Warning: recursive array found\" ]");

    Val three = Num(3);
    TestArray shared({&three});
    Val sharedValue = shared.Value();
    TestArray twice({&sharedValue, &sharedValue});
    Val twiceValue = twice.Value();
    EXPECT_EQ(TextOf(&twiceValue.v), "[ [ 3 ],[ 3 ] ]");
}

TEST(ValueText, UnsetReportsAndLeavesPrintingClean) {
    Val unset = Unset();
    EXPECT_EQ(ReportOf([&] { TextOf(&unset.v); }), "STRING argument is unset");

    // An error in the middle of an array must not leave the array marked as being printed.
    Val one = Num(1);
    TestArray array({&one, &unset});
    Val arrayValue = array.Value();
    EXPECT_EQ(ReportOf([&] { TextOf(&arrayValue.v); }), "STRING argument is unset");
    // Replaces the unset element, which holds no reference to release. Were the array still marked
    // from the failed print, the next line would produce the recursion warning instead of the
    // numbers.
    RValue_InitReal(&array.items[1], 2);
    EXPECT_EQ(TextOf(&arrayValue.v), "[ 1,2 ]");
}

TEST(ValueText, AppendTargetGrowsByDoubling) {
    int capacity = 16;
    auto* block = static_cast<char*>(MemoryManager_Alloc(capacity, __FILE__, __LINE__, false));
    // Appending starts from valid empty text, with pos at its terminator.
    block[0] = '\0';
    char* pos = block;
    Val small = Str("abc");
    // The block, the position and the capacity are passed by address, because growing may move the
    // block and each of them must then follow.
    RValue_AppendText(&pos, &block, &capacity, &small.v);
    EXPECT_EQ(capacity, 16);
    Val big = Str("0123456789012345678901234567890123456789");  // 40 bytes
    RValue_AppendText(&pos, &block, &capacity, &big.v);
    EXPECT_EQ(capacity, 3 + 40 + 2);  // doubling (32) would not be enough
    Val more = Str("z");
    // The text is now 43 bytes long. One more and the terminator need exactly 45, so nothing
    // grows; the next byte needs 46, and doubling gives 90.
    RValue_AppendText(&pos, &block, &capacity, &more.v);
    EXPECT_EQ(capacity, 45);
    Val last = Str("y");
    RValue_AppendText(&pos, &block, &capacity, &last.v);
    EXPECT_EQ(capacity, 90);
    EXPECT_STREQ(block, "abc0123456789012345678901234567890123456789zy");
    EXPECT_EQ(pos, block + 45);
    // Frees the block as last updated by the calls, which need not be the one allocated above.
    MemoryManager_Free(block);
}

TEST(ValueText, TextBufferGrowsByHalf) {
    TextBuffer buffer{nullptr, 0, 0};
    // Starts from no storage at all. Room for 10 more bytes gives 3/2 of 10, which is 15.
    EXPECT_EQ(TextBuffer_Reserve(&buffer, 10), buffer.data);
    EXPECT_EQ(buffer.capacity, 15);
    buffer.length = 10;
    TextBuffer_Reserve(&buffer, 4);  // 15 - 10 - 1 = 4 bytes still free
    EXPECT_EQ(buffer.capacity, 15);
    // One byte more than is free, so the buffer grows to 3/2 of 15, cut down to 22.
    TextBuffer_Reserve(&buffer, 5);
    EXPECT_EQ(buffer.capacity, 22);
    TextBuffer_Reserve(&buffer, 100);
    EXPECT_EQ(buffer.capacity, 165);  // 3/2 of (100 + 10)
    // Setting the length to zero reuses the storage. The first value then leaves 4 bytes and the
    // second adds 2, giving the length of 6.
    buffer.length = 0;
    Val a = Num(2.5), b = Str("ab");
    TextBuffer_AppendValue(&buffer, &a.v);
    TextBuffer_AppendValue(&buffer, &b.v);
    EXPECT_EQ(buffer.length, 6);
    EXPECT_STREQ(buffer.data, "2.50ab");
    TextBuffer_Free(&buffer);
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_EQ(buffer.capacity, 0);
    // A second free must be harmless, which works because the first one reset the data pointer and
    // capacity.
    TextBuffer_Free(&buffer);
}

// A leading number is enough, so "12abc" reads as 12, but a prefix without digits, as in "0bxyz",
// fails. "ref 7" is read by its number, while the printed form with a type name is not.
TEST(StringReaders, Numbers) {
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"0b101", true, 5},  {"12abc", true, 12},   {"ref 7", true, 7}, {"  -2.5e1", true, -25},
                 {"0x10", true, 16},  {"abc", false, 0},     {"ref sprite 7", false, 0},
                 {"0bxyz", false, 0}, {"", false, 0}};
    for (const auto& c : cases) {
        // Starts at -1 so that a failed read is seen to write 0 and not leave the variable alone.
        double d = -1;
        EXPECT_EQ(String_ToNumber(c.text, &d), c.ok) << c.text;
        EXPECT_EQ(d, c.value) << c.text;
    }
}

// Values too large for the type still succeed and are clamped to the nearer limit. Text without a
// number fails and sets the int32 to 0.
TEST(StringReaders, Integers) {
    int32_t i = -1;
    EXPECT_TRUE(String_ToInt32("0b11", &i));
    EXPECT_EQ(i, 3);
    EXPECT_TRUE(String_ToInt32("-99999999999", &i));
    EXPECT_EQ(i, INT32_MIN);
    EXPECT_FALSE(String_ToInt32("q", &i));
    EXPECT_EQ(i, 0);
    int64_t n = -1;
    EXPECT_TRUE(String_ToInt64("9223372036854775807", &n));
    EXPECT_EQ(n, INT64_MAX);
    EXPECT_TRUE(String_ToInt64("-99999999999999999999", &n));
    EXPECT_EQ(n, INT64_MIN);
    EXPECT_FALSE(String_ToInt64("", &n));
}

// The words must match in full, so "truey" fails although numbers tolerate trailing text. Numeric
// text follows the one-half rule: "0.6" is true and "0.2" is false.
TEST(StringReaders, Booleans) {
    const struct {
        const char* text;
        bool ok;
        bool value;
    } cases[] = {{"TRUE", true, true},  {"0.6", true, true},   {"False", true, false},
                 {"0.2", true, false},  {"yes", false, false}, {"truey", false, false}};
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so each row proves that the reader wrote
        // its result.
        bool b = !c.value;
        EXPECT_EQ(String_ToBool(c.text, &b), c.ok) << c.text;
        EXPECT_EQ(b, c.value) << c.text;
    }
}

TEST(StringValues, EmptyAndNullText) {
    EXPECT_STREQ(String_Empty(), "");
    EXPECT_EQ(String_Empty(), String_Empty());
    Val v;
    // Null text still creates a record, with a null text pointer and length 0, so code that reads
    // the text must check for null.
    RefString* record = RValue_SetString(&v.v, nullptr);
    EXPECT_EQ(record->text, nullptr);
    EXPECT_EQ(record->length, 0u);
    EXPECT_EQ(v.v.kind, KIND_STRING);
    // The missing text converts to 0 without an error, unlike String_ToNumber, which refuses an
    // empty string.
    EXPECT_EQ(RValue_ToReal(&v.v), 0.0);
}
