// The world of the view, star, wood and quaver blocks, the palace switch and the character and
// mount blocks: the blocks world with the game controller (its coin count), the items these
// blocks let out, the mount, the message box and the puppet players the character block makes.
#pragma once

#include "BlocksWorld.h"
#include "richtext/Richtext_Calls.h"
#include "scripts/player/Player_Constants.h"

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

RValue* txl_Script_sp_player_create(QBObjectBase* self, QBObjectBase* other, RValue* result, int argc, RValue** args);

namespace blocks_test {
constexpr int kMushroomSprite = 969, kFireFlowerSprite = 474, kOneUpSprite = 118, kStarSprite = 1381;
constexpr int kFeatherSproutAlarm = 1;

class Blocks6World : public BlocksWorld {
protected:
    void SetUp() override {
        BlocksWorld::SetUp();
        G[v::gw] = 320;
        G[v::gh] = 240;
        G[v::mount] = 0;
        G[v::clear] = 0;
        G[v::player_create] = txl::Method(&txl_Script_sp_player_create, txl::Instance());
        controller = Make("obj_controller", 0, 0);
        for (int a = 0; a < 12; ++a) At(controller).alarm[a] = -1;  // no room changes, no timers
        At(controller)[v::coins] = 0;
    }
    void TearDown() override {
        Clear({obj::obj_powerup_swap, obj::obj_blockcoin, obj::obj_emptyblock, obj::obj_smoke, obj::obj_fendro,
               obj::obj_message_text, obj::obj_modparent, obj::obj_mushroom, obj::obj_feather_sprout, obj::obj_solid,
               obj::obj_note});
        BlocksWorld::TearDown();
    }
    // The built-ins a test watches, passed on to their own bodies.
    static std::map<std::string, richtext_test::Calls::Answer> Watched(std::initializer_list<const char*> names) {
        std::map<std::string, richtext_test::Calls::Answer> watched;
        for (const char* name : names) watched[name] = {};
        return watched;
    }
    static int Count(int32_t object) { return int(bi::instance_number(object).Real()); }
    static txl::Instance First(int32_t object) { return txl::Of(Value(object)); }
    static std::vector<double> Place(txl::Instance i) { return {Value(i.x).Real(), Value(i.y).Real()}; }
    // A hit from below: the head's bumper over the block for one step.
    void BumpFromBelow(CInstance* block) {
        Make("obj_blockbumper", At(block).x.Real(), At(block).y.Real());
        world.Step(1);
        Clear({obj::obj_blockbumper});
    }
    // Steps until the block is back at rest (`ready` 0) or gone, at most `limit`.
    int StepsToRest(CInstance* block, int limit = 60) {
        for (int step = 1; step <= limit; ++step) {
            world.Step(1);
            if (!Alive(block) || Num(block, v::ready) == 0) return step;
        }
        return -1;
    }

    CInstance* controller = nullptr;
};
}  // namespace blocks_test
