// The chunks the loader itself reads: options, code with its function and variable reference
// chains (current and legacy layouts), global-init and game-end lists, features, texture
// pages and textures without images, and stub rooms. Also the minimal game and the mutators
// that make hostile files from good ones.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "DataFileWriter.h"
#include "GameHeader.h"

namespace datafile {

// ---- Options ("OPTN") --------------------------------------------------------------------------

struct Options {
    bool legacy = false;
    int32_t layout_version = 2;  // current layout only
    uint64_t bits = 1u << 4 | 1u << 9 | 1u << 29;  // show cursor, Alt+Enter, array copy-on-write
    int32_t value_a = 100;
    uint32_t window_colour = 0xFFFFFF;
    std::vector<std::pair<std::string, std::string>> constants;
    // Legacy layout: int32 fields by their byte offset (0 fullscreen, 16 show cursor, ...).
    std::vector<std::pair<uint32_t, int32_t>> legacy_fields = {{16, 1}, {20, 100}, {32, 0xFFFFFF}, {60, 1}};
};
Chunk& write_options(DataFileWriter& w, const Options& o);

// ---- Code, function and variable references ----------------------------------------------

// Byte code with its references. Instruction words are raw u32s; a reference names the operand
// word that the loader rewrites, and the writer links all references of one name into a chain.
class CodeWriter {
public:
    explicit CodeWriter(bool current_layout) : current_(current_layout) {}

    // Returns the entry's index.
    uint32_t add_entry(std::string name, std::vector<uint32_t> words);
    // The operand at word `operand` of the entry calls or pushes function `name`.
    void function_ref(uint32_t entry, uint32_t operand, const std::string& name);
    // The operand at word `operand` reads variable `name`; its top five bits stay as written.
    void variable_ref(uint32_t entry, uint32_t operand, const std::string& name, int32_t kind = -1, int32_t id = -1);

    // Writes CODE, FUNC and VARI (in that order).
    void write(DataFileWriter& w, int32_t instance_count = 0, int32_t global_count = 0, int32_t max_locals = 0);

    // The operand words per name's chain, in chain order (entry, word), for tests.
    struct Use {
        uint32_t entry, word;
    };
    struct Name {
        std::string name;
        int32_t kind = -1, id = -1;
        std::vector<Use> uses;
    };
    const std::vector<Name>& functions() const { return functions_; }
    const std::vector<Name>& variables() const { return variables_; }

private:
    Name& find(std::vector<Name>& names, std::unordered_map<std::string, size_t>& index, const std::string& name);
    uint32_t chain_position(bool function, Use use) const;  // position inside CODE's payload

    bool current_;
    struct Entry {
        std::string name;
        std::vector<uint32_t> words;
        uint32_t code_pos = 0;  // of the first word, inside CODE's payload
    };
    std::vector<Entry> entries_;
    std::vector<Name> functions_, variables_;
    std::unordered_map<std::string, size_t> function_index_, variable_index_;
};

// Instruction words: opcode (5 bits) and flags in the top byte, data type in bits 16-19.
constexpr uint32_t code_instruction(uint32_t opcode, bool operand, uint32_t type, uint16_t low = 0) {
    return (opcode | (operand ? 0x40u : 0u)) << 24 | (type & 0xF) << 16 | low;
}

// ---- Small tables -------------------------------------------------------------------------

Chunk& write_index_list(DataFileWriter& w, const char* tag, const std::vector<uint32_t>& indices);  // GLOB, GMEN
Chunk& write_features(DataFileWriter& w, const std::vector<std::string>& names);

struct TexturePage {
    int16_t texture = 0;  // texture table index at byte 20
    int16_t frame_width = 0, frame_height = 0;  // the uncropped frame size at bytes 16 and 18
    // The rectangle on the page and the trimmed image inside the frame (bytes 0 to 15).
    uint16_t x = 0, y = 0, width = 0, height = 0;
    uint16_t x_offset = 0, y_offset = 0, crop_width = 0, crop_height = 0;
};
Chunk& write_texture_pages(DataFileWriter& w, const std::vector<TexturePage>& pages);
// Where entry i of a TPAG chunk of `count` entries lies, for records that point at it.
Mark texture_page_mark(const Chunk& pages, uint32_t count, uint32_t i);

struct Texture {
    uint32_t flags = 0;
    uint32_t value = 0;
    int16_t width = 256, height = 256;
    uint32_t group = 0;
    std::vector<uint8_t> image;  // an image file (PNG, ...); empty: the page is loaded from outside
};
Chunk& write_textures(DataFileWriter& w, const std::vector<Texture>& textures);

// EMBI: named images, each a TPAG entry (index into `pages` of `page_count` entries; -1: none).
// A texture group (TGIN): pages are TXTR page numbers; load type 0 default, 1 dynamic (pages are
// files beside the game, "dir/name_N.ext").
struct TextureGroupEntry {
    std::string name, directory, extension;
    int32_t load_type = 0;
    std::vector<int32_t> pages, sprites, fonts, tilesets;
};
Chunk& write_texture_groups(DataFileWriter& w, const std::vector<TextureGroupEntry>& groups, int32_t version = 1);

struct EmbeddedImageEntry {
    std::string name;
    int32_t texture_page = -1;
};
Chunk& write_embedded_images(DataFileWriter& w, const std::vector<EmbeddedImageEntry>& images, const Chunk& pages,
                             uint32_t page_count, int32_t version = 1);

// One room of the writer's defaults per name: no instances, layers or code.
Chunk& write_stub_rooms(DataFileWriter& w, const std::vector<std::string>& names);

// ---- A whole game ----------------------------------------------------------------------------

// Header, options, code with two events (Create and Step of one object) and their variable
// references, global-init and game-end lists, features, texture pages and textures, two rooms.
// Objects and full rooms come from their own writers. The Step event calls each function of
// `calls` once directly and once pushed as a value. The two events are byte code that only an
// interpreter runs: a program runs the game without them (`with_events` false, an empty code
// table), since each code entry it keeps must name one of its compiled functions.
// With images the game draws: a real texture page (the demo page), a tileset for the tilemap, a
// block sprite for the placed object, and an embedded fallback image.
void write_minimal_game(DataFileWriter& w, const GameHeader& header = {}, const std::vector<std::string>& calls = {},
                        bool with_events = true, bool with_images = false);

// ---- Hostile files ----------------------------------------------------------------------------

namespace mutate {
// Payload offset of the first chunk with the tag, or 0 when none.
uint32_t find_chunk(const std::vector<uint8_t>& file, const char* tag);
void set_u32(std::vector<uint8_t>& file, size_t at, uint32_t value);
uint32_t get_u32(const std::vector<uint8_t>& file, size_t at);
// Keeps the first n bytes (the FORM size is left as it was).
void truncate(std::vector<uint8_t>& file, size_t n);
// Makes the chunk claim extra bytes more than it has.
void overlong_chunk(std::vector<uint8_t>& file, const char* tag, uint32_t extra);
// Sets the chunk's first u32 (its count) to value.
void huge_count(std::vector<uint8_t>& file, const char* tag, uint32_t value = 0xFFFFFFFF);
// Makes the first chain of the FUNC or VARI chunk point at itself with a huge occurrence count.
void cyclic_chain(std::vector<uint8_t>& file, const char* tag, bool current_layout);
// Flips bits at positions drawn from seed (deterministic); sometimes truncates or patches the
// FORM size back to the file size so the walk goes on.
void scramble(std::vector<uint8_t>& file, uint32_t seed);
}  // namespace mutate

}  // namespace datafile
