#include "GameChunks.h"
#include "BackgroundChunk.h"
#include "ImageWriter.h"
#include "ObjectChunk.h"
#include "RoomChunk.h"
#include "SpriteChunk.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <stdexcept>

namespace datafile {

Chunk& write_options(DataFileWriter& w, const Options& o) {
    Chunk& c = w.chunk("OPTN");
    if (!o.legacy) {
        c.i32(-1).i32(o.layout_version).u64(o.bits);  // 0, 4, 8
        c.i32(o.value_a).u32(o.window_colour);          // 16, 20
        c.zeros(12).i32(0).i32(0).zeros(8);             // 24, 36, 40, 44
        c.no_str().i32(0);                              // 52, 56
    } else {
        std::vector<int32_t> fields(35, 0);  // offsets 0 .. 136
        for (auto [offset, value] : o.legacy_fields) fields.at(offset / 4) = value;
        for (int32_t v : fields) c.i32(v);
    }
    c.u32(static_cast<uint32_t>(o.constants.size()));  // 60 current, 140 legacy
    for (const auto& [name, value] : o.constants) c.str(name).str(value);
    return c;
}

uint32_t CodeWriter::add_entry(std::string name, std::vector<uint32_t> words) {
    entries_.push_back({std::move(name), std::move(words), 0});
    return static_cast<uint32_t>(entries_.size() - 1);
}

CodeWriter::Name& CodeWriter::find(std::vector<Name>& names, std::unordered_map<std::string, size_t>& index,
                                   const std::string& name) {
    auto [it, added] = index.try_emplace(name, names.size());
    if (added) names.push_back({name, -1, -1, {}});
    return names[it->second];
}

void CodeWriter::function_ref(uint32_t entry, uint32_t operand, const std::string& name) {
    find(functions_, function_index_, name).uses.push_back({entry, operand});
}

void CodeWriter::variable_ref(uint32_t entry, uint32_t operand, const std::string& name, int32_t kind, int32_t id) {
    Name& n = find(variables_, variable_index_, name);
    n.kind = kind;
    n.id = id;
    n.uses.push_back({entry, operand});
}

// Function chains of the current layout stop at the operand itself; the others at the
// instruction before it.
uint32_t CodeWriter::chain_position(bool function, Use use) const {
    const uint32_t operand = entries_.at(use.entry).code_pos + 4 * use.word;
    return function && current_ ? operand : operand - 4;
}

void CodeWriter::write(DataFileWriter& w, int32_t instance_count, int32_t global_count, int32_t max_locals) {
    Chunk& code = w.chunk("CODE");
    std::vector<Slot> slots = code.list(static_cast<uint32_t>(entries_.size()));
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        w.point(slots[i], code.here());
        code.str(e.name).u32(static_cast<uint32_t>(e.words.size() * 4));
        if (current_) code.u32(0).u32(8).u32(0);  // byte code 8 bytes after the word at 12; not skipped
        e.code_pos = code.size();
        for (uint32_t word : e.words) code.u32(word);
    }

    // Links each name's uses into a chain in position order; returns the first position.
    auto link = [&](Name& n, bool function) -> Mark {
        std::sort(n.uses.begin(), n.uses.end(), [&](Use a, Use b) { return chain_position(function, a) < chain_position(function, b); });
        for (size_t k = 0; k < n.uses.size(); ++k) {
            const uint32_t at = chain_position(function, n.uses[k]);
            const uint32_t next = k + 1 < n.uses.size() ? chain_position(function, n.uses[k + 1]) : at;
            const uint32_t distance = next - at;
            const uint32_t operand = function && current_ ? at : at + 4;
            uint32_t value = distance;
            if (!function) {
                uint32_t old = 0;
                std::memcpy(&old, code.data().data() + operand, 4);
                value = (old & 0xF8000000u) | (distance & (current_ ? 0x0FFFFFFFu : 0x1FFFFFFFu));
            }
            code.patch_u32(operand, value);
        }
        return {code.here().chunk, n.uses.empty() ? 0 : chain_position(function, n.uses.front())};
    };
    auto first = [&](Chunk& c, Name& n, bool function) {
        Mark m = link(n, function);
        if (n.uses.empty()) c.u32(0);
        else w.point(c.offset_slot(), m);
    };

    Chunk& func = w.chunk("FUNC");
    if (current_) func.u32(static_cast<uint32_t>(functions_.size()));
    for (Name& n : functions_) {
        func.str(n.name).u32(static_cast<uint32_t>(n.uses.size()));
        first(func, n, true);
    }
    if (current_) func.u32(0);  // code locals table: no entries

    Chunk& vari = w.chunk("VARI");
    if (current_) vari.i32(instance_count).i32(global_count).i32(max_locals);
    for (Name& n : variables_) {
        vari.str(n.name);
        if (current_) vari.i32(n.kind).i32(n.id);
        vari.u32(static_cast<uint32_t>(n.uses.size()));
        first(vari, n, false);
    }
    if (current_)
        while (vari.size() < 32) vari.u32(0);  // a zero name ends the list
}

Chunk& write_index_list(DataFileWriter& w, const char* tag, const std::vector<uint32_t>& indices) {
    Chunk& c = w.chunk(tag);
    c.u32(static_cast<uint32_t>(indices.size()));
    for (uint32_t i : indices) c.u32(i);
    return c;
}

Chunk& write_features(DataFileWriter& w, const std::vector<std::string>& names) {
    Chunk& c = w.chunk("FEAT");
    c.u32(static_cast<uint32_t>(names.size()));
    for (const std::string& n : names) c.str(n);
    return c;
}

Chunk& write_texture_pages(DataFileWriter& w, const std::vector<TexturePage>& pages) {
    Chunk& c = w.chunk("TPAG");
    std::vector<Slot> slots = c.list(static_cast<uint32_t>(pages.size()));
    for (size_t i = 0; i < pages.size(); ++i) {
        w.point(slots[i], c.here());
        const TexturePage& p = pages[i];
        c.u16(p.x).u16(p.y).u16(p.width).u16(p.height).u16(p.x_offset).u16(p.y_offset).u16(p.crop_width);
        c.u16(p.crop_height).i16(p.frame_width).i16(p.frame_height).i16(p.texture).u16(0);
    }
    return c;
}

Mark texture_page_mark(const Chunk& pages, uint32_t count, uint32_t i) {
    Mark m = pages.here();
    m.pos = 4 + 4 * count + 24 * i;  // the count, the offsets, then 24-byte entries
    return m;
}

Chunk& write_textures(DataFileWriter& w, const std::vector<Texture>& textures) {
    Chunk& c = w.chunk("TXTR");
    std::vector<Slot> slots = c.list(static_cast<uint32_t>(textures.size()));
    std::vector<Slot> images;
    for (size_t i = 0; i < textures.size(); ++i) {
        const Texture& t = textures[i];
        w.point(slots[i], c.here());
        c.u32(t.flags).u32(t.value).u32(static_cast<uint32_t>(t.image.size()));  // 0, 4, 8
        c.i16(t.width).u16(0).i16(t.height).u16(0);  // 12, 16
        c.u32(t.group);                        // 20
        images.push_back(t.image.empty() ? Slot{} : c.offset_slot());  // 24: 0 when loaded from outside
        if (t.image.empty()) c.u32(0);
    }
    for (size_t i = 0; i < textures.size(); ++i) {
        if (textures[i].image.empty()) continue;
        c.align(4);
        w.point(images[i], c.here());
        c.bytes(textures[i].image.data(), textures[i].image.size());
    }
    // A deflated image is of any length; the chunks after it hold records read in place.
    c.align(4);
    return c;
}

Chunk& write_embedded_images(DataFileWriter& w, const std::vector<EmbeddedImageEntry>& images, const Chunk& pages,
                             uint32_t page_count, int32_t version) {
    Chunk& c = w.chunk("EMBI");
    c.i32(version).u32(static_cast<uint32_t>(images.size()));
    for (const EmbeddedImageEntry& e : images) {
        c.str(e.name);
        if (e.texture_page >= 0 && uint32_t(e.texture_page) < page_count)
            w.point(c.offset_slot(), texture_page_mark(pages, page_count, uint32_t(e.texture_page)));
        else
            c.u32(0);
    }
    return c;
}

Chunk& write_texture_groups(DataFileWriter& w, const std::vector<TextureGroupEntry>& groups, int32_t version) {
    Chunk& c = w.chunk("TGIN");
    c.i32(version);
    const std::vector<Slot> entries = c.list(static_cast<uint32_t>(groups.size()));
    for (size_t i = 0; i < groups.size(); ++i) {
        const TextureGroupEntry& g = groups[i];
        w.point(entries[i], c.here());
        c.str(g.name).str(g.directory).str(g.extension).i32(g.load_type);
        Slot lists[4] = {c.offset_slot(), c.offset_slot(), c.offset_slot(), c.offset_slot()};
        const std::vector<int32_t>* values[4] = {&g.pages, &g.sprites, &g.fonts, &g.tilesets};
        for (int k = 0; k < 4; ++k) {
            w.point(lists[k], c.here());
            c.u32(static_cast<uint32_t>(values[k]->size()));
            for (int32_t v : *values[k]) c.i32(v);
        }
    }
    return c;
}

Chunk& write_stub_rooms(DataFileWriter& w, const std::vector<std::string>& names) {
    std::vector<std::optional<RoomEntry>> rooms;
    for (const std::string& name : names) {
        RoomEntry room;
        room.name = name;
        rooms.push_back(room);
    }
    return write_rooms(w, rooms);
}

namespace {

// The demo page's assets: the sprite first (its frame names its page by index, before the pages
// exist), then the tileset, the pages, the page image and the fallback image.
void write_demo_assets(DataFileWriter& w, bool layered) {
    SpriteEntry block;
    block.name = "spr_block";
    block.width = block.height = 32;
    block.bbox_right = block.bbox_bottom = 31;
    block.frames = {{64, 0, 32, 32, 0, 0, 32, 32, 32, 32, 0}};
    write_sprites(w, {block}, layered);
    TexturePage tiles{0, 64, 16, 0, 0, 64, 16, 0, 0, 64, 16};
    TexturePage frame{0, 32, 32, 64, 0, 32, 32, 0, 0, 32, 32};
    TexturePage checker{0, 8, 8, 96, 0, 8, 8, 0, 0, 8, 8};
    Chunk& pages = write_texture_pages(w, {tiles, frame, checker});
    BackgroundEntry tileset;
    tileset.name = "ts_ground";
    tileset.texture_page = 0;
    tileset.tile_width = tileset.tile_height = 16;
    tileset.columns = 4;
    tileset.tile_count = 4;
    write_backgrounds(w, {tileset}, &pages, 3);
    Texture page;
    const DemoPage demo = demo_page();
    page.width = DemoPage::width;
    page.height = DemoPage::height;
    page.image = encode_png(demo.pixels, DemoPage::width, DemoPage::height);
    write_textures(w, {page});
    write_embedded_images(w, {{"fallbacktexture", 2}}, pages, 3);
}

// The minimal game's Create and Step events of one object, as byte code with variable and
// function references.
void write_minimal_events(CodeWriter& code, const std::vector<std::string>& calls) {
    const uint32_t pushVariable = code_instruction(0x1C, true, 5);
    const uint32_t popVariable = code_instruction(0x05, true, 5);
    uint32_t create = code.add_entry("txl_Object_obj_player_Create_0", {pushVariable, 0, popVariable, 0});
    std::vector<uint32_t> stepWords = {pushVariable, 0};
    for (size_t i = 0; i < calls.size(); ++i) {
        stepWords.insert(stepWords.end(), {code_instruction(0x19, true, 2), 0, code_instruction(0x19, true, 2, 0xFFF5), 0});
    }
    uint32_t step = code.add_entry("txl_Object_obj_player_Step_0", stepWords);
    for (uint32_t i = 0; i < calls.size(); ++i) {
        code.function_ref(step, 3 + 4 * i, calls[i]);
        code.function_ref(step, 5 + 4 * i, calls[i]);
    }
    code.variable_ref(create, 1, "hp", 0, 100000);
    code.variable_ref(create, 3, "speed", 0, 100001);
    code.variable_ref(step, 1, "hp", 0, 100000);
}

}  // namespace

void write_minimal_game(DataFileWriter& w, const GameHeader& base, const std::vector<std::string>& calls,
                        bool with_events, bool with_images) {
    GameHeader header = base;
    header.room_order = {0, 1};
    write_header(w, header);
    Options options;
    options.constants = {{"@@VersionMajor", "1"}, {"@@DrawColour", "0xFFFFFFFF"}};
    write_options(w, options);

    const bool current = header.version >= 15;
    CodeWriter code(current);
    if (with_events) write_minimal_events(code, calls);
    code.write(w, 2, 0, 0);

    write_index_list(w, "GLOB", {});
    write_index_list(w, "GMEN", {});
    write_features(w, {"minimal"});
    if (with_images) {
        write_demo_assets(w, header.runtime_generation >= 2);
    } else {
        write_texture_pages(w, {{0}});
        write_textures(w, {{}});
    }
    // The first room holds a row of placed blocks on an instance layer over a tilemap; the
    // object has no events, so the game runs without code of its own.
    ObjectEntry block;
    block.name = "obj_block";
    if (with_images) block.sprite = 0;
    write_objects(w, {block}, header.version);
    RoomEntry first;
    first.name = "rm_first";
    first.format_version = 2;
    if (with_images) first.background_colour = 0xE0B070;  // sky
    LayerEntry instances;
    instances.name = "Instances";
    instances.id = 1;
    LayerEntry tiles;
    tiles.name = "Tiles";
    tiles.id = 2;
    tiles.type = LAYER_TILEMAP;
    tiles.depth = 100;
    tiles.tileset = 0;
    tiles.tiles_wide = 8;
    tiles.tiles_high = 2;
    tiles.cells.assign(16, 1);
    if (with_images) {
        // Ground under the blocks across the room: grass over stone, a turned and a mirrored
        // tile, water at the ends.
        tiles.y = 352;
        tiles.tiles_wide = 64;
        tiles.cells.assign(128, 1);
        for (uint32_t i = 64; i < 128; ++i) tiles.cells[i] = 2;
        tiles.cells[5] = 1 | 0x40000000u;
        tiles.cells[6] = 1 | 0x10000000u;
        tiles.cells[0] = tiles.cells[63] = 3;
    }
    for (uint32_t i = 0; i < 4; ++i) {
        PlacedInstance block;
        block.x = int32_t(64 * i);
        block.y = 320;
        block.id = 100001 + i;
        first.instances.push_back(block);
        instances.instance_ids.push_back(int32_t(block.id));
    }
    first.layers = {instances, tiles};
    RoomEntry second;
    second.name = "rm_second";
    write_rooms(w, {first, second});
}

namespace mutate {

uint32_t get_u32(const std::vector<uint8_t>& file, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4 && at + i < file.size(); ++i) v |= uint32_t(file[at + i]) << (8 * i);
    return v;
}

void set_u32(std::vector<uint8_t>& file, size_t at, uint32_t value) {
    for (int i = 0; i < 4 && at + i < file.size(); ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t find_chunk(const std::vector<uint8_t>& file, const char* tag) {
    for (size_t at = 8; at + 8 <= file.size();) {
        const uint32_t size = get_u32(file, at + 4);
        if (std::memcmp(file.data() + at, tag, 4) == 0) return static_cast<uint32_t>(at + 8);
        at += 8 + size_t(size);
    }
    return 0;
}

void truncate(std::vector<uint8_t>& file, size_t n) { file.resize(std::min(n, file.size())); }

void overlong_chunk(std::vector<uint8_t>& file, const char* tag, uint32_t extra) {
    if (uint32_t at = find_chunk(file, tag)) set_u32(file, at - 4, get_u32(file, at - 4) + extra);
}

void huge_count(std::vector<uint8_t>& file, const char* tag, uint32_t value) {
    if (uint32_t at = find_chunk(file, tag)) set_u32(file, at, value);
}

void cyclic_chain(std::vector<uint8_t>& file, const char* tag, bool current_layout) {
    const uint32_t at = find_chunk(file, tag);
    if (!at) return;
    const bool vari = std::memcmp(tag, "VARI", 4) == 0;
    // The first entry's occurrence count and first position.
    size_t entry = at + (current_layout ? (vari ? 12 : 4) : 0);
    size_t count = entry + (current_layout && vari ? 12 : 4);
    const uint32_t first = get_u32(file, count + 4);
    set_u32(file, count, 0x40000000);
    // A distance of zero keeps the walk on one word.
    const size_t operand = vari || !current_layout ? first + 4 : first;
    set_u32(file, operand, vari ? get_u32(file, operand) & 0xF8000000u : 0);
}

void scramble(std::vector<uint8_t>& file, uint32_t seed) {
    std::mt19937 rng(seed);
    if (file.size() < 16) return;
    switch (rng() % 4) {
        case 0:  // scattered bytes
            for (uint32_t k = 1 + rng() % 8; k > 0; --k) file[8 + rng() % (file.size() - 8)] = static_cast<uint8_t>(rng());
            break;
        case 1:  // a word with an edge value
        {
            static const uint32_t kValues[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFF, 0x10000};
            size_t at = 8 + (rng() % ((file.size() - 8) / 4)) * 4;
            uint32_t v = rng() % 2 ? kValues[rng() % std::size(kValues)] : static_cast<uint32_t>(rng() % (file.size() + 64));
            set_u32(file, at, v);
            break;
        }
        case 2:  // cut short
            file.resize(8 + rng() % (file.size() - 8));
            break;
        default:  // a few bits
            for (uint32_t k = 1 + rng() % 4; k > 0; --k) file[8 + rng() % (file.size() - 8)] ^= uint8_t(1u << (rng() % 8));
            break;
    }
    // Most mutants keep a matching FORM size, so the walk reaches the chunks.
    if (rng() % 4 != 0) set_u32(file, 4, static_cast<uint32_t>(file.size() - 8));
}

}  // namespace mutate

}  // namespace datafile
