// Until fonts land: the table is empty.
#include "Font_Main.h"

void Font_FreeAll() {}
