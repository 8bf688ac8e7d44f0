#include "PathChunk.h"

#include <algorithm>

namespace datafile {

Chunk& write_paths(DataFileWriter& w, const std::vector<PathEntry>& paths, const std::vector<uint32_t>& skip) {
    Chunk& c = w.chunk("PATH");
    const uint32_t total = static_cast<uint32_t>(paths.size() + skip.size());
    c.u32(total);
    std::vector<Slot> entries;
    const std::vector<bool> skipped = skipped_slots(skip, total);
    for (uint32_t i = 0; i < total; ++i) {
        if (skipped[i])
            c.u32(0);
        else
            entries.push_back(c.offset_slot());
    }
    for (size_t i = 0; i < paths.size() && i < entries.size(); ++i) {
        const PathEntry& p = paths[i];
        w.point(entries[i], c.here());
        c.str(p.name).i32(p.kind).u32(p.closed).i32(p.precision).i32(static_cast<int32_t>(p.points.size()));
        for (const PathPointEntry& pt : p.points) c.f32(pt.x).f32(pt.y).f32(pt.speed);
    }
    return c;
}

}  // namespace datafile
