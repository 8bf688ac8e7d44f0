// The game's world for the actor physics tests: terrain pieces made to measure from the fixture
// square, a test actor 16 pixels square standing on its origin (the game runs with inclusive
// boxes: columns x-8..x+7, rows y-16..y-1), and events run one at a time.
#pragma once

#include "GameWorld.h"
#include "Object_Main.h"
#include "Names.h"
#include "Facade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace actors_test {

constexpr int kCreate = 0, kAlarm = 2, kStep = 3, kCollision = 4, kOther = 7;
constexpr int kWalls = 13, kVertical = 14, kBelts = 15;

inline Value Id(CInstance* i) { return double(i->m_id); }
inline txl::Instance At(CInstance* i) { return txl::Instance(i); }

class ActorWorld : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        scr::init_globals();  // the sound scripts read the game's globals
        G[v::pitch] = 1;      // and the pitch the controller starts at
    }

    // A piece of terrain from (x, y) to (x + w, y + h).
    CInstance* Piece(const char* object, double x, double y, double w, double h) {
        CInstance* p = world.Create(float(x), float(y), object);
        txl::Instance piece = At(p);
        piece.image_xscale = w / 16;
        piece.image_yscale = h / 16;
        piece.yprevious = y;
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

    GameWorld world;
};

}  // namespace actors_test
