// The graphics family's registration in its fixed order.
#pragma once

// Registers the window, display, drawing, text, font, texture and surface built-ins in the table's
// fixed order, then the further names those families add.
void InitFunctions_GraphicsOrdered();
