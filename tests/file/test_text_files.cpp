// Text and binary file handles: line ends, the byte-order mark, the handle limit and where
// files are read from and written to.
#include "FileTestSupport.h"

using namespace filetest;

namespace {

// One case: the text handed to the write call and the bytes expected in the file after the close.
struct LineEndCase {
    const char* written;
    const char* stored;
};

}  // namespace

// A CR is added only where the line feed does not already have one before it. In "\r\n\n" the
// first LF stays as it is and the second gets its own CR, giving "\r\n\r\n".
TEST_F(FileTest, WrittenTextGetsCrBeforeEveryBareLineFeed) {
    const LineEndCase cases[] = {
        {"a\nb", "a\r\nb"},
        {"a\r\nb", "a\r\nb"},
        {"\nx", "\r\nx"},
        {"x\n\n", "x\r\n\r\n"},
        {"\r\n\n", "\r\n\r\n"},
        {"no line end", "no line end"},
        {"", ""},
    };
    // All cases write the same file, so each open for writing also has to discard what the case
    // before it stored.
    for (const LineEndCase& c : cases) {
        const int id = int(Number(Call("file_text_open_write", {Str("out.txt")})));
        ASSERT_GE(id, 1);
        Call("file_text_write_string", {Num(id), Str(c.written)});
        // The text reaches the disk at the close, so the file can be compared only after it.
        Call("file_text_close", {Num(id)});
        EXPECT_EQ(ReadBytes(SaveArea("out.txt")), c.stored) << c.written;
    }
}

// Each number is followed by a space, which separates it from whatever is written next. The space
// stays even before a line end, as in "3.5 \r\n".
TEST_F(FileTest, WritelnAndWriteRealUseTheTextForms) {
    const int id = int(Number(Call("file_text_open_write", {Str("n.txt")})));
    Call("file_text_write_real", {Num(id), Num(3.5)});
    Call("file_text_writeln", {Num(id)});
    Call("file_text_write_real", {Num(id), Num(1e20)});
    Call("file_text_close", {Num(id)});
    EXPECT_EQ(ReadBytes(SaveArea("n.txt")), "3.5 \r\n1e+20 ");
}

TEST_F(FileTest, ByteOrderMarkIsSkippedForTextOnly) {
    WriteBytes(SaveArea("bom.txt"), "\xEF\xBB\xBFhello");
    const int text = int(Number(Call("file_text_open_read", {Str("bom.txt")})));
    EXPECT_EQ(Text(Call("file_text_read_string", {Num(text)})), "hello");
    // The same file is opened a second time as binary. There the three mark bytes count as data: 3
    // + 5 letters = 8 bytes, the first of them 0xEF.
    const int bin = int(Number(Call("file_bin_open", {Str("bom.txt"), Num(0)})));
    EXPECT_EQ(Number(Call("file_bin_read_byte", {Num(bin)})), 0xEF);
    EXPECT_EQ(Number(Call("file_bin_size", {Num(bin)})), 8);
}

// The calls share one read position. read_string stops at the CR, readln then returns just "\r\n",
// read_real takes "12.5" and leaves the space, and the last readln returns the remaining " last".
TEST_F(FileTest, ReadStringStopsBeforeTheLineEndAndReadlnTakesIt) {
    WriteBytes(SaveArea("lines.txt"), "abc\r\n12.5 last");
    const int id = int(Number(Call("file_text_open_read", {Str("lines.txt")})));
    EXPECT_EQ(Text(Call("file_text_read_string", {Num(id)})), "abc");
    EXPECT_TRUE(Number(Call("file_text_eoln", {Num(id)})));
    EXPECT_EQ(Text(Call("file_text_readln", {Num(id)})), "\r\n");
    EXPECT_EQ(Number(Call("file_text_read_real", {Num(id)})), 12.5);
    EXPECT_FALSE(Number(Call("file_text_eof", {Num(id)})));
    EXPECT_EQ(Text(Call("file_text_readln", {Num(id)})), " last");  // a last line without LF
    EXPECT_TRUE(Number(Call("file_text_eof", {Num(id)})));
    EXPECT_EQ(Text(Call("file_text_readln", {Num(id)})), "");  // at the end: nothing more
}

TEST_F(FileTest, ReadRealStopsAtTheEndOfTheBytes) {
    const int id = int(Number(Call("file_text_open_from_string", {Str("  -2e3x 7")})));
    // Leading spaces are skipped and the number ends at the "x": "-2e3" is -2000.
    EXPECT_EQ(Number(Call("file_text_read_real", {Num(id)})), -2000);
    EXPECT_EQ(Number(Call("file_text_read_real", {Num(id)})), 0);  // "x" is no number; stays
    EXPECT_EQ(Text(Call("file_text_read_string", {Num(id)})), "x 7");
    // Nothing is left to read, and the answer is 0 again, the same as for text that is no number.
    EXPECT_EQ(Number(Call("file_text_read_real", {Num(id)})), 0);
}

// Ids run from 1 to 31, for text and for binary files alike. The next open is refused with a
// report, and once all are closed the numbering starts at 1 again.
TEST_F(FileTest, The32ndOpenFileIsRefused) {
    for (const char* kind : {"text", "binary"}) {
        std::vector<int> ids;
        for (int i = 0; i < 31; ++i) {
            // One name is opened 31 times, so the limit counts handles and not distinct files.
            const Val id = std::string(kind) == "text" ? Call("file_text_open_write", {Str("f.txt")})
                                                       : Call("file_bin_open", {Str("f.bin"), Num(1)});
            ids.push_back(int(Number(id)));
            EXPECT_EQ(ids.back(), i + 1);
        }
        const std::string report = std::string(kind) == "text"
                                       ? ReportOfCall("file_text_open_write", {Str("g.txt")})
                                       : ReportOfCall("file_bin_open", {Str("g.bin"), Num(1)});
        EXPECT_NE(report.find("Cannot open another file (maximum exceeded)."), std::string::npos) << kind;
        for (int id : ids)
            Call(std::string(kind) == "text" ? "file_text_close" : "file_bin_close", {Num(id)});
        // Every slot is free again.
        EXPECT_EQ(Number(std::string(kind) == "text" ? Call("file_text_open_write", {Str("h.txt")})
                                                      : Call("file_bin_open", {Str("h.bin"), Num(1)})),
                  1);
        // Closes the binary h.bin, which the check above leaves open.
        File_CloseAllBinary();
    }
}

TEST_F(FileTest, WritingAShippedFileLeavesItAndWritesTheSaveArea) {
    WriteBytes(Game("data/shipped.txt"), "original");
    const int id = int(Number(Call("file_text_open_write", {Str("data/shipped.txt")})));
    Call("file_text_write_string", {Num(id), Str("new")});
    EXPECT_FALSE(Exists(SaveArea("data/shipped.txt")));  // nothing reaches the disk before the close
    Call("file_text_close", {Num(id)});
    EXPECT_EQ(ReadBytes(Game("data/shipped.txt")), "original");
    EXPECT_EQ(ReadBytes(SaveArea("data/shipped.txt")), "new");
}

// The shipped text is taken over first and the new text follows it, so the save area holds the
// whole file and not just the added part. The appended "two\n" gets its CR like any other written
// text.
TEST_F(FileTest, AppendingContinuesACopyOfTheShippedFile) {
    WriteBytes(Game("log.txt"), "one\r\n");
    const int id = int(Number(Call("file_text_open_append", {Str("log.txt")})));
    Call("file_text_write_string", {Num(id), Str("two\n")});
    Call("file_text_close", {Num(id)});
    EXPECT_EQ(ReadBytes(SaveArea("log.txt")), "one\r\ntwo\r\n");
    EXPECT_EQ(ReadBytes(Game("log.txt")), "one\r\n");
}

TEST_F(FileTest, BinaryModesReadWriteAndRewrite) {
    // A missing file opened in mode 0 gives -1 and a line in the release text. Mode 1 below
    // creates the file but refuses reads, and mode 2 allows both reading and writing.
    EXPECT_EQ(Number(Call("file_bin_open", {Str("missing.bin"), Num(0)})), -1);
    EXPECT_NE(release.Text().find("Error opening binary file missing.bin\n"), std::string::npos);

    const int id = int(Number(Call("file_bin_open", {Str("b.bin"), Num(1)})));
    // A written value keeps its low 8 bits: 0x1FF is stored as 0xFF.
    for (int b : {1, 2, 0x1FF}) Call("file_bin_write_byte", {Num(id), Num(b)});
    EXPECT_NE(ReportOfCall("file_bin_read_byte", {Num(id)}).find("Error reading byte."), std::string::npos);
    Call("file_bin_close", {Num(id)});
    EXPECT_EQ(ReadBytes(SaveArea("b.bin")), std::string("\x01\x02\xFF", 3));

    const int rw = int(Number(Call("file_bin_open", {Str("b.bin"), Num(2)})));
    // Reads and writes move one shared position. From 1, the read returns 2 and moves to 2, the 9
    // replaces the 0xFF there and moves to 3, and the 10 is then written at the end, so the size
    // grows from 3 to 4.
    Call("file_bin_seek", {Num(rw), Num(1)});
    EXPECT_EQ(Number(Call("file_bin_read_byte", {Num(rw)})), 2);
    Call("file_bin_write_byte", {Num(rw), Num(9)});
    EXPECT_EQ(Number(Call("file_bin_position", {Num(rw)})), 3);
    Call("file_bin_write_byte", {Num(rw), Num(10)});
    EXPECT_EQ(Number(Call("file_bin_size", {Num(rw)})), 4);
    Call("file_bin_close", {Num(rw)});
    EXPECT_EQ(ReadBytes(SaveArea("b.bin")), std::string("\x01\x02\x09\x0A", 4));

    const int again = int(Number(Call("file_bin_open", {Str("b.bin"), Num(2)})));
    // Mode 2 keeps the old bytes on opening. The rewrite drops all four and writing starts again
    // at 0, so the file ends up as the single byte 7.
    Call("file_bin_rewrite", {Num(again)});
    EXPECT_EQ(Number(Call("file_bin_size", {Num(again)})), 0);
    Call("file_bin_write_byte", {Num(again), Num(7)});
    Call("file_bin_close", {Num(again)});
    EXPECT_EQ(ReadBytes(SaveArea("b.bin")), "\x07");
}

TEST_F(FileTest, BadIdsAreReportedAndTouchNothing) {
    struct BadCall {
        const char* name;
        int argc;
        const char* error;
    };
    const BadCall calls[] = {
        {"file_text_read_string", 1, "File is not opened for reading."},
        {"file_text_write_string", 2, "File not opened for writing."},
        {"file_text_close", 1, "Trying to close text file that has not been opened."},
        {"file_bin_close", 1, "Trying to close unopened file."},
        {"file_bin_rewrite", 1, "Trying to rewrite unopened file."},
        {"file_bin_read_byte", 1, "File is not opened."},
        {"file_bin_size", 1, "File is not opened."},
    };
    // The ids cover 0 below the first slot, 5 as a valid slot with nothing open, 32 just past the
    // last slot, a negative number, and 1e12, which does not fit into 32 bits.
    for (const BadCall& c : calls)
        for (double id : {0.0, 5.0, 32.0, -1.0, 1e12}) {
            std::vector<Val> args = {Num(id)};
            if (c.argc == 2) args.push_back(Str("x"));
            // The call is made before the exception below is checked, so closing the free text
            // slot 5 is still exercised even though its report is not compared.
            const std::string report = ReportOfCall(c.name, args);
            if (std::string(c.name) == "file_text_close" && id == 5.0) continue;  // a free slot: no error
            EXPECT_NE(report.find(c.error), std::string::npos) << c.name << " " << id;
        }
    // A handle opened from a string is valid but only for reading, so writing to it gives the same
    // error as a bad id.
    const int id = int(Number(Call("file_text_open_from_string", {Str("x")})));
    EXPECT_NE(ReportOfCall("file_text_write_string", {Num(id), Str("y")}).find("File not opened for writing."),
              std::string::npos);
}

TEST_F(FileTest, FilesNeverGrowTo2GiB) {
    // Sizes are 32-bit in the file format and every reader: a write that would reach 2 GiB fails.
    LoadSaveFile* file = LoadSaveFile_Open("big.bin", "w");
    ASSERT_NE(file, nullptr);
    // Moving the position to one below the limit tests the bound without storing gigabytes. Two
    // more bytes would end at the limit plus 1, so the write returns 0 and adds neither byte, not
    // even the one that would still fit.
    file->position = kLoadSaveFileMaxSize - 1;
    const char bytes[2] = {1, 2};
    EXPECT_EQ(LoadSaveFile_Write(file, bytes, 1, 2), 0u);
    EXPECT_EQ(file->bytes.size(), 0u);
    file->write = false;
    LoadSaveFile_Close(file);
}

TEST_F(FileTest, ShutdownWritesOpenBinaryFilesOnly) {
    const int bin = int(Number(Call("file_bin_open", {Str("open.bin"), Num(1)})));
    // 65 is the character code of "A", the text expected in the file below.
    Call("file_bin_write_byte", {Num(bin), Num(65)});
    const int text = int(Number(Call("file_text_open_write", {Str("open.txt")})));
    Call("file_text_write_string", {Num(text), Str("lost")});
    // The binary file is stored although its own close was not called. The text handle is still
    // open too, but its text does not reach the disk.
    File_CloseAllBinary();
    EXPECT_EQ(ReadBytes(SaveArea("open.bin")), "A");
    EXPECT_FALSE(Exists(SaveArea("open.txt")));
    // The id is free after the shutdown, so closing it again is reported like closing a file that
    // was not opened.
    EXPECT_NE(ReportOfCall("file_bin_close", {Num(bin)}).find("Trying to close unopened file."), std::string::npos);
}
