// Motion-planning grids.
#pragma once

void MPGrid_FreeAll();
