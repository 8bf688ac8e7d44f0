// JSON in both styles: the sentinels, the number format, cycles, nested structures and their
// marks, the depth limit and the parse error, and mutated input.
#include "BuiltinCalls.h"
#include "DsBuiltinTest.h"
#include "Code_Object.h"
#include "Function_DS.h"
#include "Function_DS_Json.h"
#include "Function_Json.h"
#include "Function_Library.h"
#include "MemoryManager.h"

#include <json-c/json.h>

#include <cmath>
#include <random>
#include <string>

namespace {

// Adds the JSON built-ins to the tables DsTest sets up, so a case can mix them with the ds_map
// calls. The helpers read results either as text or straight from the stored map nodes, where the
// marks can be seen.
class JsonTest : public DsTest {
protected:
    void SetUp() override {
        DsTest::SetUp();
        Json_RegisterFunctions();
    }
    static std::string Stringify(const Val& v) { return Text(Call("json_stringify", {v})); }
    // Struct members print in the order of their names' ids, which earlier tests in the process
    // may have taken in another order: a struct's text is compared as JSON, member order aside.
    static testing::AssertionResult SameJson(const std::string& text, const char* expected) {
        // json_tokener_parse gives null both for unreadable text and for the bare text null, so a
        // comparison with plain null ends as a failure here. Integers and doubles are different
        // types to json_object_equal: 3 does not match 3.0, and the number format still counts.
        json_object* got = json_tokener_parse(text.c_str());
        json_object* wanted = json_tokener_parse(expected);
        const bool same = got && wanted && json_object_equal(got, wanted);
        json_object_put(got);
        json_object_put(wanted);
        if (same) return testing::AssertionSuccess();
        return testing::AssertionFailure() << text << " is not " << expected;
    }
    static int32_t IndexOf(const Val& handle) { return Ref_Index(handle.v.i64); }
    // The stored value of a map's key, marks included.
    static RValue Stored(int32_t map, const char* key) {
        DsLockScope lock;
        Val k = Str(key);
        MapNode* node = DS_Map_GetByIndex(map)->Find(&k.v);
        EXPECT_NE(node, nullptr) << key;
        // A missing key fails the expectation without ending the case, so an empty value is
        // returned and the caller can go on.
        return node ? node->value : RValue{};
    }
};

// Nested(2) is "[[]]": the depth counts the brackets that are open at once.
std::string Nested(int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); }

}  // namespace

TEST_F(JsonTest, ValuesPrintWithTheDoubleFormatAndTheSentinels) {
    // A 64-bit integer has three forms here. -1 prints as a plain integer, 2^40 as a double with
    // ".0", and 2^53 + 1, the first whole number a double cannot hold, as a sentinel with its
    // hexadecimal digits. Undefined and a null pointer both print null, so the text cannot tell
    // them apart.
    struct Case {
        Val value;
        const char* text;
    } cases[] = {
        {Num(1), "1.0"},
        {Num(0.1), "0.10000000000000001"},
        {Num(std::nan("")), "\"@@nan$$\""},
        {Num(HUGE_VAL), "\"@@infinity$$\""},
        {Num(-HUGE_VAL), "\"@@-infinity$$\""},
        {I64((int64_t(1) << 53) + 1), "\"@i64@20000000000001$i64$\""},
        {I64(-1), "-1"},
        {I64(int64_t(1) << 40), "1099511627776.0"},
        {I32(-4), "-4"},
        {Undef(), "null"},
        {Bool(true), "true"},
        {Bool(false), "false"},
        {Str("a/b\n\x01\"\xc3\xa9"), "\"a\\/b\\n\\u0001\\\"\xc3\xa9\""},
        {Ptr(nullptr), "null"},
    };
    for (const Case& c : cases) EXPECT_EQ(Stringify(c.value), c.text) << c.text;
    Val pointer = Ptr(reinterpret_cast<void*>(0x1234));
    EXPECT_EQ(Stringify(pointer), "\"0x1234\"");
    EXPECT_EQ(ReportOfCall("json_stringify"), "json_stringify expects a parameter");
}

TEST_F(JsonTest, ParsingGivesStructsArraysAndTheSentinelsBack) {
    // The sentinel text must come back as a 64-bit integer and print as the same sentinel again.
    // The plain 3 and 1 return as 3.0 and 1.0, because parsed whole numbers of this size are held
    // as doubles.
    Val parsed = Call("json_parse", {Str("{\"a\":3,\"list\":[1,\"x\",null],\"big\":\"@i64@20000000000001$i64$\"}")});
    ASSERT_EQ(RValue_Kind(&parsed.v), KIND_OBJECT);
    EXPECT_STREQ(parsed.v.obj->m_className, "___struct___");
    EXPECT_TRUE(SameJson(Stringify(parsed), "{\"a\":3.0,\"list\":[1.0,\"x\",null],\"big\":\"@i64@20000000000001$i64$\"}"));

    Val big = Call("json_parse", {Str("\"@i64@20000000000001$i64$\"")});
    ASSERT_EQ(RValue_Kind(&big.v), KIND_INT64);
    EXPECT_EQ(big.v.i64, (int64_t(1) << 53) + 1);
    EXPECT_TRUE(std::isnan(Number(Call("json_parse", {Str("\"@@nan$$\"")}))));
    EXPECT_EQ(Number(Call("json_parse", {Str("\"@@-infinity$$\"")})), -HUGE_VAL);
    EXPECT_EQ(Number(Call("json_parse", {Str("5")})), 5);
    // 4000000000 is above 2147483647 and becomes a 64-bit integer here; json_decode cuts the same
    // number down instead, as the map case below shows.
    Val wide = Call("json_parse", {Str("4000000000")});
    EXPECT_EQ(RValue_Kind(&wide.v), KIND_INT64);
    // "zz" is not hexadecimal, so the text is kept as an ordinary string, wrapping included.
    EXPECT_EQ(Text(Call("json_parse", {Str("\"@i64@zz$i64$\"")})), "@i64@zz$i64$");

    // A document that is just null gives the same report as one that breaks off in the middle.
    EXPECT_EQ(ReportOfCall("json_parse", {Str("null")}), "JSON parse error");
    EXPECT_EQ(ReportOfCall("json_parse", {Str("{\"a\":")}), "JSON parse error");
    EXPECT_EQ(ReportOfCall("json_parse", {Num(1)}), "json_parse : expects a string argument");
}

TEST_F(JsonTest, NestingStopsAt128Levels) {
    // 128 open brackets pass and 129 fail. The 100000 case shows that the limit ends the descent
    // itself: a parser that recursed to the bottom would need stack for each level.
    EXPECT_EQ(ReportOfCall("json_parse", {Str(Nested(128).c_str())}), "");
    EXPECT_EQ(ReportOfCall("json_parse", {Str(Nested(129).c_str())}), "JSON parse error");
    EXPECT_EQ(ReportOfCall("json_parse", {Str(Nested(100000).c_str())}), "JSON parse error");
}

TEST_F(JsonTest, AStructHoldingItselfPrintsNullInside) {
    Val s = Call("json_parse", {Str("{\"n\":1}")});
    // The struct becomes its own member. The outer level still prints its members, and the inner
    // meeting with the same struct prints null, which ends the recursion.
    s.v.obj->AddValue("self", &s.v);
    EXPECT_TRUE(SameJson(Stringify(s), "{\"n\":1.0,\"self\":null}"));
}

TEST_F(JsonTest, DecodingMakesMarkedMapsAndLists) {
    Val m = Call("json_decode", {Str("{\"o\":{\"k\":2},\"a\":[null,{\"z\":1}],\"n\":null,\"big\":4000000000}")});
    int32_t map = IndexOf(m);
    RValue o = Stored(map, "o");
    // The mark is a bit in kind, and real carries the index of the nested structure as a number.
    // Without the mark the value would look like a plain number.
    EXPECT_TRUE(o.kind & DS_MARK_MAP);
    EXPECT_NE(DS_Map_GetByIndex(int32_t(o.real)), nullptr);
    RValue a = Stored(map, "a");
    // Asserted rather than expected, because the next step uses real as a list index and reads
    // through the pointer it gives.
    ASSERT_TRUE(a.kind & DS_MARK_LIST);
    CDS_List* list = DS_List_GetByIndex(int32_t(a.real));
    ASSERT_EQ(list->count, 2);
    EXPECT_EQ(RValue_Kind(&list->items[0]), KIND_UNDEFINED);  // null in a list
    EXPECT_TRUE(list->items[1].kind & DS_MARK_MAP);
    RValue n = Stored(map, "n");
    EXPECT_EQ(RValue_Kind(&n), KIND_PTR);  // null in a map
    EXPECT_EQ(n.ptr, nullptr);
    // 4000000000 does not fit 32 bits and is stored as the largest signed value, so encoding
    // cannot give the original number back.
    EXPECT_EQ(Stored(map, "big").real, 2147483647);
    // And back in the map's order, nested structures followed through their marks.
    EXPECT_EQ(Text(Call("json_encode", {m})), "{\"n\":null,\"big\":2147483647.0,\"o\":{\"k\":2.0},\"a\":[null,{\"z\":1.0}]}");

    // A decoded text whose top level is not an object still gives a map, with the content under
    // "default": a marked list for an array, the value for a scalar, and the raw text when it
    // cannot be parsed. An argument that is not a string gives index -1.
    Val arr = Call("json_decode", {Str("[1,2]")});
    EXPECT_TRUE(Stored(IndexOf(arr), "default").kind & DS_MARK_LIST);
    Val bad = Call("json_decode", {Str("not json")});
    EXPECT_EQ(Text(Call("ds_map_find_value", {bad, Str("default")})), "not json");
    Val scalar = Call("json_decode", {Str("7")});
    EXPECT_EQ(Number(Call("ds_map_find_value", {scalar, Str("default")})), 7);
    Val number = Call("json_decode", {Num(3)});
    EXPECT_EQ(IndexOf(number), -1);
}

TEST_F(JsonTest, EncodingNamesNumberKeysByTheirTextAndCutsCycles) {
    Val m = Call("ds_map_create");
    Call("ds_map_add", {m, Num(4), Str("four")});
    // The map is entered into itself with a map mark, so encoding would follow it without end if
    // the cycle were not cut to null.
    Call("ds_map_add_map", {m, Str("me"), m});
    EXPECT_EQ(Text(Call("json_encode", {m})), "{\"me\":null,\"4\":\"four\"}");
    EXPECT_EQ(Text(Call("json_encode", {Num(-1)})), "");
    EXPECT_EQ(Text(Call("json_encode", {Num(99)})), "");
    // With the cycle gone a single member is left, so the three layouts below can be compared as
    // exact text.
    Call("ds_map_delete", {m, Str("me")});
    // This form puts spaces inside the braces, unlike json_encode, and the caller owns the buffer,
    // which goes back through MemoryManager_Free.
    char* spaced = Json_EncodeDsMap(IndexOf(m));
    EXPECT_STREQ(spaced, "{ \"4\": \"four\" }");
    MemoryManager_Free(spaced);
    EXPECT_EQ(Text(Call("json_encode", {m, Bool(true)})), "{\n  \"4\":\"four\"\n}");
}

TEST_F(JsonTest, DecodingIntoAMapAddsMembersAndABadTextChangesNothing) {
    EXPECT_EQ(Json_DecodeToDsMap("[1]", -1), -1);
    EXPECT_EQ(Json_DecodeToDsMap("{", -1), -1);
    int32_t fresh = Json_DecodeToDsMap("{\"a\":1}", -1);
    ASSERT_GE(fresh, 0);
    // -1 comes back although "b" was added: when a map is passed in, the result does not tell
    // success from failure. A new index is returned when the call makes the map itself.
    EXPECT_EQ(Json_DecodeToDsMap("{\"b\":2,\"a\":9}", fresh), -1);
    EXPECT_EQ(Stored(fresh, "a").real, 1);  // a key already there is kept
    EXPECT_EQ(Stored(fresh, "b").real, 2);
}

// Mutations of valid documents through both parsers, from a fixed seed.
TEST_F(JsonTest, MutatedTextsParseOrFailCleanly) {
    const std::string seeds[] = {
        "{\"a\":[1,2.5,{\"b\":null,\"c\":\"@i64@ff$i64$\"}],\"d\":true,\"e\":\"\\u00e9\\n\"}",
        "[[[[{\"x\":[\"@@nan$$\",-1e308,1e-308]}]]]]",
    };
    const char alphabet[] = "{}[]\",:0123456789.eE-+tfnul\\@$ ";
    std::mt19937 rng(77);
    int parsed = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = seeds[round % 2];
        for (int e = 1 + int(rng() % 5); e > 0; --e) {
            // The position may equal the length, which insert and erase accept at the end of a
            // string; the replacing case checks for it. The added 1 also keeps the modulus above
            // zero once a text has been erased completely.
            size_t at = rng() % (text.size() + 1);
            switch (rng() % 3) {
                // The 1 taken off sizeof leaves out the closing NUL, which would cut the text
                // short at c_str().
                case 0: if (at < text.size()) text[at] = alphabet[rng() % (sizeof alphabet - 1)]; break;
                case 1: text.insert(at, 1 + rng() % 4, alphabet[rng() % (sizeof alphabet - 1)]); break;
                default: text.erase(at, rng() % 4); break;
            }
        }
        if (ReportOfCall("json_parse", {Str(text.c_str())}).empty()) ++parsed;
        // Broken text also decodes to a map, so there is a handle to encode and destroy in each
        // round, and maps do not pile up over the 3000 rounds.
        Val m = Call("json_decode", {Str(text.c_str())});
        Call("json_encode", {m});
        Call("ds_map_destroy", {m});
    }
    // Guards the test itself: if no mutated text parsed, the rounds would have exercised just the
    // error path.
    EXPECT_GT(parsed, 0);
}
