// The player's looks: the pose pickers by character and form, the growing and shrinking sprites,
// the palette it draws through, and the world-map player's poses.
#include "PlayerLooks.h"
#include "PlayerWorld.h"

#include <string>

using namespace player_test;

namespace {

txl::Builtin kShaderCurrent{"shader_current"};

class PlayerLooks : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        G[v::player] = 0;
        G[v::mount] = 0;
        Clear({obj::obj_invincibility});
        caller = Player(100, 84);
    }
    void TearDown() override {
        Clear({obj::obj_invincibility});
        scr::pal_swap_reset();
        PlayerWorld::TearDown();
    }
    // The script's answer with the caller as self, as a sprite's name ("" for undefined).
    Value Call(Value (*script)()) {
        Value result;
        txl::Instance self{nullptr};
        TXL_WITH(Id(caller)) result = script();
        return result;
    }
    std::string Named(Value (*script)()) {
        const Value sprite = Call(script);
        if (sprite.IsUndefined()) return "";
        return SpriteName(sprite);
    }
    CInstance* caller = nullptr;
};

Value Mixed(const char* text) { return Value(text); }

struct Picker {
    const char* name;
    Value (*script)();
};
#define PICKER(n) Picker{#n, [] { return scr::n(); }}
}  // namespace

// Small when the form is 0, big for any other (a text included); character 4 small wears
// character 3's sprites (standing too); character 5 or a text has none.
TEST_F(PlayerLooks, PosesByCharacterAndForm) {
    struct Case {
        Picker picker;
        Value character, powerup;
        const char* expect;
    } cases[] = {
        {PICKER(player_walk), 0, 0, "spr_tavro_small_walk"},   {PICKER(player_walk), 3, 0, "spr_selva_small_walk"},
        {PICKER(player_walk), 4, 0, "spr_selva_small_walk"},   {PICKER(player_walk), 4, 1, "spr_pavik_big_walk"},
        {PICKER(player_walk), 2, 2, "spr_bramb_big_walk"},     {PICKER(player_walk), 1, 3, "spr_oskel_big_walk"},
        {PICKER(player_walk), 0, Mixed("x"), "spr_tavro_big_walk"},
        {PICKER(player_walk), 5, 0, ""},                       {PICKER(player_walk), Mixed("a"), 1, ""},
        {PICKER(player_walk), 1.5, 1, ""},
        {PICKER(player_idle), 4, 0, "spr_selva_small_idle"},   {PICKER(player_idle), 4, 2, "spr_pavik_big_idle"},
        {PICKER(player_idle), 0, 0, "spr_tavro_small_idle"},   {PICKER(player_climb), 4, 0, "spr_selva_small_climb"},
        {PICKER(player_climb), 4, 3, "spr_pavik_big_climb"},   {PICKER(player_run), 1, 0, "spr_oskel_small_run"},
        {PICKER(player_runjump), 2, 1, "spr_bramb_big_runjump"}, {PICKER(player_skid), 3, 2, "spr_selva_big_skid"},
        {PICKER(player_crouch), 4, 0, "spr_selva_small_crouch"}, {PICKER(player_slide), 0, 3, "spr_tavro_big_slide"},
        {PICKER(player_spin), 4, 1, "spr_pavik_big_spin"},     {PICKER(player_swim), 1, 1, "spr_oskel_big_swim"},
        {PICKER(player_swim2), 2, 0, "spr_bramb_small_swim2"}, {PICKER(player_hold), 3, 0, "spr_selva_small_hold"},
        {PICKER(player_hold2), 4, 2, "spr_pavik_big_hold2"},   {PICKER(player_kick), 0, 0, "spr_tavro_small_kick"},
        {PICKER(player_clear), 4, 0, "spr_selva_small_clear"}, {PICKER(player_ride), 1, 2, "spr_oskel_big_ride"},
        {PICKER(player_shoot), 2, 2, "spr_bramb_big_shoot"},   {PICKER(player_spin), 5, 1, ""},
        {PICKER(player_cape), 3, 0, "spr_selva_cape"},         {PICKER(player_cape), 4, 2, "spr_selva_cape"},
        {PICKER(player_cape), 0, 1, "spr_tavro_cape"},         {PICKER(player_cape), 5, 1, ""},
        {PICKER(player_hold3), 2, 0, "spr_oskel_small_hold3"}, {PICKER(player_hold3), 0, 3, "spr_oskel_big_hold3"},
        {PICKER(player_squat), 3, 0, "spr_bramb_small_squat"}, {PICKER(player_squat), 7, 1, "spr_bramb_big_squat"},
    };
    for (const Case& c : cases) {
        At(caller)[player::kChar] = c.character;
        G[v::powerup] = c.powerup;
        EXPECT_EQ(Named(c.picker.script), c.expect) << c.picker.name << " " << c.character.Real();
        EXPECT_EQ(Named(c.picker.script), c.expect) << "asked again: " << c.picker.name;
        EXPECT_TRUE(Value(At(caller)[player::kChar]) == c.character);
    }
}

// The walk of the game's chosen character whatever the caller's, as a sprite and as the inside
// of a rich-text sprite tag.
TEST_F(PlayerLooks, TheChosenCharactersWalk) {
    struct Case {
        Value player, powerup;
        const char* sprite;
        const char* text;
    } cases[] = {
        {0, 0, "spr_tavro_small_walk", "spr_tavro_small_walk,0,0.15"},
        {1, 1, "spr_oskel_big_walk", "spr_oskel_big_walk,0,0.15"},
        {2, 3, "spr_bramb_big_walk", "spr_bramb_big_walk,0,0.15"},
        {3, 0, "spr_selva_small_walk", "spr_selva_small_walk,0,0.15"},
        {4, 0, "spr_selva_small_walk", "spr_selva_small_walk,0,0.15"},
        {4, 2, "spr_pavik_big_walk", "spr_pavik_big_walk,0,0.15"},
        {5, 0, "", nullptr},
    };
    At(caller)[player::kChar] = 2;
    for (const Case& c : cases) {
        G[v::player] = c.player;
        G[v::powerup] = c.powerup;
        EXPECT_EQ(Named([] { return scr::player_walk_global(); }), c.sprite) << c.player.Real();
        const Value text = Call([] { return scr::player_walk_global_string(); });
        if (c.text) {
            EXPECT_EQ(Text(text), c.text);
        } else {
            EXPECT_TRUE(text.IsUndefined());
        }
    }
}

// Characters 1 to 3 grow and shrink in their own sprites, every other character in the hero's.
TEST_F(PlayerLooks, GrowingAndShrinking) {
    struct Case {
        Value player;
        const char* grow;
        const char* shrink;
    } cases[] = {
        {0, "spr_tavro_grow", "spr_tavro_shrink"}, {1, "spr_oskel_grow", "spr_oskel_shrink"},
        {2, "spr_bramb_grow", "spr_bramb_shrink"}, {3, "spr_selva_grow", "spr_selva_shrink"},
        {4, "spr_tavro_grow", "spr_tavro_shrink"}, {9, "spr_tavro_grow", "spr_tavro_shrink"},
    };
    for (const Case& c : cases) {
        G[v::player] = c.player;
        EXPECT_EQ(Named([] { return scr::player_grow(); }), c.grow) << c.player.Real();
        EXPECT_EQ(Named([] { return scr::player_shrink(); }), c.shrink) << c.player.Real();
    }
}

// Without star power the character's palette at the form's row; with it the star palette (the
// fourth character flashes in the third's) at the source's flash step. The calls follow on from
// one another: a character outside 0 to 4 keeps the palette before it.
TEST_F(PlayerLooks, ThePaletteDrawnThrough) {
    scr::pal_swap_init_system(kPaletteShader);
    CInstance* source = Player(200, 84);
    struct Case {
        Value character, powerup;
        bool star;
        double flashing;
        const char* pal;
        double numb;
    } cases[] = {
        {2, 2, false, 0, "spr_pal_bramb", 2},      {4, 0, true, 3, "spr_pal_selva_star", 3},
        {3, 3, true, 1, "spr_pal_selva_star", 1},  {3, 3, false, 1, "spr_pal_selva", 3},
        {0, 1, true, 2, "spr_pal_tavro_star", 2},  {1, 0, false, 0, "spr_pal_oskel", 0},
        {4, 1, false, 0, "spr_pal_pavik", 1},      {5, 2, false, 0, "spr_pal_pavik", 2},
        {2, 0, true, 0, "spr_pal_bramb_star", 0},  {5, 0, true, 3, "spr_pal_bramb_star", 3},
    };
    for (const Case& c : cases) {
        Clear({obj::obj_invincibility});
        if (c.star) world.Create(0, 0, "obj_invincibility");
        At(caller)[player::kChar] = c.character;
        At(source)[v::isflashing] = c.flashing;
        G[v::powerup] = c.powerup;
        txl::Instance self{nullptr};
        TXL_WITH(Id(caller)) scr::player_set_palette(Id(source));
        EXPECT_EQ(SpriteName(At(caller)[v::pal]), c.pal) << c.character.Real() << " " << c.star;
        EXPECT_EQ(Num(caller, v::numb), c.numb) << c.character.Real() << " " << c.star;
        EXPECT_EQ(kShaderCurrent().Real(), kPaletteShader);
        scr::pal_swap_reset();
    }
}

// The world-map poses: the mount first, then the water, then the character; climbing has one
// look, choosing a level none for water; a mount of 2 or a character of 5 has none.
TEST_F(PlayerLooks, WorldMapPoses) {
    struct Case {
        Picker picker;
        Value player, mount;
        bool swimming;
        const char* expect;
    } cases[] = {
        {PICKER(player_map_up), 1, 0, true, "spr_map_oskel_up_swim"},
        {PICKER(player_map_side), 3, 0, true, "spr_map_selva_side_swim"},
        {PICKER(player_map_side), 3, 1, true, "spr_map_selva_side_swim_mount"},
        {PICKER(player_map), 4, 0, false, "spr_map_pavik_front"},
        {PICKER(player_map), 0, 1, false, "spr_map_tavro_front_mount"},
        {PICKER(player_map), 2, 0, true, "spr_map_bramb_front_swim"},
        {PICKER(player_map), 2, 1, true, "spr_map_bramb_front_swim_mount"},
        {PICKER(player_map_up), 4, 1, false, "spr_map_pavik_up_mount"},
        {PICKER(player_map_side), 1, 0, false, "spr_map_oskel_side"},
        {PICKER(player_map_climb), 0, 1, false, "spr_map_tavro_climb"},
        {PICKER(player_map_climb), 3, 2, true, "spr_map_selva_climb"},
        {PICKER(player_map_select), 2, 0, true, "spr_map_bramb_select"},
        {PICKER(player_map_select), 4, 1, false, "spr_map_pavik_select_mount"},
        {PICKER(player_map_select), 0, 2, false, ""},
        {PICKER(player_map_side), 0, 2, false, ""},
        {PICKER(player_map_up), 0, 2, true, ""},
        {PICKER(player_map), 0, 2, false, ""},
        {PICKER(player_map_climb), 5, 0, false, ""},
        {PICKER(player_map), 5, 1, false, ""},
    };
    for (const Case& c : cases) {
        G[v::player] = c.player;
        G[v::mount] = c.mount;
        At(caller)[v::is_swimming] = c.swimming ? 0.6 : 0.5;
        EXPECT_EQ(Named(c.picker.script), c.expect) << c.picker.name << " " << c.player.Real() << " " << c.mount.Real();
    }
}
