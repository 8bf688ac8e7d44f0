// The text drawing, measuring and font built-ins.
#pragma once

void InitFunctions_Font();
