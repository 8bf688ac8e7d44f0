// A stage to watch the carried objects by hand: placed first in a room (320 x 240, view 0, 0, 320,
// 240), it sets the globals and the keys, lays a floor with a wall, a pool, a strip of ice and a
// slope, a key, a Q-switch, a grey switch and a blue POW to carry, press or throw, a POW block, a
// scatter block, a winged block, a big block, a hidden block and a coin snake's block to hit, two
// fake blocks to drop, a star coin, a beanstalk, an egg and a notebook page, two
// bare enemies, two rows of switch blocks and a row
// of coins for the Q-switch to change, a level controller and the player.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

namespace {
// Up, down, left, right, jump (Z), run and attack (X), spin (C).
// Then A, S and Enter: a start key of 0 would read as pressed while no key is, and pause the stage.
constexpr int kCarryStageKeys[] = {38, 40, 37, 39, 90, 88, 67, 65, 83, 13};
constexpr int kCarryStageFloor = 208;
constexpr int kMushroomCode = 5, kCoinSnakeCode = 4;

Value Shown(double x, double y, double w, double h, int32_t object) {
    const Value made = bi::instance_create_depth({x, y, 0, object});
    txl::Of(made).image_xscale = w / 16;
    txl::Of(made).image_yscale = h / 16;
    txl::Of(made).visible = true;
    return made;
}
}  // namespace

TXL_EVENT(obj_carry_stage, Create_0) {
    L(1); scr::init_globals();
    L(2); G[v::gw] = 320;
          G[v::gh] = 240;
          G[v::pitch] = 1;
          for (int a = 0; a < 10; ++a) {
              G[v::key][a] = kCarryStageKeys[a];
              G[v::button][a] = 0;
          }
          G[v::powerup] = 1;
          G[v::postchange] = -1;  // the level controller spawns nobody: the stage makes the player
          G[v::tavrostart] = 1;
    L(3); Shown(0, kCarryStageFloor, 320, 32, obj::obj_solid);
          Shown(304, kCarryStageFloor - 64, 16, 64, obj::obj_solid);
          Shown(16, kCarryStageFloor - 48, 64, 48, obj::obj_swim);
          Shown(96, kCarryStageFloor, 48, 16, obj::obj_iceparent);
          const Value slope = bi::instance_create_depth({240, kCarryStageFloor - 16, 0, obj::obj_slope_r});
          txl::Of(slope).visible = true;
          Shown(272, kCarryStageFloor - 16, 32, 16, obj::obj_solid);
    L(4); scr::instance_create({112, kCarryStageFloor - 16, obj::obj_key});
          scr::instance_create({160, kCarryStageFloor - 16, obj::obj_qswitch});
          scr::instance_create({200, kCarryStageFloor - 16, obj::obj_gswitch});
    L(5); scr::instance_create({40, kCarryStageFloor - 64, obj::obj_powblock});
          scr::instance_create({200, kCarryStageFloor - 64, obj::obj_qblock_scatter});
          scr::instance_create({288, kCarryStageFloor - 32, obj::obj_powblock_blue});
          const Value big = scr::instance_create({88, kCarryStageFloor - 96, obj::obj_qblock_big});
          txl::Of(big)[v::sprout] = bi::int64(kMushroomCode);
          const Value snake = scr::instance_create({232, kCarryStageFloor - 64, obj::obj_qblock});
          txl::Of(snake)[v::sprout] = bi::int64(kCoinSnakeCode);
          const Value hidden = scr::instance_create({120, kCarryStageFloor - 64, obj::obj_qblock_hidden});
          txl::Of(hidden)[v::sprout] = bi::int64(kMushroomCode);
          const Value winged = scr::instance_create({250, 40, obj::obj_qblock_winged});
          txl::Of(winged)[v::backnforth] = true;
          // Two fake blocks: one the player starts near, a brick one over the pool.
          scr::instance_create({120, kCarryStageFloor - 48, obj::obj_qblock_fake});
          const Value brick = scr::instance_create({24, kCarryStageFloor - 112, obj::obj_qblock_fake});
          txl::Of(brick).sprite_index = bi::asset_get_index("spr_brick");
          // A star coin, a beanstalk growing by the wall, an egg to hatch and a notebook page.
          scr::instance_create({256, 72, obj::obj_starcoin});
          scr::instance_create({296, kCarryStageFloor - 80, obj::obj_beanstalk});
          scr::instance_create({232, kCarryStageFloor - 64, obj::obj_egg});
          const Value page = scr::instance_create({176, kCarryStageFloor - 32, obj::obj_paper});
          txl::Of(page)[v::text] = "A page of the notebook.";
          scr::instance_create({60, kCarryStageFloor, obj::obj_enemy_test});
          scr::instance_create({180, kCarryStageFloor, obj::obj_enemy_test});
          for (int i = 0; i < 4; ++i) {
              scr::instance_create({128 + 16 * i, 120, obj::obj_pblock_off});
              scr::instance_create({128 + 16 * i, 88, obj::obj_pblock_on});
              scr::instance_create({136 + 16 * i, 64, obj::obj_coin});
          }
    // The level controller without its music: the stage's room has none.
    L(6); const Value lc = scr::instance_create({0, 0, obj::obj_levelcontrol});
          for (int a = 0; a < 2; ++a) txl::Of(lc).alarm[a] = -1;
          scr::player_create({96, kCarryStageFloor - 16});
}

// The level controller's barrier stays open, as the level's start will leave it.
TXL_EVENT(obj_carry_stage, Step_0) {
    L(1); if (bi::instance_exists(obj::obj_levelcontrol).Truthy())
              TXL_WITH(Value(obj::obj_levelcontrol)) self[v::barrier] = true;
}
