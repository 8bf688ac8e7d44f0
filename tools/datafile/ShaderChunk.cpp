#include "ShaderChunk.h"

#include <algorithm>

namespace datafile {

namespace {

// Appends little-endian words and keeps a name pool after the fixed parts.
struct BlobBuilder {
    std::vector<uint8_t> bytes;
    std::vector<std::pair<uint32_t, std::string>> names;  // field position, text

    void word(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void name(const std::string& text) {
        names.emplace_back(static_cast<uint32_t>(bytes.size()), text);
        word(0);
    }
    void set(uint32_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
};

}  // namespace

std::vector<uint8_t> shader_blob(const ShaderStage& s) {
    BlobBuilder b;
    const uint32_t counts[6] = {uint32_t(s.buffers.size()), uint32_t(s.variables.size()), uint32_t(s.samplers.size()),
                                0, uint32_t(s.inputs.size()), uint32_t(s.source.size())};
    b.word(0x42534854u);  // "THSB"
    for (uint32_t c : counts) b.word(c);
    for (int i = 0; i < 6; ++i) b.word(0);  // table offsets and code offset, set below
    const uint32_t tables = 28;
    auto table_here = [&](uint32_t field, size_t count) {
        if (count) b.set(field, static_cast<uint32_t>(b.bytes.size()));
    };
    table_here(tables, s.buffers.size());
    for (const ShaderBuffer& x : s.buffers) {
        b.name(x.name);
        for (uint32_t v : {uint32_t(x.slot), 0u, 0u, uint32_t(x.size)}) b.word(v);
    }
    table_here(tables + 4, s.variables.size());
    for (const ShaderVariable& x : s.variables) {
        b.name(x.name);
        for (int32_t v : {x.buffer, x.offset, x.size, x.type, x.columns, x.rows, x.elements}) b.word(uint32_t(v));
    }
    table_here(tables + 8, s.samplers.size());
    for (const ShaderSampler& x : s.samplers) {
        b.name(x.name);
        b.word(uint32_t(x.slot));
        b.word(0);
    }
    table_here(tables + 16, s.inputs.size());
    for (const ShaderInput& x : s.inputs) {
        b.name(x.semantic);
        for (uint32_t v : {uint32_t(x.index), 0u, 0u, 0u}) b.word(v);
    }
    for (const auto& [field, text] : b.names) {
        b.set(field, static_cast<uint32_t>(b.bytes.size()));
        b.bytes.insert(b.bytes.end(), text.begin(), text.end());
        b.bytes.push_back(0);
    }
    b.set(tables + 20, static_cast<uint32_t>(b.bytes.size()));
    b.bytes.insert(b.bytes.end(), s.source.begin(), s.source.end());
    return b.bytes;
}

Chunk& write_shaders(DataFileWriter& w, const std::vector<ShaderEntry>& shaders, const std::vector<uint32_t>& skip) {
    Chunk& c = w.chunk("SHDR");
    const uint32_t total = static_cast<uint32_t>(shaders.size() + skip.size());
    c.u32(total);
    const uint32_t list = c.size();
    c.zeros(4 * size_t(total));
    std::vector<Slot> entries;
    const std::vector<bool> skipped = skipped_slots(skip, total);
    for (uint32_t i = 0; i < total; ++i)
        if (!skipped[i]) entries.push_back({c.here().chunk, list + 4 * i});
    for (size_t i = 0; i < shaders.size() && i < entries.size(); ++i) {
        const ShaderEntry& e = shaders[i];
        w.point(entries[i], c.here());
        c.str(e.name).u32(e.kind);
        c.zeros(24);
        const Slot vertex = c.offset_slot(), pixel = c.offset_slot();
        c.i32(static_cast<int32_t>(e.attributes.size()));
        for (const std::string& a : e.attributes) c.str(a);
        if (e.kind & 0x80000000u) {
            c.u32(e.version);
            if (e.version >= 1) c.zeros(32);
            if (e.version >= 2) c.zeros(16);
        }
        auto stage = [&](Slot slot, const ShaderStage& data, const std::string& error, bool present) {
            if (!present) return;
            c.align(4);
            w.point(slot, c.here());
            if (!error.empty()) {
                c.bytes(error.data(), error.size()).u8(0);
                return;
            }
            const std::vector<uint8_t> blob = shader_blob(data);
            c.bytes(blob.data(), blob.size());
        };
        const bool hasVertex = !e.absent && (e.pixel_error.empty() || !e.vertex_error.empty());
        const bool hasPixel = !e.absent && (e.vertex_error.empty() || !e.pixel_error.empty());
        stage(vertex, e.vertex, e.vertex_error, hasVertex);
        stage(pixel, e.pixel, e.pixel_error, hasPixel);
    }
    return c;
}

Chunk& write_effect_types(DataFileWriter& w, const std::vector<EffectDescription>& effects,
                          const std::vector<uint32_t>& skip) {
    Chunk& c = w.chunk("FEDS");
    const uint32_t total = static_cast<uint32_t>(effects.size() + skip.size());
    c.u32(1).u32(total);
    const uint32_t list = c.size();
    c.zeros(4 * size_t(total));
    const std::vector<bool> skipped = skipped_slots(skip, total);
    for (uint32_t i = 0, next = 0; i < total && next < effects.size(); ++i) {
        if (skipped[i]) continue;
        w.point({c.here().chunk, list + 4 * i}, c.here());
        c.str(effects[next].name).str(effects[next].json);
        ++next;
    }
    return c;
}

}  // namespace datafile
