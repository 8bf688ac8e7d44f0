// The path table, the PATH chunk and the path built-ins as compiled code calls them.
#include "MotionWorld.h"

#include "BuiltinCalls.h"
#include "Code_Error.h"
#include "DataFile_Container.h"
#include "DataFileWriter.h"
#include "GameChunks.h"
#include "Game_Load.h"
#include "Object_Motion.h"
#include "Path_Class.h"
#include "Path_Main.h"
#include "PathChunk.h"

namespace {

class PathTable : public ObjectWorld {
protected:
    // The function table is global. It is emptied before the path built-ins register, so that
    // entries left by another fixture cannot answer a call.
    void SetUp() override {
        ObjectWorld::SetUp();
        Function_FreeTable();
        g_CurrentBuiltin = nullptr;
        Path_RegisterResourceFunctions();
        Path_RegisterInstanceFunctions();
        Path_Init();
    }
    void TearDown() override {
        Path_FreeAll();
        // These services are global too; blanking them keeps anything set for this fixture from
        // outliving the paths just freed.
        Motion_PathServices() = MotionPathServices{};
        g_CurrentBuiltin = nullptr;
        Function_FreeTable();
        ObjectWorld::TearDown();
    }
    // Builds a typed reference by hand: resource type and index are packed into i64, and KIND_REF
    // tells a built-in to read it as a reference instead of a number.
    static Val PathRef(int32_t id) {
        Val v;
        v.v.i64 = Ref_Make(REF_PATH, id);
        v.v.flags = 0;
        v.v.kind = KIND_REF;
        return v;
    }
    // A path of the given points, open and straight.
    static int32_t Line(std::initializer_list<CPathPoint> points) {
        const int32_t p = Path_Add();
        Path_Get(p)->SetClosed(false);
        for (const CPathPoint& q : points) Path_Get(p)->AddPoint(q.x, q.y, q.speed);
        return p;
    }
    // The entries of skip are slots written empty. The bytes stay in file, so a test can damage
    // them and call LoadChunk again.
    bool LoadPaths(const std::vector<datafile::PathEntry>& paths, const std::vector<uint32_t>& skip = {}) {
        datafile::DataFileWriter w;
        datafile::write_paths(w, paths, skip);
        file = w.finish();
        return LoadChunk();
    }
    // The chunk's body begins at the found offset, and the word just before it holds its size.
    // UINT32_MAX selects that stored size; another value presents the same bytes as a chunk of
    // that length.
    bool LoadChunk(uint32_t sizeOverride = UINT32_MAX) {
        const uint32_t at = datafile::mutate::find_chunk(file, "PATH");
        const uint32_t size = sizeOverride != UINT32_MAX ? sizeOverride : datafile::mutate::get_u32(file, at - 4);
        DataFileView view{file.data(), file.size()};
        return Path_LoadChunk(DataChunk{DataFile_Tag("PATH"), file.data() + at, size, at}, view);
    }
};

// A deleted path leaves its slot empty, so an index still held somewhere cannot come to mean a
// different path. New indices follow the table's length: 5 after deleting 3, and 6 after deleting
// 5.
TEST_F(PathTable, SlotsAreNeverReused) {
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Path_Add(), i);
    EXPECT_TRUE(Path_Delete(3));
    EXPECT_FALSE(Path_Delete(3));
    EXPECT_EQ(Path_Add(), 5);
    EXPECT_FALSE(Path_Exists(3));
    EXPECT_STREQ(Path_GetName(3), "<undefined>");
    EXPECT_STREQ(Path_GetName(5), "__newpath5");
    EXPECT_EQ(Path_Find("__newpath4"), 4);
    EXPECT_EQ(Path_Find("__NEWPATH4"), -1);
    EXPECT_TRUE(Path_Delete(5));
    EXPECT_EQ(Path_Add(), 6) << "deleting the last slot does not give it back";
    std::vector<int32_t> ids;
    Path_ListIds(&ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 2, 4, 6}));
    EXPECT_EQ(Path_Duplicate(3), -1);
    EXPECT_EQ(Path_Duplicate(4), 7);
}

TEST_F(PathTable, AssigningIntoAnEmptySlotMakesAPathWithNoName) {
    const int32_t source = Line({{0, 0, 100}, {10, 0, 100}});
    // This path takes index 1, and deleting it leaves the empty slot to assign into. The path made
    // there gets an empty name, not the "__newpath1" that Path_Add would give.
    Path_Add();
    Path_Delete(1);
    EXPECT_TRUE(Path_Assign(1, source));
    EXPECT_STREQ(Path_GetName(1), "");
    EXPECT_FLOAT_EQ(Path_Get(1)->GetLength(), 10);
    EXPECT_EQ(ReportOf([&] { Path_Assign(source, source); }), "ERROR: Can not assign a path to itself!");
    EXPECT_EQ(ReportOfCall("path_assign", {Num(source), Num(source)}), "ERROR: Can not assign a path to itself!");
}

TEST_F(PathTable, BuiltinsCheckReferencesAndAnswerEmptySlots) {
    // This path gets index 0 and the deleted one index 1, so the table's length is 2. Index 2 is
    // thus the first outside the table, while the sprite reference carries index 0, where a path
    // does exist: its type alone rules it out.
    const int32_t p = Line({{0, 0, 100}, {10, 0, 100}, {20, 0, 70}});
    const int32_t gone = Path_Add();
    Path_Delete(gone);
    Val sprite;
    sprite.v.i64 = Ref_Make(REF_SPRITE, 0);
    sprite.v.flags = 0;
    sprite.v.kind = KIND_REF;
    for (Val v : {Num(-1), Num(2), Num(gone), sprite}) EXPECT_EQ(ReportOfCall("path_exists", {v}), "");
    for (Val v : {Num(-1), Num(2), Num(gone), sprite}) EXPECT_EQ(Number(Call("path_exists", {v})), 0);
    EXPECT_EQ(Number(Call("path_exists", {PathRef(p)})), 1);
    EXPECT_EQ(Text(Call("path_get_name", {Num(99)})), "<undefined>");
    EXPECT_EQ(ReportOfCall("path_get_length", {Num(2)}),
              "path_get_length argument 1 invalid reference to (path) - requested 2 max is 2");
    // An empty slot within the table is not reported here but answers -1. An index outside it is
    // reported, as above, with the table's length as the "max".
    EXPECT_EQ(Number(Call("path_get_length", {Num(gone)})), -1);
    EXPECT_EQ(Number(Call("path_get_closed", {Num(gone)})), 0);
    EXPECT_EQ(Number(Call("path_get_point_speed", {Num(p), Num(99)})), 1);
    EXPECT_EQ(Number(Call("path_get_point_x", {Num(p), Num(99)})), 0);
    EXPECT_EQ(Number(Call("path_get_speed", {Num(p), Num(1)})), 70);
    Call("path_set_kind", {Num(p), Num(5)});
    EXPECT_EQ(Number(Call("path_get_kind", {Num(p)})), 0);
    EXPECT_EQ(ReportOfCall("path_delete", {Num(gone)}), "Trying to delete non-existing path.");
    EXPECT_EQ(ReportOfCall("path_duplicate", {Num(gone)}), "Trying to duplicate non-existing path.");
    // With both paths missing, the message names the target, so the target is checked before the
    // source.
    EXPECT_EQ(ReportOfCall("path_append", {Num(gone), Num(gone)}), "Appending to non-existing path.");
    EXPECT_EQ(ReportOfCall("path_append", {Num(p), Num(gone)}), "Appending a non-existing path.");
    EXPECT_EQ(Number(Call("path_add")), 2) << "indices are never reused";
}

// draw_path of a path that does not exist is an error, as the other path built-ins' are.
TEST_F(PathTable, DrawingAMissingPathIsReported) {
    // SetUp leaves the draw built-ins out, so this case registers them itself.
    Path_RegisterDrawFunctions();
    const int32_t gone = Path_Add();
    Path_Delete(gone);
    EXPECT_EQ(ReportOfCall("draw_path", {Num(gone), Num(0), Num(0), Num(0)}), "Trying to drawn non-existing path.");
}

TEST_F(PathTable, PathStartPlacesTheInstanceOrLeavesItWithoutAPath) {
    ASSERT_TRUE(Load({Obj("walker")}));
    CInstance* self = Instance_Create(5, 5, 0);
    // Two equal points make a path of length 0, which has nothing to move along: path_start leaves
    // the instance at x 5 and without a path.
    const int32_t flat = Line({{3, 3, 100}, {3, 3, 100}});
    CallAs(self, "path_start", {Num(flat), Num(2), Num(0), Num(1)});
    EXPECT_EQ(self->m_pathTimeline->pathIndex, -1);
    EXPECT_EQ(self->m_x, 5);
    const int32_t line = Line({{0, 0, 100}, {100, 0, 100}});
    CallAs(self, "path_start", {Num(line), Num(-2), Num(0), Num(1)});
    EXPECT_EQ(self->m_pathTimeline->pathIndex, line);
    EXPECT_EQ(self->m_x, 100) << "a negative speed starts at the end";
    EXPECT_EQ(self->m_pathTimeline->pathPosition, 1);
    // Ending a path clears its index but keeps the speed, still -2 from the start above.
    CallAs(self, "path_end", {});
    EXPECT_EQ(self->m_pathTimeline->pathIndex, -1);
    EXPECT_EQ(self->m_pathTimeline->pathSpeed, -2);
    EXPECT_EQ(ReportOfCall("path_start", {Num(line), Num(1), Num(0), Num(0)}),
              "path_start :: function cannot be called from outside the scope of an instance");
}

TEST_F(PathTable, TheChunkFillsTheTableWithEmptySlotsKept) {
    datafile::PathEntry smooth{"pth_corner", 1, 7, 1, {{0, 0, 100}, {1000, 0, 100}, {1000, 1000, 50}}};
    datafile::PathEntry odd{"pth_odd", 9, 0, 12, {{0, 0, 100}, {10, 0, 100}}};
    // Slot 1 is written empty, so the two entries land in slots 0 and 2, and the count of 3
    // includes the gap.
    ASSERT_TRUE(LoadPaths({smooth, odd}, {1}));
    ASSERT_EQ(Path_Count(), 3);
    EXPECT_FALSE(Path_Exists(1));
    EXPECT_EQ(Path_Find("pth_odd"), 2);
    const CPath* a = Path_Get(0);
    EXPECT_TRUE(a->IsClosed()) << "any nonzero value is closed";
    EXPECT_EQ(a->Computed().size(), 4u);  // closed smooth: three pieces of one point at precision 1, plus the close
    const CPath* b = Path_Get(2);
    // The setters would have turned these values into kind 0 and precision 8; loading does not go
    // through those limits.
    EXPECT_EQ(b->GetKind(), 9) << "loaded values are taken as they stand";
    EXPECT_EQ(b->GetPrecision(), 12);
    EXPECT_FLOAT_EQ(b->GetLength(), 10);
    EXPECT_EQ(Path_Add(), 3);
}

// Every corrupted word of the chunk is read or refused, never read outside the file, and a
// chunk too short for its own count is refused.
TEST_F(PathTable, DamagedChunksAreRefusedWithoutReadingOutside) {
    ASSERT_TRUE(LoadPaths({{"pth_a", 0, 1, 4, {{1, 2, 100}, {3, 4, 100}}}, {"pth_b", 1, 0, 8, {{0, 0, 100}}}}));
    const std::vector<uint8_t> good = file;
    const uint32_t at = datafile::mutate::find_chunk(good, "PATH");
    const uint32_t size = datafile::mutate::get_u32(good, at - 4);
    // The values aim at the edges of counts, offsets and coordinates: zero and one, the signed
    // limits, the end of the file and its last byte, and floats that are not finite.
    const uint32_t values[] = {0, 1, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, uint32_t(good.size()),
                               uint32_t(good.size() - 1), 0x7F800000u /* +inf */, 0x7FC00000u /* NaN */};
    for (uint32_t word = 0; 4 * word < size; ++word)
        for (uint32_t v : values) {
            // Each pass starts from the good bytes, so one word is damaged at a time. The result
            // of LoadChunk is left unchecked, since a changed coordinate can still load. What must
            // hold is that each path that got into the table can be named and followed.
            file = good;
            datafile::mutate::set_u32(file, at + 4 * word, v);
            Path_FreeAll();
            LoadChunk();
            for (int32_t i = 0; i < Path_Count(); ++i) {
                EXPECT_NE(Path_GetName(i), nullptr);
                if (const CPath* p = Path_Get(i)) p->GetPosition(0.5f);
            }
        }
    // The good bytes go back first, so that the refusal comes from the size alone: two bytes
    // cannot hold a four-byte count.
    file = good;
    EXPECT_FALSE(LoadChunk(2));
    EXPECT_STRNE(Game_LastLoadError(), "");
}

}  // namespace
