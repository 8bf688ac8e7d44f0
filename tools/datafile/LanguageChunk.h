// The game's languages, "LANG" (the reader's Language_Load.h gives the layout): u32 version (1),
// u32 count, count string references to ISO 639 names.
#pragma once

#include <string>
#include <vector>

#include "DataFileWriter.h"

namespace datafile {

Chunk& write_languages(DataFileWriter& w, const std::vector<std::string>& languages);

}  // namespace datafile
