// Background slots as named layers, background assets as sprites and their drawing.
#include "Compat.h"

#include <cmath>

using namespace compat_test;

namespace {

constexpr double kFarthest = 2147483600, kNearest = -2147482000;
txl::VariableName kI{"i"};
txl::Builtin kLayerBackgroundCreate{"layer_background_create"}, kBackgroundGetVisible{"layer_background_get_visible"};

Value Get(int code, int slot) { return scr::__background_get({code, slot}); }
Value Set(int code, int slot, const Value& value) { return scr::__background_set({code, slot, value}); }
double DepthOf(const char* name) { return bi::layer_get_depth(LayerNamed(name)).Real(); }
int LayersNamed(const char* name) {
    int n = 0;
    const Value all = kLayerGetAll();
    for (int i = 0; i < bi::array_length_1d(all).Int(); ++i) n += Text(bi::layer_get_name(At(all, i))) == name;
    return n;
}
void SetViewsEnabled(bool on) { txl::SetBuiltinGlobal(v::view_enabled, on); }
Value Sprite() { return bi::asset_get_index("spr_demo_ground"); }  // 32 x 32

}  // namespace

TEST(CompatBackground, ReadingAMissingSlotCreatesItWithTheDefaults) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    bi::layer_create({300, "ordinary"});
    EXPECT_EQ(Get(0, 3).Real(), 1);  // the layer's visibility; its element is invisible
    ASSERT_EQ(LayersNamed("Compatibility_Background_3"), 1);
    EXPECT_EQ(DepthOf("Compatibility_Background_3"), kFarthest - 100 - 300);
    EXPECT_EQ(Get(2, 3).Real(), -1);
    EXPECT_EQ(Get(7, 3).Real(), 1);
    EXPECT_EQ(Get(9, 3).Real(), 1);
    EXPECT_EQ(Get(13, 3).Real(), 16777215);
    EXPECT_EQ(Get(14, 3).Real(), 1);
    EXPECT_EQ(RValue_Kind(Get(1, 3).Raw()), KIND_BOOL);
    EXPECT_FALSE(Get(1, 3).Truthy());
    EXPECT_EQ(Get(15, 3).Real(), -1);
    EXPECT_EQ(LayersNamed("Compatibility_Background_3"), 1);  // found again, not re-created
    const Value info = scr::__background_get_element(3);
    EXPECT_FALSE(kBackgroundGetVisible(At(info, 0)).Truthy());
    EXPECT_EQ(At(info, 1).Real(), LayerNamed("Compatibility_Background_3").Real());
}

TEST(CompatBackground, WritesGoThroughTheSlotAndReadBack) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    for (int depth = 0; depth <= 300; depth += 100) bi::layer_create({depth, "ordinary"});
    EXPECT_EQ(Set(3, 0, 50).Real(), 50);
    EXPECT_EQ(DepthOf("Compatibility_Background_0"), kFarthest - 100);
    EXPECT_EQ(bi::layer_get_x(LayerNamed("Compatibility_Background_0")).Real(), 50);
    const struct {
        int code;
        Value value;
        double read;
    } writes[] = {{4, 7, 7},     {7, false, 0}, {8, false, 0}, {9, 2, 2},        {10, 3, 3},
                  {11, 1.5, 1.5}, {12, -2, -2},  {13, 255, 255}, {14, 0.25, 0.25}, {0, false, 0}};
    for (const auto& w : writes) EXPECT_EQ(Set(w.code, 4, w.value).Real(), w.read) << w.code;
    // An existing sprite starts white and opaque; width and height are read-only.
    EXPECT_EQ(Set(2, 4, Sprite()).Real(), Sprite().Real());
    EXPECT_EQ(Get(13, 4).Real(), 16777215);
    EXPECT_EQ(Get(14, 4).Real(), 1);
    EXPECT_EQ(Set(5, 4, 10).Real(), 32);
    EXPECT_EQ(Set(6, 4, 10).Real(), 32);
    // Anything that is not a sprite keeps blend and alpha.
    Set(13, 4, 99);
    Set(2, 4, -1);
    EXPECT_EQ(Get(13, 4).Real(), 99);
}

TEST(CompatBackground, ChangingTheForegroundFlagRecreatesTheSlotKeepingEveryProperty) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    Set(2, 2, Sprite());
    Set(0, 2, true);
    Set(3, 2, 11);
    Set(4, 2, 12);
    Set(7, 2, false);
    Set(9, 2, 2);
    Set(10, 2, 3);
    Set(11, 2, 4);
    Set(12, 2, 5);
    Set(13, 2, 777);
    Set(14, 2, 0.5);
    const Value stale = scr::__background_get_element(2);
    EXPECT_FALSE(Set(1, 2, false).Truthy());  // same side: nothing changes
    EXPECT_EQ(LayersNamed("Compatibility_Background_2"), 1);

    EXPECT_TRUE(Set(1, 2, true).Truthy());
    EXPECT_EQ(LayersNamed("Compatibility_Background_2"), 0);
    ASSERT_EQ(LayersNamed("Compatibility_Foreground_2"), 1);
    EXPECT_EQ(DepthOf("Compatibility_Foreground_2"), kNearest - 200);
    const struct {
        int code;
        double value;
    } kept[] = {{0, 1}, {2, Sprite().Real()}, {3, 11}, {4, 12}, {7, 0}, {8, 1}, {9, 2},
                {10, 3}, {11, 4}, {12, 5}, {13, 777}, {14, 0.5}};
    for (const auto& k : kept) EXPECT_EQ(Get(k.code, 2).Real(), k.value) << k.code;
    // A stale slot info is looked up again.
    EXPECT_EQ(scr::__background_get_internal({3, 2, stale}).Real(), 11);
    EXPECT_TRUE(scr::__background_get_internal({1, 2, stale}).Truthy());

    // On a background slot 1.3 rounds to another side (1, not 0), so the slot is re-created, but
    // 1.3 is not true: the new layer is a background slot layer again.
    EXPECT_FALSE(Set(1, 5, 1.3).Truthy());
    const Value before = LayerNamed("Compatibility_Background_5");
    EXPECT_FALSE(Set(1, 5, 1.3).Truthy());
    EXPECT_NE(LayerNamed("Compatibility_Background_5").Real(), before.Real());
}

TEST(CompatBackground, RoomLayersWithSlotNamesAreSlotsAndFollowTheDepthScheme) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    bi::layer_create({-50, "front"});
    bi::layer_create({5000, "back"});
    const Value named = bi::layer_create({7, "Compatibility_Background_1_sky"});
    kLayerBackgroundCreate({named, -1});
    bi::layer_create({8, "Compatibility_Background_"});  // no digit: neither a slot nor an other layer
    Set(3, 6, 1);  // re-depths every slot layer
    EXPECT_EQ(bi::layer_get_depth(named).Real(), kFarthest - 100 - 100);
    EXPECT_EQ(DepthOf("Compatibility_Background_"), 8);
    EXPECT_EQ(Get(3, 1).Real(), 0);  // found by its digit, not re-created
    EXPECT_EQ(LayersNamed("Compatibility_Background_1_sky"), 1);
    Set(1, 1, true);  // re-created under its plain name
    EXPECT_EQ(LayersNamed("Compatibility_Background_1_sky"), 0);
    EXPECT_EQ(LayersNamed("Compatibility_Foreground_1"), 1);

    // A slot layer without a background element reads -1 and is left alone by writes.
    bi::layer_create({9, "Compatibility_Foreground_7"});
    EXPECT_EQ(At(scr::__background_get_element(7), 0).Real(), -1);
    EXPECT_EQ(Get(0, 7).Real(), -1);
    EXPECT_EQ(Set(3, 7, 5).Real(), -1);
}

// Of two slot layers for one slot the later in layer order is the slot's: it is re-depthed and
// replaced, the earlier one keeps its depth and stays.
TEST(CompatBackground, TheLaterOfTwoSlotLayersIsTheSlots) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    const Value earlier = bi::layer_create({10, "Compatibility_Background_3a"});
    const Value later = bi::layer_create({20, "Compatibility_Background_3b"});
    Set(3, 0, 1);
    EXPECT_EQ(bi::layer_get_depth(earlier).Real(), 10);
    EXPECT_EQ(bi::layer_get_depth(later).Real(), kFarthest - 100 - 300);
    scr::__background_set_element({3, true, false, -1, 0, 0, true, true, 1, 1, false, 0, 0, 16777215, 1});
    EXPECT_EQ(LayersNamed("Compatibility_Background_3a"), 1);
    EXPECT_EQ(LayersNamed("Compatibility_Background_3b"), 0);
    EXPECT_EQ(LayersNamed("Compatibility_Background_3"), 1);
}

// Reading the colour layer finds it: a read must not wipe the room's colour by re-creating the
// layer with the defaults.
TEST(CompatBackground, SlotMinusOneIsTheColourLayerAndReadingKeepsIt) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    const Value made = scr::__background_set_element(
        {-1, true, false, -1, 0, 0, false, false, 1, 1, false, 0, 0, 0x123456, 1});
    const Value layer = LayerNamed("Compatibility_Colour");
    EXPECT_EQ(At(made, 1).Real(), layer.Real());
    EXPECT_EQ(bi::layer_get_depth(layer).Real(), kFarthest);
    EXPECT_EQ(Get(13, -1).Real(), 0x123456);
    EXPECT_EQ(LayerNamed("Compatibility_Colour").Real(), layer.Real());
    EXPECT_EQ(Set(13, -1, 0x654321).Real(), 0x654321);
    EXPECT_EQ(LayerNamed("Compatibility_Colour").Real(), layer.Real());
    // Making it again replaces the layer.
    scr::__background_set_element({-1, true, false, -1, 0, 0, false, false, 1, 1, false, 0, 0, 5, 1});
    EXPECT_EQ(LayersNamed("Compatibility_Colour"), 1);
    EXPECT_NE(LayerNamed("Compatibility_Colour").Real(), layer.Real());
    // A slot number the table does not index is the runtime's array error.
    EXPECT_NE(ErrorOf([] { Get(0, 12); }), "");
}

TEST(CompatBackground, AssetsAreSprites) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    EXPECT_EQ(scr::background_get_width(-1).Real(), 0);
    EXPECT_EQ(scr::background_get_height(-1).Real(), 0);
    EXPECT_EQ(scr::background_get_width(Sprite()).Real(), 32);
    EXPECT_EQ(scr::background_get_height(bi::asset_get_index("spr_demo_goal")).Real(), 64);
    EXPECT_TRUE(scr::background_exists(Sprite()).Truthy());
    const Value added = scr::background_add({"no_such_file.png", false, false});
    EXPECT_FALSE(scr::background_exists(added).Truthy());
}

TEST(CompatBackgroundDraw, TiledRowsCountInTheCallersI) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    const Value sprite = Sprite();  // 32 wide
    CInstance* caller = Instance_Find(scr::instance_create({0, 0, bi::asset_get_index("obj_levelcontrol")}).Int());
    ASSERT_NE(caller, nullptr);
    txl::Instance self{caller};
    // Views on: view 0 at x 100, 320 wide: bound 100/32 + 320/32 + 1 = 14.125.
    SetViewsEnabled(true);
    ASSERT_TRUE(txl::BuiltinGlobal(v::view_enabled).Truthy());
    bi::view_set_camera({0, bi::camera_create()});
    scr::__view_set({0, 0, 100});
    scr::__view_set({2, 0, 320});
    for (const txl::Script& row : {scr::draw_background_tiled_horizontal_ext, scr::draw_background_tiled_vertical_ext}) {
        self[kI] = "something else";
        {
            TXL_WITH(self) row({sprite, 10, 0, 1, 1, 0, 16777215, 1});
        }
        EXPECT_EQ(world.Get(caller, kI).Real(), 15);
    }
    // Views off: the room's width, read again before each pass.
    SetViewsEnabled(false);
    const double expected = std::ceil(txl::BuiltinGlobal(v::room_width).Real() / 32 + 1);
    {
        TXL_WITH(self) scr::draw_background_tiled_horizontal_ext({sprite, -10, 0, 1, 1, 0, 16777215, 1});
    }
    EXPECT_EQ(world.Get(caller, kI).Real(), expected);

    // A background that does not exist draws nothing and raises nothing (x mod 0 would).
    self[kI] = 3;
    {
        TXL_WITH(self) scr::draw_background_tiled_horizontal_ext({-1, 10, 0, 1, 1, 0, 16777215, 1});
    }
    EXPECT_EQ(world.Get(caller, kI).Real(), 3);
    EXPECT_EQ(ErrorOf([] { scr::draw_background_ext({-1, 0, 0, 1, 1, 0, 0, 1}); }), "");
    EXPECT_NE(ErrorOf([] { scr::draw_background({-1, 0, 0}); }), "");
    EXPECT_EQ(ErrorOf([&] { scr::draw_background({sprite, 0, 0}); }), "");
    EXPECT_EQ(ErrorOf([&] { scr::draw_background_stretched({sprite, 0, 0, 64, 64}); }), "");
}
