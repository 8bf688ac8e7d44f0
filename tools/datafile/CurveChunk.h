// The ACRV chunk: a word not read, the curve count and one offset per curve; a curve record is
// its name, a word not read, the channel count and the channel records back to back, each
// its name, type, iterations, point count and 24-byte points. Embedded curves (inside
// sequence tracks) are the same record without the name.
#pragma once

#include "DataFileWriter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datafile {

struct CurvePointEntry {
    float posx = 0, value = 0, in_x = 0, in_y = 0, out_x = 0, out_y = 0;
};

struct CurveChannelEntry {
    std::optional<std::string> name;
    int32_t type = 0;  // 0 linear, 1 smooth, 2 bezier
    int32_t iterations = 16;
    std::vector<CurvePointEntry> points;
};

struct CurveEntry {
    std::optional<std::string> name;
    std::vector<CurveChannelEntry> channels;
};

void write_curves(DataFileWriter& writer, const std::vector<CurveEntry>& curves);
// An embedded curve record (no name) at the chunk's end.
void write_embedded_curve(Chunk& chunk, const CurveEntry& curve);

}  // namespace datafile
