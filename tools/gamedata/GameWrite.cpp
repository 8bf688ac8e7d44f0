// The game's data file from the table, its chunks in the file's order: the header and options,
// the code and scripts, the art (PlaceholderFrames.cpp, FontGlyphs.cpp), the sounds
// (SoundWrite.cpp), the objects and timelines with their events bound by name (EventBinding.cpp),
// the rooms (RoomWrite.cpp), the assets written from their rows (RowAssets.cpp), and the list of
// events still pending.
#include "GameWriteParts.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "GameHeader.h"
#include "ScriptChunk.h"

namespace gamedata {

namespace writing {

std::vector<int32_t> Ints(const Row& r, const char* key, char sep, std::vector<int32_t> fallback) {
    std::vector<int32_t> out;
    std::string text = r.get(key), part;
    if (text.empty()) return fallback;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find(sep, start), text.size());
        out.push_back(std::atoi(text.substr(start, end - start).c_str()));
        start = end + 1;
    }
    return out;
}

// The indices below the last row that no row has: the writer leaves those slots empty and
// takes one entry per row, in index order.
std::vector<uint32_t> Gaps(const std::vector<Row>& rows) {
    std::vector<uint32_t> skip;
    uint32_t next = 0;
    for (const Row& r : rows) {
        for (; next < uint32_t(r.index); ++next) skip.push_back(next);
        next = uint32_t(r.index) + 1;
    }
    return skip;
}

bool SameRows(const std::vector<Row>& a, const std::vector<Row>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Row& x, const Row& y) {
        return x.index == y.index && x.line == y.line && x.name == y.name && x.file == y.file && x.props == y.props;
    });
}

}  // namespace writing

using namespace writing;

std::shared_ptr<WriteCache> MakeWriteCache() { return std::make_shared<WriteCache>(); }

bool WriteGame(const Table& table, const std::vector<std::string>& compiled, datafile::DataFileWriter& w,
               std::vector<std::string>* pending, std::string* error, const WriteOptions& options) {
    // Font glyph records are read in place, as 16-bit fields: every chunk starts 4-aligned.
    w.align_chunks(4);
    pending->clear();
    error->clear();
    if (table.rows("rooms").empty()) {
        *error = "rooms.txt: the game needs a room\n";
        return false;
    }
    datafile::GameHeader header;
    for (const Row& r : table.rows("rooms")) header.room_order.push_back(uint32_t(r.index));
    // The window opens at the size of the first room's view port, or of the room without views.
    const Row& first = table.rows("rooms").front();
    std::vector<int32_t> window = Ints(first, "size", 'x', {1024, 576});
    if (const std::vector<int32_t> view = Ints(first, "view", ',', {}); view.size() == 4 || view.size() == 8)
        window = {view[view.size() - 2], view[view.size() - 1]};
    header.window_width = uint32_t(window[0]);
    header.window_height = uint32_t(window[1]);
    const uint32_t last = 100001u + uint32_t(table.rows("instances").empty() ? 0 : table.rows("instances").back().index);
    header.last_instance_id = last + 1;
    datafile::write_header(w, header);
    // The game's probes are one-pixel rows and columns on inclusive bounding boxes: option bit 27.
    datafile::Options options_chunk;
    options_chunk.bits |= uint64_t(1) << 27;
    datafile::write_options(w, options_chunk);
    // One code entry per compiled function, in registry order: the code index is the row.
    datafile::CodeWriter code(true);
    for (const std::string& name : compiled) code.add_entry(name, {});
    code.write(w);
    std::vector<std::optional<datafile::ScriptEntry>> scripts;
    for (size_t i = 0; i < compiled.size(); ++i)
        if (compiled[i].rfind("txl_Script_", 0) == 0) scripts.push_back(datafile::ScriptEntry{compiled[i].substr(11), uint32_t(i)});
    datafile::write_scripts(w, scripts);
    const NameAt index(compiled);
    datafile::write_index_list(w, "GLOB", GlobalScripts(table, index, pending));
    datafile::write_index_list(w, "GMEN", {});
    DrawnArt own;
    const DrawnArt* art = ArtOf(table, options.font_dir, options.cache.get(), &own, error);
    if (!art) return false;
    WriteArt(table, w, *art, header.version, options.fonts);
    WriteSounds(table, w, options.sounds_as_wav ? OggEncoder{} : options.encode_ogg, options.cache.get());
    WriteObjects(table, index, w, header.version, pending);
    WriteRooms(table, index, w, pending);
    WritePaths(table, w);
    if (!WriteShaders(table, w, options.shader_dir, error)) return false;
    if (!WriteEffects(table, w, error)) return false;
    WriteTimelines(table, index, w, pending);
    WriteExtensions(table, w);
    WriteSequences(table, w);
    // The events and creation code whose functions are not compiled yet, for the start-up list:
    // the names family by family, then the families with their counts.
    const std::vector<PendingGroup> groups = GroupPending(table, *pending);
    datafile::Chunk& list = w.chunk("PEND");
    list.u32(uint32_t(pending->size()));
    for (const PendingGroup& g : groups)
        for (const std::string& name : g.functions) list.str(name);
    list.u32(uint32_t(groups.size()));
    for (const PendingGroup& g : groups) {
        list.str(g.family);
        list.u32(uint32_t(g.functions.size()));
    }
    return true;
}

}  // namespace gamedata
