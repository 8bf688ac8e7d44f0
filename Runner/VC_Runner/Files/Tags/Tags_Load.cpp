// The game data's asset tags. Chunk "TAGS": u32 version (1), then a list (u32 count, count
// absolute offsets) of records: u32 asset type, u32 asset index, u32 name (string reference),
// then a list of u32 tag string references.
#include "Tags_Load.h"

#include "DataFile_Container.h"
#include "Game_Load.h"
#include "Tags_Main.h"

#include <vector>

bool Tags_LoadChunk(const DataChunk& chunk, const DataFileView& file) {
    Tag_Clear();
    DataCursor list(file, chunk);
    const uint32_t version = list.U32();
    const uint32_t count = list.Count(4);
    if (!list.Ok() || version != 1) return Game_LoadError("Malformed TAGS chunk: %u bytes hold no tag list\n", chunk.size);
    for (uint32_t i = 0; i < count; ++i) {
        DataCursor record(file, list.U32(), file.size);
        const int32_t type = record.I32();
        const int32_t index = record.I32();
        const char* name = record.String();
        const uint32_t tagCount = record.Count(4);
        std::vector<const char*> tags;
        for (uint32_t t = 0; t < tagCount && record.Ok(); ++t) tags.push_back(record.String());
        if (!record.Ok() || !name || index < 0) {
            Tag_Clear();
            return Game_LoadError("Malformed TAGS chunk: record %u is cut short or points outside the file\n", i);
        }
        Tag_SetAssetTags(type, index, name, tags.data(), int32_t(tags.size()));
    }
    return true;
}

void Tags_InstallChunkReader() {
    // A game without the chunk has no tags, whatever the one loaded before had.
    Tag_Clear();
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("TAGS"), Tags_LoadChunk);
}
