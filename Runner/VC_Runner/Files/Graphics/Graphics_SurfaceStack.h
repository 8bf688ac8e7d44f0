// What the room draw asks of the surface target stack.
#pragma once

// True when no surface target is left set (the stack is back at the window or application
// surface it started from).
bool Surface_CheckStackBalanced();
