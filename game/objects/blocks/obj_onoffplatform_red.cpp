// The red ON/OFF platform: solid while the switch state is off.
#include "OnOff_Platforms.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

TXL_EVENT(obj_onoffplatform_red, Create_0) { L(1); PlatformCreate(self, 0); }

TXL_EVENT(obj_onoffplatform_red, Other_7) { L(1); self.image_index = 1; }

TXL_EVENT(obj_onoffplatform_red, Other_10) { L(1); BecomeSolid(self); }

TXL_EVENT(obj_onoffplatform_red, Other_11) { L(1); BecomePassable(self); }
