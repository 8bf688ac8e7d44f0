#include "ScriptChunk.h"

namespace datafile {

void write_scripts(DataFileWriter& writer, const std::vector<std::optional<ScriptEntry>>& scripts) {
    Chunk& chunk = writer.chunk("SCPT");
    std::vector<Slot> slots = chunk.list(static_cast<uint32_t>(scripts.size()));
    for (size_t i = 0; i < scripts.size(); ++i) {
        if (!scripts[i]) continue;  // the placeholder stays 0
        writer.point(slots[i], chunk.here());
        chunk.str(scripts[i]->name).u32(scripts[i]->code_index);
    }
}

}  // namespace datafile
