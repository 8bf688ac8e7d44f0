/*
 * Writes a version word and a list of tag records, each pointed to from its slot, and returns the
 * chunk so that the caller can keep using it.
 */
#include "TagsChunk.h"

namespace datafile {

Chunk& write_tags(DataFileWriter& w, const std::vector<TagsEntry>& assets) {
    Chunk& c = w.chunk("TAGS");
    c.u32(1);
    std::vector<Slot> records = c.list(uint32_t(assets.size()));
    for (size_t i = 0; i < assets.size(); ++i) {
        const TagsEntry& a = assets[i];
        w.point(records[i], c.here());
        c.i32(a.type).i32(a.index).str(a.name).u32(uint32_t(a.tags.size()));
        for (const std::string& tag : a.tags) c.str(tag);
    }
    return c;
}

}  // namespace datafile
