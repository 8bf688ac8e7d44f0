// A stone brick whose own Step does nothing: the skewer's count moves by the skewer alone.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

TXL_EVENT(obj_brick_stepless, Step_0) { L(1); }
