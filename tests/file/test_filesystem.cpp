// Files as a whole, listings, attributes, file names, parameters and the environment.
#include "FileTestSupport.h"

#include <filesystem>

using namespace filetest;

// Existence is looked up in both places, deletion in the save area alone: shipped.dat is found,
// yet deleting it gives false and the file stays.
TEST_F(FileTest, ShippedFilesExistButAreNeverDeleted) {
    WriteBytes(Game("shipped.dat"), "s");
    WriteBytes(SaveArea("saved.dat"), "v");
    EXPECT_TRUE(Number(Call("file_exists", {Str("shipped.dat")})));
    EXPECT_TRUE(Number(Call("file_exists", {Str("saved.dat")})));
    EXPECT_FALSE(Number(Call("file_exists", {Str("nowhere.dat")})));
    EXPECT_FALSE(Number(Call("file_delete", {Str("shipped.dat")})));
    EXPECT_TRUE(Exists(Game("shipped.dat")));
    EXPECT_TRUE(Number(Call("file_delete", {Str("saved.dat")})));
    EXPECT_FALSE(Exists(SaveArea("saved.dat")));
}

TEST_F(FileTest, CopyOfAShippedFileLandsInTheSaveAreaWithItsFolders) {
    WriteBytes(Game("levels/one.txt"), std::string(10000, 'q'));
    // file_copy answers 0 for success and -1 for failure, unlike the true or false of file_delete,
    // so these results are compared by value. Neither backup nor deep exists beforehand; the copy
    // has to make both.
    EXPECT_EQ(Number(Call("file_copy", {Str("levels/one.txt"), Str("backup/deep/one.txt")})), 0);
    EXPECT_EQ(ReadBytes(SaveArea("backup/deep/one.txt")), std::string(10000, 'q'));
    EXPECT_EQ(Number(Call("file_copy", {Str("nowhere.txt"), Str("x.txt")})), -1);
    // The reason goes to the debug console, which the fixture's release member has been capturing
    // since before SetUp.
    EXPECT_NE(release.Text().find("Unable to open source file nowhere.txt\n"), std::string::npos);
}

TEST_F(FileTest, RenameWorksInTheSaveAreaOnly) {
    WriteBytes(SaveArea("a.txt"), "a");
    EXPECT_TRUE(Number(Call("file_rename", {Str("a.txt"), Str("b.txt")})));
    EXPECT_EQ(ReadBytes(SaveArea("b.txt")), "a");
    // g.txt exists in the game folder alone, where file_exists would find it but file_rename does
    // not look.
    WriteBytes(Game("g.txt"), "g");
    const Val result = Call("file_rename", {Str("g.txt"), Str("h.txt")});
    EXPECT_EQ(RValue_Kind(&result.v), KIND_UNDEFINED);  // not in the save area: no result
    EXPECT_TRUE(Exists(Game("g.txt")));
}

TEST_F(FileTest, FolderBuiltinsWorkInTheSaveArea) {
    EXPECT_TRUE(Number(Call("directory_create", {Str("a/b/c")})));
    EXPECT_TRUE(Number(Call("directory_create", {Str("a/b/c")})));  // already there
    EXPECT_TRUE(Number(Call("directory_exists", {Str("a/b")})));
    // Made directly in the game folder, since directory_create works in the save area.
    // directory_exists has to find it there too.
    std::system(("mkdir -p '" + Game("shippedfolder") + "'").c_str());
    EXPECT_TRUE(Number(Call("directory_exists", {Str("shippedfolder")})));
    // A file at the deepest level makes the removal recursive: destroying "a" must take b, c and
    // file.txt with it.
    WriteBytes(SaveArea("a/b/c/file.txt"), "x");
    Call("directory_destroy", {Str("a")});
    EXPECT_FALSE(Exists(SaveArea("a")));
    EXPECT_FALSE(Number(Call("directory_exists", {Str("a")})));
}

TEST_F(FileTest, FindListsBothPlacesOnceWithTheMaskRules) {
    WriteBytes(SaveArea("s1.sav"), "");
    // The same name in both places must be listed once, at its position among the save area's
    // names.
    WriteBytes(SaveArea("both.sav"), "");
    WriteBytes(Game("both.sav"), "");
    WriteBytes(Game("g1.sav"), "");
    WriteBytes(Game("other.txt"), "");
    WriteBytes(SaveArea("ro.sav"), "");
    // Clearing the write bits is what makes ro.sav match mask 1 below and report attribute 1.
    chmod(SaveArea("ro.sav").c_str(), 0444);
    std::system(("mkdir -p '" + SaveArea("folder.sav") + "'").c_str());

    // Runs one whole search: the first name comes from file_find_first, the rest from
    // file_find_next until an empty name ends the loop. Closing afterwards leaves no search behind
    // for the next call.
    auto list = [&](const char* pattern, int mask) {
        std::vector<std::string> names;
        for (std::string name = Text(Call("file_find_first", {Str(pattern), Num(mask)})); !name.empty();
             name = Text(Call("file_find_next")))
            names.push_back(name);
        Call("file_find_close");
        return names;
    };
    using Names = std::vector<std::string>;
    // The save area's names first, each place in name order, each name once.
    EXPECT_EQ(list("*.sav", 0), (Names{"both.sav", "ro.sav", "s1.sav", "g1.sav"}));
    // Mask 16 adds folders to the ordinary files, whereas mask 1 narrows the list to read-only
    // ones.
    EXPECT_EQ(list("*.sav", 16), (Names{"both.sav", "folder.sav", "ro.sav", "s1.sav", "g1.sav"}));
    EXPECT_EQ(list("*.sav", 1), (Names{"ro.sav"}));  // read-only only
    // The five are both.sav, ro.sav and s1.sav from the save area, then g1.sav and other.txt from
    // the game folder. folder.sav is left out because the mask is 0.
    EXPECT_EQ(list("*.*", 0).size(), 5u);
    EXPECT_EQ(list("*.none", 0), Names{});
    EXPECT_EQ(Text(Call("file_find_next")), "");  // no search running
    // Closing when no search is running must do no harm.
    Call("file_find_close");

    // ro.sav gives 33, the read-only 1 plus 32, and a folder gives 16 alone. Asked for bit 1 only,
    // the writable g1.sav gives 0, the same answer as a missing name.
    EXPECT_EQ(Number(Call("file_attributes", {Str("ro.sav"), Num(255)})), 1 + 32);
    EXPECT_EQ(Number(Call("file_attributes", {Str("folder.sav"), Num(255)})), 16);
    EXPECT_EQ(Number(Call("file_attributes", {Str("g1.sav"), Num(1)})), 0);
    EXPECT_EQ(Number(Call("file_attributes", {Str("nowhere"), Num(255)})), 0);
}

TEST_F(FileTest, FindNextPastTheEndKeepsGivingNothing) {
    WriteBytes(SaveArea("only.txt"), "");
    EXPECT_EQ(Text(Call("file_find_first", {Str("*.txt"), Num(0)})), "only.txt");
    // Asking again after the end must neither restart the search nor repeat only.txt.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Text(Call("file_find_next")), "");
}

TEST_F(FileTest, FileNamePieces) {
    struct Case {
        const char* builtin;
        const char* path;
        const char* expected;
    };
    // The pieces are cut from the text. Either slash separates folders for filename_name, but the
    // extension starts at the last dot anywhere, so "dir.d/noext" gives ".d/noext". filename_path
    // keeps the final slash and filename_dir drops it. A bare name that is found nowhere has no
    // folder.
    const Case cases[] = {
        {"filename_name", "dir/sub\\file.dat", "file.dat"},
        {"filename_name", "plain", "plain"},
        {"filename_ext", "a.b.txt", ".txt"},
        {"filename_ext", "noext", ""},
        {"filename_ext", "dir.d/noext", ".d/noext"},
        {"filename_drive", "/dir/file", ""},
        {"filename_dir", "/dir/sub/file.txt", "/dir/sub"},
        {"filename_dir", "nowhere.txt", ""},
        {"filename_path", "/dir/sub/file.txt", "/dir/sub/"},
        {"filename_path", "", ""},
        {"filename_path", "nowhere.txt", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(Call(c.builtin, {Str(c.path)})), c.expected) << c.builtin << " " << c.path;
}

TEST_F(FileTest, BareNamesTakeTheFolderOfTheFileFound) {
    WriteBytes(SaveArea("here.txt"), "");
    // Unlike nowhere.txt above, this name exists, so the answer is the full save folder although
    // the argument holds no slash.
    EXPECT_EQ(Text(Call("filename_path", {Str("here.txt")})), SaveDir());
    // The same folder without its final slash, which substr cuts off here.
    EXPECT_EQ(Text(Call("filename_dir", {Str("here.txt")})), SaveDir().substr(0, SaveDir().size() - 1));
}

TEST_F(FileTest, ChangeExtension) {
    struct Case {
        const char* path;
        const char* ext;
        const char* expected;
    };
    // The old extension is cut at the last dot of the whole path, even one in a folder name:
    // "dir.d/save" with ".x" becomes "dir.x". A missing dot before the new extension is added, and
    // an empty one leaves no dot behind.
    const Case cases[] = {
        {"save.txt", ".dat", "save.dat"},
        {"save", "dat", "save.dat"},
        {"save", ".dat", "save.dat"},
        {"save.txt", "", "save"},
        {"dir.d/save", ".x", "dir.x"},
        {"save", "", "save"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(Call("filename_change_ext", {Str(c.path), Str(c.ext)})), c.expected) << c.path;
}

TEST_F(FileTest, EnvironmentAndParameters) {
    setenv("TOLVANE_FILE_TEST", "value", 1);
    EXPECT_EQ(Text(Call("environment_get_variable", {Str("TOLVANE_FILE_TEST")})), "value");
    // An unset variable must read as empty text, not as an error or the earlier value.
    unsetenv("TOLVANE_FILE_TEST");
    EXPECT_EQ(Text(Call("environment_get_variable", {Str("TOLVANE_FILE_TEST")})), "");
    const double count = Number(Call("parameter_count"));
    // An index equal to the count is already past the end and gives empty text, as a negative one
    // does.
    EXPECT_EQ(Text(Call("parameter_string", {Num(count)})), "");
    EXPECT_EQ(Text(Call("parameter_string", {Num(-1)})), "");
}

TEST_F(FileTest, NamesOutsideTheSandboxAreRefused) {
    WriteBytes(root + "/outside.txt", "secret");
    WriteBytes(SaveArea("src.txt"), "overwrite");
    // Kept in a named string because the loop below holds only a pointer to its characters.
    const std::string absolute = root + "/outside.txt";
    // From root/save/Game/, two steps up reach root, so the relative and the absolute name both
    // mean the same outside.txt.
    for (const char* name : {"../../outside.txt", absolute.c_str()}) {
        // The write-back of a refused name is lost; the file outside is never touched.
        const int id = int(Number(Call("file_text_open_write", {Str(name)})));
        Call("file_text_write_string", {Num(id), Str("overwrite")});
        Call("file_text_close", {Num(id)});
        EXPECT_EQ(Number(Call("file_copy", {Str("src.txt"), Str(name)})), -1) << name;
        EXPECT_FALSE(Number(Call("file_delete", {Str(name)}))) << name;
        // src.txt has to survive this refusal, since the second name uses it as the source again.
        EXPECT_FALSE(Number(Call("file_rename", {Str("src.txt"), Str(name)}))) << name;
    }
    // Two levels above the save area is root itself, so a destroy that went ahead would take both
    // files checked next.
    Call("directory_destroy", {Str("../..")});
    EXPECT_EQ(ReadBytes(root + "/outside.txt"), "secret");
    EXPECT_TRUE(Exists(SaveArea("src.txt")));
}

// What is no regular file where a script writes: every opening for writing answers -1 at once
// with the reason, and neither the pipe nor the link's target is touched.
TEST_F(FileTest, OpeningForWritingRefusesPipesFoldersAndLinksAtOnce) {
    // Refusals are reported on the error console, so it needs its own capture beside the fixture's
    // debug one.
    ConsoleCapture errors{g_ErrorConsole};
    WriteBytes(root + "/theirs.txt", "theirs");
    // Opening a pipe for writing normally waits for a reader. None ever comes here, so an opening
    // that waited would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(SaveArea("pipe").c_str(), 0644), 0);
    ASSERT_EQ(symlink((root + "/theirs.txt").c_str(), SaveArea("link").c_str()), 0);
    std::system(("mkdir -p '" + SaveArea("folder") + "'").c_str());
    struct Case {
        const char* call;
        double mode;  // for file_bin_open
    } calls[] = {{"file_text_open_write", 0}, {"file_text_open_append", 0}, {"file_bin_open", 1}, {"file_bin_open", 2}};
    for (const char* name : {"pipe", "link", "folder"}) {
        for (const Case& c : calls) {
            SCOPED_TRACE(std::string(c.call) + " " + name);
            // Cleared before each of the twelve combinations, so an earlier message cannot satisfy
            // a later check.
            errors.console.text.clear();
            const Val id = std::string(c.call) == "file_bin_open" ? Call(c.call, {Str(name), Num(c.mode)})
                                                                 : Call(c.call, {Str(name)});
            EXPECT_EQ(Number(id), -1);
            EXPECT_NE(errors.Text().find("Error! '" + SaveArea(name) + "' cannot be opened for writing ("),
                      std::string::npos)
                << errors.Text();
        }
    }
    // The pipe must still be a pipe, not a regular file put in its place.
    EXPECT_TRUE(std::filesystem::is_fifo(SaveArea("pipe")));
    EXPECT_EQ(ReadBytes(root + "/theirs.txt"), "theirs");
}

// A copy replaces its destination only once it is whole: onto its own source it keeps the bytes
// (a copy that truncated first would read nothing), and a link there is not written through.
TEST_F(FileTest, CopyOntoItselfKeepsTheBytesAndNeverWritesThroughALink) {
    WriteBytes(SaveArea("same.txt"), std::string(100000, 's'));
    EXPECT_EQ(Number(Call("file_copy", {Str("same.txt"), Str("same.txt")})), 0);
    EXPECT_EQ(ReadBytes(SaveArea("same.txt")), std::string(100000, 's'));
    WriteBytes(root + "/theirs.txt", "theirs");
    ASSERT_EQ(symlink((root + "/theirs.txt").c_str(), SaveArea("link").c_str()), 0);
    // The destination is a link to a file outside the save area. The copy is refused, and the
    // target keeps its six bytes.
    EXPECT_EQ(Number(Call("file_copy", {Str("same.txt"), Str("link")})), -1);
    EXPECT_EQ(ReadBytes(root + "/theirs.txt"), "theirs");
    // A pipe as the source is not waited on.
    ASSERT_EQ(mkfifo(SaveArea("pipe").c_str(), 0644), 0);
    // Opening a pipe for reading normally waits for a writer, so reaching the next line already
    // shows that the copy did not block. No partial destination may remain either.
    EXPECT_EQ(Number(Call("file_copy", {Str("pipe"), Str("copy.txt")})), -1);
    EXPECT_FALSE(Exists(SaveArea("copy.txt")));
}

// A link inside the save area to a folder outside it leads nowhere: no built-in writes, renames,
// deletes or makes anything through it, and a link in a file's place is not renamed over.
TEST_F(FileTest, NoBuiltinReachesOutOfTheSaveAreaThroughALink) {
    ConsoleCapture errors{g_ErrorConsole};
    const std::string outside = root + "/outside";
    WriteBytes(outside + "/theirs.txt", "theirs");
    // A real folder behind the link, so that the directory_destroy below has something it could
    // remove.
    std::system(("mkdir -p '" + outside + "/sub'").c_str());
    // Two kinds of link: "out" sits in the middle of a path as a folder, while "linkfile" stands
    // where a file would be.
    ASSERT_EQ(symlink(outside.c_str(), SaveArea("out").c_str()), 0);
    ASSERT_EQ(symlink((outside + "/theirs.txt").c_str(), SaveArea("linkfile").c_str()), 0);
    WriteBytes(SaveArea("a.txt"), "a");

    // The id is not checked here; the missing written.txt and the reported reason further down
    // show that the text went nowhere.
    const int id = int(Number(Call("file_text_open_write", {Str("out/written.txt")})));
    Call("file_text_write_string", {Num(id), Str("x")});
    Call("file_text_close", {Num(id)});
    EXPECT_FALSE(Number(Call("file_rename", {Str("a.txt"), Str("out/a.txt")})));
    EXPECT_FALSE(Number(Call("file_rename", {Str("a.txt"), Str("linkfile")})));
    EXPECT_FALSE(Number(Call("file_delete", {Str("out/theirs.txt")})));
    EXPECT_FALSE(Number(Call("directory_create", {Str("out/made")})));
    Call("directory_destroy", {Str("out/sub")});

    // One read covers two attempts, because out/theirs.txt and linkfile both lead to this file.
    EXPECT_EQ(ReadBytes(outside + "/theirs.txt"), "theirs");
    // Each name would be left by a different built-in: written.txt by the text write, a.txt by the
    // rename and made by directory_create.
    for (const char* name : {"written.txt", "a.txt", "made"}) EXPECT_FALSE(Exists(outside + "/" + name)) << name;
    EXPECT_TRUE(Exists(outside + "/sub"));
    EXPECT_EQ(ReadBytes(SaveArea("a.txt")), "a");
    EXPECT_NE(errors.Text().find("out/written.txt' was not written (a symbolic link"), std::string::npos) << errors.Text();
    // In the save area itself the same built-ins still work.
    EXPECT_TRUE(Number(Call("file_rename", {Str("a.txt"), Str("b.txt")})));
    EXPECT_TRUE(Number(Call("directory_create", {Str("made/deeper")})));
    Call("directory_destroy", {Str("made")});
    EXPECT_FALSE(Exists(SaveArea("made")));
    EXPECT_TRUE(Number(Call("file_delete", {Str("b.txt")})));
    EXPECT_FALSE(Exists(SaveArea("b.txt")));
}
