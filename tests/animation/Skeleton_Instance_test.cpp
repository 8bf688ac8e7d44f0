// Skeleton records: building from stored payloads, posing by frame (wrapping, going back,
// the animation-changed rule), events reaching the instance, copies, frames and durations.
#include <gtest/gtest.h>

#include <cstring>

#include "ReplacedNeed.h"
#include "SkeletonAnimation_Class.h"
#include "SkeletonPayload.h"
#include "SkeletonStandIns.h"

namespace {

// Checks how a skeleton record follows the frames it is posed at, on data loaded from scrambled
// texts. Pose compares the new frame with the last one, moves the track times forwards or back,
// and passes events and updates to the instance when one is given. The order of poses therefore
// matters: many tests pose at a starting frame first so that the next call has something to move
// from. Hook callbacks work through file-level variables, and the fixture empties the event hooks
// after each test.
constexpr float kT = 1.0f / 60.0f;  // frame time of a 60 frames per second game

struct Sprite {
    CSkeletonSpriteData data;
    std::string json, atlas;
    // Loads the sample's own atlas when atlasText is empty. The pages give a size and a texture
    // entry for the atlas pages in order, and tests may pass fewer of them than the atlas has
    // pages.
    explicit Sprite(std::string atlasText = {}, std::vector<SkeletonPageValues> pages = {{64, 64, 0, nullptr}}) {
        const auto t = datafile::skeleton_sample(2);
        // The two texts are scrambled by separate calls, because the loader starts its key afresh
        // for each.
        json = datafile::skeleton_scramble(t.json);
        atlas = datafile::skeleton_scramble(atlasText.empty() ? t.atlas : atlasText);
        ok = data.LoadFromChunk(reinterpret_cast<uint8_t*>(json.data()), uint32_t(json.size()),
                                reinterpret_cast<uint8_t*>(atlas.data()), uint32_t(atlas.size()), pages);
    }
    bool ok = false;
};

class SkeletonInstance : public ::testing::Test {
protected:
    void TearDown() override {
        Skeleton_EventHooks() = {};
        StandIn_FillSkeleton();
    }
};

TEST_F(SkeletonInstance, ChunkTextsAreUnscrambledEachFromTheSeed) {
    Sprite s;
    ASSERT_TRUE(s.ok) << s.data.Error();
    EXPECT_EQ(s.data.ListAnimations(), (std::vector<std::string>{"walk", "jump", "wave"}));
    EXPECT_EQ(s.data.ListSkins(), (std::vector<std::string>{"default", "red"}));
    EXPECT_EQ(s.data.ListBones(), (std::vector<std::string>{"root", "b1", "b2"}));
    EXPECT_EQ(s.data.ListSlots(), (std::vector<std::string>{"clip", "body", "arm", "hit"}));
    EXPECT_EQ(s.data.GetSlotAttachmentNames("body"), (std::vector<std::string>{"body"}));
    EXPECT_TRUE(s.data.GetSlotAttachmentNames("tail").empty());
    EXPECT_FALSE(s.data.IsPremultiplied());
    // A key carried on from the end of the JSON text instead of restarting garbles the atlas.
    const auto t = datafile::skeleton_sample(2);
    // Scrambled as one text, the JSON part still comes out right, since it starts at the seed; the
    // atlas part is what cannot be read, and that alone must fail the load.
    std::string joined = datafile::skeleton_scramble(t.json + t.atlas);
    std::string json = joined.substr(0, t.json.size()), atlas = joined.substr(t.json.size());
    CSkeletonSpriteData wrong;
    EXPECT_FALSE(wrong.LoadFromChunk(reinterpret_cast<uint8_t*>(json.data()), uint32_t(json.size()),
                                     reinterpret_cast<uint8_t*>(atlas.data()), uint32_t(atlas.size()), {{64, 64, 0, nullptr}}));
    EXPECT_FALSE(wrong.IsValid());
}

TEST_F(SkeletonInstance, ExtraAtlasPagesReuseTheLastPageEntry) {
    // Made-up addresses that serve as identities: the test compares them and never reads through
    // them.
    const TexturePageEntry* first = reinterpret_cast<const TexturePageEntry*>(0x1000);
    const TexturePageEntry* second = reinterpret_cast<const TexturePageEntry*>(0x2000);
    const auto t = datafile::skeleton_sample(2);
    // The atlas now has three pages but just two entries are given, so the third page has to take
    // the second entry.
    Sprite s(t.atlas + "\nthree.png\nsize: 8,8\n", {{64, 64, 0, first}, {48, 40, 0, second}});
    ASSERT_TRUE(s.ok) << s.data.Error();
    ASSERT_EQ(s.data.GetPageCount(), 3);
    EXPECT_EQ(s.data.GetPageRef(1)->entry, second);
    EXPECT_EQ(s.data.GetPageRef(2)->entry, second);
    EXPECT_EQ(s.data.GetPageRef(5)->entry, first);  // past the last page: the first
    EXPECT_EQ(s.data.GetPageRef(-1)->entry, first);
    // The page takes the size its entry gives.
    EXPECT_EQ(s.data.AtlasData()->pages[1]->width, 48);
}

TEST_F(SkeletonInstance, RawPagesMustHoldThePixelsTheirHeaderPromises) {
    auto raw = [](int32_t w, int32_t h, size_t pixelBytes) {
        // The header is 16 bytes: the "RAW " mark, the width at 4, the height at 8, and four more
        // bytes left at zero. Pixels follow at four bytes each.
        std::vector<uint8_t> f(16 + pixelBytes, 0);
        std::memcpy(f.data(), "RAW ", 4);
        std::memcpy(f.data() + 4, &w, 4);
        std::memcpy(f.data() + 8, &h, 4);
        return f;
    };
    // 2 x 3 pixels need 24 bytes, so 24 passes and 23 is one short. Zero and negative sizes are
    // refused, and so is a file that ends inside its header. 0x10000 x 0x10000 pixels would wrap
    // to 0 in 32 bits and seem to fit in 16 bytes.
    struct Case {
        std::vector<uint8_t> file;
        bool ok;
    } cases[] = {
        {raw(2, 3, 24), true},  {raw(2, 3, 23), false}, {raw(0, 3, 0), false},
        {raw(-1, 3, 64), false}, {raw(0x10000, 0x10000, 16), false}, {{'R', 'A', 'W', ' ', 1}, false},
    };
    for (const Case& c : cases) {
        int32_t w = 0, h = 0;
        const uint8_t* px = nullptr;
        EXPECT_EQ(Skeleton_DecodeRawPage(c.file.data(), c.file.size(), w, h, px), c.ok) << c.file.size();
        if (c.ok) {
            // The pixels are not copied: the pointer leads into the file's bytes just behind the
            // header, so it is good only while those bytes are kept.
            EXPECT_EQ(px, c.file.data() + 16);
        }
    }
}

TEST_F(SkeletonInstance, AFreshRecordPlaysTheFirstAnimationInTheDefaultSkin) {
    Sprite s;
    CSkeletonInstance r(&s.data);
    ASSERT_TRUE(r.Skeleton());
    EXPECT_EQ(r.GetTrackAnimationName(0), "walk");
    // A track with nothing playing answers with an empty name.
    EXPECT_EQ(r.GetTrackAnimationName(3), "");
    EXPECT_TRUE(r.IsTrackLooping(0));
    EXPECT_EQ(r.Skeleton()->skin->name, "default");
    // The first animation lasts one second, which is 60 frames at this frame time.
    EXPECT_FLOAT_EQ(r.GetTrackFrameCount(0, kT), 60.f);
    EXPECT_FALSE(r.SetAnimation("missing", true));
    // The failed switch above left the running animation in place.
    EXPECT_EQ(r.CurrentAnimation()->name, "walk");
    // A record from data that failed has no skeleton and neutral answers.
    CSkeletonSpriteData empty;
    CSkeletonInstance none(&empty);
    EXPECT_FALSE(none.Skeleton());
    EXPECT_FALSE(none.Pose(3, 0, 0, 1, 1, 0, nullptr, kT));
    EXPECT_EQ(none.GetTrackFrameCount(0, kT), 0.f);
}

// Needs an animation on track 0, as the current entry is read without a check.
float TrackTime(CSkeletonInstance& r) { return r.State()->Current(0)->trackTime; }

TEST_F(SkeletonInstance, PoseWrapsForwardPastTheEnd) {
    Sprite s;
    CSkeletonInstance r(&s.data);
    ASSERT_TRUE(r.Pose(0, 10, 20, 1, 1, 0, nullptr, kT));
    // Going up in steps makes the last direction 1, which the wrap below depends on.
    for (float f : {10.f, 20.f, 30.f, 40.f, 50.f, 59.f}) ASSERT_TRUE(r.Pose(f, 10, 20, 1, 1, 0, nullptr, kT));
    EXPECT_NEAR(TrackTime(r), 59 * kT, 1e-5);
    EXPECT_EQ(r.LastDirection(), 1);
    // 59 -> 1 after going forwards: two frames on, not 58 back.
    ASSERT_TRUE(r.Pose(1, 10, 20, 1, 1, 0, nullptr, kT));
    // The track time is not folded back into the one second loop: 59 frames plus 2 gives 61
    // frames, not 1.
    EXPECT_NEAR(TrackTime(r), 61 * kT, 1e-5);
    // The wrapping pose itself leaves the direction at 0, neither forwards nor back.
    EXPECT_EQ(r.LastDirection(), 0);
    EXPECT_FLOAT_EQ(r.Skeleton()->x, 10.f);
}

TEST_F(SkeletonInstance, PoseGoingBackMovesTrackTimesBack) {
    struct Case {
        bool loop;
        float start, expected;
    } cases[] = {
        {true, 10 * kT, 9 * kT},   // 10 -> 9: one frame back
        {false, 0.5f * kT, 0.f},   // below 0 on a one-shot track: 0
        {true, 0.5f * kT, 1.f - 0.5f * kT},  // below 0 on a looping track: wraps to the end
    };
    for (const Case& c : cases) {
        Sprite s;
        CSkeletonInstance r(&s.data);
        r.SetAnimation("walk", c.loop);
        // Gives the record a last frame of 10, so that the pose at 9 counts as going back by one.
        r.Pose(10, 0, 0, 1, 1, 0, nullptr, kT);
        // Sets the time directly, so each case starts where it needs to whatever the first pose
        // did. In the last case half a frame less a whole one is -0.5 frames, and adding the one
        // second length gives 1 - 0.5 * kT.
        r.State()->Current(0)->trackTime = c.start;
        ASSERT_TRUE(r.Pose(9, 0, 0, 1, 1, 0, nullptr, kT));
        EXPECT_NEAR(TrackTime(r), c.expected, 1e-5) << c.loop << " " << c.start;
        EXPECT_EQ(r.LastDirection(), -1);
    }
}

int s_updates = 0;
TEST_F(SkeletonInstance, PosingTwiceAlikeAdvancesNothingButReportsToTheInstance) {
    Sprite s;
    CSkeletonInstance r(&s.data);
    s_updates = 0;
    // The observer is a local, so it stays for the whole test and goes at its end.
    const NeedObserver<Skeleton_EventHooks, &SkeletonEventHooks::animationUpdate> animationUpdateObserver{[](void*) { ++s_updates; }};
    int inst = 0;
    EXPECT_TRUE(r.Pose(5, 1, 2, 1, 1, 0, &inst, kT));
    const float time = TrackTime(r);
    // False means that nothing was posed, yet the instance is still told, which brings the count
    // to 2.
    EXPECT_FALSE(r.Pose(5, 1, 2, 1, 1, 0, &inst, kT));
    EXPECT_FLOAT_EQ(TrackTime(r), time);
    EXPECT_EQ(s_updates, 2);
    // Without an instance there is nobody to tell, so the count stays where it was.
    EXPECT_FALSE(r.Pose(5, 1, 2, 1, 1, 0, nullptr, kT));
    EXPECT_EQ(s_updates, 2);
    // A new position alone poses again; a track frame set forces the pose.
    EXPECT_TRUE(r.Pose(5, 3, 2, 1, 1, 0, nullptr, kT));
    // Frame 15 at 60 frames per second is 0.25 seconds. This also sets the changed flag, which
    // makes the pose below go ahead although its values equal those of the pose before.
    r.SetTrackFrame(0, 15, 60);
    EXPECT_TRUE(r.AnimationChanged());
    EXPECT_NEAR(r.GetTrackFrame(0, 60), 15.f, 1e-3);
    EXPECT_TRUE(r.Pose(5, 3, 2, 1, 1, 0, nullptr, kT));
}

// What the event callbacks write to and act on. The two pointers do not own anything; each test
// sets the one it uses to a local of its own.
struct EventLog {
    std::vector<std::string> names;
    CSkeletonInstance* record = nullptr;
    std::unique_ptr<CSkeletonInstance>* owner = nullptr;
};
EventLog s_log;

TEST_F(SkeletonInstance, UserEventsReachTheInstanceWhoseScriptMayChangeTheRecord) {
    Sprite s;
    // Drops the names and pointers left by another test, whose locals are gone.
    s_log = {};
    const NeedObserver<Skeleton_EventHooks, &SkeletonEventHooks::userEvent> userEventObserver{[](void*, int32_t track, const skel::Event& e) {
        s_log.names.push_back(e.data->name + "/" + std::to_string(track) + "/" + std::to_string(e.intValue) + "/" + e.stringValue);
        // Runs while Pose is still working on this record, so Pose has to cope with its track
        // changing under it.
        s_log.record->SetAnimation("jump", false);  // script code switching the animation mid-pose
    }};
    CSkeletonInstance r(&s.data);
    s_log.record = &r;
    int inst = 0;
    r.Pose(0, 0, 0, 1, 1, 0, &inst, kT);
    // Going from frame 0 to 20 passes the "step" event at frame 15 but not the one at 45, so
    // exactly one line is logged: name, track, integer and text.
    r.Pose(20, 0, 0, 1, 1, 0, &inst, kT);
    EXPECT_EQ(s_log.names, (std::vector<std::string>{"step/0/3/left"}));
    EXPECT_EQ(r.GetTrackAnimationName(0), "jump");
    // Without an instance the events are dropped.
    r.SetAnimation("walk", true);
    r.Pose(0, 0, 0, 1, 1, 0, nullptr, kT);
    r.Pose(20, 0, 0, 1, 1, 0, nullptr, kT);
    // The same stretch of "walk" was played again with the observer still in place, so a second
    // entry would mean that an event got through without an instance.
    EXPECT_EQ(s_log.names.size(), 1u);
}

TEST_F(SkeletonInstance, ARecordDroppedByAnEventsScriptEndsThePoseSafely) {
    Sprite s;
    auto owner = std::make_unique<CSkeletonInstance>(&s.data);
    s_log = {};
    s_log.owner = &owner;
    // The callback destroys the record whose Pose is calling it. After that Pose must not touch
    // its own members and has to report false.
    const NeedFault<Skeleton_EventHooks, &SkeletonEventHooks::userEvent> userEventFault{[](void*, int32_t, const skel::Event&) { s_log.owner->reset(); }};
    int inst = 0;
    // Posed at 0 first so that the next call passes the event at frame 15.
    owner->Pose(0, 0, 0, 1, 1, 0, &inst, kT);
    EXPECT_FALSE(owner->Pose(20, 0, 0, 1, 1, 0, &inst, kT));
    EXPECT_FALSE(owner);
}

TEST_F(SkeletonInstance, CopiesStandWhereTheSourceStands) {
    Sprite s;
    CSkeletonInstance src(&s.data);
    src.SetAnimation("wave", true);
    src.SetSkin("red");
    src.SetMix("wave", "walk", 0.25f);
    src.m_drawCollision = true;
    src.Pose(0, 50, 60, 2, 2, 30, nullptr, kT);
    // The second pose moves the source half a second into "wave", so the copy is compared at a
    // point away from the start.
    src.Pose(30, 50, 60, 2, 2, 30, nullptr, kT);
    // Made without data, so the skeleton, the skin and the tracks checked below can only have come
    // from CopyFrom.
    CSkeletonInstance copy(nullptr);
    copy.CopyFrom(src);
    ASSERT_TRUE(copy.Skeleton());
    EXPECT_EQ(copy.GetTrackAnimationName(0), "wave");
    EXPECT_EQ(copy.Skeleton()->skin->name, "red");
    // The red region shows that the slot's attachment was carried over as well as the skin's name.
    EXPECT_EQ(copy.Skeleton()->FindSlot("body")->attachment->region->name, "body_red");
    EXPECT_TRUE(copy.m_drawCollision);
    EXPECT_FLOAT_EQ(copy.Skeleton()->scaleX, 2.f);
    EXPECT_NEAR(copy.Skeleton()->FindBone("b1")->rotation, src.Skeleton()->FindBone("b1")->rotation, 1e-4);
    EXPECT_FLOAT_EQ(copy.Bounds().minX, src.Bounds().minX);
    // The source was last posed forwards, but the copy starts without a direction and without a
    // pending change.
    EXPECT_EQ(copy.LastDirection(), 0);
    EXPECT_FALSE(copy.AnimationChanged());
    // The mix table came along: switching mixes instead of cutting.
    EXPECT_TRUE(copy.SetAnimation("walk", true));
    // Changing the copy leaves the source alone.
    EXPECT_EQ(src.GetTrackAnimationName(0), "wave");
}

TEST_F(SkeletonInstance, FramesDurationsAndEventFrames) {
    Sprite s;
    CSkeletonInstance r(&s.data);
    EXPECT_FLOAT_EQ(r.GetAnimationDuration("wave"), 2.f);
    // "jump" lasts half a second: 15 frames at 30 per second, or 30 frames at the 60 used further
    // down.
    EXPECT_EQ(r.GetAnimationFrames("jump", 30), 15);
    EXPECT_EQ(r.GetAnimationFrames("none", 30), 0);
    // The events lie at 0.25 and 0.75 seconds, given here as frames at 60 per second.
    EXPECT_EQ(r.GetEventFrames("walk", "step", 60), (std::vector<float>{15.f, 45.f}));
    EXPECT_TRUE(r.GetEventFrames("walk", "land", 60).empty());
    EXPECT_TRUE(r.GetEventFrames("wave", "step", 60).empty());
    r.SetAnimation("jump", false);
    r.Pose(0, 0, 0, 1, 1, 0, nullptr, kT);
    EXPECT_FALSE(r.IsTrackFinished(0));
    for (float f : {10.f, 20.f, 29.f}) r.Pose(f, 0, 0, 1, 1, 0, nullptr, kT);
    EXPECT_FALSE(r.IsTrackFinished(0));
    // 29 frames were still short of the end at 30; half a frame past it the one-shot track counts
    // as finished.
    r.Pose(30 + 0.5f, 0, 0, 1, 1, 0, nullptr, kT);
    EXPECT_TRUE(r.IsTrackFinished(0));
    r.ClearTrack(0);
    EXPECT_EQ(r.GetTrackAnimationName(0), "");
}

TEST_F(SkeletonInstance, TheAngleTurnsTheBoundingPolygonsAboutThePosition) {
    Sprite s;
    CSkeletonInstance r(&s.data);
    r.Pose(0, 100, 100, 1, 1, 90, nullptr, kT);
    // The box -10..10 about b1 (at the position) turned a quarter stays the same box.
    EXPECT_NEAR(r.Bounds().minX, 90.f, 1e-4);
    EXPECT_NEAR(r.Bounds().maxY, 110.f, 1e-4);
    r.Pose(0, 100, 100, 2, 1, 90, nullptr, kT);
    // Scaled twice as wide, then turned: the box is twice as tall.
    EXPECT_NEAR(r.Bounds().maxY - r.Bounds().minY, 40.f, 1e-3);
    EXPECT_NEAR(r.Bounds().maxX - r.Bounds().minX, 20.f, 1e-3);
}

}  // namespace
