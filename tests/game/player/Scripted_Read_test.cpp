// The reading player: its two poses, the page over the frozen level with only the service
// objects awake, the scroll and its bounds, the closing and its end 31 steps after the last
// press, the player it brings back, and the page view's layout.
#include "PlayerWorld.h"
#include "Effect_Instance.h"
#include "Code_String.h"
#include "richtext/Richtext_Calls.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

using namespace player_test;

namespace {
constexpr int kReadDraw = 8;
inline txl::Builtin kReadSpriteName{"sprite_get_name"};
std::string ReadSprite(const Value& sprite) {
    const Value s = bi::string(kReadSpriteName(sprite));
    const char* t = RValue_GetString(s.Raw());
    return t ? t : "";
}

class Reading : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        G[v::gx] = 0;
        G[v::gy] = 0;
        G[v::player] = 0;
        Clear({obj::obj_player_read, obj::obj_solid, obj::obj_camera});
    }
    void TearDown() override {
        bi::instance_activate_all();
        Clear({obj::obj_player_read, obj::obj_playerparent, obj::obj_solid, obj::obj_camera, obj::obj_cape});
        G[v::powerup] = 0;
        PlayerWorld::TearDown();
    }
    // As a paper makes it: at the player, with its character and the player's place to return to.
    CInstance* Reader(double character, double x = 100, double y = 84) {
        CInstance* r = world.Create(float(x), float(y), "obj_player_read");
        At(r)[player::kChar] = character;
        At(r)[v::_x] = x;
        At(r)[v::_y] = y;
        return r;
    }
    // The next frame's input: exactly these actions held.
    static void Next(std::initializer_list<Action> held) {
        for (int a = 0; a < 7; ++a) {
            const bool down = std::find(held.begin(), held.end(), Action(a)) != held.end();
            if (down && !IO_KeyDown(kKeys[a])) IO_PostKeyDown(kKeys[a], false);
            if (!down && IO_KeyDown(kKeys[a])) IO_PostKeyUp(kKeys[a]);
        }
    }
    // The texts the rich-text library holds elements of, by the names it caches them under.
    static std::vector<std::string> CachedTexts() {
        const Value names = txl::Of(scr::__zuduraze_get_cache_state())[v::__ecache_name_array];
        std::vector<std::string> texts;
        for (int i = 0; i < bi::array_length(names).Real(); ++i) texts.push_back(Name(bi::array_get({names, i})));
        return texts;
    }
    static std::string Name(const Value& v) {
        const Value s = bi::string(v);
        const char* t = RValue_GetString(s.Raw());
        return t ? t : "";
    }
    // Up to the page and one step into it.
    void ToThePage() {
        Next({});
        world.Step(80);
    }
};
}  // namespace

// The first pose one step in (character 1 in character 0's), the second, the small idle pose, at
// step 20; a character outside 0 to 4 keeps its sprite.
TEST_F(Reading, Poses) {
    const struct {
        double character;
        const char* first;
        const char* second;
    } cases[] = {{0, "spr_tavro_read", "spr_tavro_small_idle"}, {1, "spr_tavro_read", "spr_oskel_small_idle"},
                 {2, "spr_bramb_read", "spr_bramb_small_idle"}, {3, "spr_selva_read", "spr_selva_small_idle"},
                 {4, "spr_pavik_read", "spr_selva_small_idle"}, {7, nullptr, nullptr}};
    for (const auto& c : cases) {
        Clear({obj::obj_player_read});
        G[v::powerup] = 1;
        CInstance* r = Reader(c.character);
        const std::string before = ReadSprite(At(r).sprite_index);
        Next({});
        world.Step(1);
        EXPECT_EQ(ReadSprite(At(r).sprite_index), c.first ? c.first : before) << c.character;
        world.Step(18);
        EXPECT_EQ(ReadSprite(At(r).sprite_index), c.first ? c.first : before) << c.character;
        world.Step(1);
        EXPECT_EQ(ReadSprite(At(r).sprite_index), c.second ? c.second : before) << c.character;
        EXPECT_EQ(Value(At(r).image_speed).Real(), 0);
    }
}

// Sixty steps after the second pose's alarm sets it, as the alarms count (the page's alarm, set in
// the alarm pass of step 20, counts in that pass already): at step 79 the page opens, the level
// stops but for the service objects, the reader draws above all, and the page slides up over 30
// steps as the screen blurs to 6 and the bar grows to 20.
TEST_F(Reading, PageFreezesTheLevel) {
    CInstance* block = Block("obj_solid", 0, 200, 320, 16);
    const Value blockId = Id(block);
    const Value cameraId = Id(world.Create(0, 0, "obj_camera"));
    CInstance* r = Reader(0, 100, 100);
    Next({});
    world.Step(78);
    EXPECT_EQ(Num(r, v::state), 0);
    EXPECT_TRUE(bi::instance_exists(blockId).Truthy());
    world.Step(1);
    EXPECT_EQ(Num(r, v::state), 1);
    EXPECT_EQ(Value(At(r).depth).Real(), -12);
    EXPECT_FALSE(bi::instance_exists(blockId).Truthy());
    EXPECT_TRUE(bi::instance_exists(cameraId).Truthy());
    world.Step(31);
    EXPECT_NEAR(Num(r, v::h), 0, 1e-6);
    EXPECT_NEAR(Num(r, v::r), 6, 1e-6);
    EXPECT_NEAR(Num(r, v::alpha), 1, 1e-6);
    EXPECT_NEAR(Num(r, v::_y2), 20, 1e-6);
    // The close control means nothing before the page.
    Clear({obj::obj_player_read});
    CInstance* early = Reader(0);
    Next({kRun});
    world.Step(1);
    Next({});
    world.Step(1);
    EXPECT_EQ(Value(At(early).alarm[2]).Real(), -1);
}

// Up and down scroll 2 a step, both together cancel; the page opens at its top (0) and goes down
// no further than its end just above the control bar; a letter that fits does not move.
TEST_F(Reading, Scroll) {
    std::string letter;
    for (int line = 1; line <= 30; ++line) letter += "Line " + std::to_string(line) + " of the letter\n";
    const struct {
        const char* name;
        bool longLetter;
        std::initializer_list<Action> held;
        int steps;
        double after;  // or, when atTheEnd, the paper's bottom on the bar
        bool atTheEnd;
    } cases[] = {
        {"a long letter, up at the top", true, {kUp}, 5, 0, false},
        {"a long letter, down", true, {kDown}, 10, -20, false},
        {"a long letter, both", true, {kUp, kDown}, 10, 0, false},
        {"a long letter, down to its end", true, {kDown}, 2000, 0, true},
        {"a short letter, down", false, {kDown}, 10, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CInstance* r = Reader(0);
        if (c.longLetter) At(r)[v::text] = letter.c_str();
        ToThePage();
        EXPECT_EQ(Num(r, v::scroll_y), 0);
        Next(c.held);
        world.Step(c.steps);
        Next({});
        world.Step(1);
        if (c.atTheEnd) {
            // The paper's bottom: 8 + 28 below the view's top, the letter and 28 more.
            ASSERT_GT(Num(r, v::length), 240);
            EXPECT_EQ(8 + 28 + Num(r, v::length) + 28 + Num(r, v::scroll_y), 240 - 20);
        } else {
            EXPECT_EQ(Num(r, v::scroll_y), c.after);
        }
        Clear({obj::obj_player_read});
    }
}

// A close press starts the closing tweens (the blur from 8) and ends the reading 31 steps after
// the last press: the level awake again, a new player at the place the paper was touched, seen and
// under control, and the frozen screen's sprite freed.
TEST_F(Reading, ClosingAndTheNewPlayer) {
    const Value blockId = Id(Block("obj_solid", 0, 200, 320, 16));
    CInstance* r = Reader(2, 100, 60);
    const Value readerId = Id(r);
    ToThePage();
    world.Step(30);
    At(r)[v::back] = bi::sprite_create_from_surface(
        {txl::BuiltinGlobal(v::application_surface), 0, 0, 8, 8, false, false, 0, 0});  // a sprite even headless
    const Value back = At(r)[v::back];
    Next({kRun});
    world.Step(1);
    EXPECT_EQ(Value(At(r).alarm[2]).Real(), 31);
    Next({});
    world.Step(1);
    EXPECT_NEAR(Num(r, v::r), 8, 0.1);
    world.Step(9);
    Next({kRun});
    world.Step(1);  // a second press: the end moves 31 steps on from it
    Next({});
    world.Step(30);
    ASSERT_TRUE(bi::instance_exists(readerId).Truthy());
    world.Step(1);
    EXPECT_FALSE(bi::instance_exists(readerId).Truthy());
    EXPECT_TRUE(bi::instance_exists(blockId).Truthy());
    const std::vector<CInstance*> players = All(obj::zer_adir);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(Value(At(players[0]).xstart).Real(), 100);
    EXPECT_EQ(Value(At(players[0]).ystart).Real(), 60);
    EXPECT_TRUE(Value(At(players[0]).visible).Truthy());
    EXPECT_TRUE(Value(At(players[0])[v::control_enable]).Truthy());
    EXPECT_FALSE(bi::sprite_exists(back).Truthy());
}

// The wind effect on the "Ef_Blow" layer stands still while the page is up and goes on after it.
TEST_F(Reading, TheWindStandsStillOnThePage) {
    const Value wind = bi::layer_create({-50, "Ef_Blow"});
    bi::layer_set_fx({wind, bi::fx_create("_effect_windblown_particles")});
    const auto windFrame = [&] { return Value(txl::Instance{FX_GetEffectHost(bi::layer_get_fx(wind).Raw())}[v::frame]).Real(); };
    const Value readerId = Id(Reader(0));
    ToThePage();
    const double onThePage = windFrame();
    EXPECT_GT(onThePage, 0);
    world.Step(20);
    EXPECT_EQ(windFrame(), onThePage);
    Next({kRun});
    world.Step(1);
    Next({});
    world.Step(31);
    ASSERT_FALSE(bi::instance_exists(readerId).Truthy());
    const double resumed = windFrame();
    world.Step(3);
    EXPECT_EQ(windFrame(), resumed + 3);
    bi::layer_destroy(wind);
}

// A character outside 0 to 4 brings no player back.
TEST_F(Reading, NoPlayerForAnUnknownCharacter) {
    CInstance* r = Reader(5);
    const Value readerId = Id(r);
    ToThePage();
    Next({kRun});
    world.Step(1);
    Next({});
    world.Step(31);
    EXPECT_FALSE(bi::instance_exists(readerId).Truthy());
    EXPECT_TRUE(All(obj::obj_playerparent).empty());
}

// The page view: the blur by the view's size and r, the page across the view with its top 8 below
// the view's top, moved by h and the scroll, as tall as the text plus 56, the black bar of _y2, the
// paper's text in its ink and the hint of the controls.
TEST_F(Reading, PageLayout) {
    CInstance* r = Reader(0);
    ToThePage();
    world.Step(31);
    At(r)[v::back] = bi::sprite_create_from_surface(
        {txl::BuiltinGlobal(v::application_surface), 0, 0, 8, 8, false, false, 0, 0});
    At(r)[v::scroll_y] = 40;
    richtext_test::Calls calls({{"draw_sprite_ext", nullptr},
                                {"shader_set_uniform_f", nullptr},
                                {"draw_rectangle_color", nullptr},
                                {"draw_sprite", nullptr}});
    world.RunEvent(r, kReadDraw, 0);
    std::vector<std::vector<Value>> uniform;
    for (const auto& u : calls.Of("shader_set_uniform_f"))
        if (u.size() == 4 && u[1].Real() == 320) uniform.push_back(u);
    ASSERT_EQ(uniform.size(), 1u);
    EXPECT_EQ(uniform[0][1].Real(), 320);
    EXPECT_EQ(uniform[0][2].Real(), 240);
    EXPECT_NEAR(uniform[0][3].Real(), 6, 1e-6);
    ASSERT_FALSE(calls.Of("draw_sprite").empty());
    EXPECT_EQ(calls.Of("draw_sprite")[0][0], At(r)[v::back]);
    const double page = bi::asset_get_index("spr_page").Real();
    std::vector<std::vector<Value>> pages;
    for (const auto& d : calls.Of("draw_sprite_ext"))
        if (d[0].Real() == page) pages.push_back(d);
    ASSERT_EQ(pages.size(), 1u);
    const double length = Num(r, v::length);
    EXPECT_GT(length, 0);
    const double xscale = pages[0][4].Real(), yscale = pages[0][5].Real();
    EXPECT_EQ(pages[0][2].Real() - bi::sprite_get_xoffset(page).Real() * xscale, 0) << "the page's left edge";
    EXPECT_EQ(bi::sprite_get_width(page).Real() * xscale, 320) << "across the view";
    EXPECT_NEAR(pages[0][3].Real() - bi::sprite_get_yoffset(page).Real() * yscale, 8 + 40, 1e-6) << "the page's top";
    EXPECT_NEAR(yscale, (length + 56) / bi::sprite_get_height(page).Real(), 1e-9);
    const auto bar = calls.Of("draw_rectangle_color");
    ASSERT_EQ(bar.size(), 1u);
    const std::vector<double> expect = {0, 220, 320, 240, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < expect.size(); ++i) EXPECT_NEAR(bar[0][i].Real(), expect[i], 1e-6) << i;
    // The texts drawn: the paper's in its ink colour, and the hint of the bound controls.
    const std::string hint = "[fa_right][fa_bottom][fnt_uimain]" + Name(scr::controls_to_string({kUp, 0})) + "/" +
                             Name(scr::controls_to_string({kDown, 0})) + " Scroll " +
                             Name(scr::controls_to_string({kRun, 0})) + " Back[/]";
    const std::vector<std::string> drawn = CachedTexts();
    const auto has = [&](const std::string& text) {
        return std::any_of(drawn.begin(), drawn.end(), [&](const std::string& d) { return d.find(text) == 0; });
    };
    EXPECT_TRUE(has("[#756134]" + Name(At(r)[v::text]) + "[/]"));
    EXPECT_TRUE(has(hint)) << hint;
    // In the pose phase: the body alone, through the palette.
    Clear({obj::obj_player_read});
    CInstance* posing = Reader(0);
    Next({});
    world.Step(1);
    richtext_test::Calls posed({{"draw_sprite_ext", nullptr}, {"draw_rectangle_color", nullptr}, {"shader_set", nullptr}});
    world.RunEvent(posing, kReadDraw, 0);
    EXPECT_TRUE(posed.Of("draw_rectangle_color").empty());
    EXPECT_FALSE(posed.Of("shader_set").empty());
}
