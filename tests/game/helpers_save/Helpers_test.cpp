// The helper scripts besides the save slots: state reset, level exit, geometry and motion,
// strings, key setting and content objects.
#include "ControllerTools.h"
#include "Object_Main.h"
#include "SaveWorld.h"

#include <cmath>

namespace {
txl::VariableName kRoom{"room"}, kMarker{"marker"};
txl::Builtin kRoomGoto{"room_goto"}, kPlaceMeeting{"place_meeting"}, kDrawSetFont{"draw_set_font"};


class Helpers : public HelperWorldTest {};

void ExpectStarCoinMaps() {
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(kMapSize(G[v::sc][k]).Int(), 14) << k;
        for (int j = 0; j < 14; ++j) EXPECT_EQ(kMapFind({G[v::sc][k], j}).Real(), 0) << k << " " << j;
    }
}
}  // namespace

TEST_F(Helpers, ResetVariablesStartsANewGame) {
    bi::ds_map_add({G[v::sc][1], 3, 1});
    G[v::inventory][15] = 7;  // beyond the thirteen named slots: kept
    G[v::coins] = 50;
    G[v::powerup] = 3;
    txl::SetBuiltinGlobal(v::lives, 1);
    txl::SetBuiltinGlobal(v::score, 999);
    const Value oldMap = G[v::worldmap];
    const int maps = LiveMaps();
    ASSERT_GT(maps, 8);  // the globals' maps, as init_globals made them
    scr::reset_variables();
    ExpectStarCoinMaps();
    // The maps the globals held go as new ones take their place: each new game kept them all.
    EXPECT_EQ(LiveMaps(), maps);
    EXPECT_EQ(txl::BuiltinGlobal(v::lives).Real(), 5);
    EXPECT_EQ(txl::BuiltinGlobal(v::health).Real(), 4);
    EXPECT_EQ(txl::BuiltinGlobal(v::score).Real(), 0);
    EXPECT_EQ(Value(G[v::powerup]).Real(), 1);
    EXPECT_EQ(Value(G[v::coins]).Real(), 0);
    EXPECT_EQ(Value(G[v::maxchars]).Real(), 4);
    EXPECT_TRUE(Value(G[v::fendro_rescued]) == false);
    EXPECT_FALSE(Value(G[v::worldmap]) == oldMap);
    EXPECT_EQ(kMapSize(G[v::worldmap]).Int(), 0);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(Value(G[v::inventory][i]).Real(), 0) << i;
    EXPECT_EQ(Value(G[v::inventory][15]).Real(), 7);
    EXPECT_EQ(kArrayLength(G[v::inventory]).Int(), 16);
}

// Only one level visit's globals: the controller's own coins too, when there is a controller.
TEST_F(Helpers, VariableGlobalResetClearsOneVisit) {
    for (bool withController : {true, false}) {
        CInstance* controller = withController ? world->Create(0, 0, "obj_controller") : nullptr;
        txl::Instance self{nullptr};
        if (controller) TXL_WITH(Id(controller)) self[v::coins] = 12;
        const Value moons = G[v::moons], worldmap = G[v::worldmap], sc = G[v::sc][0], doors = G[v::doors];
        const int maps = LiveMaps();
        ASSERT_GT(maps, 8);
        bi::ds_map_add({G[v::dcoins], 1, 1});
        G[v::time] = 300;
        G[v::postchange] = 5;
        scr::variable_global_reset();
        EXPECT_FALSE(Value(G[v::doors]) == doors);
        // Each entry of the world map resets them: the maps they held go, none is left behind.
        EXPECT_EQ(LiveMaps(), maps);
        EXPECT_EQ(kMapSize(G[v::doors]).Int(), 0);
        EXPECT_EQ(kMapSize(G[v::dcoins]).Int(), 0);
        EXPECT_TRUE(Value(G[v::moons]) == moons);
        EXPECT_TRUE(Value(G[v::worldmap]) == worldmap);
        EXPECT_TRUE(Value(G[v::sc][0]) == sc);
        EXPECT_EQ(Value(G[v::time]).Real(), 0);
        EXPECT_EQ(Value(G[v::postchange]).Real(), -1);
        EXPECT_TRUE(Value(G[v::onoff_block]) == false);
        if (controller) {
            EXPECT_EQ(world->Get(controller, v::coins).Real(), 0);
            bi::instance_destroy(Id(controller));
        }
    }
}

// The tutorial goes to the title whatever the lives; no lives left to the game-over screen;
// else back to the map room. Nothing else changes.
TEST_F(Helpers, WmapReturnChoosesTheRoom) {
    struct Case {
        bool tutorial;
        double lives;
        double expected;
    } cases[] = {{true, 0, 2}, {true, 3, 2}, {false, 0, 31}, {false, -1, 31}, {false, 1, 3}};
    G[v::gw] = 320;  // the title room's code sizes the room to the view, as the controller sets it
    for (const Case& c : cases) {
        kRoomGoto(0);
        world->Step(1);
        G[v::tutorial] = c.tutorial;
        G[v::titleskip] = false;
        G[v::maproom] = 3;
        txl::SetBuiltinGlobal(v::lives, c.lives);
        scr::wmap_return();
        world->Step(1);
        EXPECT_EQ(txl::BuiltinGlobal(kRoom).Real(), c.expected) << c.tutorial << " " << c.lives;
        EXPECT_TRUE(Value(G[v::titleskip]) == c.tutorial);
        EXPECT_EQ(txl::BuiltinGlobal(v::lives).Real(), c.lives);
        EXPECT_EQ(Value(G[v::maproom]).Real(), 3);
    }
    kRoomGoto(0);
    world->Step(1);
    scr::seq_splash_end();
    world->Step(1);
    EXPECT_EQ(txl::BuiltinGlobal(kRoom).Real(), 1);
}

// Only the origin counts, against the current view widened by the margin on every side.
TEST_F(Helpers, OutsideViewMargins) {
    CInstance* thing = world->Create(0, 0, "obj_demo_block");
    const double vx = scr::__view_get({0, 0}).Real(), vy = scr::__view_get({1, 0}).Real();
    const double vw = scr::__view_get({2, 0}).Real(), vh = scr::__view_get({3, 0}).Real();
    struct Case {
        double x, y;
        bool outside;
    } cases[] = {{vx - 16, vy, false}, {vx - 17, vy, true},       {vx, vy - 16, false},
                 {vx, vy - 17, true},  {vx + vw + 16, vy, false}, {vx + vw + 17, vy, true},
                 {vx, vy + vh + 16, false}, {vx, vy + vh + 17, true}, {vx + vw / 2, vy + vh / 2, false}};
    for (const Case& c : cases) {
        bool outside = false;
        txl::Instance self{nullptr};
        TXL_WITH(Id(thing)) {
            self.x = c.x, self.y = c.y;
            outside = scr::outside_view(16).Truthy();
        }
        EXPECT_EQ(outside, c.outside) << c.x << "," << c.y;
    }
}

// The actor's foot is snapped onto the surface within 8 pixels above and 22 below it; both ends
// of the slope take it; a slope that does not run left to right takes nothing.
TEST_F(Helpers, SlopeCalculateTakesTheActorInItsBand) {
    CInstance* slope = world->Create(100, 200, "obj_demo_block");
    CInstance* actor = world->Create(0, 0, "obj_demo_goal");  // 64 high, origin at the top: foot 64
    const Value slopeId = Id(slope), actorId = Id(actor);
    struct Case {
        double x1, y1, x2, y2;  // the slope's ends
        double ax, footOffset;  // the actor's x, its foot relative to the surface
        bool taken;
        double surface;
    } cases[] = {
        {0, 0, 32, 0, 116, -8, true, 200},  {0, 0, 32, 0, 116, -9, false, 200}, {0, 0, 32, 0, 116, 22, true, 200},
        {0, 0, 32, 0, 116, 23, false, 200}, {0, 0, 32, 16, 132, 0, true, 216},  {0, 0, 32, 16, 116, 3, true, 208},
        {0, 0, 32, 16, 100, -2, true, 200}, {0, 0, 32, 0, 133, 0, false, 200},  {8, 0, 8, 0, 108, 0, false, 200},
        {32, 0, 0, 16, 116, 0, false, 200},
    };
    txl::Instance self{nullptr};
    for (const Case& c : cases) {
        const double startY = c.surface + c.footOffset - 64;
        TXL_WITH(slopeId) {
            self[v::slope_x1] = c.x1, self[v::slope_y1] = c.y1, self[v::slope_x2] = c.x2, self[v::slope_y2] = c.y2;
        }
        TXL_WITH(actorId) {
            self.x = c.ax, self.y = startY, self.vspeed = 3, self.gravity = 0.5;
            TXL_WITH(slopeId) scr::slope_calculate();  // self the slope, other the actor
        }
        double y = 0, vspeed = 0;
        TXL_WITH(actorId) y = Value(self.y).Real(), vspeed = Value(self.vspeed).Real();
        EXPECT_EQ(y, c.taken ? c.surface - 64 : startY) << c.ax << " " << c.footOffset;
        EXPECT_EQ(vspeed, c.taken ? 0 : 3) << c.ax << " " << c.footOffset;
    }
}

// The first whole-pixel distance at which the instance meets the object, the caller's i left at
// the distance tried last.
TEST_F(Helpers, MoveContactObjectStopsAtTheFirstContact) {
    CInstance* mover = world->Create(100, 100, "obj_demo_enemy");
    CInstance* wall = world->Create(0, 90, "obj_demo_block");  // level with the mover's box
    const Value moverId = Id(mover);
    txl::Instance self{nullptr};
    // The wall's x where the mover first meets it 4 pixels to the right of where it stands.
    double wallX = 100;
    for (;; ++wallX) {
        TXL_WITH(Id(wall)) self.x = wallX;
        bool at3 = false, at4 = false;
        TXL_WITH(moverId) at3 = kPlaceMeeting({103, 100, obj::obj_demo_block}).Truthy(),
                          at4 = kPlaceMeeting({104, 100, obj::obj_demo_block}).Truthy();
        if (!at3 && at4) break;
        ASSERT_LT(wallX, 200);
    }
    struct Case {
        double wallX, maxdist, expectedX, expectedI;
    } cases[] = {{100, 10, 100, 0}, {wallX, 10, 104, 4}, {wallX, 4, 100, 4}, {wallX + 6, 10, 100, 10}};
    for (const Case& c : cases) {
        TXL_WITH(Id(wall)) self.x = c.wallX;
        TXL_WITH(moverId) {
            self.x = 100, self.y = 100;
            scr::move_contact_object({0, c.maxdist, obj::obj_demo_block});
        }
        EXPECT_EQ(world->Get(mover, v::i).Real(), c.expectedI) << c.wallX << " " << c.maxdist;
        double x = 0, y = 0;
        TXL_WITH(moverId) x = Value(self.x).Real(), y = Value(self.y).Real();
        EXPECT_EQ(x, c.expectedX) << c.wallX << " " << c.maxdist;
        EXPECT_EQ(y, 100);
    }
    // a distance with no end searches a bounded way and returns
    TXL_WITH(Id(wall)) self.x = -100000;
    TXL_WITH(moverId) scr::move_contact_object({90, double(INFINITY), obj::obj_demo_block});
    EXPECT_EQ(world->Get(mover, v::i).Real(), 1 << 16);
}

TEST_F(Helpers, TurnTowardsDirectionTakesTheShortWay) {
    CInstance* turner = world->Create(0, 0, "obj_demo_block");
    struct Case {
        double direction, target, speed, expected;
    } cases[] = {{10, 350, 5, 5}, {352, 350, 5, 350}, {350, 10, 5, 355}, {355, 2, 10, 2},
                 {90, 100, 5, 95}, {90, 80, 5, 85},  {90, 93, 5, 93}};
    txl::Instance self{nullptr};
    for (const Case& c : cases) {
        double direction = 0;
        TXL_WITH(Id(turner)) {
            self.direction = c.direction;
            scr::turn_towards_direction({c.target, c.speed});
            direction = Value(self.direction).Real();
        }
        EXPECT_DOUBLE_EQ(direction, c.expected) << c.direction << " -> " << c.target;
    }
}

// Whole values wrap over the closed range, others over its span; a reversed range or a value
// that is not finite comes back as it is.
TEST_F(Helpers, WrapBringsAValueIntoRange) {
    const double inf = INFINITY;
    struct Case {
        double value, low, high, expected;
    } cases[] = {{360, 0, 359, 0},      {-1, 0, 359, 359},   {359.5, 0, 359, 0.5},   {720, 0, 359, 0},
                 {5, 0, 359, 5},        {-0.5, 0, 359, 358.5}, {1e9 + 3, 0, 359, 283}, {-721, 0, 359, 359},
                 {17, 10, 12, 11},      {5, 10, 0, 5},       {400, 359, 0, 400},    {inf, 0, 359, inf},
                 {-inf, 0, 359, -inf}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(scr::wrap({c.value, c.low, c.high}).Real(), c.expected) << c.value << " " << c.low << ".." << c.high;
    EXPECT_TRUE(std::isnan(scr::wrap({NAN, 0, 359}).Real()));
    EXPECT_EQ(scr::wrap({5, 0, inf}).Real(), 5);
}

TEST_F(Helpers, PowerOf2) {
    struct Case {
        double n, expected;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {1000, 1024}, {4.5, 4}, {4294967297.0, 8589934591.0}, {NAN, 1}};
    for (const Case& c : cases) EXPECT_EQ(scr::power_of_2(c.n).Real(), c.expected) << c.n;
}

TEST_F(Helpers, StringHelpers) {
    struct Zeros {
        Value value;
        int width;
        const char* expected;
    } zeros[] = {{42, 3, "042"}, {1234, 3, "1234"}, {-5, 3, "0-5"}, {7, 7, "0000007"}, {0, 2, "00"}};
    for (const Zeros& z : zeros) EXPECT_EQ(Text(scr::string_add_zeros({z.value, z.width})), z.expected) << z.expected;

    kDrawSetFont(0);
    EXPECT_EQ(Text(scr::string_make_width({"", 173})), " ");
    EXPECT_EQ(Text(scr::string_make_width({"two words", 10000})), "two words ");
    const Value width = bi::string_width("aa bb ");
    ASSERT_GT(width.Real(), 0);
    EXPECT_EQ(Text(scr::string_make_width({"aa bb cc", width})), "aa bb #cc ");
    // a word wider than the line stays whole, on a line of its own
    EXPECT_EQ(Text(scr::string_make_width({"aa", 0})), "#aa ");

    struct Trim {
        Value text, mode, trim;
        const char* expected;
    } trims[] = {{"  ab  ", "both", " ", "ab"},   {"  ab  ", "left", " ", "ab  "},  {"  ab  ", "right", " ", "  ab"},
                 {"  ab  ", "BOTH", " ", "ab"},   {"   ", "both", " ", "   "},       {"xxabcx", "both", "x", "abc"},
                 {"  ab  ", "both", "  ", "  ab  "}, {12, "both", 1, "2"}};
    CInstance* caller = world->Create(0, 0, "obj_demo_block");  // the passes count with its i
    for (const Trim& t : trims)
        EXPECT_EQ(Text(AsCaller(caller, [&] { return scr::string_trim({t.text, t.mode, t.trim}); })), t.expected)
            << Text(t.text) << "/" << Text(t.mode);
    // the default trim text never matches
    EXPECT_EQ(Text(AsCaller(caller, [] { return scr::string_trim("\t a \t"); })), "\t a \t");

    struct Sub {
        const char* needle;
        const char* haystack;
        bool expected;
    } subs[] = {{"", "abc", true}, {"", "", false}, {"b", "abc", true}, {"z", "abc", false}, {"abcd", "abc", false}};
    for (const Sub& s : subs) EXPECT_EQ(scr::substring_exists({s.needle, s.haystack}) == true, s.expected) << s.needle;
}

TEST_F(Helpers, StringTrimCountsWithTheCallersI) {
    CInstance* caller = world->Create(0, 0, "obj_demo_block");
    Value trimmed = AsCaller(caller, [] { return scr::string_trim({"  ab", "left", " "}); });
    EXPECT_EQ(Text(trimmed), "ab");
    EXPECT_EQ(world->Get(caller, v::i).Real(), 3);
}

// Two prompts for two calls; the caller's ID is the second, with the key, text and default set.
TEST_F(Helpers, SetKeysOpensAPrompt) {
    CInstance* title = world->Create(0, 0, "obj_demo_block");
    G[v::gw] = 320;  // the view the prompt's snapshot takes, as the controller sets it
    G[v::gh] = 240;
    AsCaller(title, [] { return scr::set_keys({37, "PRESS NEW 'LEFT' KEY...", 37}); });
    bi::instance_activate_all();  // each prompt freezes everything else, its caller too
    AsCaller(title, [] { return scr::set_keys({88, "PRESS NEW 'JUMP' KEY...", 90}); });
    bi::instance_activate_all();
    EXPECT_EQ(kInstanceNumber(obj::obj_title_menu_key).Int(), 2);
    const Value prompt = world->Get(title, v::ID);
    EXPECT_EQ(Value(txl::Of(prompt)[v::key]).Real(), 88);
    EXPECT_EQ(Text(txl::Of(prompt)[v::keyText]), "PRESS NEW 'JUMP' KEY...");
    EXPECT_EQ(Value(txl::Of(prompt)[v::keyDefault]).Real(), 90);
    EXPECT_TRUE(Value(txl::Of(prompt).object_index) == obj::obj_title_menu_key);
}

TEST_F(Helpers, SpriteCreateObjectMakesTheContent) {
    struct Case {
        int sprite, object;
        double x;
        int spriteAfter;  // -2: the object's own
    } cases[] = {{212, 62, 92, -2}, {969, obj::obj_mushroom, 100, -2}, {1496, obj::obj_trampoline, 100, -2},
                 {438, obj::obj_egg, 100, 438}, {437, obj::obj_egg, 100, 437}};
    for (const Case& c : cases) {
        const Value made = scr::sprite_create_object({100, 50, c.sprite});
        ASSERT_FALSE(made.IsUndefined()) << c.sprite;
        txl::Instance it = txl::Of(made);
        EXPECT_TRUE(Value(it.object_index) == c.object) << c.sprite;
        EXPECT_EQ(it.x.Real(), c.x) << c.sprite;
        EXPECT_EQ(it.y.Real(), 50) << c.sprite;
        if (c.spriteAfter != -2) {
            EXPECT_EQ(it.sprite_index.Real(), c.spriteAfter) << c.sprite;
        }
    }
    const Value before = kInstanceNumber(-3);  // all
    EXPECT_TRUE(scr::sprite_create_object({100, 50, 5}).IsUndefined());
    EXPECT_EQ(kInstanceNumber(-3).Int(), before.Int());
}
