// Sprites in a booted runner: nine-slice objects through the façade and the collector, stand-in
// sprites, and instance boxes that follow their sprite's changes.
#include "BuiltinCalls.h"
#include "Code_GC.h"
#include "Code_Variable.h"
#include "Facade.h"
#include "Graphics_DrawState.h"
#include "Object_Class.h"
#include "Sprite_Main.h"
#include "Sprite_Runtime.h"
#include "TestWorld.h"

#include <gtest/gtest.h>

namespace {

txl::Member Field(QBObjectBase* object, const char* name) { return txl::Member(object, Code_Variable_Lookup(name)); }

TEST(SpriteWorld, NineSliceObjectsThroughTheFacadeOutliveCollectionsWhileASpriteHoldsThem) {
    TestWorld world({WorldObject{"obj_panel"}});
    ASSERT_TRUE(world.Boot()) << world.Log();
    const int32_t sprite = Sprite_CreateEmpty();
    ASSERT_EQ(Sprite_MakePlaceholder(sprite), sprite);

    CNineSliceData* settings = nullptr;
    {
        const Val made = Call("sprite_nineslice_create");
        ASSERT_EQ(RValue_Kind(&made.v), KIND_OBJECT);
        QBObjectBase* object = made.v.obj;
        Field(object, "left") = 6;
        Field(object, "enabled") = true;
        EXPECT_EQ(Field(object, "left").Get().Real(), 6);
        EXPECT_EQ(Field(object, "enabled").Get().Real(), 1);
        Call("sprite_set_nineslice", {Num(sprite), made});
        settings = Sprite_Get(sprite)->m_nineSlice;
        ASSERT_EQ(settings, object);
    }
    // Nothing but the sprite refers to it now.
    GC_CollectNow();
    GC_CollectNow();
    ASSERT_EQ(Sprite_Get(sprite)->m_nineSlice, settings);
    EXPECT_EQ(Field(settings, "left").Get().Real(), 6);
    Field(settings, "right") = 2;
    EXPECT_EQ(settings->right, 2);
    EXPECT_TRUE(settings->enabled);

    Call("sprite_set_nineslice", {Num(sprite), Num(-1)});
    EXPECT_EQ(Sprite_Get(sprite)->m_nineSlice, nullptr);
    EXPECT_EQ(Sprite_Get(sprite)->m_proxy, nullptr);
}

TEST(SpriteWorld, APlaceholderIsADiscInTheDrawColour) {
    TestWorld world({WorldObject{"obj_player"}});
    ASSERT_TRUE(world.Boot()) << world.Log();
    EXPECT_EQ(Sprite_MakePlaceholder(Sprite_Count() + 3), -1);
    const int32_t index = Sprite_CreateEmpty();
    ASSERT_EQ(Sprite_MakePlaceholder(index), index);
    const CSprite* s = Sprite_Get(index);
    EXPECT_EQ(s->m_frameCount, 1);
    EXPECT_EQ(s->m_width, 64);
    EXPECT_EQ(s->m_height, 64);
    const uint8_t* mask = s->GetMaskData(0);
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(s->MaskBit(32, 32, mask));
    EXPECT_TRUE(s->MaskBit(32, 0, mask));
    EXPECT_TRUE(s->MaskBit(63, 32, mask));
    EXPECT_FALSE(s->MaskBit(1, 1, mask));   // corners stay clear
    EXPECT_FALSE(s->MaskBit(62, 62, mask));
    const SpriteRect bounds = s->GetFrameBounds(0);
    EXPECT_EQ(bounds.right - bounds.left, 64.0f);
    EXPECT_EQ(bounds.bottom - bounds.top, 64.0f);
    const SpriteRect none = s->GetFrameBounds(1);
    EXPECT_EQ(none.left + none.top + none.right + none.bottom, 0.0f);
}

TEST(SpriteWorld, InstanceBoxesFollowTheirSpritesChanges) {
    TestWorld world({WorldObject{"obj_mover"}});
    ASSERT_TRUE(world.Boot()) << world.Log();
    const int32_t sprite = Sprite_CreateEmpty();
    ASSERT_EQ(Sprite_MakePlaceholder(sprite), sprite);
    CInstance* shown = world.Create(100, 50, "obj_mover");
    CInstance* masked = world.Create(100, 50, "obj_mover");
    txl::Instance a(shown), b(masked);
    a.sprite_index = sprite;
    b.mask_index = sprite;
    EXPECT_EQ(a.bbox_left.Real(), 100);
    EXPECT_EQ(b.bbox_left.Real(), 100);

    ASSERT_FALSE(masked->m_instFlags & INSTANCE_BBOX_DIRTY);

    Call("sprite_set_offset", {Num(sprite), Num(10), Num(4)});
    EXPECT_TRUE(shown->m_instFlags & INSTANCE_BBOX_DIRTY);
    EXPECT_EQ(a.bbox_left.Real(), 90);
    EXPECT_EQ(a.bbox_top.Real(), 46);
    // Only instances that show the sprite are refreshed, not those using it as their mask.
    EXPECT_FALSE(masked->m_instFlags & INSTANCE_BBOX_DIRTY);
}

}  // namespace
