// Zip extraction at once and on a job worker: hostile entry names never write outside the
// target folder, damaged entries are left out and reported, and the asynchronous form ends in
// one save/load event carrying its id and status.
#include <gtest/gtest.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "PhaseTrace.h"
#include "Code_String.h"
#include "Function_DS.h"
#include "Function_Math.h"
#include "JobManager.h"
#include "LoadSave.h"
#include "Networking_Main.h"
#include "Object_Main.h"
#include "Run_Room.h"
#include "Run_Zip.h"
#include "ShellTestSupport.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;  // name, bytes ("" and a trailing / : a folder)

// Writes the archive with libzip; stored entries keep their bytes findable in the file.
void MakeZip(const std::string& path, const Entries& entries, bool store = false) {
    // A failed ASSERT leaves only this function, and the calling test goes on.
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, bytes] : entries) {
        if (!name.empty() && name.back() == '/') {
            ASSERT_GE(zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8), 0) << name;
            continue;
        }
        // The source refers to the caller's bytes without copying them, and they are read in
        // zip_close. The entries therefore have to live until this function returns, which a
        // braced list in the call does.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << name;
        if (store) zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

// Paths are relative to root and folders are left out. Comparing the whole set shows both that the
// expected files exist and that no other file was written.
std::set<std::string> FilesUnder(const std::string& root) {
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.insert(std::filesystem::relative(entry.path(), root).string());
    return files;
}

std::string ReadFile(const std::string& path) {
    // A file that can't be opened gives an empty string, so comparing it with expected text fails
    // without a separate check.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the final events carried, gathered from whichever thread posted them.
std::mutex s_lock;
std::condition_variable s_posted;
// Guarded by s_lock, since a worker may add entries while the test thread waits.
std::vector<std::string> s_events;
// Only the posting of the event wakes the waiter. The entries for id and status come before it, so
// they are already in the list by then.
void RecordEvent(const char* service, int64_t a, int64_t b) {
    std::lock_guard<std::mutex> hold(s_lock);
    s_events.push_back(PhaseTrace_Entry(service, a, b));
    if (std::string(service) == "Async_PostMapEvent") s_posted.notify_all();
}

class Unzip : public JobWorkersTest {
protected:
    void SetUp() override {
        JobWorkersTest::SetUp();
        s_saveArea = root.File("save/");
        std::filesystem::create_directories(s_saveArea);
        LoadSave_SetDirectories(nullptr, [] () -> const std::string& { return s_saveArea; });
        // The list is emptied before the recorder goes in, so a test starts with no entries from
        // the setup or from an earlier test.
        std::lock_guard<std::mutex> hold(s_lock);
        s_events.clear();
        PhaseTrace_Install(RecordEvent);
    }
    void TearDown() override {
        PhaseTrace_Remove();
        LoadSave_SetDirectories(nullptr, nullptr);
        JobWorkersTest::TearDown();
    }
    // The folder is not created here, so a test can tell from its absence that an extraction wrote
    // nothing.
    std::string Target() const { return s_saveArea + "out"; }
    // The events of the request after its final event arrived (or the wait gave up).
    std::vector<std::string> AwaitFinalEvent() {
        // The condition is tested under the lock before waiting, so an event that arrived earlier
        // is not missed. The rfind call at position 0 tests whether the entry starts with the
        // name. After a timeout the incomplete list is returned, and ExpectFinalEvent fails on its
        // size.
        std::unique_lock<std::mutex> hold(s_lock);
        s_posted.wait_for(hold, std::chrono::seconds(30), [] { return !s_events.empty() && s_events.back().rfind("Async_PostMapEvent", 0) == 0; });
        return s_events;
    }
    // The final event posts a new map holding the request's id and status.
    static void ExpectFinalEvent(const std::vector<std::string>& events, int32_t id, int32_t status) {
        // A request with id 4 that fails must leave "id 4 0", then "status -1 0", then the post.
        // The size is asserted first because the entries are indexed below.
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(events[0], "id " + std::to_string(id) + " 0");
        EXPECT_EQ(events[1], "status " + std::to_string(status) + " 0");
        int32_t map = -1, kind = 0;
        // The entry holds the index of the posted map and then the event number; both have to
        // parse before the map is looked up.
        ASSERT_EQ(std::sscanf(events[2].c_str(), "Async_PostMapEvent %d %d", &map, &kind), 2) << events[2];
        EXPECT_EQ(kind, 72);
        CDS_Map* posted = DS_Map_GetByIndex(map);
        ASSERT_NE(posted, nullptr);
        // Exactly two entries, so the map carries nothing besides id and status.
        EXPECT_EQ(posted->GetCount(), 2);
        for (auto [key, expected] : {std::pair<const char*, int32_t>{"id", id}, {"status", status}}) {
            RValue k;
            RValue_InitReal(&k, 0);
            k.flags = 0;
            RValue_SetString(&k, key);
            MapNode* node = posted->Find(&k);
            RValue_Free(&k);
            ASSERT_NE(node, nullptr) << key;
            EXPECT_EQ(node->value.real, expected) << key;
        }
    }

    static inline std::string s_saveArea;
    TempFolder root;
};

// Below the folder, both slashes count as separators and only a whole ".." component is refused:
// "..x", "a..b" and "c.." pass, while "a/.." fails even though it would only lead back to the
// folder itself. A second leading separator or a drive such as "C:" is refused as well.
TEST(ZipPathCheck, OnlyRelativePathsBelowTheFolderPass) {
    struct Case {
        const char* folder;
        const char* path;
        bool inside;
    };
    // The folder has to match up to a separator, so "/s/outer/a" is not below "/s/out". Something
    // must remain after it: "/s/out/" and "/s/out/./" fail while "/s/out/sub/" passes. An empty
    // folder or a bare "/" admits nothing.
    for (Case c : {Case{"/s/out", "/s/out/a.txt", true}, Case{"/s/out", "/s/out/sub/b.txt", true},
                   Case{"/S/Out", "/s/out/a.txt", true},  // the folder's case does not matter
                   Case{"/s/out/", "/s/out/a.txt", true}, Case{"/s/out", "/s/out\\a\\b.txt", true},
                   Case{"/s/out", "/s/out/..x/a..b/c..", true}, Case{"/s/out", "/s/out/./a", true},
                   Case{"/s/out", "/s/out/../x", false}, Case{"/s/out", "/s/out/..\\x", false},
                   Case{"/s/out", "/s/out/a/../../b", false}, Case{"/s/out", "/s/out/a\\..\\..\\b", false},
                   Case{"/s/out", "/s/out/a/..", false}, Case{"/s/out", "/s/out//abs", false},
                   Case{"/s/out", "/s/out/\\abs", false}, Case{"/s/out", "/s/out/C:\\x", false},
                   Case{"/s/out", "/s/out/C:/x", false}, Case{"/s/out", "/s/out/", false},
                   Case{"/s/out", "/s/out/./", false}, Case{"/s/out", "/s/out/sub/", true},
                   Case{"/s/out", "/s/out", false}, Case{"/s/out", "/s/outer/a", false},
                   Case{"/s/out", "/t/out/a", false}, Case{"", "/a", false}, Case{"/", "/a", false}})
        EXPECT_EQ(Zip_IsPathInside(c.folder, c.path), c.inside) << c.folder << " " << c.path;
}

TEST_F(Unzip, ExtractsEntriesAndSkipsEveryNameThatWouldLeaveTheFolder) {
    std::string archive = root.File("hostile.zip");
    MakeZip(archive, {{"a.txt", "alpha"},
                      {"sub/", ""},
                      {"sub/b.txt", "beta"},
                      {"../x", "escape"},
                      {"/abs", "escape"},
                      {"C:\\x", "escape"},
                      {"a/../../b", "escape"},
                      {"sub\\..\\..\\y", "escape"}});
    // The result counts all 8 entries, including the folder and the five refused names, so it does
    // not tell how many files were written.
    EXPECT_EQ(Zip_UnzipToFolder(archive.c_str(), Target().c_str(), 0, 0, nullptr), 8);
    // The whole temporary folder is listed, not just the target, because "../x" would land beside
    // it as save/x.
    EXPECT_EQ(FilesUnder(root.path), (std::set<std::string>{"hostile.zip", "save/out/a.txt", "save/out/sub/b.txt"}));
    EXPECT_EQ(ReadFile(Target() + "/sub/b.txt"), "beta");
    // The message shows the name as the archive holds it, joined to the target with a slash, so
    // "/abs" appears after a double slash.
    for (const char* name : {"../x", "/abs", "C:\\x", "a/../../b", "sub\\..\\..\\y"})
        EXPECT_NE(release.text.find("UNZIP: Suspicious zip entry file will be ignored: " + Target() + "/" + name + "\n"),
                  std::string::npos) << name;
}

TEST_F(Unzip, NamesAreWrittenWithinTheirSlots) {
    std::string archive = root.File("names.zip");
    MakeZip(archive, {{"long-name.txt", "1"}, {"../x", "2"}, {"c", "3"}});
    // There is room for three slots of 12 bytes, but only two are offered below. The filler shows
    // whether the third is touched.
    char names[3 * 12];
    std::memset(names, '#', sizeof names);
    // "out/long-name.txt" is cut to 11 characters plus the terminating zero. Slots follow the
    // entry order, so the refused second entry still uses one.
    EXPECT_EQ(Zip_UnzipToFolder(archive.c_str(), "out", 2, 12, names), 3);
    EXPECT_STREQ(names, "out/long-na");  // cut to the slot
    EXPECT_STREQ(names + 12, "");        // a refused entry leaves its slot empty
    EXPECT_EQ(std::string(names + 24, 12), std::string(12, '#'));  // past max_names: untouched
}

TEST_F(Unzip, FoldersOnlyMissingArchivesAndDamagedEntries) {
    std::string folders = root.File("folders.zip");
    MakeZip(folders, {{"a/", ""}, {"a/b/", ""}});
    // Folder entries are counted but create nothing on their own, not even the target.
    EXPECT_EQ(Zip_UnzipToFolder(folders.c_str(), Target().c_str(), 0, 0, nullptr), 2);
    EXPECT_FALSE(std::filesystem::exists(Target()));

    EXPECT_EQ(Zip_UnzipToFolder(root.File("none.zip").c_str(), Target().c_str(), 0, 0, nullptr), 0);
    EXPECT_NE(release.text.find("Unable to open " + root.File("none.zip") + " for decompression\n"), std::string::npos);

    // One stored entry whose bytes are damaged in the file: its checksum fails, so it is left
    // out and reported, and the sound entry beside it is still written.
    std::string damaged = root.File("damaged.zip");
    // The entries are stored uncompressed so that the digits can be found and changed in the file.
    MakeZip(damaged, {{"bad.txt", "0123456789ABCDEFGHIJ"}, {"good.txt", "fine"}}, true);
    std::string bytes = ReadFile(damaged);
    size_t at = bytes.find("0123456789");
    ASSERT_NE(at, std::string::npos);
    // Turns "0123456789" into "012x456789". The length stays the same, so every offset in the
    // archive still fits and only the checksum disagrees.
    bytes[at + 3] = 'x';
    std::ofstream(damaged, std::ios::binary) << bytes;
    EXPECT_EQ(Zip_UnzipToFolder(damaged.c_str(), Target().c_str(), 0, 0, nullptr), 2);
    EXPECT_EQ(FilesUnder(Target()), (std::set<std::string>{"good.txt"}));
    // A line of its own on the console, which writes the standard output.
    EXPECT_NE(release.text.find("read underflow detected\nUNZIP: Failed to read compressed file entry " + Target() +
                                "/bad.txt\n"),
              std::string::npos)
        << release.text;
}

TEST_F(Unzip, TheBuiltinResolvesBothPathsInTheSaveArea) {
    MakeZip(s_saveArea + "pack.zip", {{"level.txt", "one"}});
    // The values are zeroed first, so that RValue_SetString starts from known contents.
    RValue args[2] = {};
    RValue_SetString(&args[0], "pack.zip");
    RValue_SetString(&args[1], "levels");
    RValue result{};
    // Calls the built-in directly, without the function table. Both names are relative, and the
    // check below expects the result under the save area.
    F_ZipUnzip(result, nullptr, nullptr, 2, args);
    EXPECT_EQ(RValue_ToReal(&result), 1);
    EXPECT_EQ(ReadFile(s_saveArea + "levels/level.txt"), "one");
    RValue_Free(&args[0]);
    RValue_Free(&args[1]);
}

TEST_F(Unzip, AsyncExtractionEndsInOneEventWithItsIdAndStatus) {
    std::string good = root.File("good.zip");
    MakeZip(good, {{"a.txt", "alpha"}, {"../x", "escape"}});
    int32_t id = Zip_UnzipAsync(good.c_str(), Target().c_str());
    EXPECT_GE(id, 0);
    // A refused name does not make the request fail: the status is 0 although "../x" was skipped.
    // The files are compared only after the event, when the worker has finished writing.
    ExpectFinalEvent(AwaitFinalEvent(), id, 0);
    EXPECT_EQ(FilesUnder(root.path), (std::set<std::string>{"good.zip", "save/out/a.txt"}));
}

TEST_F(Unzip, AsyncFailuresAndAnEmptyArchiveStillPostTheirEvent) {
    std::string empty = root.File("empty.zip");
    // A valid archive without entries: the 4-byte signature of the end record and 18 zero bytes,
    // 22 in all.
    std::ofstream(empty, std::ios::binary) << std::string("PK\x05\x06", 4) << std::string(18, '\0');
    std::string damaged = root.File("damaged.zip");
    MakeZip(damaged, {{"bad.txt", "0123456789ABCDEFGHIJ"}}, true);
    std::string bytes = ReadFile(damaged);
    bytes[bytes.find("0123456789") + 3] = 'x';
    std::ofstream(damaged, std::ios::binary) << bytes;
    std::string junk = root.File("junk.zip");
    std::ofstream(junk) << "not an archive";

    struct Case {
        std::string archive;
        int32_t status;
        const char* message;
    };
    // An empty archive succeeds and the other three fail. The missing file is reported when
    // loading and the junk when opening, so their messages differ; an empty message means none is
    // checked.
    for (const Case& c : {Case{empty, 0, ""}, Case{root.File("none.zip"), -1, "Couldn't load zip file: %s\n"},
                          Case{junk, -1, "Unable to open %s for decompression\n"}, Case{damaged, -1, ""}}) {
        {
            // The old post has to go before the next request, or AwaitFinalEvent would find it as
            // the last entry and return the previous round's events.
            std::lock_guard<std::mutex> hold(s_lock);
            s_events.clear();
        }
        // Only one capture may be active at a time, so each round has to end its own. A failed
        // ASSERT in ExpectFinalEvent leaves only that function, so the capture below is still
        // ended.
        testing::internal::CaptureStdout();
        int32_t id = Zip_UnzipAsync(c.archive.c_str(), Target().c_str());
        {
            // ExpectFinalEvent doesn't know which archive it checks; the trace adds the path to
            // its failures.
            SCOPED_TRACE(c.archive);
            ExpectFinalEvent(AwaitFinalEvent(), id, c.status);
        }
        testing::internal::GetCapturedStdout();
        if (*c.message) {
            char line[1024];
            std::snprintf(line, sizeof line, c.message, c.archive.c_str());
            EXPECT_NE(release.text.find(line), std::string::npos) << line;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(Target()));

    // A folder the save area refused (resolved to nothing) extracts nothing and fails.
    MakeZip(root.File("good.zip"), {{"a.txt", "alpha"}});
    {
        std::lock_guard<std::mutex> hold(s_lock);
        s_events.clear();
    }
    // An empty folder stands for a refused one. The request still gets an id and its event, with
    // status -1.
    int32_t id = Zip_UnzipAsync(root.File("good.zip").c_str(), "");
    ExpectFinalEvent(AwaitFinalEvent(), id, -1);
    // Only the archives made by this test remain. The save folder exists too, but FilesUnder lists
    // files alone.
    EXPECT_EQ(FilesUnder(root.path), (std::set<std::string>{"good.zip", "junk.zip", "empty.zip", "damaged.zip"}));
}

}  // namespace
