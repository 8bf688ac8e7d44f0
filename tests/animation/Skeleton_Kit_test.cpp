// The skeleton runtime on the writer's sample skeleton: reading and its error texts, world
// transforms, tracks with mixing and events, skins, bounds and clipping.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "SkeletonPayload.h"
#include "Skeleton_Kit.h"

namespace {

// The atlas is declared before the data so that it is destroyed after it: attachments in the data
// point at regions and pages held by the atlas. A failed load leaves data null and the reason in
// error.
struct Loaded {
    std::unique_ptr<skel::Atlas> atlas;
    std::unique_ptr<skel::SkeletonData> data;
    std::string error;
};

// Reads the atlas first, because the JSON reader looks its regions up there. The callback receives
// page paths with "dir/" already in front and notes them when the caller passes a list. An atlas
// failure returns early, so error then holds the atlas text; otherwise it takes whatever the JSON
// reader reports.
Loaded Load(const std::string& json, const std::string& atlasText, std::vector<std::string>* pages = nullptr) {
    Loaded l;
    l.atlas = skel::Atlas_Read(atlasText.data(), atlasText.size(), "dir/",
                               [&](skel::AtlasPage&, const std::string& path) {
                                   if (pages) pages->push_back(path);
                               },
                               l.error);
    if (!l.atlas) return l;
    skel::JsonReader reader(l.atlas.get());
    l.data = reader.Read(json.data(), json.size());
    l.error = reader.Error();
    return l;
}

// Changes the first match and leaves later ones alone. A missing match fails the test and returns
// the text unchanged, so a change to the sample can't quietly turn a damaged case into an
// undamaged one.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

TEST(SkeletonKit, ReadsTheSampleWithPagesInOrder) {
    const auto t = datafile::skeleton_sample(3);
    std::vector<std::string> pages;
    Loaded l = Load(t.json, t.atlas, &pages);
    ASSERT_TRUE(l.data) << l.error;
    EXPECT_EQ(pages, (std::vector<std::string>{"dir/one.png", "dir/two.png"}));
    ASSERT_EQ(l.data->bones.size(), 4u);
    EXPECT_EQ(l.data->bones[3].parent, 2);
    ASSERT_EQ(l.data->slots.size(), 4u);
    EXPECT_EQ(l.data->slots[2].blend, skel::BlendMode::Additive);
    EXPECT_TRUE(l.data->slots[1].hasDark);
    ASSERT_EQ(l.data->animations.size(), 3u);
    EXPECT_EQ(l.data->animations[0]->name, "walk");
    EXPECT_FLOAT_EQ(l.data->animations[0]->duration, 1.f);
    EXPECT_FLOAT_EQ(l.data->animations[2]->duration, 2.f);
    ASSERT_TRUE(l.data->defaultSkin);
    const skel::Attachment* body = l.data->defaultSkin->Get(1, "body");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->region->page->name, "one.png");
    // Region UVs come from the page size: 20 x 10 at the page's corner of 64 x 64.
    EXPECT_FLOAT_EQ(body->uvs[4], 20.f / 64.f);
    // The array holds u, v pairs: index 3 is the second corner's v, and index 4 above is the third
    // corner's u.
    EXPECT_FLOAT_EQ(body->uvs[3], 0.f);
    const skel::Attachment* arm = l.data->defaultSkin->Get(2, "arm");
    ASSERT_TRUE(arm);
    EXPECT_EQ(arm->triangles.size(), 6u);
    EXPECT_FLOAT_EQ(arm->uvs[2], 0.5f);  // the region is half the 32-wide page
}

TEST(SkeletonKit, MalformedTextsGiveTheReadersErrorText) {
    const auto t = datafile::skeleton_sample();
    struct Case {
        std::string json, expected;
    } cases[] = {
        {"{\"bones\":[", "Invalid skeleton JSON: "},
        {"[1,2]", "Invalid skeleton JSON: the document is not an object"},
        {t.json + "x", "Invalid skeleton JSON: text after the document"},
        {Replace(t.json, R"("bone":"b1","attachment":"arm")", R"("bone":"b9","attachment":"arm")"), "Slot bone not found: b9"},
        {Replace(t.json, R"("parent":"root")", R"("parent":"nobody")"), "Parent bone not found: nobody"},
        {Replace(t.json, R"("path":"body_red")", R"("path":"missing")"), "Region not found in atlas: missing"},
        {Replace(t.json, R"("name":"step","string")", R"("name":"jog","string")"), "Event not found: jog"},
        {Replace(t.json, R"([0,1,2,2,3,0])", R"([0,1,2,2,3,9])"), "Mesh triangle index out of range: arm"},
        {Replace(t.json, R"("end":"arm")", R"("end":"leg")"), "Clipping end slot not found: leg"},
        {Replace(t.json, R"("b1":{"rotate")", R"("b1":{"spin")"), "Invalid timeline type for a bone: spin (b1)"},
        {Replace(t.json, R"({"time":1,"angle":90})", R"({"time":-1,"angle":90})"), "Bad keys in timeline: rotate (b1)"},
    };
    for (const Case& c : cases) {
        Loaded l = Load(c.json, t.atlas);
        EXPECT_FALSE(l.data) << c.expected;
        // With position 0, rfind can match nowhere but at the start, which makes this a
        // starts-with test. The first case needs that: its expected text stops after the prefix
        // and leaves the parser's own detail open.
        EXPECT_EQ(l.error.rfind(c.expected, 0), 0u) << "got: " << l.error;
    }
    std::string error;
    const std::string badAtlas = "one.png\nsize: 64,x\n";
    EXPECT_FALSE(skel::Atlas_Read(badAtlas.data(), badAtlas.size(), "", nullptr, error));
    EXPECT_EQ(error, "Invalid atlas: bad 'size' value (line 2)");
}

// Damaged texts never crash or hang: every result is data or an error text.
TEST(SkeletonKit, MutatedTextsAreRefusedCleanly) {
    const auto t = datafile::skeleton_sample(4);
    // The fixed seed repeats the same 1500 mutations in each run, so a failure can be reproduced.
    std::mt19937 rng(50);
    const char kBytes[] = "{}[]\":,0123456789-.eE \nabtxyz\x01\xff";
    for (int i = 0; i < 1500; ++i) {
        std::string json = t.json, atlas = t.atlas;
        // Three rounds in four damage the JSON and the fourth damages the atlas: 1125 against 375.
        std::string& target = i % 4 == 3 ? atlas : json;
        const int edits = 1 + int(rng() % 4);
        // An edit can cut the text down to nothing, and rng() % 0 is undefined, so the loop stops
        // at an empty target.
        for (int e = 0; e < edits && !target.empty(); ++e) {
            const size_t at = rng() % target.size();
            switch (rng() % 3) {
                // sizeof counts the string's terminating zero; the minus one keeps it out of the
                // draw.
                case 0: target[at] = kBytes[rng() % (sizeof kBytes - 1)]; break;
                case 1: target.erase(at, 1 + rng() % 8); break;
                default: target.resize(at); break;
            }
        }
        Loaded l = Load(json, atlas);
        if (!l.data) {
            EXPECT_FALSE(l.error.empty());
            continue;
        }
        // Whatever was read can be posed and animated.
        skel::Skeleton sk(l.data.get());
        skel::AnimationStateData sd(l.data.get());
        skel::AnimationState st(&sd);
        // Each animation replaces the one before it on track 0, so the last one is current when
        // the state updates. A text that lost its animations still runs the calls below, with
        // nothing on the track.
        for (const auto& a : l.data->animations) st.SetAnimation(0, a.get(), true);
        st.Update(0.7f);
        st.Apply(sk);
        sk.UpdateWorldTransform();
        skel::Bounds b;
        b.Update(sk, true);
    }
}

// The sample skeleton with its animation state, ready to step. The later members hold raw pointers
// into the earlier ones, so the declaration order matters: st goes first, then sd and sk, and the
// loaded data last.
struct Posed {
    Loaded l;
    std::unique_ptr<skel::Skeleton> sk;
    std::unique_ptr<skel::AnimationStateData> sd;
    std::unique_ptr<skel::AnimationState> st;
    explicit Posed(int chain = 2) {
        const auto t = datafile::skeleton_sample(chain);
        l = Load(t.json, t.atlas);
        sk = std::make_unique<skel::Skeleton>(l.data.get());
        sd = std::make_unique<skel::AnimationStateData>(l.data.get());
        st = std::make_unique<skel::AnimationState>(sd.get());
        // The offset moves the origin to (100, 100), which the expected world coordinates in the
        // tests below build on.
        sk->x = 100;
        sk->y = 100;
    }
    // The order is fixed: Update moves the track time, Apply writes the pose for that time into
    // the bones, and UpdateWorldTransform derives world values from it. Computing the world values
    // earlier would leave them one step behind. Step(0) is useful too, as it fills in the world
    // values without moving time.
    void Step(float seconds) {
        st->Update(seconds);
        st->Apply(*sk);
        sk->UpdateWorldTransform();
    }
};

TEST(SkeletonKit, WorldTransformsFollowTheChainWithYDown) {
    Posed p;
    // Played once rather than looped, so that time 1.0, which equals the walk's duration, holds
    // the final key.
    p.st->SetAnimation(0, p.l.data->FindAnimation("walk"), false);
    p.Step(1.0f);  // b1 turned 90 degrees
    const skel::Bone* b2 = p.sk->FindBone("b2");
    ASSERT_TRUE(b2);
    // Turning counter-clockwise in the skeleton's own terms lifts the tip up the screen.
    EXPECT_NEAR(b2->worldX, 100.f, 1e-4);
    // b2 sits 10 units along b1. Turned to point up the screen, where y shrinks, it lands at 100 -
    // 10 = 90.
    EXPECT_NEAR(b2->worldY, 90.f, 1e-4);
    float lx, ly;
    // The inverse check: b2's world origin, taken back through b1's turn, is again 10 units along
    // b1's own x axis.
    p.sk->FindBone("b1")->WorldToLocal(b2->worldX, b2->worldY, lx, ly);
    EXPECT_NEAR(lx, 10.f, 1e-4);
    EXPECT_NEAR(ly, 0.f, 1e-4);
    EXPECT_NEAR(p.sk->FindBone("b1")->WorldScaleX(), 1.f, 1e-5);
    // Half way: 45 degrees.
    p.st->SetAnimation(0, p.l.data->FindAnimation("walk"), false);
    // Setting the animation again restarted its time at 0, so this is 0.5 s into the walk and not
    // 1.5 s.
    p.Step(0.5f);
    EXPECT_NEAR(p.sk->FindBone("b1")->rotation, 45.f, 1e-4);
}

TEST(SkeletonKit, MixesCrossFadeBetweenAnimations) {
    Posed p;
    ASSERT_TRUE(p.sd->SetMixByName("walk", "jump", 0.4f));
    // An unknown animation name is answered with false.
    EXPECT_FALSE(p.sd->SetMixByName("walk", "nope", 0.4f));
    p.st->SetAnimation(0, p.l.data->FindAnimation("walk"), true);
    p.Step(0.5f);
    skel::TrackEntry* e = p.st->SetAnimation(0, p.l.data->FindAnimation("jump"), false);
    EXPECT_FLOAT_EQ(e->mixDuration, 0.4f);
    ASSERT_TRUE(e->mixingFrom);
    p.Step(0.2f);  // half the mix: walk at 0.7 s weighs half against jump's setup rotation
    // The walk turns 90 degrees per second and has run 0.5 + 0.2 = 0.7 s, giving 63 degrees. The
    // mix is 0.2 / 0.4 = one half, so 31.5 degrees remain.
    EXPECT_NEAR(p.sk->FindBone("b1")->rotation, 0.5f * 63.f, 1e-3);
    // The mix time reaches 0.2 + 0.3 = 0.5 s, past the 0.4 s duration, so the old entry is
    // released and its rotation no longer counts.
    p.Step(0.3f);
    EXPECT_FALSE(e->mixingFrom);
    EXPECT_NEAR(p.sk->FindBone("b1")->rotation, 0.f, 1e-4);
    // No mix set: the new entry replaces the old at once.
    e = p.st->SetAnimation(0, p.l.data->FindAnimation("walk"), true);
    EXPECT_FALSE(e->mixingFrom);
    EXPECT_FLOAT_EQ(e->mixDuration, 0.f);
}

TEST(SkeletonKit, UserEventsFireOncePerPassOfALoop) {
    Posed p;
    std::vector<std::string> seen;
    p.st->listener = [&](skel::AnimationState& st, skel::EventType type, skel::TrackEntry* entry, const skel::Event* ev) {
        // Any other kind of event that reaches the listener fails the test here.
        ASSERT_EQ(type, skel::EventType::User);
        // The entry and the event are read before the track is replaced below, so nothing depends
        // on them after the swap.
        seen.push_back(ev->data->name + ":" + ev->stringValue + ":" + std::to_string(entry->trackIndex));
        // A listener may replace the track it hears from.
        if (seen.size() == 3) st.SetAnimation(0, st.data->skeletonData->FindAnimation("jump"), false);
    };
    p.st->SetAnimation(0, p.l.data->FindAnimation("walk"), true);
    // The walk's steps lie at 0.25 s (left) and 0.75 s (right). Time 0.3 has passed just the
    // first.
    p.Step(0.3f);
    EXPECT_EQ(seen, (std::vector<std::string>{"step:left:0"}));
    p.Step(1.0f);  // 0.75 and 1.25; the third switches to "jump", dropping 1.75 of the next step
    EXPECT_EQ(seen, (std::vector<std::string>{"step:left:0", "step:right:0", "step:left:0"}));
    EXPECT_EQ(p.st->Current(0)->animation->name, "jump");
    p.Step(0.2f);
    EXPECT_EQ(seen.size(), 3u);
}

TEST(SkeletonKit, SkinsSwapAttachmentsAndTimelinesSwitchThem) {
    Posed p;
    ASSERT_TRUE(p.sk->SetSkinByName("red"));
    // A refused name leaves the chosen skin in place, as the body check below shows.
    EXPECT_FALSE(p.sk->SetSkinByName("blue"));
    p.sk->SetSlotsToSetupPose();
    skel::Slot* body = p.sk->FindSlot("body");
    ASSERT_TRUE(body->attachment);
    EXPECT_EQ(body->attachment->region->name, "body_red");
    // Slots the skin does not cover fall back to the default skin.
    EXPECT_TRUE(p.sk->FindSlot("arm")->attachment);
    // Colour bytes are scaled by 255, so 0x80 becomes 128 / 255, about 0.502.
    EXPECT_FLOAT_EQ(body->color.g, float(0x80) / 255.f);
    p.st->SetAnimation(0, p.l.data->FindAnimation("wave"), false);
    p.Step(1.5f);
    EXPECT_FALSE(p.sk->FindSlot("arm")->attachment);
}

TEST(SkeletonKit, BoundsAnswerPointsAndSegments) {
    Posed p;
    // No animation is set, but the world transforms must be computed before the bounds can be
    // taken from them.
    p.Step(0);
    skel::Bounds b;
    b.Update(*p.sk, true);
    ASSERT_EQ(b.polygons.size(), 1u);
    EXPECT_FLOAT_EQ(b.minX, 90.f);
    EXPECT_FLOAT_EQ(b.maxY, 110.f);
    EXPECT_TRUE(b.ContainsPoint(100, 105));
    EXPECT_FALSE(b.ContainsPoint(111, 100));
    EXPECT_TRUE(b.IntersectsSegment(80, 100, 120, 100));
    // The segment crosses no edge, so an edge test alone would miss it; the inside has to count as
    // well.
    EXPECT_TRUE(b.IntersectsSegment(95, 95, 96, 96));  // wholly inside
    // It spans the box's whole width, but its y runs from 80 to 85 and stays short of the top edge
    // at 90.
    EXPECT_FALSE(b.IntersectsSegment(80, 80, 120, 85));
}

TEST(SkeletonKit, ClipperCutsTrianglesToTheClipPolygon) {
    Posed p;
    p.Step(0);
    skel::Clipper c;
    const skel::Slot* clipSlot = p.sk->FindSlot("clip");
    c.Start(*clipSlot, *clipSlot->attachment);  // the square 92..108 around the skeleton
    ASSERT_TRUE(c.IsClipping());
    // The long side runs along x + y = 400, far outside the clip square, whose corner (108, 108)
    // sums to 216. The cut is therefore the full 8 by 8 corner.
    const float verts[] = {100, 100, 300, 100, 100, 300};
    const float uvs[] = {0, 0, 1, 0, 0, 1};
    const uint16_t tris[] = {0, 1, 2};
    c.ClipTriangles(verts, tris, 1, uvs);
    // The triangle keeps only the clip square's corner 100..108: a four-sided piece in two triangles.
    ASSERT_EQ(c.clippedVertices.size(), 8u);
    EXPECT_EQ(c.clippedTriangles.size(), 6u);
    for (size_t i = 0; i < c.clippedVertices.size(); ++i) EXPECT_LE(c.clippedVertices[i], 108.f + 1e-3f);
    // UVs follow the cut: (108, 100) is 8 / 200 of the way along the first edge.
    bool found = false;
    for (size_t i = 0; i < c.clippedVertices.size(); i += 2)
        if (std::fabs(c.clippedVertices[i] - 108) < 1e-3 && std::fabs(c.clippedVertices[i + 1] - 100) < 1e-3)
            found = std::fabs(c.clippedUVs[i] - 0.04f) < 1e-5;
    EXPECT_TRUE(found);
    // Clipping lasts until the end slot named in the clip attachment, here "arm". Ending another
    // slot such as "body" must leave it running.
    c.EndSlot(*p.sk->FindSlot("body"));
    EXPECT_TRUE(c.IsClipping());
    c.EndSlot(*p.sk->FindSlot("arm"));
    EXPECT_FALSE(c.IsClipping());
}

}  // namespace
