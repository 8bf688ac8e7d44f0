// Sprites in a booted runner: nine-slice objects through the façade and the collector, stand-in
// sprites, and instance boxes that follow their sprite's changes.
#include "BuiltinCalls.h"
#include "Code_GC.h"
#include "Code_Variable.h"
#include "Facade.h"
#include "Graphics_DrawState.h"
#include "Object_Class.h"
#include "ReplacedNeed.h"
#include "Sprite_Main.h"
#include "Sprite_Runtime.h"
#include "TestWorld.h"
#include "Function_DS.h"
#include "ImageWriter.h"
#include "LoopbackHttpServer.h"
#include "Networking_Async.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Looks the name up on every call; the member it returns takes assignments and gives values back
// through Get, so the tests use fields by name as well as through the struct.
txl::Member Field(QBObjectBase* object, const char* name) { return txl::Member(object, Code_Variable_Lookup(name)); }

TEST(SpriteWorld, NineSliceObjectsThroughTheFacadeOutliveCollectionsWhileASpriteHoldsThem) {
    TestWorld world({WorldObject{"obj_panel"}});
    ASSERT_TRUE(world.Boot()) << world.Log();
    const int32_t sprite = Sprite_CreateEmpty();
    ASSERT_EQ(Sprite_MakePlaceholder(sprite), sprite);

    // A bare pointer declared outside the block, so it outlives the Val that held the object
    // without keeping the object alive itself.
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
    // Writes by name and reads through the struct, which shows that both reach the same storage
    // after the collections.
    Field(settings, "right") = 2;
    EXPECT_EQ(settings->right, 2);
    EXPECT_TRUE(settings->enabled);

    // Passing -1 in place of an object detaches the settings, and the proxy has to go with them.
    Call("sprite_set_nineslice", {Num(sprite), Num(-1)});
    EXPECT_EQ(Sprite_Get(sprite)->m_nineSlice, nullptr);
    EXPECT_EQ(Sprite_Get(sprite)->m_proxy, nullptr);
}

TEST(SpriteWorld, APlaceholderIsADiscInTheDrawColour) {
    TestWorld world({WorldObject{"obj_player"}});
    ASSERT_TRUE(world.Boot()) << world.Log();
    // An index past the end of the table is refused with -1, while a good one is handed back
    // unchanged.
    EXPECT_EQ(Sprite_MakePlaceholder(Sprite_Count() + 3), -1);
    const int32_t index = Sprite_CreateEmpty();
    ASSERT_EQ(Sprite_MakePlaceholder(index), index);
    const CSprite* s = Sprite_Get(index);
    EXPECT_EQ(s->m_frameCount, 1);
    EXPECT_EQ(s->m_width, 64);
    EXPECT_EQ(s->m_height, 64);
    const uint8_t* mask = s->GetMaskData(0);
    ASSERT_NE(mask, nullptr);
    // On a 64 by 64 sprite the centre is near (32, 32) and the radius about 32. The points (32, 0)
    // and (63, 32) lie on the rim, while (1, 1) is about 44 away and so outside.
    EXPECT_TRUE(s->MaskBit(32, 32, mask));
    EXPECT_TRUE(s->MaskBit(32, 0, mask));
    EXPECT_TRUE(s->MaskBit(63, 32, mask));
    EXPECT_FALSE(s->MaskBit(1, 1, mask));   // corners stay clear
    EXPECT_FALSE(s->MaskBit(62, 62, mask));
    const SpriteRect bounds = s->GetFrameBounds(0);
    EXPECT_EQ(bounds.right - bounds.left, 64.0f);
    EXPECT_EQ(bounds.bottom - bounds.top, 64.0f);
    // Frame 1 is one past the only frame, and its bounds come back as zeros.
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

    // Both boxes have just been read, so the flag starts clear; without that, the last check could
    // not tell whether the offset change had set it.
    ASSERT_FALSE(masked->m_instFlags & INSTANCE_BBOX_DIRTY);

    Call("sprite_set_offset", {Num(sprite), Num(10), Num(4)});
    // The flag is checked before the box is read again. The offset then moves the box from (100,
    // 50) by (-10, -4), to 90 and 46.
    EXPECT_TRUE(shown->m_instFlags & INSTANCE_BBOX_DIRTY);
    EXPECT_EQ(a.bbox_left.Real(), 90);
    EXPECT_EQ(a.bbox_top.Real(), 46);
    // Only instances that show the sprite are refreshed, not those using it as their mask.
    EXPECT_FALSE(masked->m_instFlags & INSTANCE_BBOX_DIRTY);
}

// A number of an event map (-99 when the key is missing).
double MapNumber(int32_t map, const char* key) {
    // The lock is held to the end of the function, because the node found points into the map and
    // its value is read in the return statement.
    DsLockScope lock;
    CDS_Map* m = DS_Map_GetByIndex(map);
    RValue k;
    RValue_InitUndefined(&k);
    RValue_SetString(&k, key);
    // A null map gives the same -99 as a missing key, a value that none of the expected statuses
    // can be mistaken for.
    const MapNode* node = m ? m->Find(&k) : nullptr;
    RValue_Free(&k);
    return node ? RValue_ToReal(&node->value) : -99;
}

}  // namespace

// A web address in sprite_add is fetched over HTTP by the booted runner; the sprite fills in and
// the image event reports the answer once the request list is dispatched.
TEST(SpriteWorld, WebLoadsFetchOverHttpAndPostTheImageEvent) {
    TestWorld world({});
    ASSERT_TRUE(world.Boot()) << world.Log();
    LoopbackServer server;
    const std::vector<uint8_t> png = datafile::encode_png(std::vector<uint32_t>(24 * 8, 0xFF3366CCu), 24, 8);
    server.SetRaw(Response(200, std::string(png.begin(), png.end())));
    struct ImageEvent {
        int32_t id;
        double status, httpStatus;
    };
    // The observer's lambda captures nothing, so it can reach the list only because the list is
    // static. Being static it also keeps its entries, hence the clear before use.
    static std::vector<ImageEvent> events;
    events.clear();
    const NeedObserver<Async_Services, &AsyncServices::runEvent> runEventObserver{[](int32_t number) {
        if (number != 60) return;
        // The map is read inside the callback, while it is the current one, and only the numbers
        // are kept.
        const int32_t map = Async_CurrentMap();
        events.push_back({int32_t(MapNumber(map, "id")), MapNumber(map, "status"), MapNumber(map, "http_status")});
    }};
    const int32_t good = Sprite_AddFile(server.Url("/raw").c_str(), 2, false, false, false, 0, 0);
    const int32_t missing = Sprite_AddFile(server.Url("/missing").c_str(), 1, false, false, false, 0, 0);
    ASSERT_GE(good, 0);
    // Waits until both answers are in, sleeping for at most 2000 times 5 ms, about ten seconds, so
    // a lost answer fails the count below and does not hang the test.
    for (int i = 0; i < 2000 && events.size() < 2; ++i) {
        world.Step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(events.size(), 2u);
    // A 404 with a body still counts as data arriving: the status code tells, the sprite stays empty.
    for (const ImageEvent& e : events) {
        EXPECT_EQ(e.status, 0) << e.id;
        EXPECT_EQ(e.httpStatus, e.id == good ? 200 : 404) << e.id;
    }
    // The 24 pixel wide picture was added as two frames, so each is 12 wide.
    EXPECT_EQ(Sprite_Get(good)->m_frameCount, 2);
    EXPECT_EQ(Sprite_Get(good)->m_width, 12);
    EXPECT_EQ(Sprite_Get(missing)->m_frameCount, 0);
}
