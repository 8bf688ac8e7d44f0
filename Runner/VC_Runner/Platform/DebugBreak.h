// The breakpoint trap: stops in an attached debugger and does nothing when none is attached.
#pragma once

bool Debug_DebuggerAttached();
void Debug_BreakIfAttached();
