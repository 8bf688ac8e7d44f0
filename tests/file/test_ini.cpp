// Ini files: the parser's rules, the write-back form and order, the flush command, the errors
// without a current file, and mutated texts.
#include "FileTestSupport.h"

#include <sys/fsuid.h>

#include <filesystem>

using namespace filetest;

namespace {

// The value of section/key after parsing text, or "<none>".
std::string ValueIn(const std::string& text, const char* section, const char* key) {
    IniFile ini;
    ini.OpenFromString(text.c_str());
    const IniKey* k = ini.FindKey(section, key);
    return k ? k->value : "<none>";
}

}  // namespace

TEST(Ini, ParsingRules) {
    struct Case {
        const char* text;
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"[a]\nx=1\nx=2\n", "a", "x", "2"},                       // the later line is found first
        {"[a]\nkey = abc ;comment\n", "a", "key", "abc"},
        {"[a]\nkey=\"a;b\" rest\n", "a", "key", "a;b"},           // quotes keep a semicolon
        {"[a]\nkey='it\"s'\n", "a", "key", "it\"s"},
        {"[a]\nkey=\nnext=1\n", "a", "key", "<none>"},            // value on another line: dropped
        {"[a]\nkey=\nnext=1\n", "a", "next", "1"},
        {"[a]\nkey=\"\"\n", "a", "key", ""},
        {"x=1\n[a]\ny=2\n", "a", "x", "<none>"},                  // keys before the first header
        {"[a]\nnoequals\nk=v\n", "a", "noequals\nk", "v"},        // a name runs over line ends
        {"[a]\nx=1\n[a]\nx=2\n", "a", "x", "2"},                  // the later section hides the earlier
        {"[a]\ny=1\n[a]\nx=2\n", "a", "y", "<none>"},
        {"\xEF\xBB\xBF[bom]\nk=v\n", "bom", "k", "v"},
        {"# comment\r\n; another\r\n[s p]\r\nk\t=\tv v\t\r\n", "s p", "k", "v v"},
        {"[a]\nk=\"unterminated\nj=2\n", "a", "k", "unterminated"},
        {"[a]\nk=v#c", "a", "k", "v"},
        {"[a]\nk=v\n[b", "a", "k", "v"},                          // a header left open ends parsing
        {"[a]\nk=1\n;comment at the end", "a", "k", "1"},
        {"[a]\nk=", "a", "k", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ValueIn(c.text, c.section, c.key), c.value) << c.text;
}

TEST(Ini, WrittenBackInReverseOrderWithQuotes) {
    IniFile ini;
    ini.OpenFromString("[one]\nx=1\nx=2\n[two]\na=b\n");
    EXPECT_EQ(ini.Save(), "[two]\r\na=\"b\"\r\n[one]\r\nx=\"2\"\r\nx=\"1\"\r\n");
    ini.WriteKey("new", "k", "say \"hi\"");
    IniFile again;
    again.OpenFromString(ini.Save().c_str());
    EXPECT_EQ(again.FindKey("new", "k")->value, "say ");  // cut at the inner quote
}

TEST_F(FileTest, IniBuiltinsReadWriteAndDelete) {
    WriteBytes(Game("settings.ini"), "[video]\nwidth=640\nratio=12abc\n");
    Call("ini_open", {Str("settings.ini")});
    EXPECT_EQ(Number(Call("ini_read_real", {Str("video"), Str("width"), Num(0)})), 640);
    EXPECT_EQ(Number(Call("ini_read_real", {Str("video"), Str("ratio"), Num(0)})), 12);
    EXPECT_EQ(Number(Call("ini_read_real", {Str("video"), Str("none"), Num(7)})), 7);
    EXPECT_EQ(Text(Call("ini_read_string", {Str("video"), Str("none"), Num(1.5)})), "1.50");  // the text form of numbers
    Call("ini_write_real", {Str("video"), Str("scale"), Num(0.5)});
    EXPECT_EQ(Text(Call("ini_read_string", {Str("video"), Str("scale"), Str("")})), "0.500000");
    EXPECT_TRUE(Number(Call("ini_key_exists", {Str("video"), Str("width")})));
    Call("ini_key_delete", {Str("video"), Str("width")});
    EXPECT_FALSE(Number(Call("ini_key_exists", {Str("video"), Str("width")})));
    EXPECT_TRUE(Number(Call("ini_section_exists", {Str("video")})));
    const std::string text = Text(Call("ini_close"));
    EXPECT_EQ(text, "[video]\r\nscale=\"0.500000\"\r\nratio=\"12abc\"\r\n");
    EXPECT_EQ(ReadBytes(SaveArea("settings.ini")), text);  // written into the save area
    EXPECT_EQ(ReadBytes(Game("settings.ini")), "[video]\nwidth=640\nratio=12abc\n");
    EXPECT_EQ(Text(Call("ini_close")), "");
}

TEST_F(FileTest, IniUnchangedOrFromAStringIsNeverWritten) {
    WriteBytes(Game("plain.ini"), "[a]\nb=c\n");
    Call("ini_open", {Str("plain.ini")});
    Call("ini_key_delete", {Str("a"), Str("missing")});  // removes nothing: still clean
    Call("ini_close");
    EXPECT_FALSE(Exists(SaveArea("plain.ini")));
    Call("ini_open_from_string", {Str("[s]\nk=v\n")});
    Call("ini_write_string", {Str("s"), Str("k"), Str("w")});
    EXPECT_EQ(Text(Call("ini_close")), "[s]\r\nk=\"w\"\r\n");
    EXPECT_TRUE(std::filesystem::is_empty(SaveDir()));
}

TEST_F(FileTest, IniFlushCommandWritesAtOnce) {
    Call("ini_open", {Str("flush.ini")});
    Call("ini_write_string", {Str("a"), Str("b"), Str("c")});
    Call("ini_write_string", {Str("SYSTEM_COMMAND"), Str("INI_FILE_FLUSH"), Str("now")});
    EXPECT_FALSE(Exists(SaveArea("flush.ini")));
    Call("ini_write_string", {Str("SYSTEM_COMMAND"), Str("INI_FILE_FLUSH"), Str("NOW")});
    EXPECT_EQ(ReadBytes(SaveArea("flush.ini")), "[a]\r\nb=\"c\"\r\n");
    EXPECT_FALSE(Number(Call("ini_section_exists", {Str("SYSTEM_COMMAND")})));
}

TEST_F(FileTest, IniBuiltinsWithoutAFileReport) {
    Ini_Close();
    struct Case {
        const char* name;
        int argc;
        const char* error;
    };
    const Case cases[] = {
        {"ini_read_string", 3, "Trying to read from undefined INI file"},
        {"ini_read_real", 3, "Trying to read from undefined INI file"},
        {"ini_key_exists", 2, "Trying to read from undefined INI file"},
        {"ini_section_exists", 1, "Trying to read from undefined INI file"},
        {"ini_write_string", 3, "Trying to write to undefined INI file"},
        {"ini_write_real", 3, "Trying to write to undefined INI file"},
        {"ini_key_delete", 2, "Trying to change undefined INI file"},
        {"ini_section_delete", 1, "Trying to change undefined INI file"},
    };
    for (const Case& c : cases) {
        std::vector<Val> args;
        for (int i = 0; i < c.argc; ++i) args.push_back(Num(1));
        const std::string report = ReportOfCall(c.name, args);
        EXPECT_NE(report.find(c.error), std::string::npos) << c.name << ": " << report;
    }
}

TEST(Ini, MutatedTextsParseWithoutHarm) {
    const std::string seeds[] = {
        "[a]\nx=1\ny = \"q;uoted\" tail\n; c\n[b]\r\nz='s'\r\n",
        "\xEF\xBB\xBF# c\n[sec]\nk=v#c\nnoequals\nk2=\n[open",
    };
    std::mt19937 random(20261217);
    for (int i = 0; i < 4000; ++i) {
        const std::string text = Mutate(seeds[i % 2], random, "[]=\"';#\r\n \tab");
        IniFile ini;
        ini.OpenFromString(text.c_str());
        // What was read is written back and reads the same again.
        const std::string once = ini.Save();
        IniFile again;
        again.OpenFromString(once.c_str());
        for (const IniSection* s = ini.Sections(); s; s = s->next)
            EXPECT_NE(again.FindSection(s->name.c_str()), nullptr) << text;
    }
}

// A write-back the writer refuses (a link in the file's place) answers the empty text, leaves
// the link's target as it was and says why; the same ini elsewhere answers its text.
TEST_F(FileTest, IniCloseAnswersTheEmptyTextWhenTheFileWasNotWritten) {
    ConsoleCapture errors{g_ErrorConsole};
    WriteBytes(root + "/theirs.ini", "[theirs]\nkey=1\n");
    ASSERT_EQ(symlink((root + "/theirs.ini").c_str(), SaveArea("linked.ini").c_str()), 0);
    Call("ini_open", {Str("linked.ini")});
    Call("ini_write_string", {Str("a"), Str("b"), Str("c")});
    EXPECT_EQ(Text(Call("ini_close")), "");
    EXPECT_EQ(ReadBytes(root + "/theirs.ini"), "[theirs]\nkey=1\n");
    EXPECT_NE(errors.Text().find("linked.ini' was not written (a symbolic link"), std::string::npos) << errors.Text();
    Call("ini_open", {Str("plain.ini")});
    Call("ini_write_string", {Str("a"), Str("b"), Str("c")});
    EXPECT_EQ(Text(Call("ini_close")), "[a]\r\nb=\"c\"\r\n");
    EXPECT_EQ(ReadBytes(SaveArea("plain.ini")), "[a]\r\nb=\"c\"\r\n");
}

// A settings file that is there but cannot be read (no permission to read it) is not replaced
// by what the game wrote without it: the close answers the empty text, the file keeps its bytes
// and mode, and the error console says why. Root reads any file, so as root the ini is opened
// with a file system identity that may not.
TEST_F(FileTest, AnIniThatCannotBeReadIsNotWrittenOver) {
    ConsoleCapture errors{g_ErrorConsole};
    const std::string file = SaveArea("config.dat");
    WriteBytes(file, "[Keyboard]\r\nup=\"87.000000\"\r\n");
    ASSERT_EQ(chmod(file.c_str(), 0), 0);
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);  // the way in stays open to everyone
    const bool asRoot = geteuid() == 0;
    if (asRoot) {
        setfsuid(65534);
        if (setfsuid(uid_t(-1)) != 65534) GTEST_SKIP() << "no other file system identity to take";
    }
    Call("ini_open", {Str("config.dat")});
    if (asRoot) setfsuid(0);
    EXPECT_EQ(Number(Call("ini_read_real", {Str("Keyboard"), Str("up"), Num(38)})), 38);  // not read
    Call("ini_write_real", {Str("Keyboard"), Str("up"), Num(38)});
    EXPECT_EQ(Text(Call("ini_close")), "");
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0u);
    ASSERT_EQ(chmod(file.c_str(), 0600), 0);
    EXPECT_EQ(ReadBytes(file), "[Keyboard]\r\nup=\"87.000000\"\r\n");
    EXPECT_NE(errors.Text().find("'" + file + "' was not written (it could not be read"), std::string::npos)
        << errors.Text();
}
