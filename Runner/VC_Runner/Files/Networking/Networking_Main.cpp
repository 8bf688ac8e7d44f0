// The networking phase and the game-end release of sockets and HTTP workers. There is no
// socket table of scripts yet: the phase has nothing to service.
#include "Networking_Main.h"

#include "Networking_Http.h"
#include "Networking_Socket.h"

void Network_DispatchAsync() {}

void Socket_FreeAll() {
    Socket_CloseAll();
    Http_Shutdown();
}

void InitFunctions_Networking() {}
void InitFunctions_Multiplayer() {}
