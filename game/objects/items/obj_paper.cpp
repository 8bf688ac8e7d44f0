// A notebook page placed in a level: touched, the reading scene shows its text in the player's
// place, the text is filed under the next notebook entry and counted, and the page is gone for
// good. Its record is read three steps in; a page touched before then whose record says it was
// taken is refused, so a later visit never files or counts it twice.
#include "Items_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
constexpr int kCheckSteps = 3;
// The character a player and a reading scene play (a word the language keeps for itself).
inline txl::VariableName kChar{"char"};
}  // namespace

TXL_EVENT(obj_paper, Create_0) {
    L(1); self[v::text] = "";
    L(2); self[v::collected] = false;
    L(3); self[v::myid] = -1;
    L(4); self.alarm[0] = kCheckSteps;
}

TXL_EVENT(obj_paper, Alarm_0) {
    L(1); self[v::collected] = bi::ds_map_find_value({G[v::worldmap], self.id});
    L(2); if (self[v::collected] == true) bi::instance_destroy();
}

// Not while a star runs. The reading scene, when none is on, takes the player's character, id,
// place and the page's text (a page of no text leaves it its own).
TXL_COLLISION(obj_paper, obj_playerparent) {
    L(1); if (bi::instance_exists(obj::obj_invincibility).Truthy()) return;
          if (bi::ds_map_find_value({G[v::worldmap], self.id}) == true) return;
    L(2); const txl::Instance reader = other;
          const Value who = reader.id, x = reader.x, y = reader.y;
    L(3); if (!bi::instance_exists(obj::obj_player_read).Truthy()) {
              txl::Instance scene = txl::Of(bi::instance_create_depth({x, y, reader.depth - 1, obj::obj_player_read}));
              scene[kChar] = reader[kChar];
              scene[v::obj] = who;
              if (self[v::text] != "") scene[v::text] = self[v::text];
              scene[v::_x] = x;
              scene[v::_y] = y;
          }
    L(4); self[v::collected] = true;
          bi::ds_map_replace({G[v::worldmap], self.id, self[v::collected]});
    L(5); const Value entry = Value("notebook") + bi::string(G[v::papers]);
          if (bi::ds_map_exists({G[v::worldmap], entry}).Truthy()) bi::ds_map_replace({G[v::worldmap], entry, self[v::text]});
          else bi::ds_map_add({G[v::worldmap], entry, self[v::text]});
    L(6); G[v::papers] += 1;
    L(7); TXL_WITH(who) {
              self.visible = false;
              self[v::control_enable] = false;
              bi::instance_destroy();
          }
    L(8); bi::instance_destroy();
}
