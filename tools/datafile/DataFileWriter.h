// Writes the chunked game data file: "FORM", u32 payload size, then chunks of
// 4-letter tag + u32 payload size + payload. Offsets stored in chunks are
// absolute (from the start of the file); texts are pooled in a "STRG" chunk
// and referred to by the offset of their zero-terminated bytes.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace datafile {

// A position inside a chunk under construction.
struct Mark {
    uint32_t chunk = 0;
    uint32_t pos = 0;
};

// A u32 field that will receive the absolute offset of a Mark when the file is finished.
struct Slot {
    uint32_t chunk = 0;
    uint32_t pos = 0;
};

class DataFileWriter;

class Chunk {
public:
    const std::string& tag() const { return tag_; }
    uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }
    Mark here() const { return {index_, size()}; }

    Chunk& u8(uint8_t v);
    Chunk& u16(uint16_t v);
    Chunk& u32(uint32_t v);
    Chunk& i16(int16_t v) { return u16(static_cast<uint16_t>(v)); }
    Chunk& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
    Chunk& u64(uint64_t v);
    Chunk& f32(float v);
    Chunk& f64(double v);
    Chunk& bytes(const void* data, size_t n);
    Chunk& zeros(size_t n);
    Chunk& align(uint32_t n);  // pads with zeros to a multiple of n within the chunk

    Chunk& str(std::string_view text);  // u32 reference to the pooled text
    Chunk& no_str() { return u32(0); }  // u32 0: "no text"

    Slot offset_slot();                           // u32 placeholder, filled by DataFileWriter::point
    std::vector<Slot> list(uint32_t count);       // u32 count, then count placeholders
    void patch_u32(uint32_t pos, uint32_t value);  // overwrite a field already written

    const std::vector<uint8_t>& data() const { return bytes_; }

private:
    friend class DataFileWriter;
    Chunk(DataFileWriter* owner, uint32_t index, std::string tag) : owner_(owner), index_(index), tag_(std::move(tag)) {}

    DataFileWriter* owner_;
    uint32_t index_;
    std::string tag_;
    std::vector<uint8_t> bytes_;
};

class DataFileWriter {
public:
    // Appends a chunk; the reference stays valid for the writer's life.
    Chunk& chunk(std::string_view tag);

    // Places the pooled string chunk here instead of after the last chunk.
    void strings_here();

    // Pads every chunk's payload with zeros to a multiple of n when the file is finished, so
    // that each chunk starts n-aligned in the file (records read in place need that).
    void align_chunks(uint32_t n) { chunk_alignment_ = n; }

    // The slot will hold the absolute offset of target.
    void point(Slot slot, Mark target) { pointers_.push_back({slot, target}); }

    // Lays the file out and resolves every offset. The writer can be finished more than once.
    std::vector<uint8_t> finish();

    // Finishes and writes the file; on failure returns false with a message in *error.
    bool write_file(const std::string& path, std::string* error);

private:
    friend class Chunk;
    uint32_t intern(std::string_view text);  // index into texts_

    struct Pointer {
        Slot slot;
        Mark target;
    };
    struct StringUse {
        Slot slot;
        uint32_t text;
    };

    std::deque<Chunk> chunks_;
    std::vector<Pointer> pointers_;
    std::vector<StringUse> string_uses_;
    std::vector<std::string> texts_;
    std::unordered_map<std::string, uint32_t> text_index_;
    int strings_chunk_ = -1;
    uint32_t chunk_alignment_ = 1;
};

// Which of `total` slots `skip` names (the holes of an asset list): one look-up per slot, where a
// search of the list per slot grew with the square of a list's highest index.
std::vector<bool> skipped_slots(const std::vector<uint32_t>& skip, uint32_t total);

}  // namespace datafile
