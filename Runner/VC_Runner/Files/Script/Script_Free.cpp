/*
 * Frees the script tables by passing straight on to Script_FreeTables.
 */
#include "Script_Main.h"

void Script_Free() { Script_FreeTables(); }
