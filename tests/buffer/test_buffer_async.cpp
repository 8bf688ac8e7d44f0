// Asynchronous buffer saves and loads: each request ends in one save/load event with "id",
// "status" and "error"; groups gather files into one request; the misuse messages.
#include "BuiltinCalls.h"
#include "Buffer_Async.h"
#include "Buffer_Main.h"
#include "CaptureConsole.h"
#include "Function_Buffer.h"
#include "Function_DS.h"
#include "Function_Library.h"
#include "IBuffer.h"
#include "LoadSave.h"
#include "Networking_Async.h"
#include "Networking_Main.h"
#include "ReplacedNeed.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

// Kept at file level because the directory functions take no context and return references to
// these strings.
std::string s_save, s_bundle;

// One delivered event, with the values copied out of its map.
struct Event {
    int32_t number;
    double id, status, error;
};
std::vector<Event> s_events;

// Reads a number out of a map by key. A missing map or key gives -99, which none of the tests
// expects, so a missing entry shows up as a failed comparison. The value is read directly as a
// real, without checking its type.
double MapNumber(int32_t map, const char* key) {
    DsLockScope lock;
    CDS_Map* m = DS_Map_GetByIndex(map);
    if (!m) return -99;
    Val k = Str(key);
    MapNode* node = m->Find(&k.v);
    return node ? node->value.real : -99;
}

class BufferAsyncTest : public BuiltinTest {
protected:
    void SetUp() override {
        BuiltinTest::SetUp();
        InitFunctions_Buffers();
        // The process id keeps test processes that run side by side out of each other's files.
        std::string root = (std::filesystem::temp_directory_path() / ("tolvane-async-" + std::to_string(::getpid()))).string();
        s_save = root + "/save/";
        s_bundle = root + "/game/";
        std::filesystem::create_directories(s_save);
        std::filesystem::create_directories(s_bundle);
        LoadSave_SetDirectories([]() -> const std::string& { return s_bundle; }, []() -> const std::string& { return s_save; });
        s_events.clear();
        m_runEvent.Replace([](int32_t number) {
            // The current map belongs to the event being run, so the values are taken here rather
            // than after the dispatch.
            int32_t map = Async_CurrentMap();
            s_events.push_back({number, MapNumber(map, "id"), MapNumber(map, "status"), MapNumber(map, "error")});
        });
        saved = g_ErrorConsole;
        g_ErrorConsole = &log;
    }
    void TearDown() override {
        // The console goes back first: log is a member and is gone once the fixture is destroyed.
        g_ErrorConsole = saved;
        // Requests still waiting hold on to their buffers, so they are dropped before the buffers
        // are freed. Some tests end with requests pending.
        Async_FreeAll();
        BufferAsync_Reset();
        LoadSave_SetDirectories(nullptr, nullptr);
        // s_save ends in a slash, so the first parent_path turns root/save/ into root/save and the
        // second gives root. Removing that takes the game folder along too.
        std::filesystem::remove_all(std::filesystem::path(s_save).parent_path().parent_path());
        Buffer_FreeAll();
        DS_FreeAll();
        BuiltinTest::TearDown();
    }
    static Val BufferWith(const std::string& bytes) {
        Val b = Call("buffer_create", {Num(double(bytes.size())), Num(BUFFER_GROW), Num(1)});
        // The cast to uint8_t keeps bytes above 127 from turning negative where char is signed.
        for (char c : bytes) Call("buffer_write", {b, Num(BUFFER_U8), Num(uint8_t(c))});
        return b;
    }
    // Uses the used size and not the allocated one, so spare room in a grown buffer does not show
    // up in the text.
    static std::string Contents(const Val& b) {
        IBuffer* buffer = Buffer_Get(Ref_Index(b.v.i64));
        return std::string(reinterpret_cast<const char*>(buffer->m_data), size_t(buffer->m_usedSize));
    }
    // A file that can't be opened reads as an empty string, so comparing with expected text also
    // proves that the file exists.
    static std::string FileText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    CaptureConsole log;
    tagIConsole* saved = nullptr;
    NeedObserver<Async_Services, &AsyncServices::runEvent> m_runEvent;
};

}  // namespace

TEST_F(BufferAsyncTest, ASaveGoesToTheDefaultFolderAndALoadFindsItThere) {
    Val out = BufferWith("hello");
    // Offset 1 skips the "h", and size -1 stands for the rest of the buffer, so "ello" is written.
    double saveId = Number(Call("buffer_save_async", {out, Str("slot.sav"), Num(1), Num(-1)}));
    EXPECT_GE(saveId, 0);
    EXPECT_FALSE(std::filesystem::exists(s_save + "default/slot.sav"));  // written in the step's pass
    Async_DispatchRequests();
    EXPECT_EQ(FileText(s_save + "default/slot.sav"), "ello");
    ASSERT_EQ(s_events.size(), 1u);
    EXPECT_EQ(s_events[0].number, 72);
    EXPECT_EQ(s_events[0].id, saveId);
    EXPECT_EQ(s_events[0].status, 1);
    EXPECT_EQ(s_events[0].error, 0);

    Val in = Call("buffer_create", {Num(0), Num(BUFFER_GROW), Num(1)});
    double loadId = Number(Call("buffer_load_async", {in, Str("slot.sav"), Num(0), Num(-1)}));
    // A pending load keeps its buffer.
    EXPECT_EQ(ReportOfCall("buffer_delete", {in}), "Cannot delete buffer, it's in use by 1 others");
    Async_DispatchRequests();
    ASSERT_EQ(s_events.size(), 2u);
    EXPECT_EQ(s_events[1].id, loadId);
    EXPECT_EQ(s_events[1].status, 1);
    EXPECT_EQ(Contents(in), "ello");
    EXPECT_EQ(ReportOfCall("buffer_delete", {in}), "");
}

TEST_F(BufferAsyncTest, LoadsFallBackToThePlainNameAndAMissingFileEndsWithStatusZero) {
    // The file lies directly in the save folder and not in default/, so the load has to fall back
    // to the plain name. The unnamed stream closes at the end of the statement, which puts the
    // text on disk before the load.
    std::ofstream(s_save + "plain.sav") << "abc";
    Val in = Call("buffer_create", {Num(0), Num(BUFFER_GROW), Num(1)});
    double found = Number(Call("buffer_load_async", {in, Str("plain.sav"), Num(0), Num(-1)}));
    // This buffer has contents so that the test can show a failed load leaves them alone and still
    // lets go of the buffer.
    Val other = BufferWith("keep");
    Call("buffer_load_async", {other, Str("nowhere.sav"), Num(0), Num(-1)});
    Async_DispatchRequests();
    ASSERT_EQ(s_events.size(), 2u);
    // Requests start at the front of the list, so the later one is delivered first.
    const Event& hit = s_events[0].id == found ? s_events[0] : s_events[1];
    const Event& miss = s_events[0].id == found ? s_events[1] : s_events[0];
    EXPECT_EQ(hit.status, 1);
    EXPECT_EQ(Contents(in), "abc");
    EXPECT_EQ(miss.status, 0);
    EXPECT_EQ(miss.error, 0);
    EXPECT_EQ(Contents(other), "keep");
    EXPECT_EQ(ReportOfCall("buffer_delete", {other}), "");
}

TEST_F(BufferAsyncTest, AGroupBecomesOneRequestAndOneEvent) {
    Call("buffer_async_group_begin", {Str("slots")});
    Val a = BufferWith("A"), b = BufferWith("B");
    // Inside a group a call only queues its file and answers -1. The id that the event will carry
    // comes from the group's end.
    EXPECT_EQ(Number(Call("buffer_save_async", {a, Str("a.sav"), Num(0), Num(-1)})), -1);
    EXPECT_EQ(Number(Call("buffer_save_async", {b, Str("b.sav"), Num(0), Num(-1)})), -1);
    Async_DispatchRequests();
    EXPECT_TRUE(s_events.empty());  // nothing leaves before the group ends
    double id = Number(Call("buffer_async_group_end"));
    EXPECT_GE(id, 0);
    Async_DispatchRequests();
    ASSERT_EQ(s_events.size(), 1u);
    EXPECT_EQ(s_events[0].id, id);
    // The group's name takes the place of "default" as the folder.
    EXPECT_EQ(FileText(s_save + "slots/a.sav"), "A");
    EXPECT_EQ(FileText(s_save + "slots/b.sav"), "B");

    Call("buffer_async_group_begin", {Str("slots")});
    Val x = Call("buffer_create", {Num(0), Num(BUFFER_GROW), Num(1)});
    Val y = Call("buffer_create", {Num(0), Num(BUFFER_GROW), Num(1)});
    Call("buffer_load_async", {x, Str("a.sav"), Num(0), Num(-1)});
    Call("buffer_load_async", {y, Str("b.sav"), Num(0), Num(-1)});
    Call("buffer_async_group_end");
    Async_DispatchRequests();
    // Two files loaded, yet just one event is added to the one from the save.
    ASSERT_EQ(s_events.size(), 2u);
    EXPECT_EQ(s_events[1].status, 1);
    EXPECT_EQ(Contents(x) + Contents(y), "AB");
}

TEST_F(BufferAsyncTest, MisuseRaisesItsMessages) {
    Val b = BufferWith("z");
    Call("buffer_async_group_begin", {Str("g")});
    // The first call settles whether the group saves or loads, so the load that follows is
    // refused. The queued save stays, and the group can still be ended normally.
    Call("buffer_save_async", {b, Str("s.sav"), Num(0), Num(-1)});
    EXPECT_EQ(ReportOfCall("buffer_load_async", {b, Str("s.sav"), Num(0), Num(-1)}),
              "mixing async save and loads in the same group");
    Call("buffer_async_group_end");
    EXPECT_EQ(ReportOfCall("buffer_async_group_end"), "no matching buffer_group_begin");
    Call("buffer_async_group_begin", {Str("g")});
    // Ending an empty group raises an error but leaves the group open. The next begin is therefore
    // refused, and the reset below is needed before the names can be tried.
    EXPECT_EQ(ReportOfCall("buffer_async_group_end"), "no content in group to save");
    EXPECT_EQ(ReportOfCall("buffer_async_group_begin", {Str("h")}), "only one buffer group at a time");
    EXPECT_TRUE(BufferAsync_InGroup());
    BufferAsync_Reset();
    // A refused name must not open a group either, or the second name would raise the message
    // about one group at a time instead.
    for (const char* bad : {"a b", "a/b", "a\\b", "tab\t"})
        EXPECT_EQ(ReportOfCall("buffer_async_group_begin", {Str(bad)}), "Group name should not contain whitespace or slash characters.");
    EXPECT_EQ(ReportOfCall("buffer_save_async", {Num(30), Str("x"), Num(0), Num(-1)}), "Illegal Buffer Index 30");

    // Outside a group a save and a load are two requests.
    Async_DispatchRequests();
    EXPECT_GE(Number(Call("buffer_save_async", {b, Str("t.sav"), Num(0), Num(-1)})), 0);
    EXPECT_GE(Number(Call("buffer_load_async", {b, Str("t.sav"), Num(0), Num(-1)})), 0);
    EXPECT_EQ(Async_CountRequests(), 2);
}

TEST_F(BufferAsyncTest, AGroupOfLoadsMayNotTouchFilesBesideTheGame) {
    // One file beside the game and one in the save folder; the load finds either by its plain
    // name.
    std::ofstream(s_bundle + "shipped.dat") << "s";
    std::ofstream(s_save + "saved.dat") << "v";
    Val a = Call("buffer_create", {Num(0), Num(BUFFER_GROW), Num(1)});
    Val b = Call("buffer_create", {Num(0), Num(BUFFER_GROW), Num(1)});
    Call("buffer_async_group_begin", {Str("mix")});
    Call("buffer_load_async", {a, Str("shipped.dat"), Num(0), Num(-1)});
    Call("buffer_load_async", {b, Str("saved.dat"), Num(0), Num(-1)});
    // The check happens at the end, once the files are known: 1 bundle file out of 2 is a mixture,
    // so the whole group is refused.
    EXPECT_EQ(ReportOfCall("buffer_async_group_end"), "Do not mix buffer loads from bundle and savedata in one group.");
    EXPECT_NE(log.text.find("LOAD: numFiles 2, numBundleFiles 1\n"), std::string::npos);
    EXPECT_EQ(ReportOfCall("buffer_delete", {a}), "");  // the refused loads hold nothing
    // A single load of a shipped file is fine.
    EXPECT_GE(Number(Call("buffer_load_async", {b, Str("shipped.dat"), Num(0), Num(-1)})), 0);
    Async_DispatchRequests();
    EXPECT_EQ(Contents(b), "s");
}

TEST_F(BufferAsyncTest, GroupOptionsAnswerForTheNamesTheyKnow) {
    EXPECT_EQ(Number(Call("buffer_async_group_option", {Str("subtitle"), Str("x")})), 1);
    EXPECT_EQ(Number(Call("buffer_async_group_option", {Str("showdialog"), Num(1)})), 1);
    // An answer of 0 does not by itself mean an unknown name, as this option gives it too. For the
    // unknown name the test therefore looks at the log.
    EXPECT_EQ(Number(Call("buffer_async_group_option", {Str("saveslotsize"), Num(4)})), 0);
    EXPECT_EQ(Number(Call("buffer_async_group_option", {Str("nonsense"), Num(4)})), 0);
    EXPECT_NE(log.text.find("unknown option nonsense passed to F_BUFFER_Async_Group_Option\n"), std::string::npos);
}
