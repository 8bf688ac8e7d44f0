#pragma once

bool Surface_CheckStackBalanced();  // true when every surface_set_target has been reset
