// Dialogs the game opens: blocking messages, questions and input, and their asynchronous forms,
// which queue and open one at a time and answer through asynchronous event 63.
#pragma once

#include <cstdint>

// The names before the high-score ones, then those after them, in the table's order.
void Dialogs_RegisterFunctions();
void Dialogs_RegisterInputFunctions();
// Asynchronous dialogs asked and not yet answered (the open one included).
int32_t Dialogs_PendingCount();
