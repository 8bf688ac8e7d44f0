// A guess block of the row: it takes a free slot of three, and a hit is judged by the row's count
// of right hits against its own number: a coin, the 1-up at the third, or the failure sound with
// the row's other blocks turned empty. A hit block takes no second hit; 8 steps after the hit an
// empty block stands at its place.
#include "Blocks_Shared.h"
#include "Names.h"
#include "Facade.h"

#include <initializer_list>

using namespace blocks;

namespace {
constexpr int kSlotGap = 48, kAfterHit = 8;
constexpr int kFailureSound = 133, kSolvedSprite = 548, kOneUpCode = 11;

// A random one of the three slots; another block there already means another try next step.
bool TakeSlot(txl::Instance self) {
    self.x = bi::choose({self.xstart, self.xstart + kSlotGap, self.xstart + 2 * kSlotGap});
    if (!bi::place_meeting({self.x, self.y, obj::obj_guessblock}).Truthy()) return true;
    self.alarm[11] = 1;
    return false;
}

void Right(txl::Instance self, bool last) {
    if (!last) scr::instance_create({self.x + 8, self.y - 16, obj::obj_blockcoin});
    txl::Of(self[v::parent])[v::count] += 1;
    self.alarm[1] = -1;
    self.alarm[2] = kAfterHit;
}

// The row's blocks (by their entry in the manager) that a wrong guess turns empty; gone ones are
// skipped.
void Wrong(txl::Instance self, std::initializer_list<int> entries) {
    Play(kFailureSound);
    self.alarm[1] = kAfterHit;
    for (int entry : entries) TXL_WITH(txl::Of(self[v::parent])[v::myblock][entry]) bi::event_user(kBreak);
}

void BackToRest(txl::Instance self) {
    self.vspeed = 0;
    self.y = self.ystart;
}
}  // namespace

// The block parent's scale and pieces are set too: its draw and explosion read them.
TXL_EVENT(obj_guessblock, Create_0) {
    L(1); self[v::parent] = kNoone;
          self[v::numb] = 0;
          self.image_speed = 0.15;
          self[v::ready] = 0;
    L(2); TakeSlot(self);
    L(4); self[v::mysolid] = scr::instance_create({self.x, self.y, obj::obj_solid});
    L(5); self[v::surf] = -1;
          self[v::draw] = true;
          self[v::blow] = false;
          self[v::scale] = 1;
          self[v::shardsprite] = kNoSprite;
}

TXL_EVENT(obj_guessblock, Alarm_0) { L(1); self.vspeed = -self.vspeed; }

TXL_EVENT(obj_guessblock, Alarm_1) {
    L(1); BackToRest(self);
    L(2); scr::instance_create({self.x, self.y, obj::obj_emptyblock});
}

TXL_EVENT(obj_guessblock, Alarm_2) {
    L(1); BackToRest(self);
    L(2); if (txl::Of(self[v::parent])[v::count] == 3) {
              const Value sprout = scr::instance_create({self.x + 8, self.y, obj::obj_powerup_sprout});
              txl::Of(sprout).sprite_index = scr::enum_get_sprite(kOneUpCode);
          }
    L(3); const Value empty = scr::instance_create({self.x, self.y, obj::obj_emptyblock});
          txl::Of(empty).sprite_index = kSolvedSprite;
}

// The solid follows the block only once it has a slot of its own.
TXL_EVENT(obj_guessblock, Alarm_11) {
    L(1); if (TakeSlot(self)) {
    L(3);     TXL_WITH(self[v::mysolid]) self.x = other.x;
          }
}

// The judgement. A block with no row (placed without a manager) has nothing to be judged by and
// takes the hit as a plain bump.
TXL_EVENT(obj_guessblock, Other_10) {
    L(1); if (!bi::instance_exists(self[v::parent]).Truthy()) return;
    const Value count = txl::Of(self[v::parent])[v::count], numb = self[v::numb];
    if (count == 0 && numb == 1) Right(self, false);
    else if (count == 0 && numb == 2) Wrong(self, {0, 2});
    else if (count == 0 && numb == 3) Wrong(self, {0, 1});
    else if (count == 1 && numb == 2) Right(self, false);
    else if (count == 1 && numb == 3) Wrong(self, {1});
    else if (count == 2 && numb == 3) Right(self, true);
}

// Broken before its turn: an empty block in place at once, no pieces.
TXL_EVENT(obj_guessblock, Other_25) { L(1); bi::instance_change({obj::obj_emptyblock, false}); }
