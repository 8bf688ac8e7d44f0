// The asset tags chunk, "TAGS":
//   u32 version (1)
//   u32 count, count absolute offsets of the records
//   record: i32 asset type (the asset_* kind: 0 object, 1 sprite, ... 7 font), i32 asset index,
//           u32 name (string reference), u32 tag count, tag count string references
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DataFileWriter.h"

namespace datafile {

struct TagsEntry {
    int32_t type = 0;
    int32_t index = 0;
    std::string name;
    std::vector<std::string> tags;
};

Chunk& write_tags(DataFileWriter& w, const std::vector<TagsEntry>& assets);

}  // namespace datafile
