// The scripted players' world: the game controller (its HUD layout and screen transition), a
// 320 x 240 view at the room's corner, the game's globals, and a puppet player the exits make
// (sp_player_create: 16 x 32 on its middle, noting the exit globals it was made under). The door
// and the pipe entrance, whose own objects come later, are stood in for by what they do to the
// player: Enter... below. Events run one at a time where a test wants one.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "Code_String.h"
#include "GameWorld.h"
#include "Names.h"
#include "Test_Object_Names.h"
#include "richtext/Richtext_Calls.h"
#include "scripts/player/Player_Constants.h"
#include "Facade.h"
#include "InstanceId.h"

#include <gtest/gtest.h>

RValue* txl_Script_sp_player_create(QBObjectBase* self, QBObjectBase* other, RValue* result, int argc, RValue** args);

namespace scripted_test {

using richtext_test::Calls;
constexpr int kAlarm = 2, kStep = 3, kOther = 7, kDraw = 8;
constexpr int kEndStep = 2, kRoomStart = 4, kGameStart = 2, kUser0 = 10;
constexpr double kNoone = -4;
constexpr int kPaletteShader = 26;

inline txl::Instance At(CInstance* i) { return txl::Instance(i); }
inline double Num(CInstance* i, const txl::VariableName& name) { return Value(At(i)[name]).Real(); }
inline double Count(int32_t object) { return bi::instance_number(object).Real(); }
inline txl::Instance First(int32_t object) { return txl::Of(Value(object)); }
inline std::string Text(const Value& v) {
    const Value s = bi::string(v);
    const char* t = RValue_GetString(s.Raw());
    return t ? t : "";
}
inline txl::Builtin kSpriteGetName{"sprite_get_name"};
inline std::string SpriteName(const Value& sprite) { return Text(kSpriteGetName(sprite)); }
inline double Asset(const char* name) { return bi::asset_get_index(name).Real(); }

// The built-ins a test watches, passed on to their own bodies.
inline std::map<std::string, Calls::Answer> Watched(std::initializer_list<const char*> names) {
    std::map<std::string, Calls::Answer> watched;
    for (const char* name : names) watched[name] = {};
    return watched;
}

// One sprite drawn: which, its frame, where and how.
struct Drawn {
    std::string sprite;
    double frame, x, y, xscale;
};
inline std::vector<Drawn> SpritesDrawn(const Calls& calls) {
    std::vector<Drawn> drawn;
    for (const std::vector<Value>& a : calls.Of("draw_sprite_ext"))
        drawn.push_back({SpriteName(a[0]), a[1].Real(), a[2].Real(), a[3].Real(), a[4].Real()});
    return drawn;
}

class ScriptedWorld : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        camera = bi::camera_create();
        bi::view_set_camera({0, camera});
        bi::camera_set_view_pos({camera, 0, 0});
        bi::camera_set_view_size({camera, 320, 240});
        if (bi::file_exists("config.dat").Truthy()) bi::file_delete("config.dat");
        controller = world.Create(0, 0, "obj_controller");
        world.RunEvent(controller, kOther, kGameStart);
        for (int a = 0; a < 12; ++a) At(controller).alarm[a] = -1;  // no room changes, no timers
        At(controller)[v::hud_type] = 0;
        scr::init_globals();
        G[v::pitch] = 1;
        G[v::gx] = 0;
        G[v::gy] = 0;
        G[v::gw] = 320;
        G[v::gh] = 240;
        G[v::player] = 0;
        G[v::powerup] = 0;
        G[v::player_create] = txl::Method(&txl_Script_sp_player_create, txl::Instance());
        txl::SetBuiltinGlobal(v::score, 0);
    }
    void TearDown() override {
        bi::view_set_camera({0, -1});
        bi::camera_destroy(camera);
    }

    CInstance* Make(const char* object, double x, double y) { return world.Create(float(x), float(y), object); }
    // A floor of solid terrain from (x, y), w wide and 16 deep.
    CInstance* Floor(double x, double y, double w) {
        CInstance* f = Make("obj_solid", x, y);
        At(f).image_xscale = w / 16;
        At(f).yprevious = y;
        return f;
    }
    // One event of the instance, run as the engine runs it (an inherited call finds its parent's).
    static void Perform(CInstance* i, int type, int number) {
        txl::Instance self{nullptr};
        TXL_WITH(Id(i)) bi::event_perform({type, number});
    }
    static void UserEvent(CInstance* i, int n) { Perform(i, kOther, kUser0 + n); }
    static void EndStep(CInstance* i) { Perform(i, kStep, kEndStep); }
    static void DrawEvent(CInstance* i) { Perform(i, kDraw, 0); }
    static void Clear(std::initializer_list<int32_t> objects) {
        txl::Instance self{nullptr};
        for (int32_t object : objects) TXL_WITH(Value(object)) bi::instance_destroy();
    }

    // What a door does as the player enters: the door player at the player, with its facing, its
    // flash row and the door's exit, and no player.
    CInstance* EnterDoor(CInstance* player, CInstance* door, double destination, double exitId) {
        CInstance* d = Make("obj_player_door", Value(At(player).x).Real(), Value(At(player).y).Real());
        At(d).image_xscale = Value(At(player)[v::xscale]);
        At(d)[v::isflashing] = At(player)[v::isflashing];
        if (destination != kNoone) At(d)[v::destination] = destination;
        At(d)[v::my_door] = Id(door);
        At(d)[v::exit_id] = exitId;
        bi::instance_destroy(Id(player));
        return d;
    }
    // What a pipe entrance does: the pipe player at the mouth, heading into the pipe, 47 steps
    // from its hand-over.
    CInstance* EnterPipe(CInstance* player, double x, double y, double direction, double destination, double exitDir,
                         double exitId) {
        CInstance* w = Make("obj_player_warp", x, y);
        At(w)[player::kChar] = At(player)[player::kChar];
        At(w).image_xscale = Value(At(player)[v::xscale]);
        At(w)[v::isflashing] = At(player)[v::isflashing];
        At(w).direction = direction;
        if (destination != kNoone) At(w)[v::destination] = destination;
        At(w).alarm[0] = 47;
        At(w)[v::exit_dir] = exitDir;
        At(w)[v::exit_id] = exitId;
        bi::instance_destroy(Id(player));
        return w;
    }
    // A player about to go through, as the exits find it.
    CInstance* Player(double x, double y, double xscale = 1, double flash = 0, double character = 0) {
        CInstance* p = Make("obj_lc_player", x, y);
        At(p)[v::xscale] = xscale;
        At(p)[v::isflashing] = flash;
        At(p)[player::kChar] = character;
        return p;
    }

    GameWorld world;
    Value camera;
    CInstance* controller = nullptr;
};

}  // namespace scripted_test
