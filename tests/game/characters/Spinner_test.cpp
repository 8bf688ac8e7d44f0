// The spin attack: it keeps to its player's rounded position each End Step, ends after three
// passes of its animation or when the player carries something or is gone, shows the player again
// at full opacity, and draws the spinning player; a spinner with no player lives one step.
#include "CharacterWorld.h"
#include "richtext/Richtext_Calls.h"

#include <cmath>
#include <string>
#include <vector>

using namespace character_test;

namespace {
constexpr int kSpinnerAlarm = 10, kPavikShootAlarm = 10;

class Spinner : public CharacterWorld {
protected:
    void SetUp() override {
        CharacterWorld::SetUp();
        G[v::powerup] = 1;
        Clear({obj::obj_spinner, obj::obj_invincibility});
    }
    void TearDown() override {
        Clear({obj::obj_spinner, obj::obj_invincibility});
        bi::audio_stop_all();
        CharacterWorld::TearDown();
    }
    // Character 3 standing on a floor, her spin started by her alarm; the spinner wears the game's
    // own four-frame spin effect rather than the tests' one-frame box.
    CInstance* Spinning(CInstance*& player) {
        G[v::player] = 3;
        Block("obj_solid", 0, 116, 640, 16);
        player = txl::Of(scr::player_create({100, 100})).AsInstance();
        FixView();
        Next({});
        world.Step(1);
        Alarm(player, kSpinnerAlarm);
        const std::vector<CInstance*> spinners = All(obj::obj_spinner);
        if (spinners.size() != 1) return nullptr;
        At(spinners[0]).sprite_index = bi::asset_get_index("spr_spin_effect");
        return spinners[0];
    }
};
}  // namespace

// Three passes of four frames at half speed: 24 steps, on the player's rounded position each End
// Step; then the player is shown again at full opacity.
TEST_F(Spinner, LastsThreePasses) {
    CInstance* player = nullptr;
    CInstance* spinner = Spinning(player);
    ASSERT_NE(spinner, nullptr);
    ASSERT_FALSE(Real(At(player).visible));
    At(player).image_alpha = 0.5;
    const Value id = Id(spinner);
    int steps = 0;
    while (steps < 40) {
        At(player).x = 100.6 + steps;
        world.Step(1);
        ++steps;
        if (!bi::instance_exists(id).Truthy()) break;
        EXPECT_EQ(Real(At(spinner).x), std::round(Num(player, v::x))) << steps;
        EXPECT_EQ(Real(At(spinner).y), std::round(Num(player, v::y))) << steps;
        EXPECT_FALSE(Real(At(player).visible)) << steps;
    }
    EXPECT_EQ(steps, 24);
    EXPECT_TRUE(Real(At(player).visible));
    EXPECT_EQ(Real(At(player).image_alpha), 1);
}

// Picking something up or being gone ends the spin at that step's end.
TEST_F(Spinner, EndsWithItsPlayer) {
    for (bool gone : {false, true}) {
        Clear({obj::obj_playerparent, obj::obj_spinner, obj::obj_solid});
        CInstance* player = nullptr;
        CInstance* spinner = Spinning(player);
        ASSERT_NE(spinner, nullptr);
        const Value id = Id(spinner);
        world.Step(3);
        ASSERT_TRUE(Alive(spinner));
        if (gone) {
            txl::Instance self{nullptr};
            TXL_WITH(Id(player)) bi::instance_destroy();
        } else {
            At(player)[v::holding] = 1;
        }
        world.Step(1);
        EXPECT_FALSE(bi::instance_exists(id).Truthy()) << gone;
        if (!gone) EXPECT_TRUE(Real(At(player).visible));
    }
}

// Character 4's cape-form attack makes a spinner of no player's: it lives one step, the spin
// sound playing; with one spinning, the attack restarts that one's count instead.
TEST_F(Spinner, WithoutAPlayerLivesOneStep) {
    G[v::player] = 4;
    G[v::powerup] = 3;
    CInstance* pavik = world.Create(100, 84, "obj_pavik");
    FixView();
    At(pavik)[v::canshoot] = 3;
    Alarm(pavik, kPavikShootAlarm);
    std::vector<CInstance*> spinners = All(obj::obj_spinner);
    ASSERT_EQ(spinners.size(), 1u);
    EXPECT_EQ(Value(At(spinners[0])[v::parent]), Value(player::kNoone));
    EXPECT_TRUE(bi::audio_is_playing(player::kSpinSound).Truthy());
    At(spinners[0])[v::spin] = 2;
    Alarm(pavik, kPavikShootAlarm);
    EXPECT_EQ(All(obj::obj_spinner).size(), 1u);
    EXPECT_EQ(Real(At(spinners[0])[v::spin]), 0);
    Next({});
    world.Step(1);
    EXPECT_TRUE(All(obj::obj_spinner).empty());
    EXPECT_TRUE(Real(At(pavik).visible));
}

// The draw: character 3's own spin, any other character's spin over the effect, each one pixel
// below, facing and as transparent as the player; nothing without a player.
TEST_F(Spinner, Drawing) {
    CInstance* player = nullptr;
    CInstance* spinner = Spinning(player);
    ASSERT_NE(spinner, nullptr);
    At(player)[v::xscale] = -1;
    At(player).image_alpha = 0.5;
    At(player)[v::p_hue] = 7;
    const double selvaSpin = bi::asset_get_index("spr_selva_spin").Real();
    const double effect = bi::asset_get_index("spr_spin_effect").Real();
    const struct {
        double character;
        std::vector<double> sprites;
    } cases[] = {{3, {selvaSpin}},
                 {0, {effect, bi::asset_get_index("spr_tavro_big_spin").Real()}},
                 {4, {effect, bi::asset_get_index("spr_pavik_big_spin").Real()}}};
    for (const auto& c : cases) {
        At(spinner)[player::kChar] = c.character;
        richtext_test::Calls calls({{"draw_sprite_ext", nullptr}});
        world.RunEvent(spinner, kDraw, 0);
        const auto draws = calls.Of("draw_sprite_ext");
        ASSERT_EQ(draws.size(), c.sprites.size()) << c.character;
        for (size_t i = 0; i < draws.size(); ++i) {
            const std::vector<double> expect = {c.sprites[i], -1, Real(At(spinner).x), Real(At(spinner).y) + 1, -1, 1, 0,
                                                0xFFFFFF, 0.5};
            for (size_t a = 0; a < expect.size(); ++a) EXPECT_EQ(draws[i][a].Real(), expect[a]) << c.character << " " << a;
        }
    }
    // Under star power her spin goes through the star's colours of the player's hue, facing as the
    // player, and shows at the spinner's own opacity.
    world.Create(0, 0, "obj_invincibility");
    At(spinner)[player::kChar] = 3;
    {
        richtext_test::Calls calls({{"draw_sprite_ext", nullptr}, {"draw_surface_ext", nullptr}, {"make_color_hsv", nullptr}});
        world.RunEvent(spinner, kDraw, 0);
        const auto draws = calls.Of("draw_sprite_ext");
        ASSERT_FALSE(draws.empty());
        for (const auto& d : draws) {
            EXPECT_EQ(d[0].Real(), selvaSpin);
            EXPECT_EQ(d[4].Real(), -1);
        }
        ASSERT_FALSE(calls.Of("make_color_hsv").empty());
        EXPECT_EQ(calls.Of("make_color_hsv")[0][0].Real(), 7);
        ASSERT_FALSE(calls.Of("draw_surface_ext").empty());
        EXPECT_EQ(calls.Of("draw_surface_ext").back()[7].Real(), 1);
    }
    Clear({obj::obj_invincibility});
    At(spinner)[v::parent] = player::kNoone;
    richtext_test::Calls calls({{"draw_sprite_ext", nullptr}});
    world.RunEvent(spinner, kDraw, 0);
    EXPECT_TRUE(calls.Of("draw_sprite_ext").empty());
}
