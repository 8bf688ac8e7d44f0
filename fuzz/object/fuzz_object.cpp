// The OBJT loader over a booted runner: every input is loaded as the object table, its event
// rows are built and an instance of each object is made and walked, with the services a run
// gives them.
#include <cstddef>
#include <cstdint>

#include "FuzzWorld.h"
#include "Object_Class.h"
#include "Object_Event.h"
#include "Object_Main.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzWorld_Boot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    // The first byte picks the format version; the chunk is the rest, its offsets index it.
    const int32_t version = data[0] % 16;
    Object_FreeAll();
    if (Object_LoadChunk(data + 1, uint32_t(size - 1), data + 1, size - 1, version)) {
        Object_BuildLists();
        for (int32_t i = 0; i < Object_Count(); ++i) {
            CInstance* instance = Instance_Create(0, 0, i);
            InstanceIterator it;
            it.Init(i, instance, instance, true);
            while (it.Current()) it.Next();
        }
        Instance_ClearIdTable();
    }
    Object_FreeAll();
    return 0;
}
