// The game's world for the actor physics tests: terrain blocks made to measure from the fixture
// square, a test actor 16 pixels square standing on its origin (the game runs with inclusive
// boxes: columns x-8..x+7, rows y-16..y-1), and events run one at a time.
#pragma once

#include "GameWorld.h"
#include "Object_Main.h"
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"
#include "InstanceId.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace actors_test {

constexpr int kCreate = 0, kAlarm = 2, kStep = 3, kCollision = 4, kOther = 7;
constexpr int kWalls = 13, kVertical = 14, kBelts = 15;

inline txl::Instance At(CInstance* i) { return txl::Instance(i); }

class ActorWorld : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        scr::init_globals();  // the sound scripts read the game's globals
        G[v::pitch] = 1;      // and the pitch the controller starts at
        G[v::gw] = 320;       // and the view's size it sets, which a player's camera reads
        G[v::gh] = 240;
    }

    // A block of terrain from (x, y) to (x + w - 1, y + h - 1).
    CInstance* Block(const char* object, double x, double y, double w, double h) {
        CInstance* p = world.Create(float(x), float(y), object);
        txl::Instance block = At(p);
        block.image_xscale = w / 16;
        block.image_yscale = h / 16;
        block.yprevious = y;
        return p;
    }
    CInstance* Actor(double x, double y, const char* object = "obj_actor_test") {
        return world.Create(float(x), float(y), object);
    }
    // Runs the event on self with other as the other instance, as a collision would.
    static void Run(CInstance* target, int type, int number, CInstance* attacker) {
        txl::Instance self{nullptr};
        TXL_WITH(Id(attacker)) {
            TXL_WITH(Id(target)) { bi::event_perform({type, number}); }
        }
    }
    // The sprites of the smoke effects now in the room, in ascending order.
    static std::vector<double> SmokeSprites() {
        std::vector<double> sprites;
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_smoke)) sprites.push_back(self.sprite_index.Real());
        std::sort(sprites.begin(), sprites.end());
        return sprites;
    }

    // The instances of the object, in creation order.
    static std::vector<CInstance*> All(int32_t object) {
        std::vector<CInstance*> found;
        txl::Instance self{nullptr};
        TXL_WITH(Value(object)) found.push_back(self.AsInstance());
        std::reverse(found.begin(), found.end());
        return found;
    }
    static CInstance* First(int32_t object) {
        std::vector<CInstance*> found = All(object);
        return found.empty() ? nullptr : found.front();
    }
    static void Clear(std::initializer_list<int32_t> objects) {
        txl::Instance self{nullptr};
        for (int32_t object : objects) TXL_WITH(Value(object)) bi::instance_destroy();
    }

    GameWorld world;
};

// An enemy at (100, 100) (its box 92..107 by 84..99, its centre 99.5) and a test player above it,
// made afresh for each case with nothing left of the one before.
// The step a score pop-up was asked to pay (its user event less 10), told by the sprite it took.
inline double PayStep(CInstance* popup) {
    static const double sprites[] = {113, 112, 121, 128, 131, 111, 120, 127, 130, 119, 123, 126, 129};
    for (int step = 0; step < 13; ++step)
        if (At(popup).sprite_index.Real() == sprites[step]) return step;
    return -1;
}

class EnemyEncounter : public ActorWorld {
protected:
    void SetUp() override {
        ActorWorld::SetUp();
        Fresh();
    }
    void Fresh() {
        Clear({obj::obj_player_test, obj::obj_enemyparent, obj::obj_score, obj::obj_smoke, obj::obj_spinthump,
               obj::obj_spinsmoke, obj::obj_stompstar, obj::obj_enemy_dead, obj::obj_fireball, obj::obj_invincibility,
               obj::obj_stomp, obj::obj_spinner, obj::obj_blockparent, obj::obj_shot_test, obj::obj_killparent,
               obj::obj_holdparent_enemy, obj::obj_actor_test});
        G[v::player] = 1;
        G[v::powerup] = 0;
        G[v::mount] = 0;
        G[v::mountcolour] = 0;
        G[v::enemykills] = 0;
        player = world.Create(100, 40, "obj_player_test");
        enemy = world.Create(100, 100, "obj_enemy_test");
    }
    bool EnemyAlive() const { return bi::instance_exists(Id(enemy)).Truthy(); }
    // The steps the score pop-ups were asked to pay, in creation order.
    static std::vector<double> PaySteps() {
        std::vector<double> steps;
        for (CInstance* popup : All(obj::obj_score)) steps.push_back(PayStep(popup));
        return steps;
    }
    static double Kills() { return Value(G[v::enemykills]).Real(); }

    CInstance* player = nullptr;
    CInstance* enemy = nullptr;
};

}  // namespace actors_test
