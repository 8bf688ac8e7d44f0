// Where a new game begins: the start-up loader goes on to the first story scene rather than to the
// next room in order (the map), so a new game opens with the story.
#include "Names.h"
#include "Facade.h"
#include "Room_Code.h"

namespace {
constexpr int kFirstScene = 19;
}  // namespace

TXL_ROOM_CREATION(rm_45, 0) { L(1); self[v::myroom] = rooms::Room(kFirstScene); }
