// The text drawing, measuring and font built-ins.
#pragma once

void InitFunctions_Font();
// font_texture_page_size reads and sets the glyph cache size.
void Font_InstallVariableServices();
