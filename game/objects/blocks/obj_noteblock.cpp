// The note block: a player landing on it launches every player, the block dips and springs back,
// and what it holds comes out on top. Hit from below it bumps, and its item rises out at the reset.
#include "Note_Blocks.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

TXL_EVENT(obj_noteblock, Create_0) {
    L(1); self[v::sprout] = 0;
    L(2); bi::event_inherited();
    L(3); self.image_speed = 0.1;
}

// A player on the top strip: the dip, every player launched, two notes, the item on top.
TXL_EVENT(obj_noteblock, Step_0) {
    L(1); if (self[v::ready] != 0) return;
    L(2); if (bi::collision_rectangle({self.bbox_left, self.bbox_top - 1, self.bbox_right, self.bbox_top,
                                       obj::obj_playerparent, false, false}) == kNoone)
              return;
    L(3); self[v::ready] = 1;
          self.vspeed = 2.25;
          self.alarm[0] = kShortBump;
    L(4); LaunchPlayers();
    L(5); Note(self.bbox_left, self.bbox_top, 135);
          Note(self.bbox_right, self.bbox_top, 45);
    L(6); bi::event_user(kAfterReset);
}

// Back at rest with no user event; an item still held (a hit from below) rises out now.
TXL_EVENT(obj_noteblock, Alarm_1) { L(1); NoteReset(self, kNoteItemOffset, false); }

TXL_COLLISION(obj_noteblock, obj_modparent) { L(1); TakeItem(self, other); }

// The item on top, at once.
TXL_EVENT(obj_noteblock, Other_11) { L(1); NoteRelease(self, kNoteItemOffset); }
