/*
 * Checks how timelines get into the global table, from a data file chunk or through script calls,
 * and what the table keeps true: moments in time order, and names that lead to the present index.
 * Files are built in memory, loaded through a chunk walk, and in some tests damaged first. Loading
 * empties the game tables beforehand, so one test can load many files in a row.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "BuiltinCalls.h"
#include "DataFileWriter.h"
#include "DataFile_Container.h"
#include "GameChunks.h"
#include "Game_Load.h"
#include "Code_Record.h"
#include "Object_Main.h"
#include "TimeLine_Main.h"
#include "TimeLine_Table.h"
#include "TimelineChunk.h"

namespace {

using datafile::TimelineEntry;

std::vector<uint8_t> Timelines() {
    datafile::DataFileWriter w;
    TimelineEntry display;
    display.name = "tml_display";
    // A moment is its time and the index of its code, with -1 for none. The extra true leaves out
    // the event record altogether.
    display.moments = {{30, 7}, {0, 3}, {10, -1}, {20, 5, true}};  // out of order, as an editor may leave them
    TimelineEntry unnamed;
    datafile::write_timelines(w, {display, std::nullopt, unnamed});
    return w.finish();
}

// True takes both a TMLN chunk and its successful load, so a file whose damage hides the chunk
// counts as refused and not as an empty success.
bool LoadTimelines(std::vector<uint8_t>& file) {
    Game_FreeTables();
    DataFileView view{file.data(), file.size()};
    bool ok = true, seen = false;
    DataFile_WalkChunks(file.data(), file.size(), [&](const DataChunk& chunk) {
        if (chunk.tag != DataFile_Tag("TMLN")) return;
        seen = true;
        ok = TimeLine_LoadChunk(chunk, view);
    });
    return seen && ok;
}

std::vector<int32_t> Times(const CTimeLine* t) {
    std::vector<int32_t> times;
    for (int32_t i = 0; i < t->GetMomentCount(); ++i) times.push_back(t->GetMomentTime(i));
    return times;
}

class Timelines_ : public ::testing::Test {
protected:
    void SetUp() override {
        Function_FreeTable();
        g_CurrentBuiltin = nullptr;
        InitFunctions_TimeLine();
    }
    void TearDown() override {
        TimeLine_Free();
        Game_FreeTables();
        g_CurrentBuiltin = nullptr;
        Function_FreeTable();
    }
    static Val Ref(int32_t id) {
        Val v;
        v.v.i64 = Ref_Make(REF_TIMELINE, id);
        v.v.flags = 0;
        v.v.kind = KIND_REF;
        return v;
    }
};

TEST_F(Timelines_, TheChunkGivesNamedTimelinesWithMomentsInTimeOrder) {
    std::vector<uint8_t> file = Timelines();
    ASSERT_TRUE(LoadTimelines(file)) << Game_LastLoadError();
    ASSERT_EQ(TimeLine_GetCount(), 3);
    const CTimeLine* display = TimeLine_Get(0);
    ASSERT_NE(display, nullptr);
    // The file holds 30, 0, 10, 20. Each code must move along with its time, so code 3 ends up at
    // index 0 and code 7 at index 3.
    EXPECT_EQ(Times(display), (std::vector<int32_t>{0, 10, 20, 30}));
    const TimelineMoment* moments = nullptr;
    ASSERT_EQ(TimeLine_Moments(0, &moments), 4);
    EXPECT_EQ(moments[0].event->code->m_index, 3);
    EXPECT_EQ(moments[1].event->code, nullptr) << "an action without code";
    EXPECT_EQ(moments[2].event, nullptr) << "a moment without an event record";
    EXPECT_EQ(moments[3].event->code->m_index, 7);
    EXPECT_STREQ(TimeLine_GetName(0), "tml_display");
    // An empty slot answers with a placeholder text but a timeline without a name with null, so
    // callers must be ready for both.
    EXPECT_STREQ(TimeLine_GetName(1), "<undefined>");
    EXPECT_EQ(TimeLine_GetName(2), nullptr);
    EXPECT_EQ(TimeLine_FindByName("tml_display"), 0);
    EXPECT_EQ(TimeLine_FindByName("TML_DISPLAY"), -1);
    std::vector<int32_t> ids;
    TimeLine_GetIds(&ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 2}));
    // Both searches return an index into the times 0, 10, 20, 30. From 10.5 the next is 20, index
    // 2, and from 31 there is none, which gives the count, 4. Going back from 29.9 also lands on
    // index 2, and before the first moment the answer is -1.
    EXPECT_EQ(display->FirstMomentAtOrAfter(10.5), 2);
    EXPECT_EQ(display->FirstMomentAtOrAfter(31), 4);
    EXPECT_EQ(display->LastMomentAtOrBefore(-1), -1);
    EXPECT_EQ(display->LastMomentAtOrBefore(29.9), 2);
}

TEST_F(Timelines_, ScriptMomentsStaySortedAndReplaceTheirTime) {
    for (int i = 0; i < 5; ++i) TimeLine_Add();
    const Val t = Call("timeline_add");
    ASSERT_EQ(RValue_Kind(&t.v), KIND_REF);
    EXPECT_EQ(Ref_Index(t.v.i64), 5);
    EXPECT_EQ(Text(Call("timeline_get_name", {Val(t)})), "__newtimeline5");
    EXPECT_EQ(Number(Call("timeline_max_moment", {Val(t)})), 0) << "no moments yet";
    // The script number carries the time, 100005 for time 5, so a script that lands on the wrong
    // moment can be recognised.
    for (double time : {10.0, 5.0, 20.0}) Call("timeline_moment_add_script", {Val(t), Num(time), Num(100000 + time)});
    Call("timeline_moment_add_script", {Val(t), Num(10), Num(100077)});
    const CTimeLine* line = TimeLine_Get(5);
    EXPECT_EQ(Times(line), (std::vector<int32_t>{5, 10, 20}));
    EXPECT_EQ(line->Moments()[1].script, 100077);
    EXPECT_EQ(Number(Call("timeline_size", {Val(t)})), 3);
    EXPECT_EQ(Number(Call("timeline_max_moment", {Val(t)})), 20);

    // No moment lies at 7, and clearing must not fall on a neighbour.
    Call("timeline_moment_clear", {Val(t), Num(7)});
    EXPECT_EQ(Times(line), (std::vector<int32_t>{5, 10, 20}));
    // The moment goes entirely: no codeless copy of the last moment is left in its place.
    Call("timeline_moment_clear", {Val(t), Num(10)});
    EXPECT_EQ(Times(line), (std::vector<int32_t>{5, 20}));
    EXPECT_EQ(line->Moments()[1].script, 100020);
    Call("timeline_clear", {Val(t)});
    EXPECT_EQ(Number(Call("timeline_size", {Val(t)})), 0);
}

TEST_F(Timelines_, DeletingMovesLaterTimelinesDown) {
    for (int i = 0; i < 4; ++i) TimeLine_Add();
    // Marks timeline 3 with one moment, so that the checks after the delete can see its contents
    // move down to slot 2 along with its name.
    TimeLine_Get(3)->SetMomentScript(1, 100001);
    EXPECT_EQ(Number(Call("timeline_delete", {Num(2)})), 1);
    EXPECT_EQ(Text(Call("timeline_get_name", {Num(2)})), "__newtimeline3");
    EXPECT_EQ(TimeLine_Get(2)->GetMomentCount(), 1);
    EXPECT_EQ(Text(Call("timeline_get_name", {Num(3)})), "<undefined>");
    EXPECT_EQ(Text(Call("timeline_get_name", {Num(1000)})), "<undefined>");
    const Val exists = Call("timeline_exists", {Num(3)});
    EXPECT_EQ(RValue_Kind(&exists.v), KIND_REF);
    // The answer has the kind of a reference, so 0 or 1 is read from the integer field.
    EXPECT_EQ(exists.v.i64, 0);
    EXPECT_EQ(Call("timeline_exists", {Num(1)}).v.i64, 1);
    // Slot 3 is empty but inside the table, which gives -1. Index 4 below is past the table's end
    // and raises an error instead.
    EXPECT_EQ(Number(Call("timeline_size", {Num(3)})), -1);
    EXPECT_EQ(Number(Call("timeline_max_moment", {Num(3)})), -1);
    EXPECT_EQ(ReportOfCall("timeline_delete", {Num(3)}), "Trying to delete non-existing timeline.");
    EXPECT_NE(ReportOfCall("timeline_size", {Num(4)}).find("invalid reference to"), std::string::npos);
    EXPECT_EQ(TimeLine_GetCount(), 4) << "the table keeps its length";
}

// Names are looked up through an index kept beside the table: every change to the table is seen.
TEST_F(Timelines_, LookupsByNameFollowAddsDeletesAndANewGame) {
    for (int i = 0; i < 4; ++i) TimeLine_Add();
    // A lookup comes before each change to the table, so an answer left over from before the
    // change would show.
    EXPECT_EQ(TimeLine_FindByName("__newtimeline2"), 2);
    EXPECT_EQ(TimeLine_Add(), 4);
    EXPECT_EQ(TimeLine_FindByName("__newtimeline4"), 4);
    ASSERT_TRUE(TimeLine_Delete(1));
    EXPECT_EQ(TimeLine_FindByName("__newtimeline1"), -1);
    EXPECT_EQ(TimeLine_FindByName("__newtimeline2"), 1);
    EXPECT_EQ(TimeLine_FindByName("__newtimeline4"), 3);
    std::vector<uint8_t> file = Timelines();
    ASSERT_TRUE(LoadTimelines(file)) << Game_LastLoadError();
    EXPECT_EQ(TimeLine_FindByName("__newtimeline2"), -1);
    EXPECT_EQ(TimeLine_FindByName("tml_display"), 0);
}

TEST_F(Timelines_, HostileRecordsFailWithAMessage) {
    const std::vector<uint8_t> good = Timelines();
    // The payload opens with the number of timelines, followed at +4 by the offset of the first
    // record. In that record the moment count stands at +4 and the first moment's event offset at
    // +12.
    const uint32_t tmln = datafile::mutate::find_chunk(good, "TMLN");
    const uint32_t first = datafile::mutate::get_u32(good, tmln + 4);
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> mutate;
        const char* message;
    };
    const Case cases[] = {
        {"record past the end", [&](auto& f) { datafile::mutate::set_u32(f, tmln + 4, uint32_t(f.size() - 4)); },
         "timeline 0"},
        {"huge moment count", [&](auto& f) { datafile::mutate::set_u32(f, first + 4, 0x7FFFFFFF); }, "timeline 0"},
        {"event past the end", [&](auto& f) { datafile::mutate::set_u32(f, first + 12, uint32_t(f.size() + 8)); },
         "timeline 0"},
        {"huge count", [&](auto& f) { datafile::mutate::huge_count(f, "TMLN"); }, "timeline list"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = good;
        c.mutate(file);
        EXPECT_FALSE(LoadTimelines(file)) << c.name;
        EXPECT_NE(std::string(Game_LastLoadError()).find(c.message), std::string::npos) << c.name << ": " << Game_LastLoadError();
    }
}

TEST_F(Timelines_, SurvivesMutations) {
    const std::vector<uint8_t> good = Timelines();
    for (uint32_t seed = 1; seed <= 1500; ++seed) {
        std::vector<uint8_t> file = good;
        datafile::mutate::scramble(file, seed);
        // Refusing a damaged file is fine. One that loads must still have its moments in order,
        // with equal times allowed.
        if (!LoadTimelines(file)) continue;
        for (int32_t i = 0; i < TimeLine_GetCount(); ++i) {
            const CTimeLine* t = TimeLine_Get(i);
            for (int32_t m = 1; t && m < t->GetMomentCount(); ++m) ASSERT_LE(t->GetMomentTime(m - 1), t->GetMomentTime(m));
        }
    }
}

}  // namespace
