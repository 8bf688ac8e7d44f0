// The memory stream and the data structures' text form: the documented hex vectors, the three
// versions and the legacy encoding, the old map text, and texts from damaged save files.
#include "BuiltinCalls.h"
#include "DsBuiltinTest.h"
#include "CaptureConsole.h"
#include "Code_Array.h"
#include "Function_DS.h"
#include "Function_Library.h"
#include "MemoryManager.h"
#include "Support_Stream.h"

#include <zlib.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// ConvertToHex hands over a buffer that the caller must release with MemoryManager_Free, so the
// digits are copied out first. A null result becomes empty text, because a std::string cannot be
// built from a null pointer.
std::string HexOf(CStream& s) {
    char* hex = s.ConvertToHex();
    std::string out = hex ? hex : "";
    MemoryManager_Free(hex);
    return out;
}

// Eight digits, lowest byte first: 303 is 0x12F and gives "2F010000". The texts built by hand
// below depend on this width and order.
std::string Hex32(int32_t v) {
    CStream s;
    s.WriteInt32(v);
    return HexOf(s);
}
// Sixteen digits, lowest byte first: 1.0 gives "000000000000F03F".
std::string HexReal(double v) {
    CStream s;
    s.WriteReal(v);
    return HexOf(s);
}

class DsTextTest : public DsTest {
protected:
    static double ListSize(const Val& list) { return Number(Call("ds_list_size", {list})); }
};

}  // namespace

// ---- Stream -------------------------------------------------------------------------------

TEST(StreamTest, WritesGrowAndSpellLittleEndianHex) {
    // Starting from size 0, the two writes must make their own room: 4 bytes for the integer and 8
    // for the real give size and position 12.
    CStream s(0);
    s.WriteInt32(1);
    s.WriteReal(1.0);
    EXPECT_EQ(s.GetSize(), 12);
    EXPECT_EQ(s.Position(), 12);
    EXPECT_EQ(HexOf(s), "01000000000000000000F03F");

    // A string is a four-byte length and then its characters, with no terminator. Null is written
    // as length 0, so "abc" and null take 7 + 4 bytes.
    CStream t(0);
    t.WriteString("abc");
    t.WriteString(nullptr);
    EXPECT_EQ(HexOf(t), "0300000061626300000000");
}

TEST(StreamTest, FromHexTakesLeadingPairsOfEitherCase) {
    // Conversion stops at the first pair that is not two hex digits. "0aFZ12" gives 0A, stops at
    // "FZ" and never reaches "12"; "abc" gives AB and drops the lone "c".
    struct Case {
        const char* text;
        std::vector<uint8_t> bytes;
    } cases[] = {{"0aFF", {0x0A, 0xFF}}, {"0aFZ12", {0x0A}}, {"abc", {0xAB}}, {"zz", {}}};
    for (const Case& c : cases) {
        CStream s;
        s.ConvertFromHex(c.text);
        ASSERT_EQ(s.Size(), int64_t(c.bytes.size())) << c.text;
        EXPECT_EQ(std::vector<uint8_t>(s.Data(), s.Data() + s.Size()), c.bytes) << c.text;
        // The position is back at the start, so a caller can read the converted bytes without
        // seeking.
        EXPECT_EQ(s.Position(), 0);
    }
}

TEST(StreamTest, ShortReadsGiveWhatIsThereAndMoveOn) {
    CStream s;
    // Length 2 followed by a single byte, 41. ReadString returns that one character and leaves the
    // position at the end, 5, not at the 6 that the stated length would give.
    s.ConvertFromHex("0200000041");
    char* text = s.ReadString();
    EXPECT_STREQ(text, "A");
    MemoryManager_Free(text);
    EXPECT_EQ(s.Position(), s.Size());
    // An integer read at the end gives 0 but still advances by its full width, from 5 to 9. The
    // position may therefore lie beyond the size, and code that computes the bytes left has to
    // allow for a negative result.
    EXPECT_EQ(s.ReadInt32(), 0);
    EXPECT_EQ(s.Position(), 9);

    // Two bytes left for a four-byte read: those bytes, the rest zero.
    CStream t;
    // The bytes are 34 12 and, filled up with zeros, 34 12 00 00, which is 0x1234 in little-endian
    // order.
    t.ConvertFromHex("3412");
    EXPECT_EQ(t.ReadInt32(), 0x1234);
    // A length far beyond the bytes left costs only those bytes.
    CStream u;
    // FFFFFF7F is 2147483647, the largest int32. The length must be cut to the bytes present
    // before anything is allocated or copied by it.
    u.ConvertFromHex("FFFFFF7F4142");
    char* cut = u.ReadString();
    EXPECT_STREQ(cut, "AB");
    MemoryManager_Free(cut);
    // FFFFFFFF is -1. The result here is null, not empty text, so callers of ReadString have to
    // handle null.
    CStream v;
    v.ConvertFromHex("FFFFFFFF41");
    EXPECT_EQ(v.ReadString(), nullptr);  // a negative length is no text
}

TEST(StreamTest, InflatesWholeOrPrefixedBlocksAndRefusesTruncatedOnes) {
    std::string plain(40000, 'x');
    for (size_t i = 0; i < plain.size(); i += 7) plain[i] = char('a' + i % 26);
    // compressBound gives the worst-case size for the buffer. compress2 then overwrites packedSize
    // with the length really used, and the vector is cut to it so that no unused bytes get into
    // the streams below.
    uLongf packedSize = compressBound(uLong(plain.size()));
    std::vector<uint8_t> packed(packedSize);
    ASSERT_EQ(compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(plain.data()), uLong(plain.size()),
                        Z_DEFAULT_COMPRESSION),
              Z_OK);
    packed.resize(packedSize);

    // The prefixed form: a four-byte length, then the zlib block.
    CStream prefixed;
    prefixed.WriteInt32(int32_t(packed.size()));
    prefixed.WriteBuffer(packed.data(), int32_t(packed.size()));
    prefixed.WriteInt32(77);  // what follows the block stays readable
    // Writing leaves the position at the end, so the stream is rewound before it is read.
    prefixed.Seek(0, 0);
    // The capture has to be in place before the call, since the "Done" line checked below is
    // logged while decompressing.
    ConsoleCapture capture(g_DebugConsole);
    // The result is a new stream that the caller deletes. The source must end up exactly behind
    // the block, at the 77, however far ahead the inflater takes its input.
    CStream* out = ZDecompressStream(&prefixed);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out->Data()), plain.size()), plain);
    EXPECT_EQ(prefixed.ReadInt32(), 77);
    delete out;
    EXPECT_NE(capture.Text().find("Done ZDecompressStream\n"), std::string::npos);

    // Half a block without a length prefix. InflateInto reports the missing end as -3, the value
    // of zlib's Z_DATA_ERROR, so a cut block cannot pass for a complete one.
    CStream truncated;
    truncated.WriteBuffer(packed.data(), int32_t(packed.size() / 2));
    truncated.Seek(0, 0);
    CStream sink;
    EXPECT_EQ(truncated.InflateInto(&sink), -3);
}

// ---- Text form ----------------------------------------------------------------------------

TEST_F(DsTextTest, ListsWriteTheDocumentedVectors) {
    // A list is its version, 303, its count and then its values. A number is kind 0 and eight
    // bytes; a text is kind 1, its length and its characters. Empty, the list is just "2F010000"
    // and "00000000".
    Val list = Call("ds_list_create");
    EXPECT_EQ(Text(Call("ds_list_write", {list})), "2F01000000000000");
    Call("ds_list_add", {list, Num(1)});
    EXPECT_EQ(Text(Call("ds_list_write", {list})), "2F0100000100000000000000000000000000F03F");
    Call("ds_list_clear", {list});
    Call("ds_list_add", {list, Str("ab")});
    EXPECT_EQ(Text(Call("ds_list_write", {list})), "2F0100000100000001000000020000006162");
}

TEST_F(DsTextTest, AQueueWritesEveryStorageSlot) {
    // After three enqueues and one dequeue the header holds version 203, the next free slot 3, the
    // head slot 1 and the capacity 16. The live values are slots 1 and 2, hence size 3 - 1 = 2,
    // head 6 and tail 7.
    Val q = Call("ds_queue_create");
    for (double v : {5.0, 6.0, 7.0}) Call("ds_queue_enqueue", {q, Num(v)});
    Call("ds_queue_dequeue", {q});
    std::string text = Text(Call("ds_queue_write", {q}));
    EXPECT_EQ(text.substr(0, 32), Hex32(203) + Hex32(3) + Hex32(1) + Hex32(16));
    // The four header fields take 32 digits. Every slot, used or not, takes 24: a kind of 4 bytes
    // and a number of 8. That makes 32 + 16 * 24 = 416.
    EXPECT_EQ(text.size(), 32u + 16 * 24);
    Val back = Call("ds_queue_create");
    Call("ds_queue_read", {back, Str(text.c_str())});
    EXPECT_EQ(Number(Call("ds_queue_size", {back})), 2);
    EXPECT_EQ(Number(Call("ds_queue_head", {back})), 6);
    EXPECT_EQ(Number(Call("ds_queue_tail", {back})), 7);
}

TEST_F(DsTextTest, EveryKindRoundTripsItsValues) {
    // The arrays are built from the addresses of these values, so the values are declared first
    // and outlive them.
    Val two = Num(2), in = Str("in"), one = Num(1);
    TestArray inner({&two.v, &in.v});
    Val innerValue = inner.Value();
    TestArray outer({&one.v, &innerValue.v});
    const Val values[] = {Num(-2.5), Str("text"), Bool(true), I64(int64_t(1) << 40), I32(-7), Undef(), outer.Value()};
    const std::string expected[] = {"-2.50", "text", "1", "1099511627776", "-7", "undefined", "[ 1,[ 2,\"in\" ] ]"};

    Val list = Call("ds_list_create");
    Val stack = Call("ds_stack_create");
    Val grid = Call("ds_grid_create", {Num(3), Num(3)});
    for (size_t i = 0; i < std::size(values); ++i) {
        Call("ds_list_add", {list, values[i]});
        Call("ds_stack_push", {stack, values[i]});
        // The index is spread over columns and rows: i = 4, the I32(-7), lands in cell (1, 1),
        // which is read back below. Seven values leave two of the nine cells as they were created.
        Call("ds_grid_set", {grid, Num(double(i % 3)), Num(double(i / 3)), values[i]});
    }
    Val list2 = Call("ds_list_create");
    Call("ds_list_read", {list2, Call("ds_list_write", {list})});
    ASSERT_EQ(ListSize(list2), double(std::size(values)));
    for (size_t i = 0; i < std::size(values); ++i) {
        Val item = Call("ds_list_find_value", {list2, Num(double(i))});
        // The kind is compared as well as the text, because different kinds can print alike: true
        // prints as "1", just as a number can.
        EXPECT_EQ(RValue_Kind(&item.v), RValue_Kind(&values[i].v)) << i;
        EXPECT_EQ(TextOf(&item.v), expected[i]) << i;
    }
    Val stack2 = Call("ds_stack_create");
    Call("ds_stack_read", {stack2, Call("ds_stack_write", {stack})});
    // Writing both stacks again compares contents and order without popping anything.
    EXPECT_EQ(Text(Call("ds_stack_write", {stack2})), Text(Call("ds_stack_write", {stack})));
    // The target starts as 1 by 1, so a width of 3 afterwards shows that reading takes the size
    // from the text.
    Val grid2 = Call("ds_grid_create", {Num(1), Num(1)});
    Call("ds_grid_read", {grid2, Call("ds_grid_write", {grid})});
    EXPECT_EQ(Number(Call("ds_grid_width", {grid2})), 3);
    Val cell = Call("ds_grid_get", {grid2, Num(1), Num(1)});
    EXPECT_EQ(TextOf(&cell.v), "-7");

    Val pq = Call("ds_priority_create");
    Call("ds_priority_add", {pq, Str("low"), Num(1)});
    Call("ds_priority_add", {pq, Str("high"), Num(9)});
    Val pq2 = Call("ds_priority_create");
    Call("ds_priority_read", {pq2, Call("ds_priority_write", {pq})});
    EXPECT_EQ(Text(Call("ds_priority_find_max", {pq2})), "high");

    Val map = Call("ds_map_create");
    Call("ds_map_add", {map, Str("k"), Num(3)});
    Call("ds_map_add", {map, Num(4), Str("four")});
    Val map2 = Call("ds_map_create");
    Call("ds_map_read", {map2, Call("ds_map_write", {map})});
    EXPECT_EQ(Number(Call("ds_map_find_value", {map2, Str("k")})), 3);
    EXPECT_EQ(Text(Call("ds_map_find_value", {map2, Num(4)})), "four");
    // Locals are destroyed when the test body ends, which is before the fixture's TearDown runs.
    // The structures still refer to the outer array at this point, so they must be freed here.
    DS_FreeAll();  // before the test's own arrays go
}

TEST_F(DsTextTest, LowerCaseHexReadsTheSame) {
    Val list = Call("ds_list_create");
    Call("ds_list_read", {list, Str("2f0100000100000000000000000000000000f03f")});
    EXPECT_EQ(Number(Call("ds_list_find_value", {list, Num(0)})), 1);
}

TEST_F(DsTextTest, ArraysOfOlderVersionsReadAsRowsOrPlainArrays) {
    // A number value: kind 0, then 2.0.
    const std::string two = Hex32(0) + HexReal(2);
    struct Case {
        int32_t version;
        std::string array;
        std::string expected;
    } cases[] = {
        {302, Hex32(2) + Hex32(1) + Hex32(1) + two, "[ 2 ]"},
        {302, Hex32(2) + Hex32(2) + Hex32(1) + two + Hex32(1) + two, "[ [ 2 ],[ 2 ] ]"},
        {301, Hex32(2) + Hex32(1) + Hex32(1) + two, "[ [ 2 ] ]"},
    };
    // Older arrays are stored as kind 2, a row count and then each row with its own length.
    // Version 302 turns a single row into a plain array, "[ 2 ]", and keeps two rows nested;
    // version 301 keeps even a single row nested, "[ [ 2 ] ]".
    for (const Case& c : cases) {
        Val list = Call("ds_list_create");
        std::string text = Hex32(c.version) + Hex32(1) + c.array;
        Call("ds_list_read", {list, Str(text.c_str())});
        ASSERT_EQ(ListSize(list), 1) << c.version;
        Val item = Call("ds_list_find_value", {list, Num(0)});
        EXPECT_EQ(TextOf(&item.v), c.expected) << c.version;
    }
}

TEST_F(DsTextTest, TheLegacyEncodingKeepsOnlyTheText) {
    CStream s;
    s.WriteInt32(303);
    s.WriteInt32(1);
    // A legacy entry carries a kind, a number and a text, whatever the kind says. Here the kind is
    // 0 and the number 5, yet the text "five" is what the list receives.
    s.WriteInt32(0);
    s.WriteReal(5);
    s.WriteString("five");
    std::string text = HexOf(s);
    Val list = Call("ds_list_create");
    // The third argument selects the legacy encoding; the version field is the same 303 as in the
    // current one.
    Call("ds_list_read", {list, Str(text.c_str()), Bool(true)});
    EXPECT_EQ(Text(Call("ds_list_find_value", {list, Num(0)})), "five");
}

TEST_F(DsTextTest, UnsupportedKindsAreLoggedOnBothSides) {
    Val list = Call("ds_list_create");
    Call("ds_list_add", {list, Raw(KIND_VEC3)});
    ConsoleCapture capture(g_DebugConsole);
    Val text = Call("ds_list_write", {list});
    // The kind is written without any payload. The reader consumes just as much, so values after
    // an unsupported one would stay aligned, and the entry keeps its place in the list as
    // undefined.
    EXPECT_EQ(Text(text), Hex32(303) + Hex32(1) + Hex32(KIND_VEC3));
    Val back = Call("ds_list_create");
    Call("ds_list_read", {back, text});
    EXPECT_EQ(capture.Text(),
              "Attempting to WriteValue for unsupported type 4\nAttempting to ReadValue for unsupported type 4\n");
    Val item = Call("ds_list_find_value", {back, Num(0)});
    EXPECT_EQ(RValue_Kind(&item.v), KIND_UNDEFINED);
}

TEST_F(DsTextTest, OldMapTextAndShortTexts) {
    Val map = Call("ds_map_create");
    // An old entry is "type:key:value", with commas between entries. Type 1 is a text key with a
    // number, 2 a number key with a text, 0 a number for both. Numbers are spelled highest byte
    // first, unlike in the stream: 3FF0000000000000 is 1.0.
    Call("ds_map_read", {map, Str("1:6162:3FF0000000000000")});
    EXPECT_EQ(Number(Call("ds_map_size", {map})), 1);
    EXPECT_EQ(Number(Call("ds_map_find_value", {map, Str("ab")})), 1);
    Call("ds_map_read", {map, Str("2:4000000000000000:6364,0:3FF0000000000000:4014000000000000")});
    EXPECT_EQ(Text(Call("ds_map_find_value", {map, Num(2)})), "cd");
    EXPECT_EQ(Number(Call("ds_map_find_value", {map, Num(1)})), 5);
    // One character, a wrong version, a number of 17 digits: the map is left empty.
    for (const char* bad : {"x", "9001000000000000", "0:3FF00000000000000:00"}) {
        // The entry gives the failed read something to remove: without it, a size of 0 would prove
        // nothing. "90010000" is version 400.
        Call("ds_map_add", {map, Str("keep"), Num(1)});
        Call("ds_map_read", {map, Str(bad)});
        EXPECT_EQ(Number(Call("ds_map_size", {map})), 0) << bad;
    }
}

TEST_F(DsTextTest, AWrongVersionLeavesOtherKindsUnchanged) {
    Val list = Call("ds_list_create");
    Call("ds_list_add", {list, Num(8)});
    // Both texts state a count of 0, so accepting either would empty the list. A size of 1 shows
    // that a refused version leaves the old contents alone, whereas a map is emptied.
    Call("ds_list_read", {list, Str((Hex32(304) + Hex32(0)).c_str())});
    Call("ds_list_read", {list, Str((Hex32(403) + Hex32(0)).c_str())});
    EXPECT_EQ(ListSize(list), 1);
}

// Texts from damaged save files: what a reader must refuse or bound.
TEST_F(DsTextTest, DamagedTextsAreRefusedOrBounded) {
    // One list value made of 200 arrays, each the sole element of the one around it, with a number
    // innermost. A reader that recurses per array needs a depth limit, and going over it leaves
    // the whole list empty.
    std::string deep = Hex32(303) + Hex32(1);
    for (int i = 0; i < 200; ++i) deep += Hex32(2) + Hex32(1);
    deep += Hex32(0) + HexReal(1);
    // Each text must leave its structure empty. The queue headers break the slot order: a next
    // free slot of 5 with capacity 2, a head of -1, and a head of 2 behind a next free slot of 1.
    // The last grid has 65536 * 65536 = 2^32 cells, which wraps to 0 in 32 bits.
    struct Case {
        const char* builtin;
        const char* create;
        std::string text;
    } cases[] = {
        {"ds_list_read", "ds_list_create", Hex32(303) + Hex32(-1)},
        {"ds_list_read", "ds_list_create", deep},
        {"ds_list_read", "ds_list_create", Hex32(303) + Hex32(1) + Hex32(2) + Hex32(-5)},
        {"ds_stack_read", "ds_stack_create", Hex32(103) + Hex32(INT32_MIN)},
        {"ds_queue_read", "ds_queue_create", Hex32(203) + Hex32(5) + Hex32(0) + Hex32(2) + Hex32(5) + Hex32(5)},
        {"ds_queue_read", "ds_queue_create", Hex32(203) + Hex32(0) + Hex32(-1) + Hex32(0)},
        {"ds_queue_read", "ds_queue_create", Hex32(203) + Hex32(1) + Hex32(2) + Hex32(4) + std::string(4 * 24, '0')},
        {"ds_priority_read", "ds_priority_create", Hex32(503) + Hex32(-3)},
        {"ds_grid_read", "ds_grid_create", Hex32(603) + Hex32(-1) + Hex32(4)},
        {"ds_grid_read", "ds_grid_create", Hex32(603) + Hex32(65536) + Hex32(65536)},
    };
    for (const Case& c : cases) {
        // The grid starts as 2 by 2, so a width of 0 can only come from the read.
        Val ds = std::string(c.create) == "ds_grid_create" ? Call(c.create, {Num(2), Num(2)}) : Call(c.create);
        Call(c.builtin, {ds, Str(c.text.c_str())});
        // Derives the size built-in from the create name: "ds_list_create" becomes "ds_list_size".
        // For grids the derived name is just a marker, and the width is asked for instead.
        std::string size = std::string(c.create).replace(std::string(c.create).find("create"), 6, "size");
        if (size == "ds_grid_size") EXPECT_EQ(Number(Call("ds_grid_width", {ds})), 0) << c.text.substr(0, 40);
        else EXPECT_EQ(Number(Call(size.c_str(), {ds})), 0) << c.builtin << " " << c.text.substr(0, 40);
    }
    // A huge count on a short text is capped by the bytes there: the two values that exist.
    Val list = Call("ds_list_create");
    // Two numbers of 12 bytes make 24. A value needs at least its 4-byte kind, so the cap is 24 /
    // 4 = 6 entries, and the last four are read past the end of the text.
    std::string huge = Hex32(303) + Hex32(INT32_MAX) + Hex32(0) + HexReal(4) + Hex32(0) + HexReal(5);
    Call("ds_list_read", {list, Str(huge.c_str())});
    EXPECT_EQ(ListSize(list), 6);  // 24 bytes of values hold at most 6 kinds
    EXPECT_EQ(Number(Call("ds_list_find_value", {list, Num(1)})), 5);
}

// Thousands of mutations of valid texts of every kind, from fixed seeds: no crash, no hang,
// and the structures stay usable.
TEST_F(DsTextTest, MutatedTextsNeverBreakTheReaders) {
    Val list = Call("ds_list_create");
    Val one = Num(1), x = Str("x");
    TestArray arr({&one.v, &x.v});
    Call("ds_list_add", {list, Num(1), Str("hello"), arr.Value(), I64(9), Bool(false), Undef()});
    Val map = Call("ds_map_create");
    Call("ds_map_add", {map, Str("a"), Num(1)});
    Call("ds_map_add", {map, Num(2), arr.Value()});
    Val grid = Call("ds_grid_create", {Num(2), Num(3)});
    Val queue = Call("ds_queue_create");
    Call("ds_queue_enqueue", {queue, Str("q"), Num(3)});
    Val stack = Call("ds_stack_create");
    Call("ds_stack_push", {stack, arr.Value(), Str("s")});
    Val pq = Call("ds_priority_create");
    Call("ds_priority_add", {pq, Str("p"), Num(2)});
    struct Kind {
        const char* write;
        const char* read;
        Val* ds;
    } kinds[] = {{"ds_list_write", "ds_list_read", std::addressof(list)},
                 {"ds_map_write", "ds_map_read", std::addressof(map)},
                 {"ds_grid_write", "ds_grid_read", std::addressof(grid)},
                 {"ds_queue_write", "ds_queue_read", std::addressof(queue)},
                 {"ds_stack_write", "ds_stack_read", std::addressof(stack)},
                 {"ds_priority_write", "ds_priority_read", std::addressof(pq)}};
    // Besides the digits there is a lower-case f, and the colon and comma that separate the old
    // map text, so edits can also lead into that parser. Index 16 and up are those extras.
    const char hex[] = "0123456789ABCDEFf:,";
    ConsoleCapture capture(g_DebugConsole);
    for (const Kind& k : kinds) {
        const std::string valid = Text(Call(k.write, {*k.ds}));
        // Each kind restarts from the same seed. The standard fixes the output of mt19937, and
        // plain remainders are used instead of distributions, so a failing round can be repeated
        // exactly.
        std::mt19937 rng(1234);
        for (int round = 0; round < 500; ++round) {
            std::string text = valid;
            int edits = 1 + int(rng() % 6);
            for (int e = 0; e < edits; ++e) {
                // The position may equal the length, where an insert appends. The + 1 also keeps
                // the divisor above zero once a cut has left the text empty.
                size_t at = rng() % (text.size() + 1);
                switch (rng() % 4) {
                    case 0: if (at < text.size()) text[at] = hex[rng() % (sizeof hex - 1)]; break;
                    // Eight equal digits are four bytes, the width of a count or kind, so the
                    // fields behind the insert shift by one.
                    case 1: text.insert(at, 8, hex[rng() % 16]); break;
                    case 2: text.resize(at); break;
                    // Plants INT32_MAX, which lands on a count or length when the position fits.
                    // Near the end fewer than eight digits are replaced, and the text grows.
                    default: if (at < text.size()) text.replace(at, std::min<size_t>(8, text.size() - at), "FFFFFF7F"); break;
                }
            }
            // A new target every round keeps the effects of one damaged text out of the next;
            // grids are separate because creating one takes a size.
            Val target = std::string(k.write) == "ds_grid_write" ? Call("ds_grid_create", {Num(1), Num(1)})
                         : std::string(k.write) == "ds_map_write"  ? Call("ds_map_create")
                                                                   : Call(std::string(k.write).replace(std::string(k.write).find("write"), 5, "create").c_str());
            Call(k.read, {target, Str(text.c_str())});
            Call(k.write, {target});  // what was read can be written again
            std::string destroy = std::string(k.write).replace(std::string(k.write).find("write"), 5, "destroy");
            Call(destroy.c_str(), {target});
        }
        // Damaged kinds are logged, so the captured text is dropped after each 500 rounds to keep
        // it from piling up.
        capture.console.text.clear();
    }
    DS_FreeAll();  // before the test's own arrays go
}
