// The font table and text drawing.
#pragma once

void Font_FreeAll();
