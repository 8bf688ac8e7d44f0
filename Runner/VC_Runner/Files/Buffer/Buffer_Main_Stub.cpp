// Until the buffer family lands: the table is empty and no group is open; the registration
// already makes the frame lock, which the frame loop holds.
#include "Buffer_Main.h"
#include "Mutex.h"

Mutex* g_pBufferMutex = nullptr;

void Buffer_FreeAll() {}
bool BufferAsync_InGroup() { return false; }
void InitFunctions_Buffers() {
    static Mutex s_frameLock;
    if (!g_pBufferMutex) g_pBufferMutex = Mutex_Create(&s_frameLock, "g_pBufferMutex");
}
