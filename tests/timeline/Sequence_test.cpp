/*
 * These tests build sequence descriptions in memory, turn them into data file bytes with Write,
 * load those with LoadSequences and then inspect the resulting objects through the lookup
 * functions. Loaded sequences, curves and tracks sit in tables shared by the whole process, so the
 * fixture empties them after each test. One large sample feeds the field-by-field tests and the
 * mutation run, while the link, cycle and refusal tests build small inputs of their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaptureConsole.h"
#include "DataFileWriter.h"
#include "DataFile_Container.h"
#include "GameChunks.h"
#include "Game_Load.h"
#include "Sequence.h"
#include "SequenceChunk.h"
#include "SequenceTestData.h"
#include "TimeLine_Main.h"

namespace {

using namespace seqtest;

// Everything the chunk can hold once: messages, tracks of the keyed kinds, a nested group
// with a link, events and moments.
SequenceEntry Everything() {
    SequenceEntry s;
    s.name = "seq_all";
    s.loopmode = 1;
    s.speed = 60;
    s.speed_type = 1;
    s.length = 60;
    s.xorigin = 12;
    s.yorigin = -4;
    s.volume = 0.5f;
    // The times are deliberately out of order, since the loaded store is expected to be sorted.
    // With a length of 60, 59.9999 must become 60 while 59.9997 and 60.0001 keep their values,
    // which pins the snapping tolerance from both sides.
    s.messages = {Message(59.9999f, {"end"}, 5), Message(59.9997f, {"near"}), Message(60.0001f, {"past"}),
                  Message(10, {"a", "b"}), Message(10, {"dropped"})};
    // The 7 checks that a flag other than 0 or 1 still reads as true: this keyframe must come back
    // with stretch set.
    SequenceKeyframeEntry twoStrings{30, 0, 7, 0, {}};
    twoStrings.channels.push_back(SequenceChannelEntry{0, {V::I(1), V::S("first")}});
    s.messages.push_back(twoStrings);
    // The first key carries its own curve and the second has 0 in that place and no curve, so both
    // layouts of a real key are read in one track.
    SequenceTrackEntry real = Track("RealTrack", "x", {Key(0, {V::F(3), V::I(1), V::I(-1), V::C(Ramp())}), Key(5, {V::F(7), V::I(0), V::I(-1)})});
    real.interpolation = 1;
    real.curves = {Ramp(), std::nullopt};
    SequenceTrackEntry text = Track("TextTrack", "t", {Key(0, {V::S("hi"), V::I(2), V::I(0x0102), V::I(3)}), Key(1, {V::None(), V::I(1), V::I(0), V::I(-1)})});
    // Object 4 appears in two keys so that the object list can be checked for duplicates.
    SequenceTrackEntry inst = Track("InstanceTrack", "obj", {Key(0, {V::I(4)}), Key(3, {V::I(4)}), Key(6, {V::I(9)})});
    // This track must load as neither visible nor enabled, while the group below, which is given
    // no tags, must be both.
    inst.tags = {{1, 0}, {2, 0}, {5, 0}};
    SequenceTrackEntry group = Track("GroupTrack", "g");
    group.tracks = {Track("BoolTrack", "b", {Key(0, {V::I(0x101)})}), Track("AudioTrack", "snd", {Key(2, {V::I(3), V::I(-1), V::I(1)})})};
    s.tracks = {real, text, inst, group};
    // Three cases: a name that matches no function, an entry without a name, and a named entry at
    // index 9.
    s.events = {{3, "no_such_function"}, {0, std::nullopt}, {9, "x"}};
    SequenceKeyframeEntry moment{20, 0, 0, 1, {SequenceChannelEntry{0, {V::I(2), V::S("on_moment")}}, SequenceChannelEntry{1, {V::I(0)}}}};
    s.moments = {moment};
    return s;
}

// TearDown also runs when an ASSERT ends a test early, so a failed test doesn't leave its
// sequences, curves or game tables behind for the next one.
class Sequences_ : public ::testing::Test {
protected:
    void TearDown() override {
        Sequence_FreeAll();
        AnimCurve_FreeAll();
        Game_FreeTables();
    }
};

TEST_F(Sequences_, TheHeaderAndTableLookups) {
    SequenceEntry other;
    other.name = "Seq_All";
    std::vector<uint8_t> file = Write({Everything(), std::nullopt, other});
    ASSERT_TRUE(LoadSequences(file)) << Game_LastLoadError();
    const CSequence* s = Sequence_Get(0);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->fromDataFile);
    EXPECT_EQ(s->loopmode, SEQUENCE_LOOP);
    EXPECT_FLOAT_EQ(s->playbackSpeed, 60);
    EXPECT_EQ(s->playbackSpeedType, 1);
    EXPECT_FLOAT_EQ(s->xorigin, 12);
    EXPECT_FLOAT_EQ(s->yorigin, -4);
    EXPECT_FLOAT_EQ(s->volume, 0.5f);
    // An empty record offset still gives a sequence with the defaults.
    ASSERT_NE(Sequence_Get(1), nullptr);
    EXPECT_FLOAT_EQ(Sequence_Get(1)->playbackSpeed, 30);
    EXPECT_FALSE(Sequence_Get(1)->name.has_value());
    EXPECT_EQ(Sequence_FindByName("seq_all"), 0);
    // Names are compared with case: the two spellings find slots 0 and 2, and a third spelling
    // finds nothing.
    EXPECT_EQ(Sequence_FindByName("Seq_All"), 2);
    EXPECT_EQ(Sequence_FindByName("SEQ_ALL"), -1);
    EXPECT_EQ(Sequence_GetName(1), nullptr);
    // Destroying the middle sequence leaves a gap instead of renumbering, so the ids are 0 and 2,
    // and s, which points at slot 0, can still be used below.
    Sequence_Destroy(Sequence_Get(1));
    std::vector<int32_t> ids;
    Sequence_GetIds(&ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 2}));
    // Named entries are counted, bound or not (no such function, an index past the events).
    EXPECT_EQ(s->eventFunctionCount, 2);
    EXPECT_EQ(s->eventFunctions[3], -1);
}

TEST_F(Sequences_, MessageAndMomentKeyframes) {
    std::vector<uint8_t> file = Write({Everything()});
    ASSERT_TRUE(LoadSequences(file)) << Game_LastLoadError();
    const auto& store = Sequence_Get(0)->messages.store;
    struct Case {
        float time;
        const char* first;
    };
    // Snapped to the end when just short of it; the second keyframe at 10 is dropped.
    const Case cases[] = {{10, "a"}, {30, "first"}, {59.9997f, "near"}, {60, "end"}, {60.0001f, "past"}};
    // Six messages were written and five remain. This has to be an ASSERT, because the loop
    // indexes cases by the store's count.
    ASSERT_EQ(store.Count(), int32_t(std::size(cases)));
    for (int32_t i = 0; i < store.Count(); ++i) {
        SCOPED_TRACE(i);
        // EXPECT_FLOAT_EQ allows 4 units in the last place, about 0.000015 near 60, so it still
        // tells 59.9999 from 60.
        EXPECT_FLOAT_EQ(store.At(i).time, cases[i].time);
        EXPECT_EQ(store.At(i).length, 0);
        ASSERT_EQ(store.At(i).channels.size(), 1u);
        EXPECT_EQ(*store.At(i).channels[0].second->messages[0], cases[i].first);
    }
    EXPECT_EQ(store.At(0).channels[0].second->messages.size(), 2u);
    EXPECT_TRUE(store.At(1).stretch);
    // A moment with an event count of 2 carries one name; the next channel follows at once.
    const auto& moments = Sequence_Get(0)->moments.store;
    ASSERT_EQ(moments.Count(), 1);
    EXPECT_TRUE(moments.At(0).disabled);
    ASSERT_EQ(moments.At(0).channels.size(), 2u);
    EXPECT_EQ(*moments.At(0).channels[0].second->functionName, "on_moment");
    EXPECT_FALSE(moments.At(0).channels[1].second->functionName.has_value());
    // Binding is a separate step after loading. It uses up the name and leaves -1 when no function
    // matches, so the name had to be checked before this call.
    Sequences_BindEvents();
    EXPECT_FALSE(moments.At(0).channels[0].second->functionName.has_value());
    EXPECT_EQ(moments.At(0).channels[0].second->function, -1);
}

TEST_F(Sequences_, TracksKeysTagsAndCurves) {
    std::vector<uint8_t> file = Write({Everything()});
    ASSERT_TRUE(LoadSequences(file)) << Game_LastLoadError();
    const CSequence* s = Sequence_Get(0);
    // Read in file order, listed last first.
    ASSERT_EQ(s->tracks.size(), 4u);
    EXPECT_EQ(s->tracks[0]->type, SEQ_TRACK_GROUP);
    EXPECT_EQ(s->tracks[1]->type, SEQ_TRACK_INSTANCE);
    EXPECT_EQ(s->tracks[2]->type, SEQ_TRACK_TEXT);
    EXPECT_EQ(s->tracks[3]->type, SEQ_TRACK_REAL);

    const CSequenceTrack& real = *s->tracks[3];
    EXPECT_EQ(real.interpolation, 1);
    ASSERT_EQ(real.curves.size(), 1u);  // the entry of another resource type adds none
    // The track points at the very curve object that the global table holds under that id, not at
    // a copy.
    EXPECT_EQ(AnimCurve_Get(real.curves[0]->id), real.curves[0]);
    ASSERT_EQ(Track_GetNumKeyframes(&real), 2);
    // Keys are held through a base type, so each static_cast here is valid only for the track type
    // checked above.
    auto* k0 = static_cast<CRealTrackKey*>(real.keys->store.At(0).channels[0].second);
    EXPECT_FLOAT_EQ(k0->value, 3);
    ASSERT_TRUE(k0->embedded && k0->curve);
    EXPECT_FLOAT_EQ(k0->curve->channels[0]->Evaluate(0.5f), 4);
    EXPECT_FLOAT_EQ(static_cast<CRealTrackKey*>(real.keys->store.At(1).channels[0].second)->value, 7);

    const CSequenceTrack& text = *s->tracks[2];
    auto* t0 = static_cast<CTextTrackKey*>(text.keys->store.At(0).channels[0].second);
    auto* t1 = static_cast<CTextTrackKey*>(text.keys->store.At(1).channels[0].second);
    EXPECT_EQ(*t0->text, "hi");
    EXPECT_FALSE(t0->wrap);  // only 1 means wrap
    EXPECT_TRUE(t1->wrap);
    EXPECT_FALSE(t1->text.has_value());
    EXPECT_EQ(t0->alignment, 0x0102);

    const CSequenceTrack& inst = *s->tracks[1];
    EXPECT_FALSE(inst.IsVisible());
    EXPECT_FALSE(inst.IsEnabled());
    // The keys hold 4, 4 and 9, and each object is listed once.
    EXPECT_EQ(Sequence_GetObjects(s), (std::vector<int32_t>{4, 9}));

    const CSequenceTrack& group = *s->tracks[0];
    EXPECT_TRUE(group.IsVisible() && group.IsEnabled());
    // A group has no keyframe store at all, so code that walks tracks must expect null here.
    EXPECT_EQ(group.keys, nullptr);
    ASSERT_EQ(group.tracks.size(), 2u);
    // Children are reversed too: the file has bool then audio, and audio comes first.
    EXPECT_EQ(group.tracks[0]->type, SEQ_TRACK_AUDIO);
    EXPECT_EQ(group.tracks[0]->parent, &group);
    auto* bk = static_cast<CBoolTrackKey*>(group.tracks[1]->keys->store.At(0).channels[0].second);
    EXPECT_TRUE(bk->value);  // the low byte of 0x101
    EXPECT_EQ(TrackRegistry_Find(group.tracks[1]->id), group.tracks[1].get());
}

TEST_F(Sequences_, ALinkedTrackSharesTheKeyframesOfItsTarget) {
    SequenceEntry s;
    // Track ids count up from the first track made in this process.
    const int32_t firstId = [] {
        // The probe takes the next id and is destroyed on return. If it gets 41, the first track
        // loaded gets 42, provided no other track is made in between; the ASSERT on t.id below
        // confirms this.
        CSequenceTrack probe(SEQ_TRACK_GROUP);
        return probe.id + 1;
    }();
    SequenceTrackEntry target = Track("SpriteFramesTrack", "frames", {Key(0, {V::I(0)}), Key(4, {V::I(1)})});
    SequenceTrackEntry linked = Track("SpriteFramesTrack", "copy", {Key(8, {V::I(2)})});
    // Tag 0 carries the id of the track to link to.
    linked.tags = {{0, firstId}};
    SequenceTrackEntry dangling = Track("SpriteFramesTrack", "lost", {Key(1, {V::I(5)})});
    dangling.tags = {{0, 1 << 30}};
    s.tracks = {target, linked, dangling};
    std::vector<uint8_t> file = Write({s});
    ASSERT_TRUE(LoadSequences(file)) << Game_LastLoadError();
    const CSequence* seq = Sequence_Get(0);
    // Because of the reversed listing, the target is at 2, the linked track at 1 and the dangling
    // one at 0.
    const CSequenceTrack& t = *seq->tracks[2];
    const CSequenceTrack& l = *seq->tracks[1];
    ASSERT_EQ(t.id, firstId);
    EXPECT_EQ(Track_GetLinkedTrack(&l), &t);
    // The linked track's key moves into the target's store: 2 + 1 gives 3, and both tracks report
    // that count, although the linked track's own store is empty.
    EXPECT_EQ(l.keys->store.Count(), 0);
    EXPECT_EQ(Track_GetNumKeyframes(&t), 3);
    EXPECT_EQ(Track_GetNumKeyframes(&l), 3);
    EXPECT_EQ(Track_GetNumKeyframes(seq->tracks[0].get()), 1);  // an unknown target: its own store
}

TEST_F(Sequences_, ASequenceContainingItselfIsCutLoose) {
    // 0 holds 1, 1 holds 2, 2 holds 0 again; 3 holds 2 without being held.
    std::vector<std::optional<SequenceEntry>> all;
    for (int32_t target : {1, 2, 0, 2}) {
        SequenceEntry s;
        // The size is read before the push, so each name matches its slot: s0 to s3.
        s.name = "s" + std::to_string(all.size());
        s.tracks = {Track("SequenceTrack", "sub", {Key(0, {V::I(target)})})};
        all.push_back(s);
    }
    std::vector<uint8_t> file = Write(all);
    // The capture has to exist before the load, which is when the message is printed.
    ConsoleCapture console;
    ASSERT_TRUE(LoadSequences(file)) << Game_LastLoadError();
    EXPECT_NE(console.Text().find("Sequence s0 contains itself through track sub"), std::string::npos);
    // The ring is broken once; every walk over it ends.
    for (int32_t id = 0; id < 4; ++id) {
        SCOPED_TRACE(id);
        const CSequence* s = Sequence_Get(id);
        int32_t held = static_cast<CSequenceTrackKey*>(s->tracks[0]->keys->store.At(0).channels[0].second)->sequence;
        if (held >= 0) {
            // If the held sequence could reach s again, a ring would still be there. A negative
            // value marks a key that holds no sequence.
            EXPECT_FALSE(Sequence_Contains(Sequence_Get(held), s));
        }
        EXPECT_TRUE(Sequence_GetObjects(s).empty());
    }
    // Sequence 3 was never part of the ring, so its link must survive the cut.
    EXPECT_TRUE(Sequence_Contains(Sequence_Get(3), Sequence_Get(2)));
}

TEST_F(Sequences_, DamagedChunksAreRefused) {
    SequenceEntry unknown;
    unknown.tracks = {Track("NoSuchTrack", "x")};
    SequenceEntry deep;
    SequenceTrackEntry t = Track("GroupTrack", "g");
    // Each pass wraps the previous group in a new one, giving 81 nested levels.
    for (int i = 0; i < 80; ++i) {
        SequenceTrackEntry outer = Track("GroupTrack", "g");
        outer.tracks = {t};
        t = outer;
    }
    deep.tracks = {t};
    for (const SequenceEntry& bad : {unknown, deep}) {
        std::vector<uint8_t> file = Write({bad});
        EXPECT_FALSE(LoadSequences(file));
        // A refused load must leave nothing behind: no sequence slots here, and no registered
        // tracks after the loop, even though the second file is loaded without any cleanup in
        // between.
        EXPECT_EQ(Sequence_Capacity(), 0);
    }
    EXPECT_EQ(TrackRegistry_Count(), 0);
}

TEST_F(Sequences_, SurvivesMutations) {
    const std::vector<uint8_t> clean = Write({Everything(), std::nullopt, Everything()});
    for (uint32_t seed = 1; seed <= 1500; ++seed) {
        std::vector<uint8_t> file = clean;
        datafile::mutate::scramble(file, seed);
        // Either result is accepted, since damage may hit bytes that don't matter. What counts is
        // that loading, walking and freeing all finish.
        if (LoadSequences(file)) {
            for (int32_t id = 0; id < Sequence_Capacity(); ++id) {
                if (const CSequence* s = Sequence_Get(id)) Sequence_GetObjects(s);
            }
        }
        // Freed after refused loads as well, so that every seed starts from empty tables.
        Sequence_FreeAll();
        AnimCurve_FreeAll();
    }
    // Checked once at the end: a track leaked by any of the 1500 seeds would still be registered.
    EXPECT_EQ(TrackRegistry_Count(), 0);
}

}  // namespace
