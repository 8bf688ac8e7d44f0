// The action and resource families register nothing: their tables are empty.
#include "Function_Library.h"

void InitFunctions_Action() {}
void InitFunctions_Resource() {}
