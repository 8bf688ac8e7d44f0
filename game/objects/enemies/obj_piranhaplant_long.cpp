// The long pipe plant: the pipe plant in every event.
#include "Enemies_Shared.h"

using namespace enemies;

TXL_EVENT(obj_piranhaplant_long, Alarm_0) { L(1); bi::event_inherited(); }
