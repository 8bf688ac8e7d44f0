// The table of runner entry points a native extension library receives at its initialisation:
// 100 slots of 8 bytes, fixed in layout and order, shared by memory layout with libraries built
// apart from the program. Slot 31 is empty; slots 54 and 55 hold data addresses.
#pragma once

#include <cstddef>

constexpr size_t kRunnerInterfaceSlots = 100;
constexpr size_t kRunnerInterfaceSize = kRunnerInterfaceSlots * 8;

struct QBRunnerInterface {
    void* slots[kRunnerInterfaceSlots];
};
static_assert(sizeof(QBRunnerInterface) == kRunnerInterfaceSize, "the table is 800 bytes");

// Fills every slot.
void RunnerInterface_Fill(QBRunnerInterface* table);
