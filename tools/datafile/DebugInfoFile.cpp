#include "DebugInfoFile.h"

namespace datafile {

std::vector<uint8_t> write_debug_info(const std::vector<DebugCodeInfo>& codes) {
    DataFileWriter w;
    Chunk& dbgi = w.chunk("DBGI");
    // Entry i uses offset i + 1; offset 0 stays 0 for the entries without a record.
    dbgi.u32(uint32_t(codes.size()));
    for (size_t i = 0; i < codes.size(); ++i) dbgi.u32(codes[i].present ? uint32_t(i + 1) : 0);
    dbgi.u32(uint32_t(codes.size() + 1)).u32(0);
    std::vector<Slot> slots;
    for (size_t i = 0; i < codes.size(); ++i) slots.push_back(dbgi.offset_slot());
    for (size_t i = 0; i < codes.size(); ++i) {
        if (!codes[i].present) continue;
        w.point(slots[i], dbgi.here());
        if (codes[i].source.empty()) dbgi.no_str();
        else dbgi.str(codes[i].source);
        dbgi.u32(uint32_t(2 * codes[i].lines.size()));
        for (const auto& [offset, line] : codes[i].lines) dbgi.i32(offset).i32(line);
    }
    Chunk& scripts = w.chunk("SCPT");
    scripts.u32(uint32_t(codes.size()));
    for (const DebugCodeInfo& code : codes) scripts.str(code.sourceName);
    w.chunk("INST").u32(0);
    return w.finish();
}

}  // namespace datafile
