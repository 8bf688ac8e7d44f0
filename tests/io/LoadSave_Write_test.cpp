// The one writer of whole files: what has the target's name is replaced only when it is a regular
// file or nothing, a link is never written through, and a kill, a full disk or a folder that
// takes no new file leaves the old file whole. The full disk and the kill are the kernel's own:
// a file size limit below the write, its signal ignored (the write fails) or taken (the process
// ends in the middle of the write).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "CaptureConsole.h"
#include "FileSizeLimit.h"
#include "LoadSave.h"
#include "LoadSave_Write.h"

namespace fs = std::filesystem;

// Named: the test files of this program are compiled as one unit.
namespace save_write_test {

std::string& SaveDir() {
    static std::string dir;
    return dir;
}
const std::string& SaveDirOf() { return SaveDir(); }

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
void Put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The fresh files a write left anywhere under the folder.
std::vector<std::string> FreshFiles(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".tmp") found.push_back(entry.path().string());
    return found;
}

// A save area in a fresh folder, with a place outside it that links may point to.
class LoadSaveWrite : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tolvane_write_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        SaveDir() = (root / "save" / "Game").string() + "/";
        fs::create_directories(SaveDir());
        fs::create_directories(root / "outside");
        LoadSave_SetDirectories(nullptr, SaveDirOf);
    }
    void TearDown() override {
        LoadSave_SetDirectories(nullptr, nullptr);
        std::error_code ignored;
        fs::permissions(Area("ro"), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root, ignored);
    }
    fs::path Area(const std::string& name) const { return fs::path(SaveDir()) / name; }

    fs::path root;
    ConsoleCapture errors{g_ErrorConsole};
};

// Each kind of thing that may have the target's name: the status, and what is left there.
TEST_F(LoadSaveWrite, OnlyARegularFileOrNothingIsReplacedAndNoLinkIsFollowed) {
    const fs::path outside = root / "outside" / "theirs.txt";
    Put(outside, "theirs");
    // A pipe with a reader and a writer held open here: a write that opened it would not
    // block, and its bytes would wait in the pipe.
    int heldPipe = -1;
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        FileWriteStatus status;
        std::function<bool(const fs::path&)> left;  // what the name holds afterwards
    } cases[] = {
        {"new.txt", [](const fs::path&) {}, FileWriteStatus::Ok, [](const fs::path& p) { return Read(p) == "fresh"; }},
        {"old.txt", [](const fs::path& p) { Put(p, "old bytes"); fs::permissions(p, fs::perms(0600)); },
         FileWriteStatus::Ok,
         [](const fs::path& p) { return Read(p) == "fresh" && fs::status(p).permissions() == fs::perms(0600); }},
        {"deep/er/new.txt", [](const fs::path&) {}, FileWriteStatus::Ok,
         [](const fs::path& p) { return Read(p) == "fresh"; }},
        {"pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, FileWriteStatus::NotAFile,
         [](const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }},
        {"held pipe",
         [&heldPipe](const fs::path& p) {
             ASSERT_EQ(mkfifo(p.c_str(), 0644), 0);
             heldPipe = open(p.c_str(), O_RDWR | O_NONBLOCK);
         },
         FileWriteStatus::NotAFile,
         [&heldPipe](const fs::path& p) {
             char byte;
             const bool empty = read(heldPipe, &byte, 1) < 0 && errno == EAGAIN;
             close(heldPipe);
             return empty && fs::is_fifo(fs::symlink_status(p));
         }},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, FileWriteStatus::NotAFile,
         [](const fs::path& p) { return fs::is_directory(fs::symlink_status(p)) && fs::is_empty(p); }},
        {"link", [&](const fs::path& p) { fs::create_symlink(outside, p); }, FileWriteStatus::Link,
         [&](const fs::path& p) { return fs::is_symlink(fs::symlink_status(p)) && Read(outside) == "theirs"; }},
        {"dangling", [&](const fs::path& p) { fs::create_symlink(root / "outside" / "made.txt", p); },
         FileWriteStatus::Link, [&](const fs::path&) { return !fs::exists(root / "outside" / "made.txt"); }},
        {"through/new.txt", [&](const fs::path&) { fs::create_directory_symlink(root / "outside", Area("through")); },
         FileWriteStatus::Link, [&](const fs::path&) { return !fs::exists(root / "outside" / "new.txt"); }},
        {"through/made/new.txt", [&](const fs::path&) {}, FileWriteStatus::Link,
         [&](const fs::path&) { return !fs::exists(root / "outside" / "made"); }},
        {"plain/new.txt", [&](const fs::path&) { Put(Area("plain"), "a file"); }, FileWriteStatus::FolderUnusable,
         [&](const fs::path&) { return Read(Area("plain")) == "a file"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = Area(c.name);
        c.make(target);
        errors.console.text.clear();
        EXPECT_EQ(LoadSave_WriteWhole(target.c_str(), "fresh", 5), c.status);
        EXPECT_TRUE(c.left(target));
        // One line for a refusal: the path, the reason, and that the old file stays.
        const std::string head = "Error! '" + target.string() + "' was not written (" + LoadSave_WriteStatusText(c.status);
        const std::string tail = "): the file there is left as it was\n";
        if (c.status == FileWriteStatus::Ok) {
            EXPECT_EQ(errors.Text(), "");
        } else {
            EXPECT_EQ(errors.Text().rfind(head, 0), size_t(0)) << errors.Text();
            EXPECT_TRUE(errors.Text().size() >= tail.size() &&
                        errors.Text().compare(errors.Text().size() - tail.size(), tail.size(), tail) == 0)
                << errors.Text();
            EXPECT_EQ(errors.Text().find('\n'), errors.Text().size() - 1) << errors.Text();
        }
    }
    EXPECT_EQ(FreshFiles(root), std::vector<std::string>{});
}

// The disk refuses the bytes half-way: the old file stays whole and the fresh one goes.
TEST_F(LoadSaveWrite, AFullDiskKeepsTheOldFileWhole) {
    Put(Area("slot.sav"), "the old slot");
    const std::string big(64 * 1024, 'n');
    FileWriteStatus status;
    {
        FileSizeLimit limit(4096);
        status = LoadSave_WriteWhole(Area("slot.sav").c_str(), big.data(), big.size());
    }
    EXPECT_EQ(status, FileWriteStatus::WriteFailed);
    EXPECT_EQ(Read(Area("slot.sav")), "the old slot");
    EXPECT_EQ(FreshFiles(root), std::vector<std::string>{});
    EXPECT_NE(errors.Text().find("(the disk refused the bytes: File too large)"), std::string::npos) << errors.Text();
    // Through the save area's own write: false, the same report.
    errors.console.text.clear();
    {
        FileSizeLimit limit(4096);
        EXPECT_FALSE(LoadSave_WriteFile("slot.sav", big.data(), int32_t(big.size()), 0));
    }
    EXPECT_EQ(Read(Area("slot.sav")), "the old slot");
    EXPECT_NE(errors.Text().find("slot.sav' was not written"), std::string::npos) << errors.Text();
}

// The process ends in the middle of the write: the old file is whole, the cut bytes lie in a
// file of their own beside it.
TEST_F(LoadSaveWrite, AKillInTheMiddleOfTheWriteKeepsTheOldFileWhole) {
    Put(Area("config.dat"), "the old settings");
    const std::string big(64 * 1024, 'n');
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &limit);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);  // the signal ends the child without a core file
        signal(SIGXFSZ, SIG_DFL);
        LoadSave_WriteWhole(Area("config.dat").c_str(), big.data(), big.size());
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the write was not cut: " << status;
    EXPECT_EQ(Read(Area("config.dat")), "the old settings");
    const std::vector<std::string> cut = FreshFiles(root);
    ASSERT_EQ(cut.size(), size_t(1));
    EXPECT_EQ(fs::path(cut[0]).parent_path(), fs::path(SaveDir()).parent_path());  // beside the old file
    // Named with the program's mark, which no game's own file bears.
    const std::string name = fs::path(cut[0]).filename().string();
    EXPECT_EQ(name.rfind("config.dat.tolvane-", 0), size_t(0)) << name;
    EXPECT_EQ(name.size(), std::string("config.dat.tolvane-12345678.tmp").size()) << name;
    EXPECT_EQ(fs::file_size(cut[0]), 4096u);
    // The next start finds it a leftover of its own and removes it.
    EXPECT_EQ(LoadSave_RemoveStaleFreshFiles(), 1);
    EXPECT_EQ(FreshFiles(root), std::vector<std::string>{});
    EXPECT_EQ(Read(Area("config.dat")), "the old settings");
}

// A folder the writer may not add to: nothing is written, the old file stays. Root may write
// anywhere, so as root the write is made with a file system identity that may not.
TEST_F(LoadSaveWrite, AFolderThatTakesNoNewFileKeepsTheOldOne) {
    fs::create_directory(Area("ro"));
    Put(Area("ro") / "scores.ini", "old scores");
    fs::permissions(Area("ro"), fs::perms(0555));
    fs::permissions(root, fs::perms(0755));  // the way in stays open to everyone
    const bool asRoot = geteuid() == 0;
    if (asRoot) {
        setfsuid(65534);
        if (setfsuid(uid_t(-1)) != 65534) GTEST_SKIP() << "no other file system identity to take";
    }
    const FileWriteStatus status = LoadSave_WriteWhole((Area("ro") / "scores.ini").c_str(), "new", 3);
    if (asRoot) setfsuid(0);
    EXPECT_EQ(status, FileWriteStatus::CannotCreate);
    EXPECT_EQ(Read(Area("ro") / "scores.ini"), "old scores");
    EXPECT_NE(errors.Text().find("its folder takes no new file: Permission denied"), std::string::npos) << errors.Text();
}

// Bytes written in pieces replace the file only at the commit; a writer dropped before it
// leaves the old file and no fresh one.
TEST_F(LoadSaveWrite, PiecesReplaceTheFileOnlyAtTheCommit) {
    const fs::path file = Area("notes.txt");
    Put(file, "old");
    {
        LoadSaveWriter writer(file.c_str());
        ASSERT_EQ(writer.Status(), FileWriteStatus::Ok);
        EXPECT_TRUE(writer.Write("ne", 2));
        EXPECT_TRUE(writer.Write("w!", 2));
        EXPECT_EQ(Read(file), "old");
        EXPECT_EQ(FreshFiles(root).size(), size_t(1));
        EXPECT_EQ(writer.Commit(), FileWriteStatus::Ok);
        EXPECT_EQ(writer.Commit(), FileWriteStatus::Ok);  // once only
    }
    EXPECT_EQ(Read(file), "new!");
    {
        LoadSaveWriter dropped(file.c_str());
        EXPECT_TRUE(dropped.Write("lost", 4));
    }
    EXPECT_EQ(Read(file), "new!");
    EXPECT_EQ(FreshFiles(root), std::vector<std::string>{});
    EXPECT_EQ(errors.Text(), "");
}

// The writability check the file handles make when they open: the same kinds, without opening.
TEST_F(LoadSaveWrite, TheTargetCheckTellsTheKindsWithoutOpening) {
    ASSERT_EQ(mkfifo(Area("pipe").c_str(), 0644), 0);
    fs::create_symlink(root / "outside", Area("link"));
    Put(Area("plain"), "x");
    EXPECT_EQ(LoadSave_CheckWriteTarget(Area("plain").c_str()), FileWriteStatus::Ok);
    EXPECT_EQ(LoadSave_CheckWriteTarget(Area("missing/deeper").c_str()), FileWriteStatus::Ok);
    EXPECT_EQ(LoadSave_CheckWriteTarget(Area("pipe").c_str()), FileWriteStatus::NotAFile);
    EXPECT_EQ(LoadSave_CheckWriteTarget(Area("link").c_str()), FileWriteStatus::Link);
    EXPECT_EQ(LoadSave_CheckWriteTarget(Area("plain/x").c_str()), FileWriteStatus::FolderUnusable);
    EXPECT_EQ(LoadSave_CheckWriteTarget(SaveDir().c_str()), FileWriteStatus::NoPath);
    EXPECT_EQ(LoadSave_CheckWriteTarget(""), FileWriteStatus::NoPath);
}

// Streams on files: regular files only, without waiting on a pipe; a stream never follows a link
// in the save area, to write or to read. A refused one says why.
TEST_F(LoadSaveWrite, StreamsOpenRegularFilesOnlyAndWriteThroughNoLink) {
    const fs::path outside = root / "outside" / "theirs.txt";
    Put(outside, "theirs");
    Put(Area("plain"), "plain");
    ASSERT_EQ(mkfifo(Area("pipe").c_str(), 0644), 0);
    fs::create_directory(Area("folder"));
    fs::create_symlink(outside, Area("link"));
    const std::string noFile = "not a regular file", link = "a symbolic link, which is never written through";
    struct Case {
        const char* name;
        const char* mode;
        bool opens;
        std::string why;  // of a refusal
    } cases[] = {
        {"plain", "rb", true, ""},  {"plain", "ab", true, ""},       {"new", "wb", true, ""},
        {"pipe", "rb", false, noFile}, {"pipe", "wb", false, noFile},  {"folder", "rb", false, noFile},
        {"link", "rb", false, link},   {"link", "wb", false, link},    {"link", "r+b", false, link},
        {"link", "ab", false, link},   {"missing/new", "wb", false, "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.mode);
        const char* why = nullptr;
        FILE* f = LoadSave_OpenFile(Area(c.name).c_str(), c.mode, &why);
        EXPECT_EQ(f != nullptr, c.opens);
        if (!c.opens) EXPECT_EQ(why ? std::string(why) : "", c.why);
        if (f) std::fclose(f);
    }
    EXPECT_EQ(Read(outside), "theirs");
    EXPECT_EQ(Read(Area("plain")), "plain");
    FILE* f = LoadSave_OpenFile(Area("plain").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    std::fclose(f);
    EXPECT_EQ(Read(Area("plain")), "new");
}

// A file the game could not read (no permissions at all) that a write replaces: the new one
// is one its owner can read and write, the rest of its mode kept.
TEST_F(LoadSaveWrite, AReplacedFileIsOneItsOwnerCanReadBack) {
    struct Case {
        mode_t before, after;
    } const cases[] = {{0000, 0600}, {0640, 0640}, {0444, 0644}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Put(Area("config.dat"), "old");
        ASSERT_EQ(chmod(Area("config.dat").c_str(), c.before), 0);
        EXPECT_EQ(LoadSave_WriteWhole(Area("config.dat").c_str(), "new", 3), FileWriteStatus::Ok);
        struct stat st;
        ASSERT_EQ(stat(Area("config.dat").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.after);
    }
}

// At start-up the fresh files of killed writes go, and only they: a game's own file of a like
// shape (the writer's names of old among them, which a game may as well have made), a link or a
// folder of the fresh shape, a file in a folder below, and a fresh file a writer still holds all
// stay.
TEST_F(LoadSaveWrite, StaleFreshFilesAreRemovedAndNothingElse) {
    const fs::path outside = root / "outside" / "theirs.tolvane-abcd1234.tmp";
    Put(outside, "theirs");
    struct Case {
        const char* name;
        bool removed;
    } const cases[] = {
        {"config.dat.tolvane-k3x9q0za.tmp", true},
        {"ZPLSave1.sav.tolvane-00000000.tmp", true},
        {"a.tolvane-zzzzzzzz.tmp", true},
        {"my_notes.abcdefgh.tmp", false},
        {"save.20270101.tmp", false},
        {"config.dat.k3x9q0za.tmp", false},
        {"config.dat", false},
        {"config.dat.tolvane-K3X9Q0ZA.tmp", false},
        {"config.dat.TOLVANE-k3x9q0za.tmp", false},
        {"config.dat.tolvane-k3x9q0z.tmp", false},
        {"config.dat.tolvane-k3x9q0za1.tmp", false},
        {"config.dat.tolvane-k3x9q0za.tmpx", false},
        {"config.dattolvane-k3x9q0za.tmp", false},
        {"config.dat.tolvane.k3x9q0za.tmp", false},
        {".tolvane-abcdefgh.tmp", false},
        {"slot.tolvane-abc-1234.tmp", false},
        {"notes.tmp", false},
        {"ZPLSave1.sav.new", false},
    };
    for (const Case& c : cases) Put(Area(c.name), c.name);
    fs::create_symlink(outside, Area("link.tolvane-abcd1234.tmp"));
    fs::create_directory(Area("folder.tolvane-abcd1234.tmp"));
    fs::create_directory(Area("below"));
    Put(Area("below") / "x.tolvane-abcd1234.tmp", "below");
    LoadSaveWriter busy(Area("held.txt").c_str());
    ASSERT_EQ(busy.Status(), FileWriteStatus::Ok);
    ASSERT_TRUE(busy.Write("in use", 6));

    int removed = 0;
    for (const Case& c : cases) removed += c.removed;
    EXPECT_EQ(LoadSave_RemoveStaleFreshFiles(), removed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.removed)
            EXPECT_FALSE(fs::exists(fs::symlink_status(Area(c.name))));
        else
            EXPECT_EQ(Read(Area(c.name)), c.name);
    }
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Area("link.tolvane-abcd1234.tmp"))));
    EXPECT_EQ(Read(outside), "theirs");
    EXPECT_TRUE(fs::is_directory(Area("folder.tolvane-abcd1234.tmp")));
    EXPECT_EQ(Read(Area("below") / "x.tolvane-abcd1234.tmp"), "below");
    EXPECT_EQ(busy.Commit(), FileWriteStatus::Ok);  // its fresh file was left to it
    EXPECT_EQ(Read(Area("held.txt")), "in use");
}

}  // namespace save_write_test
