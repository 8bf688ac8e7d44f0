// The SCPT chunk: a list of script records {name, code index}; an empty slot is offset 0.
#pragma once

#include "DataFileWriter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datafile {

struct ScriptEntry {
    std::string name;
    uint32_t code_index = 0;  // bit 31 is a flag carried by method values
};

// Writes SCPT; std::nullopt entries leave null slots.
void write_scripts(DataFileWriter& writer, const std::vector<std::optional<ScriptEntry>>& scripts);

}  // namespace datafile
