// The quaver block: a note block whose item comes out 16 pixels right of it, bounced out on top
// or risen out at the end of a bump from below. A code with no item sprite gives nothing.
#include "Note_Blocks.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

TXL_EVENT(obj_quaverblock, Alarm_1) { L(1); NoteReset(self, kQuaverItemOffset, true); }

TXL_EVENT(obj_quaverblock, Other_11) { L(1); NoteRelease(self, kQuaverItemOffset); }
