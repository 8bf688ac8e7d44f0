// The pause menu's world: the game controller (bindings, music fade), the HUD, a level controller
// with a reverb, an "Ef_Blow" layer with its effect on, the camera's 320 x 240 view at (gx, gy),
// and the two characters a switch trades. Input reaches the menu through the key checks the input
// scripts make: a step is run with some actions pressed, released or the Alt key held.
#pragma once

#include <functional>
#include <map>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "HudWorld.h"
#include "Facade_Struct.h"
#include "IO_Main.h"
#include "level_control/QuietController.h"


namespace hud_test {

constexpr int kKeyPress = 9, kEnterKey = 13, kAltKey = 18;
constexpr int kUp = 0, kDown = 1, kLeft = 2, kRight = 3, kConfirm = 4, kFocus = 5, kSelect = 8, kStart = 9;

// What a step's key checks answer for the pause menu.
struct Input {
    std::set<int> pressed, released;
    bool alt = false;
};

// The key checks made with the pause menu as self answer `input`; everyone else's go on to the
// runner (the controller reads keys of its own every step).
class PauseKeys {
public:
    explicit PauseKeys(Input input) {
        s_input = std::move(input);
        for (const char* name : kChecks) {
            int id = -1;
            Function_Find(name, &id);
            const char* found = nullptr;
            int argc = 0;
            Function_GetInfo(id, &found, &s_saved[name], &argc);
            Function_Replace(name, &PauseKeys::Hook);
        }
    }
    ~PauseKeys() {
        for (const char* name : kChecks) Function_Replace(name, s_saved[name]);
    }
    PauseKeys(const PauseKeys&) = delete;
    PauseKeys& operator=(const PauseKeys&) = delete;

private:
    static constexpr const char* kChecks[] = {"keyboard_check_pressed", "keyboard_check_released", "keyboard_check"};
    static bool Bound(const std::set<int>& actions, const Value& key) {
        for (int a : actions)
            if (Value(G[v::key][a]) == key) return true;
        return false;
    }
    static void Hook(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
        const std::string name = g_CurrentBuiltin ? g_CurrentBuiltin->name : "";
        txl::Instance me(self);
        if (!self || argc < 1 || !(Value(me.object_index) == obj::obj_pause)) {
            s_saved[name](result, self, other, argc, args);
            return;
        }
        const Value key(args[0]);
        Value answer;
        if (name == "keyboard_check_pressed") answer = Bound(s_input.pressed, key);
        else if (name == "keyboard_check_released") answer = Bound(s_input.released, key);
        else answer = s_input.alt && key == kAltKey;
        RValue_Assign(&result, answer.Raw());
    }
    static inline Input s_input;
    static inline std::map<std::string, BuiltinCallback> s_saved;
};

class PauseWorld : public ::testing::Test {
protected:
    virtual bool WithLibraries() const { return true; }
    void SetUp() override {
        if (!WithLibraries()) world.RemoveLibraries();
        ASSERT_TRUE(world.Boot()) << world.Log();
        camera = bi::camera_create();
        bi::view_set_camera({0, camera});
        bi::camera_set_view_pos({camera, kGx, kGy});
        bi::camera_set_view_size({camera, 320, 240});
        level_test::LevelStepGlobals();  // then the controller's own bindings over its keys
        controller = world.Create(0, 0, "obj_controller");
        if (bi::file_exists("config.dat").Truthy()) bi::file_delete("config.dat");
        world.RunEvent(controller, kOther, kGameStart);
        for (int a = 0; a < 12; ++a) At(controller).alarm[a] = -1;
        G[v::gw] = 320;
        G[v::gh] = 240;
        G[v::gx] = kGx;
        G[v::gy] = kGy;
        G[v::time] = 300;
        G[v::clear] = 0;
        G[v::coins] = 12;
        G[v::starcoins] = 3;
        G[v::reserveitem] = 0;
        G[v::tutorial] = false;
        G[v::level] = 4;
        G[v::maxscoin][4] = 0;
        G[v::player] = 0;
        G[v::players] = bi::array_create(4);
        for (int i = 0; i < 4; ++i) G[v::players][i] = i;
        G[v::pallow] = true;
        G[v::pcredits] = 3;
        G[v::player_lock] = false;
        G[v::mushrooms] = 2;
        G[v::flowers] = 2;
        G[v::stars] = 2;
        G[v::papers] = 1;
        G[v::retries] = 0;
        G[v::totalretries] = 0;
        G[v::titleskip] = false;
        txl::SetBuiltinGlobal(v::health, 2);
        txl::SetBuiltinGlobal(v::lives, 5);
        level = level_test::QuietLevelController(world, 0, 0);
        for (int a = 0; a < 12; ++a) At(level).alarm[a] = -1;
        At(level)[v::reverb] = true;
        At(level)[v::r_size] = 0.7;
        At(level)[v::r_mix] = 0.4;
        hud = world.Create(0, 0, "obj_hud");
        wind = bi::layer_create({-50, "Ef_Blow"});
        bi::layer_enable_fx({wind, true});
    }
    void TearDown() override {
        IO_ClearInput();
        bi::view_set_camera({0, -1});
        bi::camera_destroy(camera);
    }

    CInstance* Open() {
        pause = world.Create(0, 0, "obj_pause");
        return pause;
    }
    bool Paused() const { return bi::instance_exists(obj::obj_pause).Truthy(); }
    txl::Instance P() const { return At(pause); }
    double Var(const txl::VariableName& name) const { return Value(P()[name]).Real(); }

    // One step, its key checks answered by `input`; every other built-in as the runner has it.
    // `more` watches or answers further built-ins for the same step.
    void Step(const Input& input, std::map<std::string, Calls::Answer> more = {}) {
        PauseKeys keys(input);
        Calls calls(std::move(more));
        world.Step(1);
        log = std::move(calls.log);
    }
    void Press(int action) { Step({{action}, {}}); }
    void Release(int action) { Step({{}, {action}}); }
    // Steps until the pause is gone (at most `limit`): how many it took.
    int StepsUntilClosed(int limit = 100) {
        for (int i = 1; i <= limit; ++i) {
            world.Step(1);
            if (!Paused()) return i;
        }
        return -1;
    }
    int Count(int object) const { return int(bi::instance_number(object).Real()); }
    Value MainBusSlot(int slot) const {
        return txl::Of(txl::BuiltinGlobal(v::audio_bus_main))[v::effects][slot];
    }
    bool Called(const std::string& name) const {
        for (const Calls::Entry& e : log)
            if (e.name == name) return true;
        return false;
    }

    GameWorld world;
    Value camera, wind;
    CInstance* controller = nullptr;
    CInstance* level = nullptr;
    CInstance* hud = nullptr;
    CInstance* pause = nullptr;
    std::vector<Calls::Entry> log;
};

}  // namespace hud_test
