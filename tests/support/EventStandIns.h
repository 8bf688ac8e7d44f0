// Stand-ins for what event dispatch needs of the frame loop and rooms, for tests that run events
// without a booted world: no room change is pending, a room that is not persistent is being
// played, its active list is empty, and no timeline has moments.
#pragma once

// Fills the needs nobody installed. Every test program does this before its cases run, and a
// fixture that emptied the table does it again.
void StandIn_FillEvents();
