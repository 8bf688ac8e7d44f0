// The native call stack of a crash, written with the name of each frame's function and, where the
// binary has line tables, its source file and line (read with the system's DWARF library), instead
// of bare module offsets.
#pragma once

#include <cstddef>

// Loads what the naming needs beforehand, so that the handler does not load it for the first time.
void CrashStack_Prepare();

// Writes one line per frame into fd, the innermost first. faultAddress is the instruction that
// faulted (from the signal's context), or null: the frames inside the handler before it are
// left out. Naming reads files and allocates, which a crash inside the allocator can stop: a
// fault or a stall of a few seconds while naming writes the frames left as bare addresses.
// Called from the fault handler only, once.
void CrashStack_Write(int fd, void* const* frames, int count, const void* faultAddress);
