// The walkers' world: the actor tests' fixture (terrain made to measure, a test player that counts
// its hurts and bounces, events run one at a time) with a floor whose top is row 200, and walkers
// 16 pixels square standing on their origin (columns x-8..x+7, rows y-16..y-1).
#pragma once

#include "actors/ActorWorld.h"
#include "richtext/Richtext_Calls.h"
#include "IO_Main.h"

#include <string>
#include <utility>
#include <vector>

namespace walkers_test {
using actors_test::At;
using actors_test::kAlarm;
using actors_test::kCollision;
using actors_test::kCreate;
using actors_test::kOther;
using actors_test::kStep;

constexpr int kBeginStep = 1, kDraw = 8, kAnimationEnd = 7;
// The user events, as other events: killed, stomped, knocked.
constexpr int kKilled = 10, kStomped = 11, kKnocked = 17;
constexpr double kFloor = 200;
// The keys of the actions the walkers ask: up, down and carry (the run key).
constexpr int kUpKey = 38, kDownKey = 40, kCarryKey = 88;

class WalkerWorld : public actors_test::ActorWorld {
protected:
    void SetUp() override {
        ActorWorld::SetUp();
        G[v::player] = 1;
        G[v::powerup] = 0;
        G[v::mount] = 0;
        G[v::mountcolour] = 0;
        G[v::enemykills] = 0;
        for (int a = 0; a < 10; ++a) {
            G[v::key][a] = 0;
            G[v::button][a] = 0;
        }
        G[v::key][0] = kUpKey;
        G[v::key][1] = kDownKey;
        G[v::key][5] = kCarryKey;
        IO_ClearInput();
    }
    void TearDown() override {
        IO_ClearInput();
        if (camera >= 0) {
            bi::view_set_camera({0, -1});
            bi::camera_destroy(camera);
            txl::SetBuiltinGlobal(v::view_enabled, viewWas);
            camera = -1;
        }
    }
    // View 0, 320 x 240 with its corner at (x, y), as a level's camera holds it.
    void View(double x = 0, double y = 0) {
        if (camera < 0) {
            viewWas = txl::BuiltinGlobal(v::view_enabled);
            txl::SetBuiltinGlobal(v::view_enabled, true);
            camera = bi::camera_create().Real();
            bi::view_set_camera({0, camera});
        }
        for (const auto& [what, value] : {std::pair{0.0, x}, {1.0, y}, {2.0, 320.0}, {3.0, 240.0}})
            scr::__view_set({what, 0, value});
    }
    // The level controller, its timers stopped and its switch off.
    CInstance* LevelControl() {
        CInstance* level = world.Create(0, 0, "obj_levelcontrol");
        for (int a = 0; a < 12; ++a) At(level).alarm[a] = -1;
        At(level)[v::gswitchon] = 0;
        return level;
    }
    static void Hold(int key, bool down) {
        IO_MergePostedInput();  // the first merge takes the frame's state as posted
        if (down) IO_PostKeyDown(key, false);
        else IO_PostKeyUp(key);
        IO_MergePostedInput();
    }
    // A key going down or up before the world's next step, which sees it pressed or released.
    static void Press(int key, bool down) {
        if (down) IO_PostKeyDown(key, false);
        else IO_PostKeyUp(key);
    }
    // A floor across the room, its top at row 200.
    CInstance* Floor() { return Block("obj_solid", -160, kFloor, 640, 32); }
    CInstance* Walker(double x, double y, const char* object = "obj_mushlet") {
        return world.Create(float(x), float(y), object);
    }
    // A tower of n walkers at x on the floor, bottom first (each created after the one it rides).
    std::vector<CInstance*> Tower(double x, int n) {
        std::vector<CInstance*> tower;
        for (int k = 0; k < n; ++k) tower.push_back(Walker(x, kFloor - 16 * k));
        return tower;
    }
    static bool Exists(const Value& id) { return bi::instance_exists(id).Truthy(); }
    CInstance* Player(double x, double y) { return world.Create(float(x), float(y), "obj_walker_player"); }
    static double Count(int32_t object) { return double(All(object).size()); }
    // The score steps the pop-ups made show, in the order made.
    static std::vector<double> PaySteps() {
        std::vector<double> steps;
        for (CInstance* popup : All(obj::obj_score)) steps.push_back(actors_test::PayStep(popup));
        return steps;
    }
    static bool Playing(double sound) { return bi::audio_is_playing(sound).Truthy(); }
    // Runs the instance's event (its own or inherited) as the game would, itself as other.
    static void Perform(CInstance* i, int type, int number) { Run(i, type, number, i); }
    static double Real(const Value& v) { return v.Real(); }
    static double Var(CInstance* i, const txl::VariableName& name) { return Value(At(i)[name]).Real(); }
    // Everything a case may have made, so the next starts from an empty room.
    static void ClearAll() {
        Clear({obj::obj_enemyparent, obj::obj_holdparent_enemy, obj::obj_enemy_dead, obj::obj_score, obj::obj_smoke,
               obj::obj_spinthump, obj::obj_spinsmoke, obj::obj_stompstar, obj::obj_playerparent, obj::obj_semisolid,
               obj::obj_swim, obj::obj_spinner, obj::obj_blockparent, obj::obj_actor_test, obj::obj_shot_test,
               obj::obj_slopeparent, obj::obj_tongue, obj::obj_levelcontrol});
        IO_ClearInput();
    }

    double camera = -1;
    Value viewWas;
};

// The sounds started while it is in scope, by asset, plain or placed.
class Sounds {
public:
    Sounds() : calls({{"audio_play_sound", {}}, {"audio_play_sound_at", {}}}) {}
    std::vector<double> Played() const {
        std::vector<double> played;
        for (const auto& e : calls.log) played.push_back(e.args[0].Real());
        return played;
    }
    int Of(double sound) const {
        int n = 0;
        for (double played : Played()) n += played == sound;
        return n;
    }
    // The placed plays' arguments (sound, x, y, z, falloff reference, maximum, factor, ...).
    std::vector<std::vector<Value>> Placed() const { return calls.Of("audio_play_sound_at"); }

private:
    richtext_test::Calls calls;
};
}  // namespace walkers_test
