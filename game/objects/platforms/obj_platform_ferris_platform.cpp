// A platform of the Ferris wheel: the wheel places it; it keeps the player standing on its top.
#include "Platforms_Shared.h"

using namespace platforms;

TXL_EVENT(obj_platform_ferris_platform, Step_2) { L(1); RiderCarry(self, kFerris); }
