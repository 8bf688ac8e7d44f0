// PATH: the path assets, each a name, kind, closed flag, precision and control points.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DataFileWriter.h"

namespace datafile {

struct PathPointEntry {
    float x = 0, y = 0, speed = 100;
};
struct PathEntry {
    std::string name;
    int32_t kind = 0;
    uint32_t closed = 0;
    int32_t precision = 4;
    std::vector<PathPointEntry> points;
};

// `skip` lists slot numbers written as offset 0 (an empty slot).
Chunk& write_paths(DataFileWriter& w, const std::vector<PathEntry>& paths, const std::vector<uint32_t>& skip = {});

}  // namespace datafile
