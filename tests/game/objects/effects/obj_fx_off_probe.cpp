// A freeze scene's stand-in for the wind effect: during its Step it switches the "Ef_Blow" layer's
// effect off, as the pause menu does when it opens in play.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

TXL_EVENT(obj_fx_off_probe, Step_0) { L(1); bi::layer_enable_fx({bi::layer_get_id("Ef_Blow"), false}); }
