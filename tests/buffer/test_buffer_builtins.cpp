// The buffer built-ins: the table's numbering, the misuse messages, copies, compression, files
// and the surface door while no surfaces are installed.
#include "BuiltinCalls.h"
#include "Buffer_Main.h"
#include "CaptureConsole.h"
#include "Function_Buffer.h"
#include "IBuffer.h"
#include "LoadSave.h"

#include <filesystem>
#include <unistd.h>
#include <fstream>

namespace {

// Kept at file scope because the directory callback is a captureless lambda that returns a
// reference: the string has to outlive the call. SetUp rewrites it for each test. It ends in a
// slash, so tests join a file name to it by plain concatenation.
std::string s_saveArea;

// Gives each test an emptied buffer table, a directory of its own for files and a console that
// records what is printed. Tests act through the built-ins by name and then look behind them with
// BufferOf.
class BufferBuiltins : public BuiltinTest {
protected:
    // The base fixture goes first and the buffer built-ins are added on top of it, before a test
    // calls one by name.
    void SetUp() override {
        BuiltinTest::SetUp();
        InitFunctions_Buffers();
        // Process id and test name together keep the path unique, so two runs at the same time do
        // not remove each other's files. For process 4711 the last part would be
        // tolvane-buffer-4711-MisuseMessages.
        s_saveArea = (std::filesystem::temp_directory_path() /
                      ("tolvane-buffer-" + std::to_string(::getpid()) + "-" +
                       testing::UnitTest::GetInstance()->current_test_info()->name()))
                         .string() +
                     "/";
        std::filesystem::create_directories(s_saveArea);
        LoadSave_SetDirectories(nullptr, []() -> const std::string& { return s_saveArea; });
        // The old console is kept because log is a member of the fixture: the global pointer would
        // dangle once the fixture is destroyed, unless TearDown puts the old one back.
        savedError = g_DebugConsole;
        g_DebugConsole = &log;
    }
    // Undoes SetUp from the outside in: the console and the directory callback are detached before
    // the things they point at go away. Freeing the buffers matters to the next test as well,
    // since tests such as the numbering one count on the first new buffer being number 0. The base
    // fixture is torn down last.
    void TearDown() override {
        g_DebugConsole = savedError;
        LoadSave_SetDirectories(nullptr, nullptr);
        std::filesystem::remove_all(s_saveArea);
        Buffer_FreeAll();
        BuiltinTest::TearDown();
    }
    // Goes through the built-in and not a constructor, so the buffer gets a number in the table
    // and the result is a reference value. The default alignment of 1 means no padding between
    // values.
    static Val Create(int32_t size, int32_t type, int32_t alignment = 1) {
        return Call("buffer_create", {Num(size), Num(type), Num(alignment)});
    }
    // The buffer number is the low 32 bits of the reference's payload, so the mask drops the upper
    // half. The kind check catches a failed call, which gives the plain number -1 and no
    // reference. It is an EXPECT because ASSERT macros return without a value and do not compile
    // in a function that returns one.
    static int32_t IndexOf(const Val& ref) {
        EXPECT_EQ(RValue_Kind(&ref.v), uint32_t(KIND_REF));
        return static_cast<int32_t>(ref.v.i64 & 0xFFFFFFFF);
    }
    // Hands out the live object, not a copy, so tests can set m_usedSize or bytes directly. Once
    // the buffer is deleted the lookup gives null.
    static IBuffer* BufferOf(const Val& ref) { return Buffer_Get(IndexOf(ref)); }
    // The stream is a temporary, closed at the end of the statement, so the bytes are on file
    // before the next call opens it.
    static void WriteFile(const std::string& name, const std::string& bytes) {
        std::ofstream(s_saveArea + name, std::ios::binary) << bytes;
    }
    CaptureConsole log;
    tagIConsole* savedError = nullptr;
};

TEST_F(BufferBuiltins, NumbersAreTheLowestFreeSlotsOfADoublingTable) {
    // The table is empty here, so the lowest free number is 0.
    Val first = Create(4, BUFFER_GROW);
    EXPECT_EQ(IndexOf(first), 0);
    int32_t capacity = 0, highest = 0;
    Buffer_CountLive(&highest, &capacity);
    EXPECT_EQ(capacity, 32);
    // Adds 32 buffers to the first, numbers 1 to 32. Numbers 0 to 31 fill the 32 slots, and number
    // 32 forces the table to double to 64.
    for (int i = 1; i < 33; ++i) Create(1, BUFFER_FIXED);
    EXPECT_EQ(Buffer_CountLive(&highest, &capacity), 33);
    EXPECT_EQ(capacity, 64);
    EXPECT_EQ(highest, 32);
    // With 5 freed, both 5 and 33 are available; the next buffer must take the lower one.
    Call("buffer_delete", {Num(5)});
    EXPECT_EQ(IndexOf(Create(1, BUFFER_FIXED)), 5);
}

TEST_F(BufferBuiltins, MisuseMessages) {
    // Number 0 stays alive for the whole test as a 4-byte fixed buffer. The cases below rely on
    // that, on number 1 being empty again and on number 2 not having been created.
    Val b = Create(4, BUFFER_FIXED);
    Call("buffer_delete", {Num(1)});  // an empty slot: nothing
    Create(1, BUFFER_FIXED);
    Call("buffer_delete", {Num(1)});
    // A row holds a built-in's name, its arguments and the exact message. The arguments are moved
    // out when the row is run, so a row can be used once.
    struct Case {
        const char* name;
        std::vector<Val> args;
        const char* message;
    } cases[] = {
        {"buffer_create", {Num(-1), Num(1), Num(1)}, "buffer_create: Illegal size -1"},
        {"buffer_create", {Num(1), Num(1), Num(0)}, "buffer_create: Illegal alignment size 0"},
        {"buffer_create", {Num(1), Num(1), Num(1025)}, "buffer_create: Illegal alignment size 1025"},
        {"buffer_create", {Num(1), Num(7), Num(1)},
         "Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, buffer_vbuffer"},
        {"buffer_get_size", {Num(1)}, "Illegal Buffer Index 1"},
        {"buffer_read", {Num(0), Num(BUFFER_U8)}, "Attempting to read from outside the buffer, returning 0"},
        {"buffer_set_used_size", {Num(0), Num(-2)}, "Illegal size passed to buffer_set_used_size -2"},
        {"buffer_copy", {Num(1), Num(0), Num(1), Num(0), Num(0)}, "Illegal Source Buffer Index 1"},
        {"buffer_copy", {Num(0), Num(0), Num(1), Num(1), Num(0)}, "Illegal Destination Buffer Index 1"},
        {"buffer_copy", {Num(0), Num(0), Num(1), Num(0), Num(0)}, "Source and Destination buffers can't be the same"},
        {"buffer_copy_stride", {Num(0), Num(0), Num(-1), Num(1), Num(1), Num(2), Num(0), Num(1)}, "Illegal Destination Buffer Index 2"},
        {"buffer_compress", {Num(1), Num(0), Num(-1)}, "Error in buffer_compress(): Illegal Buffer Index"},
        {"buffer_decompress", {Num(1)}, "Error in buffer_decompress(): Illegal Buffer Index"},
        {"buffer_get_surface", {Num(0), Num(0), Num(0)}, "surface does not exist 0"},
        {"buffer_set_surface", {Num(0), Num(0), Num(0)}, "surface does not exist 0"},
    };
    // Puts buffer 0 at position 8, past its 4 bytes. A fixed buffer accepts such a seek, and the
    // buffer_read case needs it to get its message, so this has to come before the loop.
    Call("buffer_seek", {Num(0), Num(BUFFER_SEEK_START), Num(8)});
    for (Case& c : cases) EXPECT_EQ(ReportOfCall(c.name, std::move(c.args)), c.message) << c.name;
    // Past the end of a fast buffer a read gives 0 without a message.
    Val fast = Create(1, BUFFER_FAST);
    // Position 1 is the end of a one-byte buffer, so both reads below start where no byte is left.
    // The first looks at the message, the second at the value.
    Call("buffer_seek", {fast, Num(BUFFER_SEEK_START), Num(1)});
    EXPECT_EQ(ReportOfCall("buffer_read", {fast, Num(BUFFER_U8)}), "");
    EXPECT_EQ(Number(Call("buffer_read", {fast, Num(BUFFER_U8)})), 0);
    // The number after the table's end is the reference reader's to refuse.
    EXPECT_NE(ReportOfCall("buffer_get_size", {Num(500)}), "");
}

TEST_F(BufferBuiltins, QuietQueriesAndUsedSize) {
    // Deleted at once, so that live is created in a slot that has been used before. From here on
    // live and b carry the same number, and the checks use live.
    Val b = Create(8, BUFFER_WRAP, 4);
    Call("buffer_delete", {b});
    Val live = Create(8, BUFFER_WRAP, 4);
    Val gone = Create(2, BUFFER_FIXED);
    Call("buffer_delete", {gone});
    EXPECT_EQ(Number(Call("buffer_exists", {live})), 1);
    // A deleted buffer, a negative number and an undefined value are all answered with 0 and not
    // with an error, so scripts can ask about anything.
    EXPECT_EQ(Number(Call("buffer_exists", {gone})), 0);
    EXPECT_EQ(Number(Call("buffer_exists", {Num(-1)})), 0);
    EXPECT_EQ(Number(Call("buffer_exists", {Undef()})), 0);
    // Asking a deleted buffer for its type gives -1 in silence, while buffer_get_size on a deleted
    // number reports an illegal index.
    EXPECT_EQ(ReportOfCall("buffer_get_type", {gone}), "");
    EXPECT_EQ(Number(Call("buffer_get_type", {gone})), -1);
    EXPECT_EQ(Number(Call("buffer_get_type", {live})), BUFFER_WRAP);
    EXPECT_EQ(Number(Call("buffer_get_alignment", {live})), 4);
    EXPECT_EQ(Number(Call("buffer_sizeof", {Num(BUFFER_F64)})), 8);

    Call("buffer_set_used_size", {live, Num(5)});
    // The used size does not shrink this way: 3 after 5 leaves 5. The 50 below is cut to the
    // buffer's size of 8.
    Call("buffer_set_used_size", {live, Num(3)});
    EXPECT_EQ(BufferOf(live)->m_usedSize, 5);
    Call("buffer_set_used_size", {live, Num(50)});
    EXPECT_EQ(BufferOf(live)->m_usedSize, 8);
}

TEST_F(BufferBuiltins, WriteReadPeekPokeAndSeekThroughTheBuiltins) {
    // With alignment 2, the string takes bytes 0 to 2 with its terminator, and the float moves on
    // from 3 to 4 and ends at 8. The unknown type 99 gives -1 and moves nothing, so buffer_tell
    // still finds 8.
    Val b = Create(0, BUFFER_GROW, 2);
    EXPECT_EQ(Number(Call("buffer_write", {b, Num(BUFFER_STRING), Str("hi")})), 0);
    EXPECT_EQ(Number(Call("buffer_write", {b, Num(BUFFER_F32), Num(1.5)})), 0);
    EXPECT_EQ(Number(Call("buffer_write", {b, Num(99), Num(1)})), -1);
    EXPECT_EQ(Number(Call("buffer_tell", {b})), 8);
    Call("buffer_seek", {b, Num(BUFFER_SEEK_START), Num(0)});
    // The string read stops after the terminator at position 3, and the float read must align to 4
    // just as the write did, or it would pick up the wrong bytes.
    EXPECT_EQ(Text(Call("buffer_read", {b, Num(BUFFER_STRING)})), "hi");
    EXPECT_EQ(Number(Call("buffer_read", {b, Num(BUFFER_F32)})), 1.5);
    Call("buffer_poke", {b, Num(0), Num(BUFFER_U8), Num('H')});
    EXPECT_EQ(Text(Call("buffer_peek", {b, Num(0), Num(BUFFER_STRING)})), "Hi");
    Val fill = Create(6, BUFFER_FIXED);
    // A count of -1 fills to the end. The low byte is stored first, so the six bytes are 2, 1, 2,
    // 1, 2, 1 and byte 4 is a 2.
    Call("buffer_fill", {fill, Num(0), Num(BUFFER_U16), Num(0x0102), Num(-1)});
    EXPECT_EQ(BufferOf(fill)->m_data[4], 2);
    Call("buffer_resize", {fill, Num(2)});
    EXPECT_EQ(Number(Call("buffer_get_size", {fill})), 2);
    // The script gets the address of the storage itself, taken here after the resize.
    Val address = Call("buffer_get_address", {fill});
    EXPECT_EQ(RValue_Kind(&address.v), uint32_t(KIND_PTR));
    EXPECT_EQ(address.v.ptr, BufferOf(fill)->m_data);
}

TEST_F(BufferBuiltins, CopyStridePacksElementsAndStopsAtAShortSource) {
    Val source = Create(10, BUFFER_FIXED);
    for (int i = 0; i < 10; ++i) BufferOf(source)->m_data[i] = uint8_t(i);
    Val destination = Create(6, BUFFER_FIXED);
    // Arguments after the source are its offset 0, element length 2, source stride 4 and count 3,
    // then the destination, its offset 0 and its stride 2. The elements start at 0, 4 and 8 in the
    // source and land at 0, 2 and 4.
    Call("buffer_copy_stride", {source, Num(0), Num(2), Num(4), Num(3), destination, Num(0), Num(2)});
    const std::vector<uint8_t> packed(BufferOf(destination)->m_data, BufferOf(destination)->m_data + 6);
    EXPECT_EQ(packed, (std::vector<uint8_t>{0, 1, 4, 5, 8, 9}));

    Val shortSource = Create(9, BUFFER_FIXED);
    for (int i = 0; i < 9; ++i) BufferOf(shortSource)->m_data[i] = uint8_t(10 + i);
    Val out = Create(6, BUFFER_FIXED);
    // The third element starts at 8, where a 9-byte source has a single byte left. So five bytes
    // are written, the used size ends at 5 and the last byte of out keeps its 0.
    Call("buffer_copy_stride", {shortSource, Num(0), Num(2), Num(4), Num(3), out, Num(0), Num(2)});
    const std::vector<uint8_t> cut(BufferOf(out)->m_data, BufferOf(out)->m_data + 6);
    EXPECT_EQ(cut, (std::vector<uint8_t>{10, 11, 14, 15, 18, 0}));
    EXPECT_EQ(BufferOf(out)->m_usedSize, 5);

    // A vast request between small wrap buffers finishes, with the last turn's bytes in place.
    Val ring = Create(3, BUFFER_WRAP);
    for (int i = 0; i < 3; ++i) BufferOf(ring)->m_data[i] = uint8_t(i + 1);
    Val target = Create(2, BUFFER_WRAP);
    // Two thousand million elements of the same length would be 4 * 10^18 bytes one at a time, so
    // the copy has to skip turns that later ones overwrite. Both buffers wrap, so neither end
    // stops it.
    Call("buffer_copy_stride", {ring, Num(0), Num(2000000000), Num(0), Num(2000000000), target, Num(0), Num(0)});
    EXPECT_EQ(BufferOf(target)->m_usedSize, 2);
    // An element longer than a wrapping destination still ends where a fixed source runs out.
    Val three = Create(3, BUFFER_FIXED);
    for (int i = 0; i < 3; ++i) BufferOf(three)->m_data[i] = uint8_t(i + 1);
    Val pair = Create(2, BUFFER_WRAP);
    // The element asks for 5 bytes but the source holds 3. Byte 1 goes to position 0, byte 2 to
    // position 1 and byte 3 wraps round onto position 0, which leaves 3, 2.
    Call("buffer_copy_stride", {three, Num(0), Num(5), Num(0), Num(1), pair, Num(0), Num(0)});
    EXPECT_EQ(BufferOf(pair)->m_data[0], 3);
    EXPECT_EQ(BufferOf(pair)->m_data[1], 2);
}

TEST_F(BufferBuiltins, CompressRoundTripKeepsTheSourcesType) {
    Val zeros = Create(1000, BUFFER_GROW);
    // A new buffer has a used size of 0, and a count of -1 compresses the used part. Without this
    // line the call would give -1, as it does for empty below.
    BufferOf(zeros)->m_usedSize = 1000;
    Val packed = Call("buffer_compress", {zeros, Num(0), Num(-1)});
    ASSERT_EQ(RValue_Kind(&packed.v), uint32_t(KIND_REF));
    EXPECT_LT(BufferOf(packed)->m_size, 100);
    EXPECT_EQ(BufferOf(packed)->m_type, uint32_t(BUFFER_GROW));
    EXPECT_EQ(BufferOf(packed)->m_position, 0);
    Val unpacked = Call("buffer_decompress", {packed});
    ASSERT_EQ(RValue_Kind(&unpacked.v), uint32_t(KIND_REF));
    IBuffer* back = BufferOf(unpacked);
    // The result's storage may be larger than the data, so the test asks for at least 1000 bytes
    // and compares just those.
    ASSERT_GE(back->m_size, 1000);
    EXPECT_EQ(std::vector<uint8_t>(back->m_data, back->m_data + 1000), std::vector<uint8_t>(1000, 0));

    Val fast = Create(300, BUFFER_FAST);
    for (int i = 0; i < 300; ++i) BufferOf(fast)->m_data[i] = uint8_t(i * 7);
    BufferOf(fast)->m_usedSize = 300;
    Val fastPacked = Call("buffer_compress", {fast, Num(0), Num(-1)});
    IBuffer* f = BufferOf(fastPacked);
    EXPECT_EQ(f->m_type, uint32_t(BUFFER_FAST));
    // The result from a fast source is left at its end, the one from a grow source at 0.
    // Decompressing below works from either, so it does not start at the position.
    EXPECT_EQ(f->m_position, f->m_size);
    IBuffer* fastBack = BufferOf(Call("buffer_decompress", {fastPacked}));
    for (int i = 0; i < 300; ++i) ASSERT_EQ(fastBack->m_data[i], uint8_t(i * 7));

    // Nothing to compress, and bytes that are not a zlib stream.
    Val empty = Create(10, BUFFER_GROW);
    EXPECT_EQ(Number(Call("buffer_compress", {empty, Num(0), Num(-1)})), -1);
    EXPECT_EQ(Number(Call("buffer_decompress", {empty})), -1);
    Val junk = Create(8, BUFFER_FIXED);
    // A zlib header's first two bytes, read as one number, must divide by 31. The letters n and o
    // make 28271, which leaves 30, so inflation stops at the header with -3, zlib's data error.
    std::memcpy(BufferOf(junk)->m_data, "notzlib!", 8);
    BufferOf(junk)->m_usedSize = 8;
    EXPECT_EQ(Number(Call("buffer_decompress", {junk})), -1);
    EXPECT_EQ(log.text, "inflate failed with error:-3 incorrect header check\n");
    // A cut stream fails too.
    log.text.clear();
    // A zlib stream ends in a four-byte checksum. Losing three bytes cuts into it, so the stream
    // is never complete. This spoils packed and therefore comes after the round trip. Just the
    // start of the message is compared.
    BufferOf(packed)->m_usedSize -= 3;
    EXPECT_EQ(Number(Call("buffer_decompress", {packed})), -1);
    EXPECT_NE(log.text.find("inflate failed with error:"), std::string::npos);
}

TEST_F(BufferBuiltins, SaveWritesTheUsedPartAndLoadFillsByType) {
    // The size is 100 but ten bytes get written. The file of 10 bytes shows that saving goes by
    // the used size; buffer_save_ext takes its own offset and length.
    Val b = Create(100, BUFFER_FIXED);
    for (int i = 0; i < 10; ++i) Call("buffer_write", {b, Num(BUFFER_U8), Num('0' + i)});
    EXPECT_EQ(Number(Call("buffer_save", {b, Str("ten.bin")})), 0);
    EXPECT_EQ(std::filesystem::file_size(s_saveArea + "ten.bin"), 10u);
    Call("buffer_save_ext", {b, Str("part.bin"), Num(2), Num(3)});
    EXPECT_EQ(std::filesystem::file_size(s_saveArea + "part.bin"), 3u);

    Val loaded = Call("buffer_load", {Str("ten.bin")});
    ASSERT_EQ(RValue_Kind(&loaded.v), uint32_t(KIND_REF));
    IBuffer* l = BufferOf(loaded);
    EXPECT_EQ(l->m_type, uint32_t(BUFFER_GROW));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(l->m_data), 10), "0123456789");
    EXPECT_EQ(l->m_usedSize, 10);

    // A fixed buffer takes what fits and still reports a read file.
    Val small = Create(4, BUFFER_FIXED);
    // Offset 2 leaves room for two of the ten bytes, so the characters 0 and 1 land in bytes 2 and
    // 3.
    Call("buffer_load_ext", {small, Str("ten.bin"), Num(2)});
    // The literal is split because a backslash zero followed by 01 would be read as one octal
    // escape. The length of 4 is given because the text starts with zero bytes.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(BufferOf(small)->m_data), 4), std::string("\0\0" "01", 4));
    EXPECT_TRUE(BufferOf(small)->Load("ten.bin", 0, -1, 2));
    Val wrap = Create(4, BUFFER_WRAP);
    // Takes three bytes from file offset 4, which are 4, 5 and 6, and puts them at offset -1. In a
    // 4-byte wrap buffer that is position 3, so 4 goes last and 5 and 6 run on at 0 and 1. Byte 2
    // is not touched.
    Call("buffer_load_partial", {wrap, Str("ten.bin"), Num(4), Num(3), Num(-1)});
    EXPECT_EQ(std::string(reinterpret_cast<char*>(BufferOf(wrap)->m_data), 4), std::string("56\0" "4", 4));

    // Missing files and web addresses only log.
    EXPECT_EQ(Number(Call("buffer_load", {Str("missing.bin")})), -1);
    EXPECT_EQ(log.text, "ERROR!!! :: Failed to open file: missing.bin for buffer_load()\n");
    WriteFile("http:", "x");
    EXPECT_FALSE(BufferOf(wrap)->Load("http://example/x", 0, -1, 0));
    EXPECT_FALSE(BufferOf(wrap)->Load("https://example/x", 0, -1, 0));
    // The check for a web address minds case. In capitals the name is an ordinary path, and since
    // the file system takes the double slash as one, it finds the file x in this directory.
    std::filesystem::create_directories(s_saveArea + "HTTP:");
    WriteFile("HTTP:/x", "abc");
    EXPECT_TRUE(BufferOf(wrap)->Load("HTTP://x", 0, -1, 0));
    // Sizes are 32-bit: a file of 2 GiB (sparse here) is refused before anything is read.
    WriteFile("huge.bin", "");
    // 2147483648 is one more than the largest signed 32-bit number.
    std::filesystem::resize_file(s_saveArea + "huge.bin", uintmax_t(1) << 31);
    EXPECT_FALSE(BufferOf(wrap)->Load("huge.bin", 0, -1, 0));
    // An empty file loads nothing and succeeds.
    WriteFile("empty.bin", "");
    // Still gives a live buffer, of size 0, and not the -1 of a missing file.
    Val fromEmpty = Call("buffer_load", {Str("empty.bin")});
    EXPECT_EQ(BufferOf(fromEmpty)->m_size, 0);
}

TEST_F(BufferBuiltins, Base64AndDigestsThroughTheBuiltins) {
    Val decoded = Call("buffer_base64_decode", {Str("YWJj")});
    ASSERT_EQ(RValue_Kind(&decoded.v), uint32_t(KIND_REF));
    EXPECT_EQ(Text(Call("buffer_md5", {decoded, Num(0), Num(-1)})), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Text(Call("buffer_sha1", {decoded, Num(0), Num(-1)})), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // The usual CRC-32 of abc is 891568578. The built-in leaves out the final inversion, so the
    // result is 4294967295 - 891568578 = 3403398717.
    EXPECT_EQ(Number(Call("buffer_crc32", {decoded, Num(0), Num(-1)})), 3403398717.0);
    EXPECT_EQ(Text(Call("buffer_base64_encode", {decoded, Num(0), Num(-1)})), "YWJj");
    EXPECT_EQ(Number(Call("buffer_base64_decode", {Str("!!!")})), -1);
    // The text decodes to the single letter z, written over byte 1 of abc; its neighbours stay.
    Call("buffer_base64_decode_ext", {decoded, Str("eg=="), Num(1)});
    EXPECT_EQ(std::string(reinterpret_cast<char*>(BufferOf(decoded)->m_data), 3), "azc");
}

TEST_F(BufferBuiltins, PendingAsyncLoadsKeepTheBuffer) {
    Val b = Create(4, BUFFER_GROW);
    // Set by hand to stand for one load under way. Deletion is refused while the count is above 0,
    // and the message quotes it.
    BufferOf(b)->m_asyncRefs = 1;
    EXPECT_EQ(ReportOfCall("buffer_delete", {b}), "Cannot delete buffer, it's in use by 1 others");
    ASSERT_NE(BufferOf(b), nullptr);
    BufferOf(b)->m_asyncRefs = 0;
    Call("buffer_delete", {b});
    // The value b still holds its number after the deletion, so the slot can be looked up and
    // found empty.
    EXPECT_EQ(Buffer_Get(IndexOf(b)), nullptr);
}

}  // namespace
