/*
 * Calls the string built-ins by name through Call and compares what comes back with tables of
 * cases. Text and Number read a result, TakeTexts reads an array of strings, and ReportOfCall
 * gives the message of a call that is expected to be refused. Positions are one-based and count
 * characters, except in the byte built-ins, which count bytes. Most tests keep their data local;
 * the string_foreach test gathers its visits in a file-level vector that has to be emptied before
 * each case.
 */
#include "BuiltinCalls.h"

#include <clocale>

namespace {

// Gives these tests a suite name of their own on top of what BuiltinTest provides.
class StringTest : public BuiltinTest {};

struct TextCase {
    const char* name;
    std::vector<Val> args;
    const char* text;
};
struct NumberCase {
    const char* name;
    std::vector<Val> args;
    // Compared exactly, without a tolerance. That works because the expected values in the table
    // are whole numbers, which a double holds exactly.
    double value;
};

// Three characters, the second of two bytes.
const char* const kAccented = "a\xC3\xA9z";

}  // namespace

// Out-of-range positions are not treated alike. string_char_at and string_copy take 0 as the first
// character, so copying 2 from 0 in "abcdef" gives "ab", while string_delete leaves the text whole
// for 0 and for a position past the end. string_insert clamps at both ends: -3 puts the new text
// in front and 10 puts it behind. A count that runs over stops at the end, so deleting 99 from
// position 5 leaves "abcd".
TEST_F(StringTest, TextResults) {
    // string_replace_all goes left to right and does not search what it has inserted: "aaa" with
    // "aa" turned into "b" gives "ba", and "ab" turned into "ab ab" still ends after two
    // replacements. In string_hash_to_newline a backslash directly before # is dropped and keeps
    // the # from becoming a line break. The letter and digit filters keep ASCII only, while
    // trimming also strips the no-break and zero-width spaces. Writing a zero byte at position 2
    // of "abc" ends the text there, leaving "a".
    const TextCase cases[] = {
        {"string_char_at", {Str("abc"), Num(0)}, "a"},
        {"string_char_at", {Str("abc"), Num(1)}, "a"},
        {"string_char_at", {Str("abc"), Num(4)}, ""},
        {"string_char_at", {Str(kAccented), Num(2)}, "\xC3\xA9"},
        {"string_copy", {Str("abcdef"), Num(3), Num(2)}, "cd"},
        {"string_copy", {Str("abcdef"), Num(0), Num(2)}, "ab"},
        {"string_copy", {Str("abcdef"), Num(7), Num(2)}, ""},
        {"string_copy", {Str("abcdef"), Num(5), Num(-1)}, ""},
        {"string_copy", {Str(kAccented), Num(2), Num(9)}, "\xC3\xA9z"},
        {"string_delete", {Str("abcdef"), Num(2), Num(3)}, "aef"},
        {"string_delete", {Str("abcdef"), Num(0), Num(3)}, "abcdef"},
        {"string_delete", {Str("abcdef"), Num(7), Num(3)}, "abcdef"},
        {"string_delete", {Str("abcdef"), Num(5), Num(99)}, "abcd"},
        {"string_insert", {Str("XY"), Str("abc"), Num(2)}, "aXYbc"},
        {"string_insert", {Str("XY"), Str("abc"), Num(-3)}, "XYabc"},
        {"string_insert", {Str("XY"), Str("abc"), Num(10)}, "abcXY"},
        {"string_replace", {Str("a.b.c"), Str("."), Str("--")}, "a--b.c"},
        {"string_replace_all", {Str("a.b.c"), Str("."), Str("--")}, "a--b--c"},
        {"string_replace_all", {Str("aaa"), Str("aa"), Str("b")}, "ba"},
        {"string_replace_all", {Str("abab"), Str("ab"), Str("ab ab")}, "ab abab ab"},
        {"string_replace_all", {Str("abc"), Str(""), Str("x")}, "abc"},
        {"string_repeat", {Str("ab"), Num(3)}, "ababab"},
        {"string_repeat", {Str("ab"), Num(-1)}, ""},
        {"string_letters", {Str("a1-B2\xC3\xA9")}, "aB"},
        {"string_digits", {Str("a1-B2\xC3\xA9")}, "12"},
        {"string_lettersdigits", {Str("a1-B2\xC3\xA9")}, "a1B2"},
        {"string_hash_to_newline", {Str("a#b")}, "a\r\nb"},
        {"string_hash_to_newline", {Str("\\#")}, "#"},
        {"string_hash_to_newline", {Str("\\\\#x\\")}, "\\#x\\"},
        {"string_trim", {Str("  x\xC2\xA0")}, "x"},
        {"string_trim", {Str("\xE2\x80\x8B\t y z \n")}, "y z"},
        {"string_trim_start", {Str("  x  ")}, "x  "},
        {"string_trim_end", {Str("  x  ")}, "  x"},
        {"string_trim", {Str(" \xC2\xA0 ")}, ""},
        {"string_join", {Str(",")}, ""},
        {"string_join", {Str(","), Num(1), Num(2)}, "1,2"},
        {"string_join", {Str(", "), Str("a"), Num(0.5), Undef()}, "a, 0.50, undefined"},
        {"string_concat", {Str("a"), Num(1), Bool(false)}, "a10"},
        {"string_upper", {Str("abc\xC3\xA9\xC3\x9F")}, "ABC\xC3\x89\xC3\x9F"},
        {"string_lower", {Str("ABC\xC3\x89\xCE\xA3")}, "abc\xC3\xA9\xCF\x83"},
        {"string_lower", {Str("\xF0\x9F\x98\x80X")}, "\xF0\x9F\x98\x80x"},
        {"string_set_byte_at", {Str("abc"), Num(2), Num(0x5A)}, "aZc"},
        {"string_set_byte_at", {Str("abc"), Num(2), Num(0)}, "a"},
        {"string_length", {Str("")}, nullptr},
    };
    for (const TextCase& c : cases) {
        // A null text marks a row without a text result; it is passed over before the call is
        // made.
        if (!c.text) continue;
        // One check serves the whole table, so the name is added to the failure output to show
        // which built-in went wrong.
        EXPECT_EQ(Text(Call(c.name, c.args)), c.text) << c.name;
    }
}

// The byte and character views of one text differ: at position 2 of kAccented string_byte_at gives
// the lead byte 0xC3, while string_ord_at gives the whole character, 0xE9. string_byte_at clamps,
// so 0 reads the first byte and 9 the last. string_ord_at does not clamp at the end: for "abc",
// position 4 is the terminator and gives 0, and 5 gives -1. A number is turned into text first, so
// the length of 1.5 is that of "1.50", which is 4.
TEST_F(StringTest, NumberResults) {
    // Searches answer 0 when nothing is found. The start position is included: "b" in "abcb" from
    // 2 is found at 2, from 3 at 4, and searching backwards from 3 at 2. An empty search text
    // counts as found, at the start for string_pos and at the last character for string_last_pos.
    // string_count counts overlapping matches, so "aa" occurs 3 times in "aaaa", and for an empty
    // search text it gives the number of characters.
    const NumberCase cases[] = {
        {"string_length", {Str(kAccented)}, 3},
        {"string_byte_length", {Str(kAccented)}, 4},
        {"string_length", {Num(1.5)}, 4},
        {"string_byte_at", {Str("abc"), Num(0)}, 'a'},
        {"string_byte_at", {Str("abc"), Num(3)}, 'c'},
        {"string_byte_at", {Str("abc"), Num(9)}, 'c'},
        {"string_byte_at", {Str(""), Num(1)}, 0},
        {"string_byte_at", {Str(kAccented), Num(2)}, 0xC3},
        {"string_ord_at", {Str("abc"), Num(4)}, 0},
        {"string_ord_at", {Str("abc"), Num(5)}, -1},
        {"string_ord_at", {Str(kAccented), Num(2)}, 0xE9},
        {"string_pos", {Str(""), Str("abc")}, 1},
        {"string_pos", {Str("z"), Str(kAccented)}, 3},
        {"string_pos", {Str("q"), Str("abc")}, 0},
        {"string_pos_ext", {Str("b"), Str("abcb"), Num(2)}, 2},
        {"string_pos_ext", {Str("b"), Str("abcb"), Num(3)}, 4},
        {"string_pos_ext", {Str("b"), Str("abcb"), Num(-1)}, 0},
        {"string_pos_ext", {Str(""), Str("abcb"), Num(0)}, 1},
        {"string_pos_ext", {Str(""), Str("abcb"), Num(3)}, 3},
        {"string_last_pos", {Str("b"), Str("abcb")}, 4},
        {"string_last_pos", {Str(""), Str("abc")}, 3},
        {"string_last_pos", {Str(""), Str("")}, 0},
        {"string_last_pos_ext", {Str("b"), Str("abcb"), Num(3)}, 2},
        {"string_last_pos_ext", {Str("b"), Str("abcb"), Num(10)}, 4},
        {"string_last_pos_ext", {Str("b"), Str("abcb"), Num(-1)}, 0},
        {"string_last_pos_ext", {Str("z"), Str(kAccented), Num(3)}, 3},
        {"string_count", {Str("aa"), Str("aaaa")}, 3},
        {"string_count", {Str(""), Str(kAccented)}, 3},
        {"string_count", {Str("x"), Str("")}, 0},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(Number(Call(c.name, c.args)), c.value) << c.name;
}

TEST_F(StringTest, PrefixesAndSuffixes) {
    // An empty part is both a prefix and a suffix of a text. A part longer than the text must give
    // false, without the suffix comparison starting before the text's first byte.
    const struct {
        const char* name;
        const char* s;
        const char* part;
        bool expected;
    } cases[] = {
        {"string_starts_with", "abc", "ab", true}, {"string_starts_with", "abc", "", true},
        {"string_starts_with", "ab", "abc", false}, {"string_ends_with", "abc", "bc", true},
        {"string_ends_with", "abc", "", true},      {"string_ends_with", "bc", "abc", false},
    };
    for (const auto& c : cases) {
        Val result = Call(c.name, {Str(c.s), Str(c.part)});
        // The kind is checked apart from the value, because a plain number 1 would satisfy the
        // value check as well.
        EXPECT_EQ(result.v.kind, KIND_BOOL);
        EXPECT_EQ(result.v.real != 0, c.expected) << c.name << " " << c.s << " " << c.part;
    }
}

TEST_F(StringTest, CaseMappingInTheCLocale) {
    // The C locale does not promise case mapping beyond ASCII, so these cases pass only if the
    // built-ins map accented and Cyrillic letters without help from the process locale.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(Text(Call("string_upper", {Str("\xC3\xA9t\xC3\xA9")})), "\xC3\x89T\xC3\x89");
    EXPECT_EQ(Text(Call("string_lower", {Str("\xD0\x96")})), "\xD0\xB6");  // Cyrillic Zhe
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");  // the process locale is left alone
}

TEST_F(StringTest, TrimWithAList) {
    // List entries are whole strings, not sets of characters, and are stripped repeatedly: "ab"
    // removes all of "abab". In "aXa" the entry "a" comes before "aXa" and is used first, leaving
    // "X"; had the longer entry been used first, nothing would remain. An empty entry strips
    // nothing and must not keep the trimming loop running.
    const struct {
        const char* s;
        std::vector<const char*> list;
        const char* both;
        const char* start;
        const char* end;
    } cases[] = {
        {"xxabcxx", {"x"}, "abc", "abcxx", "xxabc"},
        {"xxabcxx", {""}, "xxabcxx", "xxabcxx", "xxabcxx"},
        {"<<a>>", {">", "<"}, "a", "a>>", "<<a"},
        {"abab", {"ab"}, "", "", ""},
        {"aXa", {"a", "aXa"}, "X", "Xa", "aX"},
    };
    for (const auto& c : cases) {
        std::vector<Val> entries;
        for (const char* e : c.list) entries.push_back(Str(e));
        // The values are all made before the first Push, so references to them are not invalidated
        // by the vector growing. The list is declared after entries and therefore destroyed before
        // it.
        TestArray list;
        for (const Val& e : entries) list.Push(e);
        // One list serves all three calls, so a trim that changed its list would upset the later
        // checks.
        EXPECT_EQ(Text(Call("string_trim", {Str(c.s), list.Value()})), c.both) << c.s;
        EXPECT_EQ(Text(Call("string_trim_start", {Str(c.s), list.Value()})), c.start) << c.s;
        EXPECT_EQ(Text(Call("string_trim_end", {Str(c.s), list.Value()})), c.end) << c.s;
    }
}

TEST_F(StringTest, TrimErrors) {
    Val one = Num(1);
    // An array holding a number. The entries of a trim list are not converted to text, unlike the
    // number given to string_length, so this has to be reported.
    TestArray notTexts({&one.v});
    const struct {
        const char* name;
        std::vector<Val> args;
        const char* message;
    } cases[] = {
        {"string_trim", {}, "string_trim :: function expects either 1 or 2 arguments"},
        {"string_trim_start", {Str("a"), Str("b"), Str("c")}, "string_trim_start:: function expects either 1 or 2 arguments"},
        {"string_trim_end", {}, "string_trim_end :: function expects either 1 or 2 arguments"},
        {"string_trim", {Str("a"), notTexts.Value()}, "string_trim :: argument1 should be an array of strings"},
        {"string_trim_start", {Str("a"), notTexts.Value()}, "string_trim_start :: argument1 should be an array of strings"},
        {"string_trim_end", {Str("a"), notTexts.Value()}, "string_trim_end :: argument1 should be an array of strings"},
        {"string_trim", {Str("a"), Str("b")}, "string_trim :: argument 1 is not an array"},
    };
    // Messages are compared to the letter, down to the spacing before the colons, which differs
    // between the three built-ins. The argument numbers in them count from 0, so argument 1 is the
    // list.
    for (const auto& c : cases) EXPECT_EQ(ReportOfCall(c.name, c.args), c.message) << c.name;
}

TEST_F(StringTest, Split) {
    // The optional arguments are a flag that drops empty parts and a limit on the number of
    // splits. With a limit of 1, "a,,b" is cut at the first comma and the rest stays whole as
    // ",b"; a limit of 0 cuts nothing. An empty text gives one empty part, or no parts when the
    // flag is set. An empty delimiter leaves the text in one piece.
    const struct {
        std::vector<Val> args;
        std::vector<std::string> parts;
    } cases[] = {
        {{Str("a,,b"), Str(",")}, {"a", "", "b"}},
        {{Str("a,,b"), Str(","), Bool(true)}, {"a", "b"}},
        {{Str("a,,b"), Str(","), Bool(false), Num(1)}, {"a", ",b"}},
        {{Str(",a,"), Str(",")}, {"", "a", ""}},
        {{Str(""), Str(",")}, {""}},
        {{Str(""), Str(","), Bool(true)}, {}},
        {{Str("a--b-c"), Str("--")}, {"a", "b-c"}},
        {{Str("a,b"), Str("")}, {"a,b"}},
        {{Str("a,b"), Str(","), Bool(false), Num(0)}, {"a,b"}},
        {{Str("\xC3\xA9,\xC3\xA9"), Str(",")}, {"\xC3\xA9", "\xC3\xA9"}},
    };
    for (const auto& c : cases) {
        Val result = Call("string_split", c.args);
        EXPECT_EQ(TakeTexts(result), c.parts) << TextOf(&c.args[0].v);
    }
    Val kept = Call("string_split", {Num(5), Str("")});  // the first argument itself
    // Stops the test here if the result is no array, since the next check reads its first item.
    // That item must still be the number 5, not the text "5".
    ASSERT_EQ(kept.v.kind, KIND_ARRAY);
    EXPECT_EQ(kept.v.arr->items[0].kind, KIND_NUMBER);
    TakeTexts(kept);
}

TEST_F(StringTest, SplitExt) {
    Val comma = Str(","), semicolon = Str(";"), empty = Str(""), ab = Str("ab"), a = Str("a");
    // The empty delimiter comes first to show that it is passed over and does not keep the later
    // ones from matching.
    TestArray delimiters({&empty.v, &comma.v, &semicolon.v});
    Val result = Call("string_split_ext", {Str("x,y;z"), delimiters.Value()});
    EXPECT_EQ(TakeTexts(result), (std::vector<std::string>{"x", "y", "z"}));
    TestArray ordered({&a.v, &ab.v});  // the first delimiter in array order wins
    // Both delimiters match at the second character. Taking "a" uses up one character and leaves
    // "b2"; if the longest match won, the parts would be "1" and "2".
    result = Call("string_split_ext", {Str("1ab2"), ordered.Value()});
    EXPECT_EQ(TakeTexts(result), (std::vector<std::string>{"1", "b2"}));
    EXPECT_EQ(ReportOfCall("string_split_ext", {Str("x"), Num(1)}), "string_split_ext :: argument 1 is not an array");
}

TEST_F(StringTest, JoinAndConcatRanges) {
    Val x = Str("x"), y = Num(2), z = Str("z");
    TestArray array({&x.v, &y.v, &z.v});
    // The offset counts from 0, and a negative one counts from the end: -2 in three items is index
    // 1, giving "2-z". An offset past the end becomes the last index. A negative length walks
    // backwards, so offset 10 with length -2 gives "z-2", and length -5 from index 1 stops at the
    // front after "2x".
    const struct {
        const char* name;
        std::vector<Val> args;
        const char* text;
    } cases[] = {
        {"string_join_ext", {Str("-"), array.Value()}, "x-2-z"},
        {"string_join_ext", {Str("-"), array.Value(), Num(-2)}, "2-z"},
        {"string_join_ext", {Str("-"), array.Value(), Num(10), Num(-2)}, "z-2"},
        {"string_join_ext", {Str("-"), array.Value(), Num(1), Num(0)}, ""},
        {"string_join_ext", {Str("-")}, ""},
        {"string_concat_ext", {array.Value()}, "x2z"},
        {"string_concat_ext", {array.Value(), Num(1), Num(-5)}, "2x"},
    };
    for (const auto& c : cases) EXPECT_EQ(Text(Call(c.name, c.args)), c.text) << c.name;
    EXPECT_EQ(ReportOfCall("string_concat"), "string_concat :: needs at least 1 argument to operate on");
    EXPECT_EQ(ReportOfCall("string_concat_ext", {Num(1)}), "string_build_ext :: argument 0 is not an array");
    // The array is argument 1 here and argument 0 in string_concat_ext, because the delimiter
    // comes first. Both built-ins report under the name string_build_ext.
    EXPECT_EQ(ReportOfCall("string_join_ext", {Str(","), Num(1)}), "string_build_ext :: argument 1 is not an array");
}

TEST_F(StringTest, RepeatPastTheLengthLimitIsReported) {
    // Three bytes 2000000000 times makes 6000000000. In 32 bits that would wrap to 1705032704, a
    // positive number, so looking for a negative length would not catch it.
    EXPECT_EQ(ReportOfCall("string_repeat", {Str("abc"), Num(2000000000)}), "resulting string is too long");
}

// Writing does not clamp as string_byte_at does when reading: in a three-byte text both 4 and 0
// are refused, and with the same message.
TEST_F(StringTest, SetByteAtOutsideTheText) {
    EXPECT_EQ(ReportOfCall("string_set_byte_at", {Str("abc"), Num(4), Num(65)}),
              "string_set_byte_at : index beyond end of string");
    EXPECT_EQ(ReportOfCall("string_set_byte_at", {Str("abc"), Num(0), Num(65)}),
              "string_set_byte_at : index beyond end of string");
}

namespace {

// Filled by RecordVisit, a plain function with no other way to hand its arguments back to the
// test.
std::vector<std::pair<std::string, double>> s_visits;

void RecordVisit(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    // A mismatch leaves the function at once, before the second argument is read. ASSERT_EQ needs
    // a void function for this.
    ASSERT_EQ(argc, 2);
    // The character is copied into a std::string, so the record does not depend on the argument
    // living on after the call.
    s_visits.emplace_back(RValue_GetString(&args[0]), args[1].real);
    // Returns something other than undefined, so that the test can show string_foreach drops the
    // callback's result.
    RValue_SetString(&result, "ignored");
}

}  // namespace

TEST_F(StringTest, Foreach) {
    Function_Add("record_visit", RecordVisit, 2, false);
    int visitor;
    // Fetches the index that is passed to string_foreach as a number. Going on without it would
    // use an uninitialised variable.
    ASSERT_TRUE(Function_Find("record_visit", &visitor));
    using Visits = std::vector<std::pair<std::string, double>>;
    // The extra arguments are a start position and a length. -1 starts at the last character and a
    // negative length walks backwards, so -1 with -2 visits z at 3 and then the accented character
    // at 2. Starts before the text, such as 0 or -10, become the first character. A start past the
    // end visits nothing going forwards, but going backwards it begins at the last character.
    const struct {
        std::vector<Val> extra;
        Visits visits;
    } cases[] = {
        {{}, {{"a", 1}, {"\xC3\xA9", 2}, {"z", 3}}},
        {{Num(-1), Num(-2)}, {{"z", 3}, {"\xC3\xA9", 2}}},
        {{Num(2), Num(1)}, {{"\xC3\xA9", 2}}},
        {{Num(0), Num(-5)}, {{"a", 1}}},
        {{Num(-10)}, {{"a", 1}, {"\xC3\xA9", 2}, {"z", 3}}},
        {{Num(4)}, {}},
        {{Num(9), Num(-2)}, {{"z", 3}, {"\xC3\xA9", 2}}},
    };
    for (const auto& c : cases) {
        // The vector outlives each call, so the visits of the case before would otherwise be
        // counted again.
        s_visits.clear();
        std::vector<Val> args{Str(kAccented), Num(visitor)};
        for (const Val& e : c.extra) args.push_back(e);
        EXPECT_EQ(Call("string_foreach", args).v.kind, KIND_UNDEFINED);
        EXPECT_EQ(s_visits, c.visits);
    }
    EXPECT_EQ(ReportOfCall("string_foreach", {Str("a"), Str("no")}),
              "string_foreach :: argument 1 is neither a method or a function");
}
