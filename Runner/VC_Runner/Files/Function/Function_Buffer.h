// The buffer built-ins: scripts create, read, write, copy, digest, compress and file buffers
// by number through them.
#pragma once

// Makes the buffer locks and registers the buffer built-ins in table order.
void InitFunctions_Buffers();
