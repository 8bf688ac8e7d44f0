// The HUD tests' world: the game controller (the HUD layout, the fonts, the extra-life queue), a
// level controller, the HUD, and a 320 x 240 view at (gx, gy). Built-ins are watched (and, where a
// test injects the outside world, answered) through the rich text tests' call log: the draw calls
// are the draw log, the texts reach `string` on their way into the rich-text library.
#pragma once

#include <string>
#include <vector>

#include "Code_Error.h"
#include "Code_String.h"
#include "GameWorld.h"
#include "Names.h"
#include "Test_Object_Names.h"
#include "richtext/Richtext_Calls.h"
#include "Facade.h"
#include "InstanceId.h"

#include <gtest/gtest.h>

namespace hud_test {

using richtext_test::Calls;
constexpr int kOther = 7, kUser0 = 10, kGameStart = 2;
constexpr double kGx = 64, kGy = 32;  // a view away from the room's corner

inline std::string Text(const Value& v) {
    const char* text = RValue_GetString(v.Raw());
    return text ? text : "";
}
inline txl::Instance At(CInstance* i) { return txl::Instance(i); }
inline double Num(CInstance* i, const txl::VariableName& name) { return Value(At(i)[name]).Real(); }

// One draw of the log: the call, the asset, the frame, where, its colour and alpha, or its text.
struct Draw {
    std::string call;
    double asset, frame, x, y, colour, alpha;
    std::string text;
};
inline std::vector<Draw> DrawsOf(const Calls& calls) {
    std::vector<Draw> draws;
    for (const Calls::Entry& e : calls.log) {
        const auto& a = e.args;
        if (e.name == "draw_sprite_ext")
            draws.push_back({e.name, a[0].Real(), a[1].Real(), a[2].Real(), a[3].Real(), a[7].Real(), a[8].Real(), ""});
        else if (e.name == "draw_sprite")
            draws.push_back({e.name, a[0].Real(), a[1].Real(), a[2].Real(), a[3].Real(), -1, -1, ""});
        else if (e.name == "draw_text_colour")
            draws.push_back({e.name, -1, -1, a[0].Real(), a[1].Real(), a[3].Real(), a[7].Real(), Text(a[2])});
        else if (e.name == "string" && a.size() == 1 && bi::is_string(a[0]).Truthy())
            draws.push_back({"text", -1, -1, 0, 0, -1, -1, Text(a[0])});
    }
    return draws;
}
inline std::vector<Draw> OfAsset(const std::vector<Draw>& draws, double asset) {
    std::vector<Draw> found;
    for (const Draw& d : draws)
        if (d.asset == asset) found.push_back(d);
    return found;
}
inline bool HasText(const std::vector<Draw>& draws, const std::string& part) {
    for (const Draw& d : draws)
        if (d.call == "text" && d.text.find(part) != std::string::npos) return true;
    return false;
}
inline Calls DrawLog() {
    return Calls({{"draw_sprite_ext", {}}, {"draw_sprite", {}}, {"draw_text_colour", {}}, {"string", {}}});
}

// On `World`: GameWorld, or PixelGameWorld for a test that reads what is drawn.
template <class World>
class HudWorldOf : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        camera = bi::camera_create();
        bi::view_set_camera({0, camera});
        bi::camera_set_view_pos({camera, kGx, kGy});
        bi::camera_set_view_size({camera, 320, 240});
        controller = world.Create(0, 0, "obj_controller");
        if (bi::file_exists("config.dat").Truthy()) bi::file_delete("config.dat");
        world.RunEvent(controller, kOther, kGameStart);  // the settings: bindings, smart pause
        for (int a = 0; a < 12; ++a) At(controller).alarm[a] = -1;  // no room changes, no timers
        G[v::gx] = kGx;
        G[v::gy] = kGy;
        G[v::gw] = 320;
        G[v::gh] = 240;
        G[v::time] = 300;
        G[v::clear] = 0;
        G[v::coins] = 0;
        G[v::reserveitem] = 0;
        G[v::tutorial] = false;
        G[v::level] = -1;
        G[v::player] = 0;
        G[v::hits] = 0;
        G[v::retries] = 0;
        G[v::dcoins] = 0;
        G[v::smartpause] = true;
        txl::SetBuiltinGlobal(v::health, 2);
        txl::SetBuiltinGlobal(v::lives, 7);
        level = world.Create(0, 0, "obj_levelcontrol");
        for (int a = 0; a < 12; ++a) At(level).alarm[a] = -1;
        At(level)[v::leveltime] = 300;
        hud = world.Create(0, 0, "obj_hud");
    }
    void TearDown() override {
        for (const Value& m : maps) bi::ds_map_destroy(m);
        bi::view_set_camera({0, -1});
        bi::camera_destroy(camera);
    }
    // Level `level` with `count` star coins; the coins of `collected` (slot numbers) taken.
    void StarCoins(int levelNumber, int count, const std::vector<int>& collected) {
        G[v::level] = levelNumber;
        G[v::maxscoin][levelNumber] = count;
        for (int i = 0; i < 6; ++i) {
            const Value map = bi::ds_map_create();
            maps.push_back(map);
            bi::ds_map_add({map, levelNumber, 0});
            G[v::sc][i] = map;
        }
        for (int i : collected) bi::ds_map_replace({G[v::sc][i], levelNumber, 1});
    }

    World world;
    Value camera;
    CInstance* controller = nullptr;
    CInstance* level = nullptr;
    CInstance* hud = nullptr;
    std::vector<Value> maps;
};
using HudWorld = HudWorldOf<GameWorld>;

}  // namespace hud_test
