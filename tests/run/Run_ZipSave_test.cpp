// Building archives: zip_save loads every source file, builds the archive on a job worker and
// writes it, ending in exactly one save/load event whose status is 0 or -1; and the extraction
// refuses symbolic links and stops at its size limit.
#include <gtest/gtest.h>
#include <zip.h>

#include <chrono>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Buffer_Main.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_GC.h"
#include "Code_String.h"
#include "Function_DS.h"
#include "JobManager.h"
#include "LoadSave.h"
#include "Networking_Async.h"
#include "Networking_Main.h"
#include "ReplacedNeed.h"
#include "Run_Zip.h"
#include "ShellTestSupport.h"

namespace {

// One event as the observer saw it. The id and status are copied as plain numbers, so the checks
// don't depend on the event's map still existing.
struct SaveEvent {
    int32_t number;
    double id, status;
};
std::vector<SaveEvent> s_seen;

// Returns -99 when the map or the key is missing. That value is neither a status the tests expect
// (0 or -1) nor a non-negative request id, so an absent key fails the comparison instead of
// passing as a real result.
double MapNumber(int32_t map, const char* key) {
    DsLockScope lock;
    CDS_Map* m = DS_Map_GetByIndex(map);
    if (!m) return -99;
    RValue k;
    RValue_InitReal(&k, 0);
    // The key is first made a real 0 with cleared flags, so that RValue_SetString starts from
    // known contents.
    k.flags = 0;
    RValue_SetString(&k, key);
    MapNode* node = m->Find(&k);
    // The key can go before the node is read, because the node belongs to the map. The lock is
    // held until the function returns, so the value is read under it too.
    RValue_Free(&k);
    return node ? node->value.real : -99;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ZipSave : public JobWorkersTest {
protected:
    void SetUp() override {
        JobWorkersTest::SetUp();
        // The trailing slash matters: the tests build paths as s_area + "one.txt" with no
        // separator of their own.
        s_area = root.File("save/");
        std::filesystem::create_directories(s_area);
        // The accessor returns a reference, so the string behind it has to outlive the call.
        // s_area is static, which also lets the lambda do without a capture.
        LoadSave_SetDirectories(nullptr, []() -> const std::string& { return s_area; });
        // The function table is emptied first, so Call finds the archive functions registered here
        // and no leftovers of an earlier test.
        Function_FreeTable();
        Zip_RegisterArchiveFunctions();
        Async_FreeAll();  // what earlier tests posted and never dispatched
        s_seen.clear();
        // The map is read inside the handler, while it is still the current one.
        m_runEvent.Replace([](int32_t number) {
            int32_t map = Async_CurrentMap();
            s_seen.push_back({number, MapNumber(map, "id"), MapNumber(map, "status")});
        });
    }
    void TearDown() override {
        Async_FreeAll();
        Function_FreeTable();
        Buffer_FreeAll();
        LoadSave_SetDirectories(nullptr, nullptr);
        JobWorkersTest::TearDown();
    }
    // The built-in's result, or the message it raised.
    static std::string Call(const char* name, std::vector<RValue*> args, RValue* result) {
        int id = -1;
        // EXPECT is used because ASSERT needs a function that returns void, and this one returns
        // the message.
        EXPECT_TRUE(Function_Find(name, &id)) << name;
        try {
            Function_CallByIndex(nullptr, nullptr, *result, int(args.size()), id, args.data());
        } catch (const QBTXLException& e) {
            return e.Message();
        }
        return "";
    }
    // The caller owns the returned string value and has to release it with RValue_Free, as the
    // loops at the end of the tests do.
    static RValue Text(const char* text) {
        RValue v;
        RValue_InitReal(&v, 0);
        v.flags = 0;
        RValue_SetString(&v, text);
        return v;
    }
    // Runs the step's asynchronous pass until an event arrives (or the wait gives up), then once
    // more for anything that would follow it.
    static void DispatchUntilEvent() {
        // The deadline turns a lost event into a failed size check instead of a test that hangs.
        // s_seen has no lock, so the observer has to run on this thread, inside the dispatch.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (s_seen.empty() && std::chrono::steady_clock::now() < until) {
            Async_DispatchRequests();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Without the pause, a second event posted slightly later by a worker would slip past the
        // check that exactly one arrived.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Async_DispatchRequests();
    }
    static inline std::string s_area;
    TempFolder root;
    NeedObserver<Async_Services, &AsyncServices::runEvent> m_runEvent;
};

}  // namespace

TEST_F(ZipSave, ASaveEndsInOneEventAndTheArchiveHoldsEverySource) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the save reads it.
    std::ofstream(s_area + "one.txt") << "first file";
    std::ofstream(s_area + "two.bin") << std::string(5000, 'z');
    RValue zip{}, result{};
    Call("zip_create", {}, &zip);
    ASSERT_EQ(RValue_Kind(&zip), KIND_OBJECT);
    RValue a = Text("docs/one.txt"), sa = Text("one.txt"), b = Text("two.bin"), sb = Text("two.bin");
    EXPECT_EQ(Call("zip_add_file", {&zip, &a, &sa}, &result), "");
    EXPECT_EQ(RValue_ToReal(&result), 0);
    Call("zip_add_file", {&zip, &b, &sb}, &result);
    RValue out = Text("pack.zip");
    Call("zip_save", {&zip, &out}, &result);
    double id = RValue_ToReal(&result);
    EXPECT_GE(id, 0);
    // Both refusals are checked before the first dispatch, because they need the save to still
    // count as in progress.
    EXPECT_EQ(Call("zip_add_file", {&zip, &a, &sa}, &result),
              "zip_add_file() - can't add new file as specified zip file is currently being saved");
    EXPECT_EQ(Call("zip_save", {&zip, &out}, &result),
              "zip_save() - can't trigger save as a save of the specified zip file is currently in progress");

    DispatchUntilEvent();
    ASSERT_EQ(s_seen.size(), 1u);
    EXPECT_EQ(s_seen[0].number, 72);
    EXPECT_EQ(s_seen[0].id, id);
    EXPECT_EQ(s_seen[0].status, 0);
    // The archive is checked by extracting it again. The result 2 is the number of entries, and
    // the zero name count with a null buffer asks for no names.
    EXPECT_EQ(Zip_UnzipToFolder((s_area + "pack.zip").c_str(), (s_area + "back").c_str(), 0, 0, nullptr), 2);
    EXPECT_EQ(ReadAll(s_area + "back/docs/one.txt"), "first file");
    EXPECT_EQ(ReadAll(s_area + "back/two.bin"), std::string(5000, 'z'));
    EXPECT_EQ(Buffer_CountLive(nullptr, nullptr), 0);  // every buffer of the save is gone

    // Idle again: the entries stay for another save.
    s_seen.clear();
    // The list has to be empty before this wait: DispatchUntilEvent leaves its loop as soon as
    // s_seen holds anything, so the first save's event would end it at once.
    Call("zip_save", {&zip, &out}, &result);
    DispatchUntilEvent();
    ASSERT_EQ(s_seen.size(), 1u);
    EXPECT_EQ(s_seen[0].status, 0);
    for (RValue* v : {&zip, &a, &sa, &b, &sb, &out}) RValue_Free(v);
}

TEST_F(ZipSave, AMissingSourceEndsInOneEventOfStatusMinusOneAndNoFile) {
    std::ofstream(s_area + "here.txt") << "x";
    RValue zip{}, result{};
    Call("zip_create", {}, &zip);
    // Each pair is the name inside the archive and the source in the save area. missing.txt is
    // never created, and that alone must fail the save although here.txt can be read.
    RValue a = Text("a"), here = Text("here.txt"), b = Text("b"), missing = Text("missing.txt"), out = Text("bad.zip");
    Call("zip_add_file", {&zip, &a, &here}, &result);
    Call("zip_add_file", {&zip, &b, &missing}, &result);
    Call("zip_save", {&zip, &out}, &result);
    double id = RValue_ToReal(&result);
    DispatchUntilEvent();
    ASSERT_EQ(s_seen.size(), 1u);
    EXPECT_EQ(s_seen[0].id, id);
    EXPECT_EQ(s_seen[0].status, -1);
    EXPECT_FALSE(std::filesystem::exists(s_area + "bad.zip"));
    EXPECT_NE(release.text.find("Couldn't load file: missing.txt to add to zip: bad.zip\n"), std::string::npos);
    for (RValue* v : {&zip, &a, &here, &b, &missing, &out}) RValue_Free(v);
}

TEST_F(ZipSave, ArgumentsAndAnEmptyArchive) {
    RValue zip{}, result{}, level{};
    // Level 12 lies outside 0 to 9. It is reported, yet the archive object is still created and
    // used below.
    RValue_InitReal(&level, 12);
    Call("zip_create", {&level}, &zip);
    EXPECT_NE(release.text.find("zip_create() - compression level must be between 0 and 9 but specified value was 12 - reverting to default\n"),
              std::string::npos);
    RValue out = Text("empty.zip"), number{};
    RValue_InitReal(&number, 3);
    // With no entries the save returns -1 in place of a request id and posts nothing, so the
    // dispatch must leave s_seen empty.
    Call("zip_save", {&zip, &out}, &result);
    EXPECT_EQ(RValue_ToReal(&result), -1);
    Async_DispatchRequests();
    EXPECT_TRUE(s_seen.empty());
    EXPECT_EQ(Call("zip_add_file", {&zip, &out}, &result), "zip_add_file() - wrong number of arguments passed to function");
    // number is a plain real, so it fails the type check at whichever position it is put.
    EXPECT_EQ(Call("zip_add_file", {&number, &out, &out}, &result), "zip_add_file() - first argument should be zip file object");
    EXPECT_EQ(Call("zip_add_file", {&zip, &number, &out}, &result),
              "zip_add_file() - second argument should be path to destination location in zip file");
    EXPECT_EQ(Call("zip_save", {&zip}, &result), "zip_save() - wrong number of arguments passed to function");
    EXPECT_EQ(Call("zip_save", {&zip, &number}, &result), "zip_save() - second argument should be output path");
    for (RValue* v : {&zip, &out}) RValue_Free(v);
}

TEST_F(ZipSave, ExtractionRefusesLinksAndStopsAtItsLimit) {
    std::string archive = root.File("links.zip");
    {
        int error = 0;
        zip_t* z = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(z, nullptr);
        static const char target[] = "/etc/passwd";
        // libzip doesn't copy the buffer and reads it only in zip_close, so the data is static.
        // The size leaves out the terminating zero, which is not part of the link's target.
        zip_int64_t link = zip_file_add(z, "link", zip_source_buffer(z, target, sizeof target - 1, 0), 0);
        // The upper 16 bits of the attributes hold the Unix mode. 0120777 is the symbolic link
        // type 0120000 with permissions 0777.
        zip_file_set_external_attributes(z, zip_uint64_t(link), 0, ZIP_OPSYS_UNIX, zip_uint32_t(0120777) << 16);
        static const char big[] = "0123456789";
        zip_file_add(z, "a.txt", zip_source_buffer(z, big, 10, 0), 0);
        zip_file_add(z, "b.txt", zip_source_buffer(z, big, 10, 0), 0);
        ASSERT_EQ(zip_close(z), 0);
    }
    // a.txt takes 10 of the 15 bytes; b.txt would bring the total to 20, so it must not appear.
    // The result is still 3, as refused entries are counted too.
    Zip_SetExtractLimit(15);
    EXPECT_EQ(Zip_UnzipToFolder(archive.c_str(), (s_area + "out").c_str(), 0, 0, nullptr), 3);
    // The limit stays in force between calls, so it is put back before other tests extract
    // anything.
    Zip_SetExtractLimit(0);
    EXPECT_FALSE(std::filesystem::exists(s_area + "out/link"));
    EXPECT_TRUE(std::filesystem::exists(s_area + "out/a.txt"));
    EXPECT_FALSE(std::filesystem::exists(s_area + "out/b.txt"));
    EXPECT_NE(release.text.find("UNZIP: Suspicious zip entry file will be ignored: " + s_area + "out/link\n"), std::string::npos);
    EXPECT_NE(release.text.find("extraction limit"), std::string::npos);
}

// Thousands of mutations of a valid archive from a fixed seed: extraction never crashes, never
// hangs and never writes outside its folder.
TEST_F(ZipSave, MutatedArchivesExtractOnlyInsideTheirFolder) {
    std::string source = root.File("seed.zip");
    {
        int error = 0;
        zip_t* z = zip_open(source.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(z, nullptr);
        static const std::string text(300, 'q');
        zip_file_add(z, "a/one.txt", zip_source_buffer(z, text.data(), text.size(), 0), 0);
        // One entry uses the default compression and one is stored, so the mutations reach both
        // kinds of data.
        zip_int64_t stored = zip_file_add(z, "two.txt", zip_source_buffer(z, "stored bytes", 12, 0), 0);
        zip_set_file_compression(z, zip_uint64_t(stored), ZIP_CM_STORE, 0);
        ASSERT_EQ(zip_close(z), 0);
    }
    const std::string valid = ReadAll(source);
    const std::string folder = s_area + "fuzz";
    // The standard fixes the output of mt19937 for a given seed, so a failing round can be
    // repeated.
    std::mt19937 rng(4242);
    // The cap of 1 MiB keeps an entry with a damaged size from filling the disk.
    Zip_SetExtractLimit(1 << 20);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes = valid;
        for (int e = 1 + int(rng() % 4); e > 0; --e) {
            size_t at = rng() % bytes.size();
            switch (rng() % 3) {
                case 0: bytes[at] = char(rng()); break;
                case 1: bytes[at] = char(0xFF); break;
                // Cuts the archive but keeps at least 22 bytes, the length of a zip end record. A
                // cut at 5 leaves 22 bytes, so the size is never zero when the next edit takes a
                // remainder by it.
                default: bytes.resize(std::max<size_t>(at, 22)); break;
            }
        }
        // The returned count is ignored, since damage may change it; only what lands on disk
        // matters.
        Zip_UnzipMemoryToFolder(bytes.data(), bytes.size(), folder.c_str());
    }
    Zip_SetExtractLimit(0);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root.path)) {
        std::string path = entry.path().string();
        // Outside the target folder only the seed archive and the save folder may exist. The
        // iterator names that folder without the trailing slash of s_area, hence the last two
        // comparisons.
        bool inside = path.rfind(folder, 0) == 0 || path == source || path + "/" == s_area || path == s_area.substr(0, s_area.size() - 1);
        EXPECT_TRUE(inside) << path;
    }
}
