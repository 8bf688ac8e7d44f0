// The skeleton built-ins called as compiled code calls them, on an instance whose sprite is a
// skeleton sprite made from the writer's sample.
#include <gtest/gtest.h>

#include "BuiltinCalls.h"
#include "CaptureConsole.h"
#include "Code_Array.h"
#include "Function_DS.h"
#include "Function_Skeleton.h"
#include "Object_Class.h"
#include "SkeletonPayload.h"
#include "Sprite_Class.h"
#include "Sprite_Main.h"

namespace skeleton_builtins {

// Fixture for calling the built-ins by name on one instance that wears a skeleton sprite, with a
// plain one-frame sprite beside it for the refusals. The instance starts without a skeleton
// record; a built-in that needs one creates it on first use, so tests reach into m_skeleton only
// after such a call. Lists, maps and skin objects made along the way are noted in members so that
// TearDown can release them.
class SkeletonBuiltins : public BuiltinTest {
protected:
    void SetUp() override {
        BuiltinTest::SetUp();
        InitFunctions_Skeleton();
        auto* bones = new CSprite();
        bones->m_type = SPRITE_SKELETON;
        bones->m_skeleton = std::make_unique<CSkeletonSpriteData>();
        const auto t = datafile::skeleton_sample(2);
        // LoadFromChunk takes writable bytes in scrambled form, so both texts are scrambled into
        // local strings rather than passed from the sample.
        std::string json = datafile::skeleton_scramble(t.json), atlas = datafile::skeleton_scramble(t.atlas);
        // One page without a texture entry is enough here, because no test in this fixture gets as
        // far as drawing.
        ASSERT_TRUE(bones->m_skeleton->LoadFromChunk(reinterpret_cast<uint8_t*>(json.data()), uint32_t(json.size()),
                                                     reinterpret_cast<uint8_t*>(atlas.data()), uint32_t(atlas.size()),
                                                     {{64, 64, 0, nullptr}}));
        skeleton = Sprite_Add(bones, "spr_bones");
        auto* block = new CSprite();
        block->m_frameCount = 1;
        bitmap = Sprite_Add(block, "spr_block");
        inst = std::make_unique<CInstance>(100.0f, 50.0f, 100001, -1, false);
        inst->m_spriteIndex = skeleton;
    }
    // The order matters. The instance's record is built on the sprite's skeleton data and may hold
    // a skin object, so the instance goes first, then the skins, and the sprites last.
    void TearDown() override {
        inst.reset();
        for (QBObjectBase* o : made) o->Free(false);
        for (int32_t l : lists) DS_List_Destroy(l);
        for (int32_t m : maps) DS_Map_Destroy(m);
        Sprite_ClearAll();
        BuiltinTest::TearDown();
    }
    Val On(QBObjectBase* self, const char* name, std::vector<Val> args = {}) { return CallAs(self, name, std::move(args)); }
    Val Self(const char* name, std::vector<Val> args = {}) { return On(inst.get(), name, std::move(args)); }
    // Gives the error text that the call raises, or an empty string when it raises none.
    std::string ReportOn(QBObjectBase* self, const char* name, std::vector<Val> args = {}) {
        return ReportOf([&] { On(self, name, std::move(args)); });
    }
    // Stores items at 0, 1, 2 and so on into a default value, which the first store turns into an
    // array. With no items the result stays a default value and is not an array.
    static Val Array(const std::vector<Val>& items) {
        Val v;
        for (size_t i = 0; i < items.size(); ++i) RValue_ArrayStore(&v.v, int32_t(i), &items[i].v);
        return v;
    }
    // An index without a list gives an empty result, the same as an empty list.
    static std::vector<std::string> ListTexts(int32_t index) {
        std::vector<std::string> out;
        CDS_List* list = DS_List_GetByIndex(index);
        for (int32_t i = 0; list && i < list->count; ++i) out.push_back(TextOf(&list->items[i]));
        return out;
    }
    int32_t NewList() { return lists.emplace_back(DS_List_CreateIndex()); }
    int32_t NewMap() {
        // The lock is held while the map goes into the shared table, because this inserts directly
        // instead of through a creating built-in.
        DsLockScope lock;
        return maps.emplace_back(g_DsMaps.Insert(new CDS_Map()));
    }
    std::vector<int32_t> lists, maps;
    int32_t skeleton = -1, bitmap = -1;
    std::unique_ptr<CInstance> inst;
    // Skin objects returned by skeleton_skin_create; nothing else in the test frees them, so a
    // test must add what it creates.
    std::vector<QBObjectBase*> made;
    ConsoleCapture console;
};

TEST_F(SkeletonBuiltins, InstanceBuiltinsNeedAnInstanceAndASkeletonSprite) {
    EXPECT_EQ(ReportOn(nullptr, "skeleton_animation_set", {Str("jump")}),
              "skeleton_animation_set() must be called in an instance context");
    inst->m_spriteIndex = bitmap;
    EXPECT_EQ(Number(Self("skeleton_animation_set", {Str("jump")})), 0);
    // On a sprite of the wrong type the two setters fail with different values: 0 from the plain
    // one, -1 from the _ext one.
    EXPECT_EQ(Number(Self("skeleton_animation_set_ext", {Str("jump"), Num(1)})), -1);
    EXPECT_EQ(Text(Self("skeleton_animation_get")), "");
    EXPECT_EQ(inst->m_skeleton, nullptr) << "no record for a bitmap sprite";
    // skeleton_slot_data_instance answers before the context check.
    EXPECT_EQ(ReportOn(nullptr, "skeleton_slot_data_instance", {Num(0)}), "");
}

TEST_F(SkeletonBuiltins, AnimationTracksByNameAndTrack) {
    // Nothing has been set yet: a new record already plays "walk", the first animation of the
    // sample.
    EXPECT_EQ(Text(Self("skeleton_animation_get")), "walk");
    EXPECT_EQ(Number(Self("skeleton_animation_set", {Str("jump")})), 1);
    // The third argument is the loop flag. Track 1 therefore reports 0 for looping below, while
    // track 0, set without a flag, loops.
    EXPECT_EQ(Number(Self("skeleton_animation_set_ext", {Str("wave"), Num(1), Bool(false)})), 1);
    // The plain getter reads track 0, so putting "wave" on track 1 leaves its answer at "jump".
    EXPECT_EQ(Text(Self("skeleton_animation_get")), "jump");
    EXPECT_EQ(Text(Self("skeleton_animation_get_ext", {Num(1)})), "wave");
    EXPECT_EQ(Text(Self("skeleton_animation_get_ext", {Num(0)})), "jump");
    EXPECT_EQ(Number(Self("skeleton_animation_is_looping", {Num(1)})), 0);
    EXPECT_EQ(Number(Self("skeleton_animation_is_looping", {Num(0)})), 1);
    EXPECT_EQ(Number(Self("skeleton_animation_get_duration", {Str("wave")})), 2);
    Self("skeleton_animation_clear", {Num(1)});
    EXPECT_EQ(Text(Self("skeleton_animation_get_ext", {Num(1)})), "");
    // No match gives an array with the single entry -1, not an empty array.
    EXPECT_EQ(Numbers(Self("skeleton_animation_get_event_frames", {Str("jump"), Str("nosuch")})), (std::vector<double>{-1}));
}

TEST_F(SkeletonBuiltins, PositionsAreFractionsOfTheTrack) {
    Self("skeleton_animation_set", {Str("wave")});
    Self("skeleton_animation_set_position", {Num(0), Num(-0.75)});  // wraps to 0.25
    // The answer is a fraction of the animation's length: -0.75 + 1 = 0.25, which for "wave" with
    // its duration of 2 is time 0.5.
    const double p = Number(Self("skeleton_animation_get_position", {Num(0)}));
    EXPECT_NEAR(p, 0.25, 0.02);
    EXPECT_EQ(Number(Self("skeleton_animation_get_position", {Num(5)})), -1) << "no such track";
}

TEST_F(SkeletonBuiltins, SkinObjectsFromNamedSkins) {
    EXPECT_EQ(ReportOn(inst.get(), "skeleton_skin_create", {Str("mix"), Num(3)}),
              "skeleton_skin_create argument 2 incorrect type (number) expecting an Array");
    // The message counts arguments from one but array elements from zero: the 5 is the second
    // element, so it is element 1.
    EXPECT_EQ(ReportOn(inst.get(), "skeleton_skin_create", {Str("mix"), Array({Str("red"), Num(5)})}),
              "skeleton_skin_create argument 2 [array element 1] incorrect type (number) expecting a String");
    Val skin = Self("skeleton_skin_create", {Str("mix"), Array({Str("default"), Str("red")})});
    ASSERT_EQ(RValue_Kind(&skin.v), KIND_OBJECT);
    auto* object = static_cast<CSkeletonSkin*>(skin.v.obj);
    // Noted before the checks that follow, so that TearDown frees the object even when one of them
    // fails.
    made.push_back(object);
    EXPECT_EQ(object->m_kind, OBJECT_KIND_SKELETON_SKIN);
    EXPECT_EQ(Number(Self("skeleton_skin_set", {skin})), 1);
    EXPECT_EQ(Text(Self("skeleton_skin_get")), "mix");
    // Wearing the skin object counts as one hold on it. Changing to the named skin "red" gives
    // that hold back, which takes the count from 1 to 0.
    EXPECT_EQ(object->m_holdCount, 1);
    EXPECT_EQ(Number(Self("skeleton_skin_set", {Str("red")})), 1);
    EXPECT_EQ(object->m_holdCount, 0);
    EXPECT_EQ(Text(Self("skeleton_skin_get")), "red");
}

TEST_F(SkeletonBuiltins, AttachmentsSlotsAndMessages) {
    EXPECT_EQ(Text(Self("skeleton_attachment_get", {Str("hit")})), "hit");
    // A number of -1 in place of a name empties the slot; the getter then answers with an empty
    // string.
    EXPECT_EQ(Number(Self("skeleton_attachment_set", {Str("hit"), Num(-1)})), 1);
    EXPECT_EQ(Text(Self("skeleton_attachment_get", {Str("hit")})), "");
    EXPECT_EQ(Number(Self("skeleton_attachment_set", {Str("hit"), Str("hit")})), 1);
    EXPECT_EQ(Text(Self("skeleton_attachment_get", {Str("hit")})), "hit");
    EXPECT_EQ(Number(Self("skeleton_slot_colour_get", {Str("arm")})), 4294967295.0);
    EXPECT_EQ(Number(Self("skeleton_slot_colour_set", {Str("arm"), Num(0xFF), Num(0.5)})), 1);
    // The colour comes back with its top byte at FF although the alpha was set to 0.5. The alpha
    // is read through its own getter.
    EXPECT_EQ(Number(Self("skeleton_slot_colour_get", {Str("arm")})), double(0xFF0000FFu));
    EXPECT_EQ(Number(Self("skeleton_slot_alpha_get", {Str("arm")})), 0.5);
    Val exists = Self("skeleton_attachment_exists", {Str("hit")});
    EXPECT_EQ(RValue_Kind(&exists.v), KIND_BOOL);
    EXPECT_EQ(Number(exists), 0) << "only custom attachments count";
    Self("skeleton_attachment_destroy", {Str("ghost")});
    EXPECT_EQ(console.Text(), "skeleton_attachment_destroy: Attempted to destroy non-existant attachment 'ghost'\n");
    EXPECT_EQ(Number(Self("skeleton_attachment_create", {Str("a"), Num(skeleton), Num(0), Num(0), Num(0), Num(1), Num(1), Num(0)})), -1);
    // The capture keeps everything printed so far, so the line about 'ghost' is skipped before
    // comparing.
    EXPECT_EQ(console.Text().substr(console.Text().find('\n') + 1),
              "ERROR: Sprite 'spr_bones' is not valid for use as an attachment (must be a bitmap)\n");
}

TEST_F(SkeletonBuiltins, BoundsAfterThePose) {
    // The record is posed where the instance stands by the test's own pose.
    Self("skeleton_animation_get");
    static_cast<CSkeletonInstance*>(inst->m_skeleton)->Pose(0, 100, 50, 1, 1, 0, nullptr, 1.0f / 60.0f);
    // The "hit" square reaches 10 either way from (100, 50), hence 90..110 across and 40..60 down.
    EXPECT_EQ(Numbers(Self("skeleton_get_minmax")), (std::vector<double>{90, 40, 110, 60}));
    EXPECT_EQ(Number(Self("skeleton_get_num_bounds")), 1);
    Val b = Self("skeleton_get_bounds", {Num(0)});
    ASSERT_EQ(RValue_Kind(&b.v), KIND_ARRAY);
    // Two leading entries, the second being the name, and an x and y for the square's four
    // corners: 2 + 4 * 2 = 10.
    EXPECT_EQ(b.v.arr->length, 10);
    EXPECT_EQ(TextOf(&b.v.arr->items[1]), "hit");
    // An index past the last bound still gives an array, cut down to the two leading entries with
    // 0 and an empty name.
    Val none = Self("skeleton_get_bounds", {Num(1)});
    ASSERT_EQ(RValue_Kind(&none.v), KIND_ARRAY);
    ASSERT_EQ(none.v.arr->length, 2);
    EXPECT_EQ(RValue_AsReal(&none.v.arr->items[0]), 0);
    EXPECT_EQ(TextOf(&none.v.arr->items[1]), "");
    const int32_t list = NewList();
    Self("skeleton_find_slot", {Num(100), Num(50), Num(list)});
    // The order is part of the check: the slot drawn later, "hit", comes before "body".
    EXPECT_EQ(ListTexts(list), (std::vector<std::string>{"hit", "body"}));
}

TEST_F(SkeletonBuiltins, SpriteListsAndBoneMaps) {
    const int32_t list = NewList();
    // The -1 is no sign of failure here, since the list is filled; a caller has to look at the
    // list.
    EXPECT_EQ(Number(Self("skeleton_animation_list", {Num(skeleton), Num(list)})), -1);
    EXPECT_EQ(ListTexts(list), (std::vector<std::string>{"walk", "jump", "wave"}));
    EXPECT_EQ(ReportOn(inst.get(), "skeleton_animation_list", {Num(bitmap), Num(list)}),
              "skeleton_animation_list: Sprite is not a Skeleton");
    EXPECT_EQ(ReportOn(inst.get(), "skeleton_bone_list", {Num(skeleton), Num(999)}), "Data structure with index does not exist.");
    const int32_t map = NewMap();
    EXPECT_EQ(Number(Self("skeleton_bone_data_get", {Str("b2"), Num(map)})), 1);
    EXPECT_EQ(DS_Map_GetByIndex(map)->GetCount(), 7);
    EXPECT_EQ(Number(Self("skeleton_bone_data_get", {Str("tail"), Num(map)})), 0);
    // This map holds just "length". Keys that are absent must leave the bone as it was, so x stays
    // 10 while length becomes 33.
    const int32_t only = NewMap();
    DS_Map_AddNumber(only, "length", 33);
    EXPECT_EQ(Number(Self("skeleton_bone_data_set", {Str("b2"), Num(only)})), 1);
    EXPECT_EQ(static_cast<CSkeletonInstance*>(inst->m_skeleton)->Skeleton()->data->FindBone("b2")->x, 10);
    EXPECT_EQ(static_cast<CSkeletonInstance*>(inst->m_skeleton)->Skeleton()->data->FindBone("b2")->length, 33);
    const int32_t slots = NewList();
    EXPECT_EQ(Number(Self("skeleton_slot_data", {Num(skeleton), Num(slots)})), 1);
    EXPECT_EQ(DS_List_GetByIndex(slots)->count, 4);
}

TEST_F(SkeletonBuiltins, DrawInstanceMessages) {
    // No instance answers to -4, so the call ends at the lookup with a console line, and the
    // remaining arguments play no part.
    Self("draw_skeleton_instance", {Num(-4), Str(""), Str(""), Num(0), Num(0), Num(0), Num(1), Num(1), Num(0), Num(0xFFFFFF), Num(1)});
    EXPECT_EQ(console.Text(), "skeleton_draw_instance: could not find specified instance -4\n");
}

}  // namespace skeleton_builtins
