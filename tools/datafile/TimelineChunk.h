// The TMLN chunk: one entry per timeline index (offset 0 leaves the index empty), each with
// its name and moments; a moment's event record holds an action count and the offset of its
// first action, which carries the code index at byte 32.
#pragma once

#include "DataFileWriter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datafile {

struct TimelineMomentEntry {
    int32_t time = 0;
    int32_t code_index = -1;  // -1: an action without code
    bool no_event = false;    // the moment's event offset is 0
};

struct TimelineEntry {
    std::optional<std::string> name;  // none: name offset 0
    std::vector<TimelineMomentEntry> moments;  // written in the order given
};

void write_timelines(DataFileWriter& writer, const std::vector<std::optional<TimelineEntry>>& timelines);

}  // namespace datafile
