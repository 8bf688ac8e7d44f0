// The crash handler's view of the runtime: the script call stack and the running function.
#pragma once

// Sets the hooks, then installs the handler.
void Runner_InstallCrashHandler();
