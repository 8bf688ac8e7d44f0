// Per-frame scratch memory for short-lived values: bump allocation, emptied at every frame start.
#pragma once

#include <cstddef>
#include <cstdint>

// Size bytes, 16-byte aligned, valid until the next Nursery_Reset; null when size is 0 or too large.
void* Nursery_Alloc(size_t size);
// Gives the bytes back only when p is the most recent allocation.
void Nursery_Free(void* p);
// Called at the start of every frame: frees the overflow blocks and resizes the base block to
// the largest need seen, so the nursery settles at the largest frame's needs.
void Nursery_Reset();
// Frees every block: the nursery is empty again, as before its first use, and settles anew.
void Nursery_Release();

struct NurseryState {
    uint32_t baseCapacity;
    uint32_t remaining;
    uint32_t targetSize;
    uint32_t overflowBlocks;
};
NurseryState Nursery_GetState();
