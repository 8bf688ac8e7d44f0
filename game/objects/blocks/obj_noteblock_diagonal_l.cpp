// The slanted note block that throws players to the right: it moves away from the bounce for 4
// steps and back for 4.
#include "Note_Blocks.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

TXL_EVENT(obj_noteblock_diagonal_l, Create_0) { L(1); SlantCreate(self); }

TXL_EVENT(obj_noteblock_diagonal_l, Alarm_0) { L(1); SlantTurnBack(self); }

TXL_EVENT(obj_noteblock_diagonal_l, Alarm_1) { L(1); SlantReset(self); }

TXL_COLLISION(obj_noteblock_diagonal_l, obj_playerparent) { L(1); SlantBounce(self, other, kSlantLeft); }
