// Until sockets and HTTP land: no networking events and no networking built-ins.
#include "Networking_Main.h"

void Network_DispatchAsync() {}
void Socket_FreeAll() {}
void InitFunctions_Networking() {}
void InitFunctions_Multiplayer() {}
