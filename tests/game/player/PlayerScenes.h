// The world of the player's hurt, its power change and its death: the player world with the
// game's globals those read set as the controller sets them, and a working folder of the test's
// own for the saved frame, removed with everything in it afterwards.
#pragma once

#include "PlayerWorld.h"
#include "LoadSave.h"
#include "richtext/Richtext_Calls.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace player_test {

constexpr int kAlarmEvent = 2, kDrawEvent = 8;
constexpr int kHurt = 10;
// The power-down poses, the death poses, the puffs.
constexpr int kPowerDownPose = 7560, kTavroDead = 7089, kPuff = 7073, kBigPuff = 1313;

// A folder of this process for the files the scenes write, as the save area from when the world
// has booted (its start-up names the player's own).
class SceneFolder {
public:
    void Install() {
        s_path = (std::filesystem::temp_directory_path() / ("tolvane_scenes_" + std::to_string(::getpid()))).string() + "/";
        std::filesystem::create_directories(s_path);
        LoadSave_SetDirectories(&Path, &Path);
    }
    ~SceneFolder() {
        LoadSave_SetDirectories(nullptr, nullptr);
        std::error_code ec;
        std::filesystem::remove_all(s_path, ec);
    }
    static const std::string& Path() { return s_path; }
    static std::string File(const char* name) { return s_path + name; }

private:
    static inline std::string s_path;
};

class PlayerScenes : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        folder.Install();
        G[v::screenfreeze] = true;
        G[v::healthmode] = true;
        G[v::tutorial] = false;
        G[v::work] = false;
        G[v::mount] = 0;
        G[v::player] = 0;
        G[v::hits] = 0;
        G[v::retries] = 0;
        G[v::totalretries] = 0;
        txl::SetBuiltinGlobal(v::health, 4);
        txl::SetBuiltinGlobal(v::lives, 5);
        Clear({obj::obj_player_transform, obj::obj_player_dead, obj::obj_hud, obj::obj_smoke, obj::obj_fendro,
               obj::obj_cape_fly, obj::obj_spinner});
    }
    void TearDown() override {
        bi::instance_activate_all();
        PlayerWorld::TearDown();
    }
    void Alarm(CInstance* i, int n) { world.RunEvent(i, kAlarmEvent, n); }
    void HurtEvent(CInstance* p) { world.RunEvent(p, kOther, kHurt); }
    static double AlarmOf(CInstance* i, int n) { return Value(At(i).alarm[n]).Real(); }
    static double Real(const Value& v) { return v.Real(); }
    static CInstance* First(int32_t object) {
        const std::vector<CInstance*> all = All(object);
        return all.empty() ? nullptr : all.front();
    }
    // A player standing on a floor, and the display.
    CInstance* Standing(double x = 100, double y = 84) {
        Block("obj_solid", 0, y + 16, 320, 16);
        return Player(x, y);
    }

    SceneFolder folder;
};

}  // namespace player_test
