// A benchmark runs the runtime as the program does: the program's answers to every area's needs
// are installed before any benchmark starts.
#include "Runner_Wiring.h"

namespace {
const bool kWired = (Runner_InstallWiring(), true);
}  // namespace
