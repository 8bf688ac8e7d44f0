// The blue ON/OFF platform: solid while the switch state is on.
#include "OnOff_Platforms.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

TXL_EVENT(obj_onoffplatform_blue, Create_0) { L(1); PlatformCreate(self, 1); }

TXL_EVENT(obj_onoffplatform_blue, Other_7) { L(1); self.image_index = 1; }

TXL_EVENT(obj_onoffplatform_blue, Other_10) { L(1); BecomePassable(self); }

TXL_EVENT(obj_onoffplatform_blue, Other_11) { L(1); BecomeSolid(self); }
