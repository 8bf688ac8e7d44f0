// Until motion planning lands: no grid exists.
#include "Motion_Grid.h"

void MPGrid_FreeAll() {}
