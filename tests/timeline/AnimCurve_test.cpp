/*
 * Checks how animation curves are loaded from a data file's ACRV chunk, kept in a global table by
 * id, and evaluated at a position. Curves() writes a small file in memory and LoadCurves() walks
 * its chunks into the table; the tests of damaged files alter the bytes between those two steps.
 * The evaluation tests skip the table and build their channels directly with Channel(). Since the
 * table outlives a single test, the fixture empties it afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AnimCurve.h"
#include "CaptureConsole.h"
#include "CurveChunk.h"
#include "DataFileWriter.h"
#include "DataFile_Container.h"
#include "GameChunks.h"
#include "Game_Load.h"
#include "TimeLine_Main.h"

namespace {

using datafile::CurveChannelEntry;
using datafile::CurveEntry;

// Slot 0 gets a name, a linear channel and a Bezier channel; slot 1 has no name. A point starts
// with its position and value, and the fifth number of a Bezier point is outX, so the 0.3 comes
// back as points[0].outX. The test of hostile records patches the first channel of the first
// curve, so that channel has to stay first and keep its points.
std::vector<uint8_t> Curves() {
    datafile::DataFileWriter w;
    CurveEntry ease;
    ease.name = "ac_ease";
    ease.channels.push_back(CurveChannelEntry{"x", 0, 16, {{0, 0}, {1, 10}}});
    ease.channels.push_back(CurveChannelEntry{std::nullopt, 2, 4, {{0, 0, 0, 0, 0.3f, 0}, {1, 1, -0.3f, 0, 0, 0}}});
    CurveEntry unnamed;
    datafile::write_curves(w, {ease, unnamed});
    return w.finish();
}

// True only when an ACRV chunk was met and its loader accepted it. Without seen, a file whose
// chunk tag was damaged would count as loaded, because ok starts out true.
bool LoadCurves(std::vector<uint8_t>& file) {
    Game_FreeTables();
    DataFileView view{file.data(), file.size()};
    bool ok = true, seen = false;
    DataFile_WalkChunks(file.data(), file.size(), [&](const DataChunk& chunk) {
        if (chunk.tag != DataFile_Tag("ACRV")) return;
        seen = true;
        ok = AnimCurve_LoadChunk(chunk, view);
    });
    return seen && ok;
}

// Does not rebuild the channel: a test that reads Samples() calls Rebuild() first, while
// Evaluate() is also used on spline channels without it.
CAnimCurveChannel Channel(int32_t type, std::vector<CCurvePoint> points, int32_t iterations = 16) {
    CAnimCurveChannel c;
    c.type = type;
    c.iterations = iterations;
    c.points = std::move(points);
    return c;
}

class AnimCurves : public ::testing::Test {
protected:
    // New curves take the lowest empty slot, so a curve left behind would shift the ids that the
    // next test expects.
    void TearDown() override {
        AnimCurve_FreeAll();
        Game_FreeTables();
    }
};

TEST_F(AnimCurves, TheChunkGivesNamedCurvesWithTheirChannels) {
    std::vector<uint8_t> file = Curves();
    ASSERT_TRUE(LoadCurves(file)) << Game_LastLoadError();
    const CAnimCurve* ease = AnimCurve_Get(0);
    ASSERT_NE(ease, nullptr);
    EXPECT_TRUE(ease->fromDataFile);
    EXPECT_STREQ(AnimCurve_GetName(0), "ac_ease");
    EXPECT_EQ(AnimCurve_GetName(1), nullptr);
    EXPECT_EQ(AnimCurve_FindByName("ac_ease"), 0);
    ASSERT_EQ(ease->channels.size(), 2u);
    EXPECT_EQ(ease->channels[0]->name, "x");
    EXPECT_FALSE(ease->channels[1]->named);
    EXPECT_EQ(ease->channels[1]->type, ANIMCURVE_BEZIER);
    EXPECT_FLOAT_EQ(ease->channels[1]->points[0].outX, 0.3f);
    // A quarter of the way from 0 to 10: 0 + 0.25 * 10 = 2.5.
    EXPECT_FLOAT_EQ(ease->channels[0]->Evaluate(0.25f), 2.5f);
}

TEST_F(AnimCurves, LinearChannelsInterpolateAndClamp) {
    CAnimCurveChannel c = Channel(ANIMCURVE_LINEAR, {{0, 0}, {1, 10}});
    struct Case {
        float x, value;
    };
    // Outside the points the end values hold: -1 gives 0 and 2 gives 10, where the line carried on
    // would give -10 and 20.
    for (const Case k : {Case{0.25f, 2.5f}, Case{-1, 0}, Case{2, 10}, Case{1, 10}})
        EXPECT_FLOAT_EQ(c.Evaluate(k.x), k.value) << k.x;
    EXPECT_FLOAT_EQ(Channel(99, {{0, 0}, {1, 4}}).Evaluate(0.5f), 2) << "unknown types join linearly";
    EXPECT_FLOAT_EQ(Channel(ANIMCURVE_LINEAR, {{0, 3}}).Evaluate(0.5f), 3) << "one point: its value";
    EXPECT_FLOAT_EQ(Channel(ANIMCURVE_LINEAR, {}).Evaluate(0.5f), 0);
}

TEST_F(AnimCurves, SplinesSampleTheirSegmentsAndPassThroughTheEnds) {
    const std::vector<CCurvePoint> three{{0, 0}, {0.5f, 5}, {1, 0}};
    CAnimCurveChannel smooth = Channel(ANIMCURVE_SMOOTH, three);
    CAnimCurveChannel bezier = Channel(ANIMCURVE_BEZIER, three);
    smooth.Rebuild();
    bezier.Rebuild();
    // Three points make two segments. At 16 iterations the smooth curve has 2 * 16 + 1 = 33
    // samples; the Bezier curve has 65, which is 2 * 32 + 1, so twice as many steps in a segment.
    EXPECT_EQ(smooth.Samples().size(), 33u);
    EXPECT_EQ(bezier.Samples().size(), 65u);
    for (CAnimCurveChannel* c : {&smooth, &bezier}) {
        EXPECT_NEAR(c->Evaluate(0), 0, 1e-5);
        EXPECT_NEAR(c->Evaluate(0.5f), 5, 1e-4);
        EXPECT_NEAR(c->Evaluate(1), 0, 1e-5);
        // Neighbouring samples may share a position, but none may step backwards.
        for (size_t i = 1; i < c->Samples().size(); ++i) EXPECT_LE(c->Samples()[i - 1].x, c->Samples()[i].x);
    }
    // Two points at one place: their distance counts as tiny, not zero.
    CAnimCurveChannel doubled = Channel(ANIMCURVE_SMOOTH, {{0, 1}, {0, 1}, {1, 2}});
    EXPECT_TRUE(std::isfinite(doubled.Evaluate(0.5f)));
}

TEST_F(AnimCurves, SplinesNeedTwoPoints) {
    struct Case {
        int32_t type;
        const char* message;
    };
    for (const Case c : {Case{ANIMCURVE_SMOOTH, "Cannot evaluate catmull-rom animation curve, a minimum of 2 points is required\n"},
                         Case{ANIMCURVE_BEZIER, "Cannot evaluate bezier animation curve, a minimum of 2 points is required\n"}}) {
        // A capture of its own keeps each case's output apart, and comparing the whole text shows
        // that the message came exactly once. A linear channel with a single point returns that
        // point's value; a spline returns 0 here, not 7.
        ConsoleCapture console;
        CAnimCurveChannel one = Channel(c.type, {{0.5f, 7}});
        EXPECT_EQ(one.Evaluate(0.5f), 0);
        EXPECT_EQ(console.Text(), c.message);
    }
}

TEST_F(AnimCurves, NewCurvesTakeTheLowestEmptySlot) {
    CAnimCurve* a = AnimCurve_Add();
    CAnimCurve* b = AnimCurve_Add();
    AnimCurve_Add();
    // Capacity counts slots, not curves: three curves leave one of the 4 slots empty.
    EXPECT_EQ(AnimCurve_Capacity(), 4);
    AnimCurve_Remove(a);
    EXPECT_FALSE(AnimCurve_Exists(0));
    // The hole at 0 is filled before the free slot 3, and b keeps its id, so removing a curve does
    // not renumber the others.
    EXPECT_EQ(AnimCurve_Add()->id, 0);
    EXPECT_EQ(b->id, 1);
    std::vector<int32_t> ids;
    AnimCurve_GetIds(&ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(AnimCurves, EmbeddedCurvesAreReadWithoutAName) {
    datafile::DataFileWriter w;
    datafile::Chunk& chunk = w.chunk("TEST");
    datafile::write_embedded_curve(chunk, CurveEntry{std::nullopt, {CurveChannelEntry{"y", 0, 16, {{0, 1}, {1, 3}}}}});
    // A marker right behind the record: a reader that took too few or too many bytes would not
    // find 0xABCD next.
    chunk.u32(0xABCD);
    std::vector<uint8_t> file = w.finish();
    DataFileView view{file.data(), file.size()};
    DataFile_WalkChunks(file.data(), file.size(), [&](const DataChunk& c) {
        if (c.tag != DataFile_Tag("TEST")) return;
        DataCursor cursor(view, c);
        std::unique_ptr<CAnimCurve> curve = AnimCurve_ReadEmbedded(cursor);
        ASSERT_NE(curve, nullptr);
        // An embedded curve is not entered in the table, hence no slot id; the unique_ptr owns it
        // until the callback ends.
        EXPECT_EQ(curve->id, -1);
        EXPECT_FLOAT_EQ(curve->channels[0]->Evaluate(0.5f), 2);
        EXPECT_EQ(cursor.U32(), 0xABCDu) << "the cursor ends after the record";
    });
}

TEST_F(AnimCurves, HostileRecordsFailWithAMessage) {
    const std::vector<uint8_t> good = Curves();
    const uint32_t acrv = datafile::mutate::find_chunk(good, "ACRV");
    // The curve count is at acrv + 4 and the file offset of curve 0 at acrv + 8. Within that
    // record the name's offset is at 0, the channel count at 8 and the first channel's point count
    // at 24. These positions come from the undamaged file and hold for each copy, since the cases
    // overwrite values without moving bytes.
    const uint32_t first = datafile::mutate::get_u32(good, acrv + 8);
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> mutate;
        const char* message;
    };
    // An offset of size - 4 still lies inside the file but leaves only 4 bytes for the record, so
    // a check of the start alone would miss it. A bad curve count is reported against the list,
    // the other damage against the curve it sits in.
    const Case cases[] = {
        {"record past the end", [&](auto& f) { datafile::mutate::set_u32(f, acrv + 8, uint32_t(f.size() - 4)); }, "curve 0"},
        {"huge channel count", [&](auto& f) { datafile::mutate::set_u32(f, first + 8, 0x7FFFFFFF); }, "curve 0"},
        {"huge point count", [&](auto& f) { datafile::mutate::set_u32(f, first + 24, 0x10000000); }, "curve 0"},
        {"name outside", [&](auto& f) { datafile::mutate::set_u32(f, first, uint32_t(f.size() + 1)); }, "curve 0"},
        {"huge count", [&](auto& f) { datafile::mutate::set_u32(f, acrv + 4, 0xFFFFFFFF); }, "curve list"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = good;
        c.mutate(file);
        // LoadCurves() is also false when the chunk is not found, so the message has to show which
        // check refused the file.
        EXPECT_FALSE(LoadCurves(file)) << c.name;
        EXPECT_NE(std::string(Game_LastLoadError()).find(c.message), std::string::npos) << c.name << ": " << Game_LastLoadError();
    }
}

TEST_F(AnimCurves, SurvivesMutations) {
    const std::vector<uint8_t> good = Curves();
    // Refusing a damaged file is a valid outcome and the values are not compared, so what this
    // test can show is a crash, a hang or a sanitizer report. The positions run from 0 to 1 in
    // sixths: seed 9 evaluates at 2/6.
    for (uint32_t seed = 1; seed <= 1500; ++seed) {
        std::vector<uint8_t> file = good;
        datafile::mutate::scramble(file, seed);
        if (!LoadCurves(file)) continue;
        // Whatever loaded evaluates, whatever its type and iteration count.
        for (int32_t i = 0; i < AnimCurve_Capacity(); ++i)
            if (CAnimCurve* c = AnimCurve_Get(i))
                for (auto& channel : c->channels) channel->Evaluate(float(seed % 7) / 6);
    }
}

}  // namespace
