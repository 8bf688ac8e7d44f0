// The buffer table, the asynchronous buffer groups and the frame lock the buffer family makes.
#pragma once

struct Mutex;

void Buffer_FreeAll();
bool BufferAsync_InGroup();  // between buffer_async_group_begin and buffer_async_group_end
extern Mutex* g_pBufferMutex;  // the frame lock, made by the buffer family's registration
void InitFunctions_Buffers();
