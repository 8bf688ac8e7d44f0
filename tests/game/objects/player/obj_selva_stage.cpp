// A stage to watch the floating character and character 4's fireballs by hand: placed in a room
// (640 x 240, view 0, 0, 320, 240), it sets the globals and the keys, lays a floor with a slope, a
// lava strip and a wall at the far end, a ceiling 140 pixels over the floor's left part, makes the
// floating character, and every 90 steps starts her spin and sends a reverse and a super fireball;
// after 6 seconds she reads a paper, as touching one makes her.
#include "scripts/player/Player_Constants.h"
#include "Test_Object_Names.h"

namespace {
// Up, down, left, right, jump (Z), run and attack (X), spin (C).
constexpr int kSelvaStageKeys[] = {38, 40, 37, 39, 90, 88, 67};
constexpr int kStageFloor = 208, kEvery = 90, kReadAfter = 360;

Value Lay(double x, double y, double w, double h, int32_t object) {
    const Value made = bi::instance_create_depth({x, y, 0, object});
    txl::Instance block = txl::Of(made);
    block.image_xscale = w / 16;
    block.image_yscale = h / 16;
    block.visible = true;
    return made;
}
}  // namespace

TXL_EVENT(obj_selva_stage, Create_0) {
    L(1); scr::init_globals();
    L(2); G[v::gw] = 320;
          G[v::gh] = 240;
          G[v::pitch] = 1;
          for (int a = 0; a < 10; ++a) {
              G[v::key][a] = a < 7 ? kSelvaStageKeys[a] : 0;
              G[v::button][a] = 0;
          }
          G[v::powerup] = 1;
          G[v::player] = player::kFloater;
    L(3); Lay(0, kStageFloor, 640, 32, obj::obj_solid);
          Lay(0, kStageFloor - 140 - 16, 96, 16, obj::obj_solid);
          Lay(608, kStageFloor - 48, 16, 48, obj::obj_solid);
          Lay(224, kStageFloor - 4, 32, 16, obj::obj_slopeparent);
          Lay(120, kStageFloor - 2, 48, 8, obj::obj_lava);
    L(4); scr::player_create({64, kStageFloor - 16});
    L(5); self.alarm[0] = 30;
          self.alarm[1] = kReadAfter;
}

TXL_EVENT(obj_selva_stage, Alarm_0) {
    L(1); TXL_WITH(Value(obj::dov_ezero)) self.alarm[10] = 1;
    // The fireballs read the player's facing: none while she reads.
    L(2); if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
              scr::instance_create({200, kStageFloor - 24, obj::obj_fireball_pavik_rev});
              scr::instance_create({40, kStageFloor - 60, obj::obj_fireball_pavik_super});
          }
    L(3); self.alarm[0] = kEvery;
}

// What a paper does when touched: the reader in the player's place, handed its character and text.
TXL_EVENT(obj_selva_stage, Alarm_1) {
    L(1); const Value player = bi::instance_find({obj::obj_playerparent, 0});
          if (!bi::instance_exists(player).Truthy()) return;
          const txl::Instance p = txl::Of(player);
          const txl::Instance reader =
              txl::Of(bi::instance_create_depth({p.x, p.y, p.depth - 1, obj::obj_player_read}));
          reader[player::kChar] = p[player::kChar];
          reader[v::text] = "A note from the stage. The page scrolls with up and down, and closes with X.";
          reader[v::_x] = p.x;
          reader[v::_y] = p.y;
    L(2); TXL_WITH(player) bi::instance_destroy();
}
