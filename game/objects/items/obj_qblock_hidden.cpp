// The hidden question block: not there until a player jumps up into it from below or a kicked
// shell passes through it; then a question block, already bumped, gives the content. A 1-up found
// is gone on later visits, except in the tutorial.
#include "Question_Blocks.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
constexpr int kOneUpCheck = 3, kOneUpSteps = 3;
constexpr double kBumpSpeed = -2.25;
constexpr int kBumpSteps = 4;
// The character who never finds one by touch in this form.
constexpr int kUnfindingCharacter = 2, kUnfindingForm = 2;

void Reveal(txl::Instance self) {
    const Value block = scr::instance_create({self.x, self.y, obj::obj_qblock});
    TXL_WITH(block) {
        self[v::ready] = 1;
        self.vspeed = kBumpSpeed;
        self.alarm[0] = kBumpSteps;
        self[v::sprout] = other[v::sprout];
    }
    TXL_WITH(block) bi::event_user(0);
    if (self[v::sprout] == kOneUpCode) RememberOneUpTaken(self);
    bi::instance_destroy();
}
}  // namespace

TXL_EVENT(obj_qblock_hidden, Create_0) {
    L(1); self[v::sprout] = bi::int64(0);
          self[v::retry] = true;
          self.alarm[kOneUpCheck] = kOneUpSteps;
}

// A 1-up found on an earlier visit: gone, except in the tutorial.
TXL_EVENT(obj_qblock_hidden, Alarm_3) {
    L(1); if (!(self[v::sprout] == kOneUpCode && G[v::tutorial] == false)) return;
    L(2); if (OneUpTakenBefore(self)) bi::instance_destroy();
}

// A player moving up who came into it from below in this step.
TXL_COLLISION(obj_qblock_hidden, obj_playerparent) {
    L(1); if (G[v::player] == kUnfindingCharacter && G[v::powerup] == kUnfindingForm) return;
    L(2); if (other.vspeed < 0 && other.bbox_top > self.bbox_bottom + other.vspeed) Reveal(self);
}

// Collision with obj_shell_kicked (687): any kicked shell passing through.
TXL_COLLISION(obj_qblock_hidden, obj_shell_kicked) { L(1); Reveal(self); }

// A content marker is taken while the block holds nothing.
TXL_COLLISION(obj_qblock_hidden, obj_modparent) {
    L(1); if (self[v::sprout] != 0) return;
    L(2); self[v::sprout] = other[v::item_id];
          TXL_WITH(other) bi::instance_destroy();
}
