// The parent of particle owners: their system is cleared when the room ends.
#include "Effects_Shared.h"

TXL_EVENT(obj_particleparent, Other_5) { L(1); bi::part_system_clear(self[v::sys]); }
