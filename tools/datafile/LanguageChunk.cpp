#include "LanguageChunk.h"

namespace datafile {

Chunk& write_languages(DataFileWriter& w, const std::vector<std::string>& languages) {
    Chunk& c = w.chunk("LANG");
    c.u32(1).u32(uint32_t(languages.size()));
    for (const std::string& language : languages) c.str(language);
    return c;
}

}  // namespace datafile
