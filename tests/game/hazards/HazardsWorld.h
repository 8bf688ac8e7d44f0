// The hazards' world: the liquids with the real markers, the player fixture (16 pixels square
// hanging from its origin: columns x-8..x+7, rows y..y+15), the death and pipe scenes that stop a
// tide, the lights and blobs the liquids make, and the draws watched through the call log. The
// room is 1024 x 576, view 0 a 320 x 240 camera at (0, 0). Everything is made through
// instance_create, as the liquids' creators make it, and held by its reference.
#pragma once

#include "effects/EffectsWorld.h"
#include "Names.h"
#include "Test_Object_Names.h"
#include "level_control/QuietController.h"
#include "Facade.h"
#include "Facade_Struct.h"
#include "InstanceId.h"
#include "Graphics_Surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <tuple>
#include <vector>

namespace hazards_test {

using richtext_test::Calls;

constexpr int kChocolateSprite = 656, kPoisonSprite = 658, kLavaSprite = 659;
constexpr int kBodyLightSprite = 697, kGlowSprite = 698, kSurfaceLightSprite = 699;
constexpr double kRoomWidth = 1024, kRoomHeight = 576;
constexpr int kCollision = 4, kDraw = 8;
constexpr int kDeathTune = 1004;
// The actions' keys: up, down, left, right, jump, run, spin.
constexpr int kActionKeys[] = {38, 40, 37, 39, 90, 88, 67};  // a short tone of the game's sounds

class HazardsWorld : public effects_test::EffectsFixture<> {
protected:
    void SetUp() override {
        EffectsFixture::SetUp();
        G[v::graphiclevel] = 2;
        G[v::powerup] = 0;
        level_test::LevelStepGlobals();
        for (int a = 0; a < 7; ++a) G[v::key][a] = kActionKeys[a];  // bound, and none held
        G[v::sound_dead] = kDeathTune;                             // what a death scene plays
    }

    // A placed piece stretched over w x h pixels, as a room places it: scaled before its Create.
    static Value Area(double x, double y, double w, double h, int object = obj::obj_lava) {
        const Value scale = txl::NewStruct();
        bi::variable_struct_set({scale, "image_xscale", w / 16});
        bi::variable_struct_set({scale, "image_yscale", h / 16});
        return bi::instance_create_depth({x, y, 0, object, scale});
    }
    static Value Player(double x, double y) { return Make(x, y, obj::obj_player_fixture); }
    void LevelController() { level_test::QuietLevelController(world, 0, 0); }
    static txl::Instance At(const Value& id) { return txl::Of(id); }

    // The liquid's collision with the player, run as the engine runs it on contact.
    static void Touch(const Value& liquid, const Value& player) {
        txl::Instance self{nullptr};
        TXL_WITH(player) TXL_WITH(liquid) bi::event_perform({kCollision, obj::obj_playerparent});
    }
    static void Perform(const Value& who, int type, int number) {
        txl::Instance self{nullptr};
        TXL_WITH(who) bi::event_perform({type, number});
    }
    // The instances of the object, in creation order.
    static std::vector<Value> All(int object) {
        std::vector<Value> found;
        txl::Instance self{nullptr};
        TXL_WITH(Value(object)) found.insert(found.begin(), Value(self.id));
        return found;
    }
    static void Clear(std::initializer_list<int> objects) {
        txl::Instance self{nullptr};
        for (int object : objects) TXL_WITH(Value(object)) bi::instance_destroy();
    }
    // The surface an instance draws through goes with the instance and with its room.
    template <class MakeOne>
    void ExpectSurfaceFreedWithItOrItsRoom(MakeOne make) {
        world.Step(1);  // the first frame makes the application surface
        for (bool roomChange : {false, true}) {
            const int32_t before = Surface_Count();
            const Value one = make();
            world.Step(1);
            ASSERT_EQ(Surface_Count(), before + 1) << roomChange;
            if (roomChange) {
                bi::room_goto(txl::BuiltinGlobal(v::room));
                world.Step(1);
                EXPECT_FALSE(bi::instance_exists(one).Truthy());
            } else {
                bi::instance_destroy(one);
            }
            EXPECT_EQ(Surface_Count(), before) << roomChange;
        }
    }
};

// A watched draw of one tile piece: its frame, where it lands and its alpha.
struct Piece {
    double frame, left, top, right, bottom, alpha;
};
inline std::vector<Piece> Pieces(const Calls& calls, double sprite) {
    std::vector<Piece> pieces;
    for (const auto& a : calls.Of("draw_sprite_part_ext")) {
        if (a[0].Real() != sprite) continue;
        const double x = a[6].Real(), y = a[7].Real();
        pieces.push_back({a[1].Real(), x, y, x + a[4].Real() - 1, y + a[5].Real() - 1, a[11].Real()});
    }
    return pieces;
}

}  // namespace hazards_test
