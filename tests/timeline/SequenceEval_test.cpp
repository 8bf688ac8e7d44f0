/*
 * Checks what sequence tracks give at a point in time, from finding a single keyframe up to a
 * whole tree of evaluated nodes. Small helpers describe the tracks, the fixture writes them to
 * data-file bytes and loads them back, and the tests then sample the loaded tracks or evaluate
 * them into nodes. Loaded sequences live in global tables, so a track pointer is good only until
 * Sequence_FreeAll, and a loop that loads a case frees it before the next. The keyframe search and
 * the element transform are tested on objects built directly, without loading.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AnimCurve.h"
#include "CaptureConsole.h"
#include "Room_Elements.h"
#include "SequenceEval.h"
#include "SequenceTestData.h"

namespace {

using namespace seqtest;

// The kind is given without its GM prefix, which Track adds. The id picks the parameter the values
// feed: 14 is read back below as a position, 8 as a rotation. Interpolation 1 ramps between
// keyframes, 0 holds a value until the next one.
SequenceTrackEntry Param(std::string kind, int32_t id, std::vector<SequenceKeyframeEntry> keys, int32_t interpolation = 1) {
    SequenceTrackEntry t = Track(kind, "p", std::move(keys));
    t.sub_type = id;
    t.interpolation = interpolation;
    return t;
}
V NoCurve() { return V::I(0); }
// A real value is followed by a flag for an embedded curve and by a curve index. Here the flag is
// 0 and the index -1, so the plain value stands alone.
SequenceKeyframeEntry Real(float time, float value, float length = 1) {
    return Key(time, {V::F(value), NoCurve(), V::I(-1)}, length);
}
// The cast keeps the bits: a colour with its top bit set, such as 0x80FF0000, is stored as a
// negative int32.
SequenceKeyframeEntry Colour(float time, uint32_t colour, float length = 1) {
    return Key(time, {V::I(int32_t(colour)), NoCurve(), V::I(-1)}, length);
}
// A two-channel real keyframe (position, scale, origin).
SequenceKeyframeEntry Pair(float time, float a, float b) {
    // Real fills channel 0 with the first number; the second is added as channel 1 of the same
    // keyframe, so both share one time and length.
    SequenceKeyframeEntry k = Real(time, a);
    k.channels.push_back(SequenceChannelEntry{1, {V::F(b), NoCurve(), V::I(-1)}});
    return k;
}

class SequenceEval_ : public ::testing::Test {
protected:
    void TearDown() override {
        Sequence_FreeAll();
        AnimCurve_FreeAll();
        Game_FreeTables();
    }
    // Loads the sequences; the first one's first track.
    CSequenceTrack* Load(std::vector<std::optional<SequenceEntry>> sequences) {
        // The bytes go into a fixture member and not a local, so they outlast this call and stay
        // until the next Load or the end of the test.
        file = Write(sequences);
        if (!LoadSequences(file)) return nullptr;
        // Null stands for a failed load, an empty first slot or a sequence without tracks.
        // Otherwise the sequence keeps ownership and the caller only borrows the track.
        CSequence* s = Sequence_Get(0);
        return s && !s->tracks.empty() ? s->tracks[0].get() : nullptr;
    }
    CSequenceTrack* LoadTrack(SequenceTrackEntry track) {
        SequenceEntry s;
        // The same 60 is passed as the end time in the lookups below.
        s.length = 60;
        s.tracks = {std::move(track)};
        return Load({s});
    }
    std::vector<uint8_t> file;
};

TEST(KeyframeLookup, FindsTheKeyframeCoveringATime) {
    CKeyFrameStore<CTrackKeyBase> spans, stretched;
    std::vector<std::pair<int32_t, CTrackKeyBase*>> none;
    // These two cover 0 to 10 and 20 to 30, with the end left out: time 10 finds nothing. Time 30
    // is found only when the sequence also ends at 30, so the very last frame still has its
    // keyframe.
    spans.AddKeyframe(0, 10, false, false, none);
    spans.AddKeyframe(20, 10, false, false, none);
    // The third argument makes a keyframe stretch, so its own length of 1 does not count: the
    // first still covers time 19, and the last one covers even 500, far past the end.
    stretched.AddKeyframe(10, 1, true, false, none);
    stretched.AddKeyframe(20, 1, true, false, none);
    struct Case {
        const CKeyFrameStore<CTrackKeyBase>* store;
        float time, end;
        int32_t want;
    };
    const Case cases[] = {
        {&spans, 0, 60, 0},     {&spans, 9.5f, 60, 0},  {&spans, 10, 60, -1}, {&spans, 15, 60, -1},
        {&spans, 25, 60, 1},    {&spans, 30, 60, -1},   {&spans, 30, 30, 1},   {&spans, -1, 60, -1},
        {&stretched, 5, 60, -1}, {&stretched, 19, 60, 0}, {&stretched, 500, 60, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Keyframes_FindIndexAt(*c.store, c.time, c.end), c.want) << c.time << " end " << c.end;
    // A stretched length runs to one frame before the next start, 20 - 10 - 1 = 9, or before the
    // sequence end, 60 - 20 - 1 = 39.
    EXPECT_EQ(Keyframes_GetKeyLength(stretched, 0, 60), 9);
    EXPECT_EQ(Keyframes_GetKeyLength(stretched, 1, 60), 39);
    EXPECT_EQ(Keyframes_GetKeyLength(spans, 1, 60), 10);
    // An index outside the store, past the last or negative, gives length 0.
    EXPECT_EQ(Keyframes_GetKeyLength(spans, 2, 60), 0);
    EXPECT_EQ(Keyframes_GetKeyLength(spans, -1, 60), 0);
}

TEST_F(SequenceEval_, RealTracksAreSampledAndLookedUp) {
    struct Case {
        int32_t interpolation;
        float firstLength, time, want;
    };
    // A one-frame keyframe ramps from its own start, so time 5 between 0 and 10 gives 5. With
    // length 5 the ramp runs from 5 to 10, so 7.5 is halfway and also gives 5. Times before the
    // first or after the last keyframe take the nearest value.
    const Case cases[] = {
        {1, 1, 5, 5}, {1, 1, 12, 10}, {1, 1, -3, 0}, {0, 1, 5, 0}, {0, 1, 10, 10},
        // A longer first keyframe holds its value to its end before the ramp starts.
        {1, 5, 5, 0}, {1, 5, 7.5f, 5},
    };
    for (const Case& c : cases) {
        CSequenceTrack* t = LoadTrack(Param("RealTrack", 14, {Real(0, 0, c.firstLength), Real(10, 10)}, c.interpolation));
        ASSERT_NE(t, nullptr);
        // None of the cases wants -99, so a lookup that returns true without writing its result
        // would show.
        float v = -99;
        ASSERT_TRUE(ParameterTrack_Lookup(t, 0, c.time, 60, &v));
        EXPECT_FLOAT_EQ(v, c.want) << "interpolation " << c.interpolation << " length " << c.firstLength << " at " << c.time;
        Sequence_FreeAll();
    }
}

TEST_F(SequenceEval_, TracksWithoutSamplesGiveNothing) {
    CSequenceTrack* empty = LoadTrack(Param("RealTrack", 14, {}));
    ASSERT_NE(empty, nullptr);
    float v = 0;
    EXPECT_FALSE(ParameterTrack_Lookup(empty, 0, 0, 60, &v));
    EXPECT_FALSE(ParameterTrack_Integrate(empty, 0, 0, 10, &v));
    Sequence_FreeAll();
    // The keyframe holds a real value, so the failed lookup below comes from the tag and not from
    // a lack of data.
    SequenceTrackEntry disabled = Param("RealTrack", 14, {Real(0, 4)});
    disabled.tags = {{2, 0}};
    CSequenceTrack* off = LoadTrack(disabled);
    ASSERT_NE(off, nullptr);
    EXPECT_FALSE(ParameterTrack_Lookup(off, 0, 0, 60, &v));
}

TEST_F(SequenceEval_, AColourKeyframeGivesBackItsColour) {
    // From the top byte down the colour holds alpha, then blue, with red in the lowest byte, while
    // lookup channel 0 is alpha, 1 red and 3 blue. 0x80FF0000 is thus a half-transparent blue.
    // Time 3 is past the keyframe's single frame, and the colour still holds.
    CSequenceTrack* t = LoadTrack(Param("ColourTrack", 10, {Colour(0, 0x80FF0000u)}));
    ASSERT_NE(t, nullptr);
    float alpha = 0, blue = 0, red = 1;
    ASSERT_TRUE(ParameterTrack_Lookup(t, 0, 3, 60, &alpha));
    ASSERT_TRUE(ParameterTrack_Lookup(t, 3, 3, 60, &blue));
    ASSERT_TRUE(ParameterTrack_Lookup(t, 1, 3, 60, &red));
    EXPECT_FLOAT_EQ(alpha, 128 / 255.0f);
    EXPECT_FLOAT_EQ(blue, 1);
    EXPECT_FLOAT_EQ(red, 0);
    uint32_t packed = 0;
    ASSERT_TRUE(Track_EvaluateColour(t, 3, 60, &packed));
    EXPECT_EQ(packed, 0x80FF0000u);
}

TEST_F(SequenceEval_, CurveKeysSpreadTheCurveOverTheKeyframe) {
    // The ramp goes 0 -> 8 over the keyframe's 10 frames.
    CSequenceTrack* t = LoadTrack(Param("RealTrack", 14, {Key(0, {V::F(0), V::I(1), V::I(-1), V::C(Ramp())}, 10)}));
    ASSERT_NE(t, nullptr);
    float v = 0;
    // The curve's own range of 0 to 1 is laid over the keyframe's length: 5 of 10 frames is 0.5,
    // which gives 4. Past the keyframe the curve's last value stays.
    ASSERT_TRUE(ParameterTrack_Lookup(t, 0, 5, 60, &v));
    EXPECT_NEAR(v, 4, 1e-4);
    ASSERT_TRUE(ParameterTrack_Lookup(t, 0, 20, 60, &v));
    EXPECT_NEAR(v, 8, 1e-4);
    Sequence_FreeAll();

    // A curve the table does not have adds nothing and says so.
    ConsoleCapture console;
    // With the embedded flag at 0, the 7 is used as an index into the curve table.
    CSequenceTrack* lost = LoadTrack(Param("RealTrack", 14, {Key(0, {V::F(0), V::I(0), V::I(7)}, 10)}));
    ASSERT_NE(lost, nullptr);
    EXPECT_FALSE(ParameterTrack_Lookup(lost, 0, 5, 60, &v));
    EXPECT_NE(console.Text().find("Could not find anim curve.\n"), std::string::npos);
}

TEST_F(SequenceEval_, IntegratesSteppedAndLinearRows) {
    // The linear area from 0 to 10 is the triangle 10 * 10 / 2 = 50, and ten more frames held at
    // 10 make 150. From 5 to 10 the mean of 7.5 over 5 frames gives 37.5. Stepped, the first ten
    // frames add 0 and the next ten 100. A reversed range gives 0, not a negative area.
    struct Case {
        int32_t interpolation;
        float from, to, want;
    };
    // Keyframes 0 -> 0 and 10 -> 10 (one frame long each).
    const Case cases[] = {
        {1, 0, 10, 50}, {1, 0, 20, 150}, {1, 5, 10, 37.5f}, {0, 0, 20, 100}, {1, 10, 5, 0}, {1, -10, 0, 0},
    };
    for (const Case& c : cases) {
        CSequenceTrack* t = LoadTrack(Param("RealTrack", 17, {Real(0, 0), Real(10, 10)}, c.interpolation));
        ASSERT_NE(t, nullptr);
        float v = 0;
        ASSERT_TRUE(ParameterTrack_Lookup(t, 0, 0, 60, &v));  // builds the row
        ASSERT_TRUE(ParameterTrack_Integrate(t, 0, c.from, c.to, &v));
        EXPECT_FLOAT_EQ(v, c.want) << c.interpolation << " " << c.from << ".." << c.to;
        Sequence_FreeAll();
    }
}

// ---- The node tree ---------------------------------------------------------------------------

struct Evaluated {
    // Kept between calls to Run, so a second Run updates the nodes of the first. Tests about what
    // survives from one frame to the next depend on this.
    EvalNodeList nodes;
    // The context is new on each call, which leaves the node list as the only state carried over.
    // Without an outer matrix, world positions come out in the sequence's own space.
    void Run(const CSequence* s, float head, float previous, bool force = false, const Matrix* outer = nullptr) {
        Matrix identity;
        Matrix_Identity(identity);
        SequenceEvalContext ctx;
        Track_EvaluateList(ctx, s, nodes, nullptr, outer ? *outer : identity, nullptr, s->tracks, head, previous, 1, force);
    }
};

// A group at (10, 20) with origin (3, 4) holding a graphic track at (5, 0).
SequenceEntry PlacedGroup(int32_t traits) {
    SequenceTrackEntry graphic = Track("GraphicTrack", "gfx", {Key(0, {V::I(-1)}, 60)});
    graphic.tracks = {Param("RealTrack", 14, {Pair(0, 5, 0)}),
                      Param("ColourTrack", 10, {Colour(0, 0x80FFFFFFu)})};
    // Only the group has a colour of id 9, the blend add, so any such value on the graphic must
    // have come down from its parent. Both have an alpha of 0x80, which makes the multiplication
    // visible.
    SequenceTrackEntry group = Track("GroupTrack", "g");
    group.traits = traits;
    group.tracks = {Param("RealTrack", 14, {Pair(0, 10, 20)}), Param("RealTrack", 16, {Pair(0, 3, 4)}),
                    Param("ColourTrack", 10, {Colour(0, 0x80FFFFFFu)}), Param("ColourTrack", 9, {Colour(0, 0x10u)}),
                    graphic};
    SequenceEntry s;
    s.length = 60;
    s.tracks = {group};
    return s;
}

TEST_F(SequenceEval_, NodesArePlacedInTheirParentsSpace) {
    struct Case {
        int32_t traits;
        float x, y;
    };
    // Without trait bit 0 a child sits relative to its parent's origin.
    const Case cases[] = {{0, 15, 20}, {1, 12, 16}};
    for (const Case& c : cases) {
        ASSERT_NE(Load({PlacedGroup(c.traits)}), nullptr);
        Evaluated e;
        e.Run(Sequence_Get(0), 2, 1);
        ASSERT_EQ(e.nodes.size(), 1u);
        const TrackEvalNode& group = *e.nodes[0];
        // Of the group's five tracks only the graphic becomes a child node; the parameter tracks
        // write into the node that holds them.
        ASSERT_EQ(group.children.size(), 1u);
        const TrackEvalNode& gfx = *group.children[0];
        EXPECT_EQ(gfx.parent, &group);
        // The group's translation is its position less its origin: 10 - 3 = 7 and 20 - 4 = 16.
        // With traits 0 the graphic gets the origin back, 7 + 3 + 5 = 15 and 16 + 4 + 0 = 20; with
        // traits 1 it does not, giving 12 and 16.
        EXPECT_FLOAT_EQ(group.world.m[12], 7);
        EXPECT_FLOAT_EQ(group.world.m[13], 16);
        EXPECT_FLOAT_EQ(gfx.world.m[12], c.x) << "traits " << c.traits;
        EXPECT_FLOAT_EQ(gfx.world.m[13], c.y) << "traits " << c.traits;
        Sequence_FreeAll();
    }
}

TEST_F(SequenceEval_, ColoursCombineWithTheParent) {
    ASSERT_NE(Load({PlacedGroup(0)}), nullptr);
    Evaluated e;
    e.Run(Sequence_Get(0), 2, 1);
    const TrackEvalNode& gfx = *e.nodes[0]->children[0];
    // Multiplied alpha, the parent-only blend add copied.
    EXPECT_NEAR(gfx.colormultiply[3], (128 / 255.0f) * (128 / 255.0f), 1e-6);
    // Node colours run red first with alpha at index 3, unlike the lookup channels, where alpha is
    // 0.
    EXPECT_FLOAT_EQ(gfx.colormultiply[0], 1);
    EXPECT_FLOAT_EQ(gfx.coloradd[0], 16 / 255.0f);
    EXPECT_TRUE(gfx.present & (uint64_t(1) << SEQ_PARAM_BLEND_ADD));
}

TEST_F(SequenceEval_, ACreationTrackWritesOnlyTheFirstEvaluation) {
    SequenceTrackEntry graphic = Track("GraphicTrack", "gfx", {Key(0, {V::I(-1)}, 60)});
    SequenceTrackEntry position = Param("RealTrack", 14, {Pair(0, 0, 0), Pair(10, 10, 100)});
    // Only the position is a creation track. The rotation beside it is an ordinary one and shows
    // that the second evaluation did take place.
    position.creation = 1;
    graphic.tracks = {position, Param("RealTrack", 8, {Real(0, 0), Real(10, 90)})};
    SequenceEntry s;
    s.length = 60;
    s.tracks = {graphic};
    ASSERT_NE(Load({s}), nullptr);
    Evaluated e;
    e.Run(Sequence_Get(0), 4, 3);
    const TrackEvalNode& node = *e.nodes[0];
    EXPECT_FLOAT_EQ(node.posx, 4);
    EXPECT_FLOAT_EQ(node.posy, 40);
    EXPECT_TRUE(node.present & (uint64_t(1) << SEQ_PARAM_POSITION));
    e.Run(Sequence_Get(0), 5, 4);
    // An ordinary track would give 5 here. The old value stays in the node, but its present bit is
    // cleared, so the number alone does not tell whether this evaluation wrote it.
    EXPECT_FLOAT_EQ(node.posx, 4);
    EXPECT_FLOAT_EQ(node.rotation, 45);
    EXPECT_FALSE(node.present & (uint64_t(1) << SEQ_PARAM_POSITION));
    // A head that did not move keeps the node as it was.
    e.Run(Sequence_Get(0), 5, 5);
    EXPECT_FLOAT_EQ(node.rotation, 45);
    EXPECT_EQ(node.lastTime, 5);
}

TEST_F(SequenceEval_, ASubSequencePlaysAtItsOwnSpeed) {
    SequenceEntry inner;
    inner.name = "inner";
    inner.speed = 60;
    inner.length = 100;
    inner.xorigin = 6;
    inner.yorigin = 2;
    inner.tracks = {Track("GraphicTrack", "gfx", {Key(0, {V::I(-1)}, 100)})};
    SequenceEntry outer;
    outer.name = "outer";
    outer.speed = 30;
    outer.length = 60;
    // The keyframe's value is the index of the sequence to play: 1 is inner, the second one
    // loaded.
    outer.tracks = {Track("SequenceTrack", "sub", {Key(10, {V::I(1)}, 20)})};
    ASSERT_NE(Load({outer, inner}), nullptr);
    Evaluated e;
    e.Run(Sequence_Get(0), 15, 14);
    const TrackEvalNode& node = *e.nodes[0];
    EXPECT_EQ(node.sequence, Sequence_Get(1));
    EXPECT_EQ(node.sequenceID, 1);
    EXPECT_FLOAT_EQ(node.xorigin, 6);
    EXPECT_FLOAT_EQ(node.yorigin, 2);
    ASSERT_EQ(node.subChildren.size(), 1u);
    // The head is 15 - 10 = 5 frames into the keyframe, and the inner sequence runs at 60 against
    // 30, so it stands at 5 * 60 / 30 = 10.
    EXPECT_FLOAT_EQ(node.subChildren[0]->lastTime, 10);
    // Kept for the next frames, the origin is not added again.
    e.Run(Sequence_Get(0), 15, 15);
    EXPECT_FLOAT_EQ(node.xorigin, 6);
    // Outside the keyframe the track plays nothing.
    e.Run(Sequence_Get(0), 40, 39);
    EXPECT_EQ(node.sequence, nullptr);
}

TEST_F(SequenceEval_, TheElementTransformPlacesTheSequenceOrigin) {
    CSequence s;
    s.xorigin = 12;
    s.yorigin = -4;
    CLayerSequenceElement e;
    e.x = 100;
    e.y = 50;
    e.xscale = 2;
    Matrix m;
    Sequence_BuildElementTransform(m, &s, &e, 5, 7);
    // The sequence origin must land on the element position plus the offset: 100 + 5 = 105 and 50
    // + 7 = 57. The point one unit to its right lands 2 away because of xscale.
    const float origin[3] = {12, -4, 0}, right[3] = {13, -4, 0};
    float out[3];
    Matrix_TransformPoint(m, origin, out);
    EXPECT_FLOAT_EQ(out[0], 105);
    EXPECT_FLOAT_EQ(out[1], 57);
    Matrix_TransformPoint(m, right, out);
    EXPECT_FLOAT_EQ(out[0], 107);
    // Turned a quarter: the point beside the origin moves off the x axis, still 2 away.
    e.angle = 90;
    Sequence_BuildElementTransform(m, &s, &e, 5, 7);
    Matrix_TransformPoint(m, origin, out);
    EXPECT_NEAR(out[0], 105, 1e-4);
    EXPECT_NEAR(out[1], 57, 1e-4);
    Matrix_TransformPoint(m, right, out);
    EXPECT_NEAR(out[0], 105, 1e-4);
    // The absolute value leaves the direction of the turn open; only the distance is checked.
    EXPECT_NEAR(std::fabs(out[1] - 57), 2, 1e-4);
    CSequence plain;
    CLayerSequenceElement still;
    Sequence_BuildElementTransform(m, &plain, &still, 0, 0);
    Matrix identity;
    Matrix_Identity(identity);
    // Compared exactly: with default objects and no offset, nothing may disturb the identity,
    // which also fixes the default scale at 1.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], identity.m[i]);
}

}  // namespace
