// Leaving a room: the one way out of a level, and the end of the opening splash.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

namespace {
constexpr int kTitleRoom = 2;
constexpr int kGameOverRoom = 31;
}  // namespace

// The tutorial goes back to the title (without its opening), a game with no lives left to the
// game-over screen, anything else to the map room it came from.
TXL_SCRIPT(wmap_return) {
    L(1); Value target;
    L(2); if (G[v::tutorial] != false) {
              L(3); G[v::titleskip] = true;
              L(4); target = kTitleRoom;
          } else if (txl::BuiltinGlobal(v::lives) <= 0) {
              L(5); target = kGameOverRoom;
          } else {
              L(6); target = G[v::maproom];
          }
    L(7); bi::room_goto(target);
    return Value();
}
TXL_SCRIPT_ASSET(wmap_return, wmap_return)

// Reached from a moment of the splash sequence.
TXL_SCRIPT(seq_splash_end) {
    L(1); bi::room_goto_next();
    return Value();
}
TXL_SCRIPT_ASSET(splash_end, seq_splash_end)
