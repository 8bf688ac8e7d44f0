// The blue beat block: starts passable, without a solid, and runs the red block's alarm.
#include "Beat_Blocks.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

TXL_EVENT(obj_beepblock_blue, Create_0) { L(1); BeatQuiet(self); }

TXL_EVENT(obj_beepblock_blue, Other_7) { L(1); BeatAnimationEnd(self, kBeatBlue); }
