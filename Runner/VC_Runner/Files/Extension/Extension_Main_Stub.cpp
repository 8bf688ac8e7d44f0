// Until extensions land: no package is bound, so initialising and finalising all succeed.
#include "Extension_Main.h"

bool Extension_Initialize() { return true; }
bool Extension_Finalize() { return true; }
