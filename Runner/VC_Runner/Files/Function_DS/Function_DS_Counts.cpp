// How many structures of each kind are live, the highest live index and the table's size: the
// resource counts of the debugger.
#include "Function_DS.h"

namespace {

template <typename T>
int32_t CountLive(const DsTable<T>& table, int32_t* highest, int32_t* allocated) {
    DsLockScope lock;
    int32_t live = 0, top = -1;
    for (int32_t i = 0; i < table.capacity; ++i)
        if (table.slots[i]) {
            ++live;
            top = i;
        }
    if (highest) *highest = top;
    if (allocated) *allocated = table.capacity;
    return live;
}

}  // namespace

int32_t DS_CountGrids(int32_t* highest, int32_t* allocated) { return CountLive(g_DsGrids, highest, allocated); }
int32_t DS_CountLists(int32_t* highest, int32_t* allocated) { return CountLive(g_DsLists, highest, allocated); }
int32_t DS_CountMaps(int32_t* highest, int32_t* allocated) { return CountLive(g_DsMaps, highest, allocated); }
int32_t DS_CountPriorityQueues(int32_t* highest, int32_t* allocated) {
    return CountLive(g_DsPriorities, highest, allocated);
}
int32_t DS_CountQueues(int32_t* highest, int32_t* allocated) { return CountLive(g_DsQueues, highest, allocated); }
int32_t DS_CountStacks(int32_t* highest, int32_t* allocated) { return CountLive(g_DsStacks, highest, allocated); }
