// Until these families land: they register nothing, and their tables are empty.
#include "Function_Library.h"

void InitFunctions_Action() {}
void InitFunctions_Resource() {}
