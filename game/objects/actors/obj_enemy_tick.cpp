// The timer that brings some kinds of enemy back 600 steps after they were cleared.
#include "Actors_Shared.h"
#include "Actor_Constants.h"
#include "Names.h"
#include "Facade.h"

using namespace actors;

TXL_EVENT(obj_enemy_tick, Create_0) {
    // The range defaults to the whole room; only the magiturtek branch of the alarm reads it.
    L(1); self[v::xmin] = 0;
          self[v::xmax] = txl::BuiltinGlobal(v::room_width);
    L(2); self.alarm[0] = kRespawnSteps;
}

// The kind, tagged in the sprite, comes back past the right edge of the current view.
TXL_EVENT(obj_enemy_tick, Alarm_0) {
    L(1); const Value view = txl::BuiltinGlobal(v::view_current);
          // With a view at 400 that is 320 wide the edge is 720, so a puffer or finnip appears at
          // 752 and a nimbok at 784, each at the timer's own height.
          const Value edge = scr::__view_get({kViewX, view}) + scr::__view_get({kViewW, view});
          const Value tag = self.sprite_index;
    L(2); if (tag == kTagPuffer) {
              Value made = scr::instance_create({edge + 32, self.y, obj::obj_porchupuffer});
              TXL_WITH(made) self[v::charge] = 1;
          } else if (tag == kTagFinnip) {
              scr::instance_create({edge + 32, self.y, obj::obj_finnip_klv3});
          } else if (tag == kTagNimbok || tag == kTagNimbokGreen) {
              Value made = scr::instance_create(
                  {edge + 64, self.y, tag == kTagNimbok ? obj::obj_nimbok : obj::obj_nimbokgreen});
              TXL_WITH(made) {
                  self[v::activated] = 1;
                  self[v::canthrow] = 1;
              }
          } else if (tag == kTagMagiturtek) {
              Value made = scr::instance_create({-1000, -1000, obj::obj_magiturtek});
              // Read before the with block, where self becomes the new magiturtek and its own xmin
              // and xmax would be read instead.
              const Value xmin = self[v::xmin], xmax = self[v::xmax];
              TXL_WITH(made) {
                  self[v::xmin] = xmin;
                  self[v::xmax] = xmax;
              }
          }
    // The timer works once: it goes even when the tag matched no kind and nothing was created.
    L(3); bi::instance_destroy();
}
