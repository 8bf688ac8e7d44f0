/*
 * Runs file names through the save and bundle path resolvers, then through the calls that read,
 * write, test and delete files, against real folders under /tmp. The fixture makes a game folder
 * and a save area, points LoadSave at them and enters the game folder; its helpers return the
 * resolved path, or an empty string on refusal. Directories, sandbox switch and allow lists are
 * global to LoadSave, so they are reset around each fixture test. The whole-file read test stands
 * outside the fixture and passes full paths.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <cstdlib>
#include <string>

#include "CaptureConsole.h"
#include "Game_Load.h"
#include "Game_Options.h"
#include "LoadSave.h"
#include "MemoryManager.h"

namespace {

// LoadSave takes functions, not strings, for its folders, so the paths sit in statics that SetUp
// fills and the functions below return by reference.
std::string& SaveDir() {
    static std::string dir;
    return dir;
}
std::string& ProgramDir() {
    static std::string dir;
    return dir;
}
const std::string& SaveDirOf() { return SaveDir(); }
const std::string& ProgramDirOf() { return ProgramDir(); }

// A game folder (the current folder) and a save area side by side in a fresh temporary folder.
class LoadSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable
        // array.
        char pattern[] = "/tmp/tolvane_loadsave_XXXXXX";
        root = mkdtemp(pattern);
        // Both folders end in a slash because the tests append names to them directly.
        ProgramDir() = root + "/game/";
        SaveDir() = root + "/save/Game/";
        std::system(("mkdir -p '" + ProgramDir() + "' '" + SaveDir() + "'").c_str());
        char cwd[4096];
        // Kept so that TearDown can leave the temporary tree before deleting it.
        saved = getcwd(cwd, sizeof cwd);
        ASSERT_EQ(chdir(ProgramDir().c_str()), 0);
        LoadSave_SetDirectories(ProgramDirOf, SaveDirOf);
        LoadSave_SetSandboxOff(false);
    }
    void TearDown() override {
        LoadSave_SetDirectories(nullptr, nullptr);
        LoadSave_SetSandboxOff(false);
        // A rule left in the lists would admit paths in the next test.
        LoadSave_FreeAllowLists();
        // EXPECT rather than ASSERT, so the folder is removed even if this fails.
        EXPECT_EQ(chdir(saved.c_str()), 0);
        std::system(("rm -rf '" + root + "'").c_str());
    }
    // The buffer starts unset, so this counts on the resolver ending the string on refusal too.
    // The numeric result is handed out only when asked for.
    std::string Save(const char* name, int32_t* result = nullptr) {
        char out[1024];
        int32_t r = LoadSave_ResolveSavePath(out, sizeof out, name);
        if (result) *result = r;
        return out;
    }
    std::string Bundle(const char* name, int32_t* result = nullptr) {
        char out[1024];
        int32_t r = LoadSave_ResolveBundlePath(out, sizeof out, name);
        if (result) *result = r;
        return out;
    }

    std::string root, saved;
    ConsoleCapture release{g_ErrorConsole};
};

}  // namespace

TEST_F(LoadSaveTest, RelativeNamesLandInTheSaveArea) {
    EXPECT_EQ(Save("scores.ini"), SaveDir() + "scores.ini");
    EXPECT_EQ(Save("slots\\slot1.sav"), SaveDir() + "slots/slot1.sav");  // backslash is a separator
    // "." is dropped and ".." cancels "b", which leaves a/c.txt.
    EXPECT_EQ(Save("a/./b/../c.txt"), SaveDir() + "a/c.txt");
    EXPECT_TRUE(release.Text().empty());
}

TEST_F(LoadSaveTest, EscapingTheSaveAreaIsRefused) {
    // The second name climbs from save/Game to the root and down into the game folder: a place the
    // program knows, yet still outside the save area.
    for (const char* name : {"../escape.txt", "..\\..\\game\\data.win"}) {
        SCOPED_TRACE(name);
        release.console.text.clear();
        // A value the resolver is not expected to return, so the 0 below must come from the call.
        int32_t result = -7;
        EXPECT_EQ(Save(name, &result), "");
        EXPECT_EQ(result, 0);
        EXPECT_NE(release.Text().find("Error! not allowing file operation with filename '"), std::string::npos);
    }
    // The console is cleared for each name, so this is the message for the last one. It shows the
    // resolved path with forward slashes, not the name as given.
    EXPECT_EQ(release.Text(), "Error! not allowing file operation with filename '" + root + "/game/data.win'.\n");
    LoadSave_SetSandboxOff(true);
    EXPECT_EQ(Save("../escape.txt"), root + "/save/escape.txt");
}

TEST_F(LoadSaveTest, AbsolutePathsIntoTheGameFolderAreRedirected) {
    const std::string shipped = ProgramDir() + "data/a.txt";
    // The game folder's prefix is exchanged for the save area's and the rest, data/a.txt, is kept.
    // The bundle resolver leaves the same path alone.
    EXPECT_EQ(Save(shipped.c_str()), SaveDir() + "data/a.txt");
    EXPECT_EQ(Bundle(shipped.c_str()), shipped);
    EXPECT_EQ(Bundle("data/a.txt"), shipped);
    // Already in the save area: unchanged; an admitting rule adds the redirect warning.
    const std::string kept = SaveDir() + "x.sav";
    EXPECT_EQ(Save(kept.c_str()), kept);
    EXPECT_TRUE(release.Text().empty());
    LoadSave_AddAllowedPath(&LoadSave_SaveAllowList, SaveDir().c_str(), true);
    EXPECT_EQ(Save(kept.c_str()), kept);
    EXPECT_EQ(release.Text(), "Warning! Save location - redirected to: '" + kept + "'\n");
}

TEST_F(LoadSaveTest, OtherAbsolutePathsNeedARuleOrTheSandboxOff) {
    // This folder is never created: the paths resolve without the file being there.
    const std::string other = root + "/elsewhere/file.txt";
    EXPECT_EQ(Save(other.c_str()), "");
    EXPECT_EQ(Bundle(other.c_str()), "");
    // An exact rule for one file in the save list, then a prefix rule for its folder in the read
    // list.
    LoadSave_AddAllowedPath(&LoadSave_SaveAllowList, other.c_str(), false);
    LoadSave_AddAllowedPath(&LoadSave_ReadAllowList, (root + "/elsewhere").c_str(), true);
    EXPECT_EQ(Save(other.c_str()), other);
    EXPECT_EQ(Bundle(other.c_str()), other);
    LoadSave_SetSandboxOff(true);
    EXPECT_EQ(Save("/etc/hostname"), "/etc/hostname");
}

TEST_F(LoadSaveTest, EmptyAndNullNames) {
    int32_t result = 0;
    // The save resolver answers -1 for both empty and null, while the bundle resolver tells them
    // apart: 0 for empty, -1 for null.
    EXPECT_EQ(Save("", &result), "");
    EXPECT_EQ(result, -1);
    EXPECT_EQ(Save(nullptr, &result), "");
    EXPECT_EQ(result, -1);
    EXPECT_EQ(Bundle("", &result), "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Bundle(nullptr, &result), "");
    EXPECT_EQ(result, -1);
}

TEST_F(LoadSaveTest, PathsThatDoNotFitAreRefusedNotCut) {
    // Filled beforehand so that the empty string proves the buffer was cleared. The name alone has
    // 15 characters, so no part of the path is expected in these 8 bytes.
    char small[8] = "xxxxxxx";
    EXPECT_EQ(LoadSave_ResolveSavePath(small, sizeof small, "a_long_name.txt"), 0);
    EXPECT_STREQ(small, "");
}

TEST_F(LoadSaveTest, WildcardRulesAreCaseSensitivePrefixesExactRulesIgnoreCase) {
    // A list of the test's own, apart from the global ones; adding takes the head's address
    // because it changes the head.
    AllowRule* list = nullptr;
    // The closing slash belongs to the prefix, so "/data/Folder" itself does not match.
    LoadSave_AddAllowedPath(&list, "/data/Folder/", true);
    // The accented letters are the same in both spellings tested, so what differs in case is plain
    // ASCII: "code" against "CODE", "txt" against "TXT".
    LoadSave_AddAllowedPath(&list, "/data/Ünïcode.txt", false);
    struct Case {
        const char* path;
        bool wildcard, any;
    } cases[] = {
        {"/data/Folder/a.txt", true, true},   {"/data/folder/a.txt", false, false}, {"/data/Folder", false, false},
        {"/data/ÜNïCODE.TXT", false, true},   {"/data/Ünïcode.txt2", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadSave_IsAllowedByWildcard(list, c.path), c.wildcard) << c.path;
        EXPECT_EQ(LoadSave_IsAllowedPath(list, c.path), c.any) << c.path;
    }
    // The next pointer is read before its rule is freed, and the path is a block of its own.
    while (AllowRule* r = list) {
        list = r->next;
        MemoryManager_Free(r->path);
        MemoryManager_Free(r);
    }
}

TEST_F(LoadSaveTest, WriteReadExistsDelete) {
    const char text[] = "hello";
    // The folders deep/er do not exist yet, so the write has to make them. Length 5 leaves out the
    // literal's closing zero, so the zero found after reading comes from the reader.
    EXPECT_TRUE(LoadSave_WriteFile("deep/er/note.txt", text, 5, 0));
    EXPECT_TRUE(LoadSave_FileExists("deep/er/note.txt", 0));
    EXPECT_TRUE(LoadSave_FileExistsRaw((SaveDir() + "deep/er/note.txt").c_str()));
    int32_t size = -1;
    // Backslashes name the same file that was written with slashes.
    uint8_t* block = LoadSave_ReadSaveFile("deep\\er\\note.txt", &size, 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block)), "hello");  // zero after the data
    MemoryManager_Free(block);
    EXPECT_TRUE(LoadSave_DeleteFile("deep/er/note.txt"));
    EXPECT_FALSE(LoadSave_FileExists("deep/er/note.txt", 0));
    size = -1;
    EXPECT_EQ(LoadSave_ReadSaveFile("deep/er/note.txt", &size, 0), nullptr);
    EXPECT_EQ(size, -1);  // untouched
    EXPECT_FALSE(LoadSave_WriteFile("../outside.txt", text, 5, 0));
}

// Whole-file reads take regular files only, never wait on a pipe, and check the size before
// reading: each refusal names its reason. "options.ini" has its own, much smaller limit.
TEST(LoadSaveRead, RefusesWhatIsNoRegularFileOrTooLargeWithItsReason) {
    char pattern[] = "/tmp/tolvane_read_XXXXXX";
    const std::string folder = mkdtemp(pattern);
    std::ofstream(folder + "/small.txt") << "abc";
    std::filesystem::create_directory(folder + "/dir");
    ASSERT_EQ(mkfifo((folder + "/pipe").c_str(), 0644), 0);
    {
        std::ofstream(folder + "/big.ini") << "[DEFAULT]\n";
    }
    // One byte over the ini limit but within the general one, so the table reads it as Ok and
    // OptionsIni::Load refuses it below.
    std::filesystem::resize_file(folder + "/big.ini", OptionsIni::kOptionsIniMaxSize + 1);
    // The limit is inclusive: three bytes pass within 3 and are too large within 2.
    const struct {
        std::string name;
        size_t limit;
        FileReadStatus status;
    } cases[] = {
        {"small.txt", 3, FileReadStatus::Ok},         {"small.txt", 2, FileReadStatus::TooLarge},
        {"missing", 100, FileReadStatus::Missing},    {"dir", 100, FileReadStatus::NotAFile},
        {"pipe", 100, FileReadStatus::NotAFile},      {"big.ini", kLoadSaveMaxWholeFile, FileReadStatus::Ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " within " + std::to_string(c.limit));
        // No case expects ReadError, so a status the call failed to set would show.
        FileReadStatus status = FileReadStatus::ReadError;
        size_t size = 0;
        // The 2 asks for two zero bytes after the data, which are not counted in size: "abc" gives
        // size 3 and a block of at least five bytes.
        uint8_t* block = LoadSave_ReadFileLimited((folder + "/" + c.name).c_str(), c.limit, 2, &size, &status);
        EXPECT_EQ(status, c.status) << LoadSave_ReadStatusText(status);
        EXPECT_EQ(block != nullptr, c.status == FileReadStatus::Ok);
        if (block && c.name == "small.txt") {
            EXPECT_EQ(size, 3u);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 5), std::string("abc\0\0", 5));
        }
        // Also reached after a refusal, with a null block.
        MemoryManager_Free(block);
    }
    EXPECT_TRUE(LoadSave_FileExistsRaw((folder + "/pipe").c_str()));  // answered without waiting for a writer
    OptionsIni ini;
    FileReadStatus iniStatus = FileReadStatus::Ok;
    EXPECT_FALSE(ini.Load((folder + "/big.ini").c_str(), &iniStatus));
    EXPECT_EQ(iniStatus, FileReadStatus::TooLarge);
    std::filesystem::remove_all(folder);
}

// A link in the save area is no file to read, as it is none to write: a picture the game saved
// there and loads back (a link named as it pointing at a file outside), a link on the way to a
// folder, a stream. The same link in the game's own folder is read as the system finds it.
TEST_F(LoadSaveTest, ALinkInTheSaveAreaIsRefusedOnRead) {
    const std::string outside = root + "/outside.png";
    std::ofstream(outside) << "a picture that is not the game's";
    std::filesystem::create_directory(root + "/outside");
    std::ofstream(root + "/outside/inner.txt") << "not the game's either";
    // One link stands for the file itself, the next for a folder on the way to it, so both the
    // last part of a path and its middle are covered.
    ASSERT_EQ(symlink(outside.c_str(), (SaveDir() + "prefreeze.png").c_str()), 0);
    ASSERT_EQ(symlink((root + "/outside").c_str(), (SaveDir() + "folder").c_str()), 0);
    std::ofstream(SaveDir() + "own.txt") << "the game's";
    struct Case {
        const char* name;
        FileReadStatus status;
    } const cases[] = {
        {"prefreeze.png", FileReadStatus::Link},
        {"folder/inner.txt", FileReadStatus::Link},
        {"own.txt", FileReadStatus::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The path then goes through five ways in, which must agree: the limited read, the save
        // area read, the existence check, the stream and the descriptor.
        const std::string path = Save(c.name);
        FileReadStatus status = FileReadStatus::Ok;
        size_t size = 0;
        uint8_t* block = LoadSave_ReadFileLimited(path.c_str(), kLoadSaveMaxWholeFile, 1, &size, &status);
        EXPECT_EQ(status, c.status) << LoadSave_ReadStatusText(status);
        EXPECT_EQ(block != nullptr, c.status == FileReadStatus::Ok);
        MemoryManager_Free(block);
        int32_t length = 0;
        uint8_t* whole = LoadSave_ReadSaveFile(c.name, &length, 0);
        EXPECT_EQ(whole != nullptr, c.status == FileReadStatus::Ok);
        MemoryManager_Free(whole);
        EXPECT_EQ(LoadSave_FileExists(c.name, 0), c.status == FileReadStatus::Ok);
        FILE* stream = LoadSave_OpenFile(path.c_str(), "rb");
        EXPECT_EQ(stream != nullptr, c.status == FileReadStatus::Ok);
        if (stream) std::fclose(stream);
        uint64_t held = 0;
        const int fd = LoadSave_OpenFileForReading(path.c_str(), kLoadSaveMaxWholeFile, &held, &status);
        EXPECT_EQ(fd >= 0, c.status == FileReadStatus::Ok);
        // Called for refused links too, where the descriptor is negative.
        LoadSave_CloseFile(fd);
    }
    // The target is the one prefreeze.png points at, so the folder holding the link is what makes
    // the difference.
    ASSERT_EQ(symlink(outside.c_str(), (ProgramDir() + "shipped.png").c_str()), 0);
    int32_t length = 0;
    uint8_t* shipped = LoadSave_ReadBundleFile("shipped.png", &length);
    EXPECT_NE(shipped, nullptr);
    MemoryManager_Free(shipped);
}
