#include "DataFileWriter.h"

#include <bit>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace datafile {

namespace {

void put_le(std::vector<uint8_t>& out, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void set_le32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t checked_u32(uint64_t v) {
    if (v > UINT32_MAX) throw std::length_error("data file larger than 4 GiB");
    return static_cast<uint32_t>(v);
}

}  // namespace

Chunk& Chunk::u8(uint8_t v) { put_le(bytes_, v, 1); return *this; }
Chunk& Chunk::u16(uint16_t v) { put_le(bytes_, v, 2); return *this; }
Chunk& Chunk::u32(uint32_t v) { put_le(bytes_, v, 4); return *this; }
Chunk& Chunk::u64(uint64_t v) { put_le(bytes_, v, 8); return *this; }
Chunk& Chunk::f32(float v) { return u32(std::bit_cast<uint32_t>(v)); }
Chunk& Chunk::f64(double v) { return u64(std::bit_cast<uint64_t>(v)); }

Chunk& Chunk::bytes(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + n);
    return *this;
}

Chunk& Chunk::zeros(size_t n) {
    bytes_.resize(bytes_.size() + n, 0);
    return *this;
}

Chunk& Chunk::align(uint32_t n) {
    while (n > 1 && bytes_.size() % n != 0) bytes_.push_back(0);
    return *this;
}

Chunk& Chunk::str(std::string_view text) {
    owner_->string_uses_.push_back({offset_slot(), owner_->intern(text)});
    return *this;
}

Slot Chunk::offset_slot() {
    Slot s{index_, size()};
    u32(0);
    return s;
}

std::vector<Slot> Chunk::list(uint32_t count) {
    u32(count);
    std::vector<Slot> slots;
    slots.reserve(count);
    for (uint32_t i = 0; i < count; ++i) slots.push_back(offset_slot());
    return slots;
}

void Chunk::patch_u32(uint32_t pos, uint32_t value) {
    if (pos + 4 > bytes_.size()) throw std::out_of_range("patch_u32 past the end of the chunk");
    set_le32(bytes_.data() + pos, value);
}

Chunk& DataFileWriter::chunk(std::string_view tag) {
    if (tag.size() != 4) throw std::invalid_argument("chunk tags have four letters");
    chunks_.push_back(Chunk(this, static_cast<uint32_t>(chunks_.size()), std::string(tag)));
    return chunks_.back();
}

void DataFileWriter::strings_here() {
    if (strings_chunk_ < 0) strings_chunk_ = static_cast<int>(chunk("STRG").index_);
}

uint32_t DataFileWriter::intern(std::string_view text) {
    auto [it, added] = text_index_.try_emplace(std::string(text), static_cast<uint32_t>(texts_.size()));
    if (added) texts_.emplace_back(text);
    return it->second;
}

std::vector<uint8_t> DataFileWriter::finish() {
    if (!texts_.empty()) strings_here();

    // The string chunk: u32 count, count absolute offsets of the entries,
    // then each entry as u32 length + bytes + NUL. References point at the bytes.
    std::vector<uint32_t> text_pos;  // position of each text's bytes inside the string chunk
    if (strings_chunk_ >= 0) {
        Chunk& s = chunks_[strings_chunk_];
        s.bytes_.clear();
        std::vector<Slot> entries = s.list(static_cast<uint32_t>(texts_.size()));
        for (size_t i = 0; i < texts_.size(); ++i) {
            Mark entry = s.here();
            s.u32(checked_u32(texts_[i].size()));
            text_pos.push_back(s.size());
            s.bytes(texts_[i].data(), texts_[i].size()).u8(0);
            pointers_.push_back({entries[i], entry});
        }
    }

    if (chunk_alignment_ > 1)
        for (Chunk& c : chunks_) c.align(chunk_alignment_);

    std::vector<uint32_t> base(chunks_.size());
    uint64_t at = 8;
    for (const Chunk& c : chunks_) {
        base[c.index_] = checked_u32(at + 8);
        at += 8 + c.bytes_.size();
    }
    checked_u32(at);

    auto patch = [&](Slot slot, uint32_t value) { chunks_[slot.chunk].patch_u32(slot.pos, value); };
    for (const Pointer& p : pointers_) patch(p.slot, base[p.target.chunk] + p.target.pos);
    for (const StringUse& u : string_uses_) patch(u.slot, base[strings_chunk_] + text_pos[u.text]);
    if (strings_chunk_ >= 0) pointers_.resize(pointers_.size() - texts_.size());

    std::vector<uint8_t> out;
    out.reserve(at);
    out.insert(out.end(), {'F', 'O', 'R', 'M'});
    put_le(out, at - 8, 4);
    for (const Chunk& c : chunks_) {
        out.insert(out.end(), c.tag_.begin(), c.tag_.end());
        put_le(out, c.bytes_.size(), 4);
        out.insert(out.end(), c.bytes_.begin(), c.bytes_.end());
    }
    return out;
}

bool DataFileWriter::write_file(const std::string& path, std::string* error) {
    std::vector<uint8_t> data;
    try {
        data = finish();
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    f.close();
    if (!f) {
        if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

std::vector<bool> skipped_slots(const std::vector<uint32_t>& skip, uint32_t total) {
    std::vector<bool> skipped(total, false);
    for (uint32_t i : skip)
        if (i < total) skipped[i] = true;
    return skipped;
}

}  // namespace datafile
