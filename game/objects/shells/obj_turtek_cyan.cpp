// The cyan shell walker: walks off ledges and snaps into a player just ahead to its right.
#include "Shells_Shared.h"

using namespace shells;

namespace {
constexpr Member kCyan{.shellSprite = 1271, .shellless = obj::obj_beachturtek_cyan, .slideSprite = 165,
                       .turnSprite = 626, .walkSprite = 627, .walkSpeed = 0.15};
constexpr int kReach = 32;
}  // namespace

TXL_EVENT(obj_turtek_cyan, Create_0) { ColourCreate(self, 624, 0, 0.3); }

TXL_EVENT(obj_turtek_cyan, Step_0) {
    // Taken before the inherited step, which may change hspeed, so that TurnRule is given the
    // speed from before it; saved any later, a turn made there could go unseen.
    L(1); self[v::prevhspeed] = self.hspeed;
    L(2); bi::event_inherited();
    L(3); TurnRule(self, self[v::prevhspeed], kCyan.turnSprite);
    // Direction 0 is right whichever way the walker faces, so this call does not seek a player on
    // its left. Without a player instance the move is skipped.
    L(4); if (bi::instance_exists(obj::obj_playerparent).Truthy())
              scr::move_contact_object({0, kReach, obj::obj_playerparent});
}

TXL_EVENT(obj_turtek_cyan, Other_7) { TurnEnd(self, kCyan); }

TXL_EVENT(obj_turtek_cyan, Other_11) { Stomped(self, kCyan, true); }

TXL_EVENT(obj_turtek_cyan, Other_17) { Knocked(self, other, kCyan.shellSprite); }

TXL_EVENT(obj_turtek_cyan, Draw_0) { CommonDraw(self); }
