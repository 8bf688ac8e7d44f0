// The crash handler's view of the runtime: the script call stack and the running function.
#pragma once

// The script call stack and the running function, for a report.
void Runner_InstallCrashHooks();
// Fills the hooks, then installs the handler.
void Runner_InstallCrashHandler();
