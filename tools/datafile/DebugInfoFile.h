// The debug-info file written beside a game data file (its name with ".qbdebug"): the same
// container ("FORM", u32 size, chunks), with
//   "DBGI": u32 count A, A u32 indices into the offset table (one per code entry, in code entry
//           order); u32 count B, B u32 absolute offsets of debug records (0: none); then the
//           records themselves:
//             u32 source text (string reference, 0: none)
//             u32 word count n (even), then n/2 line entries {i32 code offset, i32 line}, sorted
//             by code offset: the line of every instruction from that offset on
//   "SCPT": u32 count, count string references: the source names, one per code entry
//   "INST": u32 count (0 here): instance debug names
// Texts are pooled in the file's own "STRG" chunk.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "DataFileWriter.h"

namespace datafile {

struct DebugCodeInfo {
    bool present = true;  // false: the code entry has no debug record
    std::string sourceName;
    std::string source;
    std::vector<std::pair<int32_t, int32_t>> lines;  // {code offset, line}
};

// The whole debug-info file for the code entries in order.
std::vector<uint8_t> write_debug_info(const std::vector<DebugCodeInfo>& codes);

}  // namespace datafile
