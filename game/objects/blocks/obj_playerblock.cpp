// The character block: at the end of each bump the next character (0 to 4, then 0 again) takes
// the player's place with its speeds, invulnerable and blinking for 90 steps, in a puff of smoke.
#include "Blocks_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

namespace {
constexpr int kSwitchPressSound = 122, kPuffSprite = 1313;
constexpr int kLastCharacter = 4, kInvulnerable = 90;
}  // namespace

TXL_EVENT(obj_playerblock, Create_0) { L(1); bi::event_inherited(); }

TXL_EVENT(obj_playerblock, Other_11) {
    L(1); Play(kSwitchPressSound);
    L(2); self[v::ready] = 0;
    L(3); G[v::player] = G[v::player] + 1;
          if (G[v::player] > kLastCharacter) G[v::player] = 0;
    L(4); if (bi::instance_exists(obj::obj_playerparent).Truthy())
              TXL_WITH(Value(obj::obj_playerparent)) {
                  const Value made = bi::script_execute({G[v::player_create], self.x, self.y});
                  txl::Instance next = txl::Of(made);
                  next.hspeed = self.hspeed;
                  next.vspeed = self.vspeed;
                  next[v::invulnerable] = 1;
                  next.alarm[0] = kInvulnerable;
                  next.alarm[1] = 1;
                  const Value x = self.x, y = self.y;
                  bi::instance_destroy();
                  txl::Of(scr::instance_create({x, y, obj::obj_smoke})).sprite_index = kPuffSprite;
              }
}
