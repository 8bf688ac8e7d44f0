// The cyan shell-less walker: slides out of a stomped cyan shell walker, rests, hops up and walks;
// it climbs into cyan and red shells, and every step heads for the nearest shell while that one
// is cyan.
#include "Shells_Late_Shared.h"

using namespace shells;

namespace {
constexpr int kCyanShell = 1271;
constexpr Shellless kCyan{.slideSprite = 165, .walkSprite = 7754, .deathSprite = 7755, .stompSprite = 7756,
                          .edible = 0, .hop = kSmallHop, .waterHop = -0.625};
constexpr Entry kEntries[] = {{kCyanShell, obj::obj_turtek_cyan}, {1273, obj::obj_turtek_red}};
constexpr double kHoming = 3;
}  // namespace

TXL_EVENT(obj_beachturtek_cyan, Create_0) { ShelllessCreate(self, kCyan); }

TXL_EVENT(obj_beachturtek_cyan, Alarm_10) { ShelllessWake(self, kCyan); }

// The homing overrides every speed the walk gave: a cyan enemy stomped out of its cyan shell is
// driven back over it each step and never comes to rest there.
TXL_EVENT(obj_beachturtek_cyan, Step_0) {
    L(1); bi::event_inherited();
    L(2); if (self[v::jumping] == 1) self[v::swimming] = false;
    L(3); ShelllessWalk(self, kCyan, false, false);
    L(4); const Value nearest = bi::instance_nearest({self.x, self.y, obj::obj_shell});
          if (bi::instance_exists(nearest).Truthy() && txl::Of(nearest).sprite_index == kCyanShell)
              bi::move_towards_point({txl::Of(nearest).x, txl::Of(nearest).y, kHoming});
}

TXL_COLLISION(obj_beachturtek_cyan, obj_playerparent) { ShelllessPlayerContact(self, other); }

TXL_COLLISION(obj_beachturtek_cyan, obj_shell) { EnterShell(self, other, kEntries, false); }

TXL_EVENT(obj_beachturtek_cyan, Other_12) { ShelllessTurn(self); }

TXL_EVENT(obj_beachturtek_cyan, Other_13) { ShelllessWall(self); }

TXL_EVENT(obj_beachturtek_cyan, Draw_0) { CommonDraw(self); }
