// The one file that defines the game's names; compiled on its own, never in a unity batch.
#define TXL_NAMES_DEFINE
#include "Names.h"
