// The run meter, the walking check and the jump sprite of the player.
#include "Player_Constants.h"
#include "scripts/Script_Asset.h"

using namespace player;

namespace {
// The jump sprites, small and big, of each character; the falling one of character 1 besides.
constexpr int kTavroSmallJump = 7094, kTavroBigJump = 7087;
constexpr int kOskelSmallJump = 7057, kOskelSmallFall = 7055, kOskelBigJump = 7049, kOskelBigFall = 7047;
constexpr int kBrambSmallJump = 7016, kBrambBigJump = 7008;
constexpr int kSelvaSmallJump = 7083, kSelvaBigJump = 7076;
constexpr int kPavikBigJump = 7068;
}  // namespace

// The meter fills by 2 a step running on the ground and holds at the full mark, where the run
// starts; it drains by 1 a step otherwise, and the run ends on the ground below run speed. A full
// meter lasts through a jump.
TXL_SCRIPT(player_meter) {
    L(1); if (AtRunSpeed(self)) {
              L(2); if (self[v::state] != kInAir && self[v::state] != kClimbing) {
                        if (self[v::pmeter] > kMeterFull) {
                            self[v::pmeter] = kMeterFull;
                            if (self[v::run] == false) self[v::run] = true;
                        } else {
                            self[v::pmeter] += 2;
                        }
                        return Value();
                    }
              L(3); if (self[v::run] == false && self[v::pmeter] > 0) self[v::pmeter] -= 1;
          } else if (self[v::state] != kInAir) {
              L(4); self[v::run] = false;
              L(5); if (self[v::pmeter] > 0) self[v::pmeter] -= 1;
          }
    return Value();
}
TXL_SCRIPT_ASSET(player_meter, player_meter)

// A crouching player cannot walk on the ground; in the air it still steers.
TXL_SCRIPT(allow_move) {
    L(1); return !(Value(self[v::crouch]).Truthy() && self[v::state] != kInAir);
}
TXL_SCRIPT_ASSET(allow_move, allow_move)

// The jump pose of the caller's character in the small form or any bigger one; character 1
// falls in a pose of its own, and character 4 small borrows character 3's.
TXL_SCRIPT(player_jump) {
    L(1); const bool small = G[v::powerup] == 0;
    L(2); const Value c = self[kChar];
    L(3); if (c == 0) return small ? kTavroSmallJump : kTavroBigJump;
    L(4); if (c == 1) {
              if (small) return self.vspeed < 0 ? kOskelSmallJump : kOskelSmallFall;
              return self.vspeed < 0 ? kOskelBigJump : kOskelBigFall;
          }
    L(5); if (c == 2) return small ? kBrambSmallJump : kBrambBigJump;
    L(6); if (c == 3) return small ? kSelvaSmallJump : kSelvaBigJump;
    L(7); if (c == 4) return small ? kSelvaSmallJump : kPavikBigJump;
    return Value();
}
TXL_SCRIPT_ASSET(player_jump, player_jump)
