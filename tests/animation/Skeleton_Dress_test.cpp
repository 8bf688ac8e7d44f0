// Dressing skeleton records at run time (skins, skin objects, custom attachments, slot colours,
// bones) and their bounds and collision tests, on the writer's sample skeleton.
#include <gtest/gtest.h>

#include "SkeletonAnimation_Class.h"
#include "SkeletonPayload.h"

namespace dress_test {

// Checks how a skeleton record changes what it shows after it was made, and how its hit tests
// answer. Sprite loads the scrambled sample into shared data and Posed puts one record over that
// data, so positions in most tests follow from (100, 50). Skins, attachments, slot colours and
// bone state change on the record, while bone setup values go into the sprite's data and reach
// other records. Collision calls bring a whole pose with them, whereas GetMinMax and SlotsAtPoint
// answer for the pose already in place. The skin hold hooks are global, so the test that sets them
// also clears them.
struct Sprite {
    CSkeletonSpriteData data;
    Sprite() {
        const auto t = datafile::skeleton_sample(2);
        std::string json = datafile::skeleton_scramble(t.json), atlas = datafile::skeleton_scramble(t.atlas);
        ok = data.LoadFromChunk(reinterpret_cast<uint8_t*>(json.data()), uint32_t(json.size()),
                                reinterpret_cast<uint8_t*>(atlas.data()), uint32_t(atlas.size()), {{64, 64, 0, nullptr}});
    }
    bool ok = false;
};

// A record of the sample posed at (100, 50) on frame 0 of its first animation.
struct Posed {
    // Must stay above rec: members are built in order, so the data is loaded before the record is
    // made from it, and the record is destroyed before the data it points to.
    Sprite sprite;
    CSkeletonInstance rec{&sprite.data};
    Posed() { rec.Pose(0, 100, 50, 1, 1, 0, nullptr, 1.0f / 60.0f); }
};

SkeletonCustomRegion Patch(int32_t texture) {
    SkeletonCustomRegion r;
    r.pageName = "spr_patch";
    r.textureId = texture;
    r.pageWidth = r.pageHeight = 64;
    r.width = 16;
    r.height = 8;
    // The UVs match the size on the page: 16 / 64 = 0.25 across and 8 / 64 = 0.125 down.
    r.u1 = 0.25f;
    r.v1 = 0.125f;
    return r;
}

// A record belongs to the data as loaded when it was made: a later load into the same object
// (same address, new skeleton) makes it a record of other data.
TEST(SkeletonRecord, IsMadeForTheDataAsLoadedWhenItWasMade) {
    Sprite sprite;
    ASSERT_TRUE(sprite.ok);
    CSkeletonInstance record(&sprite.data);
    EXPECT_TRUE(record.MadeFor(&sprite.data));
    EXPECT_FALSE(record.MadeFor(nullptr));
    const auto t = datafile::skeleton_sample(2);
    std::string json = datafile::skeleton_scramble(t.json), atlas = datafile::skeleton_scramble(t.atlas);
    // The record still points at this object, so comparing addresses alone would wrongly answer
    // true below.
    ASSERT_TRUE(sprite.data.LoadFromChunk(reinterpret_cast<uint8_t*>(json.data()), uint32_t(json.size()),
                                          reinterpret_cast<uint8_t*>(atlas.data()), uint32_t(atlas.size()),
                                          {{64, 64, 0, nullptr}}));
    EXPECT_FALSE(record.MadeFor(&sprite.data));
    EXPECT_TRUE(CSkeletonInstance(&sprite.data).MadeFor(&sprite.data));
}

// The hook lambdas capture nothing, so they count in globals.
int g_holds = 0, g_releases = 0;

TEST(SkeletonDress, SameSkinNameTwiceResetsSlotsOnlyTheFirstTime) {
    Posed p;
    ASSERT_TRUE(p.sprite.ok) << p.sprite.data.Error();
    EXPECT_EQ(p.rec.GetSkinName(), "default");
    ASSERT_TRUE(p.rec.SetSkin("red"));
    EXPECT_EQ(p.rec.GetSkinName(), "red");
    // The slot gives the attachment's name, which is "body" in the red skin too; the region behind
    // it is the one that differs, "body_red".
    EXPECT_EQ(p.rec.GetSlotAttachmentName("body"), "body");
    // Emptying the slot by hand leaves a mark: a skin change that resets the slots would bring
    // "body" back.
    p.rec.SetSlotAttachment("body", nullptr);
    EXPECT_EQ(p.rec.GetSlotAttachmentName("body"), "");
    ASSERT_TRUE(p.rec.SetSkin("red"));
    EXPECT_EQ(p.rec.GetSlotAttachmentName("body"), "") << "the same skin again keeps the slots as they are";
    // The sample has the skins "default" and "red", so an unknown name is refused.
    EXPECT_FALSE(p.rec.SetSkin("blue"));
}

TEST(SkeletonDress, SkinObjectsAreHeldWhileShown) {
    Skeleton_SkinHolds() = {[](void*) { ++g_holds; }, [](void*) { ++g_releases; }};
    g_holds = g_releases = 0;
    {
        Posed p;
        // The unknown name in the middle is passed over and "red" after it is still merged in.
        std::unique_ptr<skel::Skin> mixed = p.rec.CreateSkin("mixed", {"default", "nosuch", "red"});
        // Attachments are looked up by slot index and name; the slots are clip, body, arm, hit, so
        // body is 1.
        ASSERT_TRUE(mixed->Get(1, "body"));
        EXPECT_EQ(mixed->Get(1, "body")->region->name, "body_red") << "later skins override earlier ones";
        int owner = 0;
        p.rec.SetSkinObject(mixed.get(), &owner);
        p.rec.SetSkinObject(mixed.get(), &owner);  // already shown: no second hold
        EXPECT_EQ(p.rec.GetSkinName(), "mixed");
        EXPECT_EQ(g_holds, 1);
        p.rec.SetSkin("red");  // by name: the object is let go
        EXPECT_EQ(g_releases, 1);
        // Showing the object again after it was let go takes a new hold, so by here there are two
        // holds against one release; the second release comes when the block ends.
        p.rec.SetSkinObject(mixed.get(), &owner);
        EXPECT_EQ(g_holds, 2);
    }
    EXPECT_EQ(g_releases, 2) << "a record freed lets its skin object go";
    // Later tests in the same program would otherwise still call these counters.
    Skeleton_SkinHolds() = {};
}

TEST(SkeletonDress, SlotAttachmentsComeFromTheSkinsThenTheCustomOnes) {
    Posed p;
    // Found in another skin than the one shown.
    p.rec.SetSlotAttachment("hit", "hit");
    EXPECT_EQ(p.rec.GetSlotAttachmentName("hit"), "hit");
    ASSERT_TRUE(p.rec.AddCustomAttachment("patch", Patch(7), false));
    EXPECT_FALSE(p.rec.AddCustomAttachment("patch", Patch(8), false)) << "names are unique without replace";
    p.rec.SetSlotAttachment("body", "patch");
    EXPECT_EQ(p.rec.GetSlotAttachmentName("body"), "patch");
    const skel::Attachment* shown = p.rec.Skeleton()->FindSlot("body")->attachment;
    // The region's page carries a SkeletonPageRef as its user object. For a custom attachment it
    // names the texture by id and has no texture page entry.
    const auto* page = static_cast<const SkeletonPageRef*>(shown->region->page->userObject);
    EXPECT_EQ(page->textureId, 7);
    EXPECT_TRUE(page->borrowed);
    EXPECT_EQ(page->entry, nullptr);
    // uvs holds U and V in pairs, so index 4 is the U of the third corner, here the patch's u1.
    EXPECT_FLOAT_EQ(shown->uvs[4], 0.25f);  // top-right corner's U

    // Replacing hands the slots the new attachment.
    ASSERT_TRUE(p.rec.AddCustomAttachment("patch", Patch(9), true));
    EXPECT_EQ(p.rec.CustomAttachmentCount(), 1u);
    // Read the slot again: the replacement is another attachment, so the pointer taken before it
    // must not be used any more.
    shown = p.rec.Skeleton()->FindSlot("body")->attachment;
    EXPECT_EQ(static_cast<const SkeletonPageRef*>(shown->region->page->userObject)->textureId, 9);
    EXPECT_TRUE(p.rec.FindAttachment(nullptr, "patch", true));
    // The last argument limits the search to custom attachments: "patch" is found that way, "body"
    // is not, and with false "body" is found among the skins.
    EXPECT_FALSE(p.rec.FindAttachment(nullptr, "body", true));
    EXPECT_TRUE(p.rec.FindAttachment("body", "body", false));

    ASSERT_TRUE(p.rec.DestroyAttachment("patch"));
    EXPECT_EQ(p.rec.GetSlotAttachmentName("body"), "") << "a destroyed attachment leaves its slots empty";
    EXPECT_FALSE(p.rec.DestroyAttachment("patch"));

    // Without a skin nothing can be set, not even a custom attachment.
    ASSERT_TRUE(p.rec.AddCustomAttachment("patch", Patch(7), false));
    p.rec.Skeleton()->skin = nullptr;
    testing::internal::CaptureStdout();
    p.rec.SetSlotAttachment("body", "patch");
    // Ends the capture begun above and checks the whole console text, so the wording and the line
    // end are part of what is tested.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Skeleton instance has no skin set so cannot set attachment \"patch\" on slot \"body\"\n");
    EXPECT_EQ(p.rec.GetSlotAttachmentName("body"), "");
}

TEST(SkeletonDress, SlotColoursPackAsAbgrAndMissingSlotsReadWhite) {
    Posed p;
    struct Case {
        const char* slot;
        // The red byte is lowest: the text ff8040ff is red ff, green 80, blue 40, alpha ff, which
        // packs as 0xFF4080FF.
        uint32_t colour;
        float alpha;
    } cases[] = {
        {"body", 0xFF4080FFu, 1},  // "ff8040ff"
        {"arm", 0xFFFFFFFFu, 1},
        {"tail", 0xFFFFFFFFu, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(p.rec.GetSlotColour(c.slot), c.colour);
        EXPECT_EQ(p.rec.GetSlotAlpha(c.slot), c.alpha);
    }
    p.rec.SetSlotAlpha("arm", 0.5f);
    p.rec.SetSlotColour("arm", 0x0000FF);
    // The top byte reads FF although the slot's alpha is 0.5; the alpha has to be asked for with
    // GetSlotAlpha.
    EXPECT_EQ(p.rec.GetSlotColour("arm"), 0xFF0000FFu);
    EXPECT_FLOAT_EQ(p.rec.GetSlotAlpha("arm"), 0.5f) << "the colour keeps the alpha";
    // Values above 1 are clamped, so 3 reads back as 1.
    p.rec.SetSlotAlpha("arm", 3);
    EXPECT_FLOAT_EQ(p.rec.GetSlotAlpha("arm"), 1);
}

TEST(SkeletonDress, BoneSetupValuesAreSharedAndStateWritesMoveOneRecord) {
    Posed p;
    SkeletonBoneValues v;
    ASSERT_TRUE(p.rec.GetBoneData("b2", v));
    EXPECT_EQ(v.parent, "b1");
    EXPECT_EQ(v.x, 10);
    EXPECT_EQ(v.length, 10);
    ASSERT_TRUE(p.rec.GetBoneData("root", v));
    // The root bone has no parent and answers with an empty name.
    EXPECT_EQ(v.parent, "");
    EXPECT_FALSE(p.rec.GetBoneData("tail", v));

    // Clearing v makes its x 0, so the x of 10 read back below shows that the mask kept that field
    // from being written.
    v = {};
    v.length = 25;
    ASSERT_TRUE(p.rec.SetBoneData("b2", v, BONE_LENGTH));
    CSkeletonInstance other(&p.sprite.data);
    ASSERT_TRUE(other.GetBoneData("b2", v));
    EXPECT_EQ(v.length, 25) << "setup values belong to the sprite";
    EXPECT_EQ(v.x, 10) << "only the fields given change";

    // Only "x": the local position moves.
    ASSERT_TRUE(p.rec.GetBoneState("b2", 0, v));
    // b1 stands at the record's position and b2 is 10 along from it, so 100 + 10 = 110.
    EXPECT_FLOAT_EQ(v.worldX, 110);
    EXPECT_FLOAT_EQ(v.worldY, 50);
    v.x = 4;
    // v still holds the world position read above; the mask makes the call use x and leave the
    // rest alone.
    ASSERT_TRUE(p.rec.SetBoneState("b2", 0, v, BONE_X));
    EXPECT_FLOAT_EQ(p.rec.Skeleton()->FindBone("b2")->x, 4);
    // "worldX": converted through the parent bone (b1 stands at 100, 50).
    v.worldX = 130;
    ASSERT_TRUE(p.rec.SetBoneState("b2", 0, v, BONE_WORLD_X));
    // 130 in the world less the parent's 100 gives a local x of 30, and y stays 0 because only
    // world x was given.
    EXPECT_NEAR(p.rec.Skeleton()->FindBone("b2")->x, 30, 1e-4);
    EXPECT_NEAR(p.rec.Skeleton()->FindBone("b2")->y, 0, 1e-4);
    // The world position is read with the instance's angle taken out.
    p.rec.Pose(0, 100, 50, 1, 1, 0, nullptr, 1.0f / 60.0f);
    p.rec.UpdateWorld();
    ASSERT_TRUE(p.rec.GetBoneState("b1", 90, v));
    EXPECT_NEAR(v.worldX, 100, 1e-4);
    // The bone itself is unturned, so taking out an angle of 90 leaves -90; its position stays at
    // 100 because it is the point turned about.
    EXPECT_NEAR(v.worldAngleX, -90, 1e-3);
}

TEST(SkeletonDress, BoundsQueriesAnswerThePosedPolygons) {
    Posed p;
    float x0, y0, x1, y1;
    ASSERT_TRUE(p.rec.GetMinMax(x0, y0, x1, y1));
    // The hit polygon reaches 10 to each side of (100, 50), so the box runs from 90 to 110 and
    // from 40 to 60.
    EXPECT_FLOAT_EQ(x0, 90);
    EXPECT_FLOAT_EQ(y0, 40);
    EXPECT_FLOAT_EQ(x1, 110);
    EXPECT_FLOAT_EQ(y1, 60);
    EXPECT_EQ(p.rec.GetBoundingPolygonCount(), 1);
    std::string name;
    std::vector<float> points;
    ASSERT_TRUE(p.rec.GetBoundingPolygon(0, name, points));
    EXPECT_EQ(name, "hit");
    // Four corners, each stored as x then y.
    EXPECT_EQ(points.size(), 8u);
    EXPECT_FALSE(p.rec.GetBoundingPolygon(1, name, points));

    // Without bounding boxes: no box and no hit.
    p.rec.SetSlotAttachment("hit", nullptr);
    EXPECT_FALSE(p.rec.GetMinMax(x0, y0, x1, y1));
    EXPECT_EQ(p.rec.GetBoundingPolygonCount(), 0);
    EXPECT_FALSE(p.rec.CollidePoint(0, 100, 50, 1, 1, 0, 100, 50));
}

TEST(SkeletonDress, CollisionTestsPoseFirst) {
    Posed p;
    EXPECT_TRUE(p.rec.CollidePoint(0, 100, 50, 1, 1, 0, 100, 50));
    EXPECT_FALSE(p.rec.CollidePoint(0, 100, 50, 1, 1, 0, 200, 50));
    EXPECT_TRUE(p.rec.CollidePoint(0, 200, 50, 1, 1, 0, 200, 50)) << "the test poses at its own position";
    EXPECT_TRUE(p.rec.CollideLine(0, 100, 50, 1, 1, 0, 0, 50, 300, 50));
    // The line runs along y 0, clear of the polygon, which starts at y 40.
    EXPECT_FALSE(p.rec.CollideLine(0, 100, 50, 1, 1, 0, 0, 0, 300, 0));
    struct Rect {
        float x1, y1, x2, y2;
        bool hit;
    } rects[] = {
        {80, 30, 120, 70, true},     // the diagonal crosses
        {105, 30, 130, 70, true},    // only the left edge crosses
        {150, 30, 180, 70, false},   // apart
        {-50, 0, 80, 100, false},
    };
    for (const Rect& r : rects) {
        SCOPED_TRACE(r.x1);
        // In the second row the diagonal from (105, 30) to (130, 70) is only at y 38 when it
        // reaches x 110, so it passes the corner and the left edge at x 105 has to give the hit.
        EXPECT_EQ(p.rec.CollideRectangle(0, 100, 50, 1, 1, 0, r.x1, r.y1, r.x2, r.y2), r.hit);
    }
    // Ellipses: one over the polygon, one beside it, and one at scale 2 reaching the larger polygon.
    EXPECT_TRUE(p.rec.CollideEllipse(0, 100, 50, 1, 1, 0, 95, 45, 105, 55));
    EXPECT_FALSE(p.rec.CollideEllipse(0, 100, 50, 1, 1, 0, 115, 45, 125, 55));
    // At scale 2 the polygon reaches from 80 to 120 across, past the ellipse's left end at 115.
    EXPECT_TRUE(p.rec.CollideEllipse(0, 100, 50, 2, 2, 0, 115, 45, 125, 55));
    CSkeletonInstance other(&p.sprite.data);
    // The second record was never posed; the call poses both. At (115, 55) its box starts at x
    // 105, inside the first one, which ends at 110; at 200 below it starts at 190.
    EXPECT_TRUE(p.rec.CollideSkeleton(0, 100, 50, 1, 1, 0, other, 0, 115, 55, 1, 1, 0));
    EXPECT_FALSE(p.rec.CollideSkeleton(0, 100, 50, 1, 1, 0, other, 0, 200, 50, 1, 1, 0));
    float box[4];
    ASSERT_TRUE(p.rec.GetBoundsBox(0, 0, 0, 2, 2, 0, 1.0f / 60.0f, box));
    // The box of 10 to each side is doubled about (0, 0), so index 0 holds the left edge -20 and
    // index 2 the right edge 20.
    EXPECT_FLOAT_EQ(box[0], -20);
    EXPECT_FLOAT_EQ(box[2], 20);
}

TEST(SkeletonDress, SlotsUnderAPointAreListedTopmostFirst) {
    Posed p;
    EXPECT_EQ(p.rec.SlotsAtPoint(100, 50), (std::vector<std::string>{"hit", "body"}));
    // The body is 10 tall, from y 45 to 55, so y 58 lies outside it but still inside the hit
    // polygon, which ends at 60.
    EXPECT_EQ(p.rec.SlotsAtPoint(92, 58), (std::vector<std::string>{"hit"}));
    EXPECT_TRUE(p.rec.SlotsAtPoint(300, 300).empty());
}

}  // namespace dress_test
