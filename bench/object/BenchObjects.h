// The two objects the object benchmarks use: "parent" (0) and its solid "child" (1), loaded
// once from writer output.
#pragma once

#include <cstdlib>
#include <vector>

#include "DataFile_Container.h"
#include "DataFileWriter.h"
#include "Object_Main.h"
#include "ObjectChunk.h"

inline void BenchObjects_Load() {
    static std::vector<uint8_t> file;
    if (Object_Count() > 0) return;
    datafile::DataFileWriter w;
    datafile::ObjectEntry parent;
    parent.name = "parent";
    datafile::ObjectEntry child;
    child.name = "child";
    child.parent = 0;
    child.solid = true;
    datafile::write_objects(w, {parent, child});
    file = w.finish();
    DataFile_WalkChunks(file.data(), file.size(), [](const DataChunk& chunk) {
        if (chunk.tag == DataFile_Tag("OBJT")) Object_LoadChunk(chunk.payload, chunk.size, file.data(), file.size(), 15);
    });
    std::atexit(Object_FreeAll);  // before the tables' own destructors: nothing is left behind
}
