/*
 * Writes the sound records, audio blocks and group names through a DataFileWriter, and builds WAV
 * files in plain memory. Sounds and blocks first get a list of slots, then each present entry is
 * appended and its slot pointed at it, so an entry keeps its index even when its neighbours are
 * empty. The main data and the group files share one block writer, which keeps their audio layout
 * the same.
 */
#include "SoundChunk.h"

namespace datafile {

void write_sounds(DataFileWriter& w, const std::vector<std::optional<SoundEntry>>& sounds) {
    Chunk& c = w.chunk("SOND");
    std::vector<Slot> slots = c.list(static_cast<uint32_t>(sounds.size()));
    for (size_t i = 0; i < sounds.size(); ++i) {
        if (!sounds[i]) continue;
        const SoundEntry& s = *sounds[i];
        w.point(slots[i], c.here());
        // The name is cut at the last dot: "a.b.wav" gives "a.b", and a name without a dot is kept
        // whole because rfind returns npos.
        c.str(s.file_name.substr(0, s.file_name.rfind('.'))).i32(s.flags).str(".wav").str(s.file_name).u32(0);
        c.f32(s.volume).f32(1.0f).i32(s.group).u32(s.audio_index);
    }
}

namespace {
void write_blocks(DataFileWriter& w, Chunk& c, const std::vector<std::optional<std::vector<uint8_t>>>& blocks) {
    std::vector<Slot> slots = c.list(static_cast<uint32_t>(blocks.size()));
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (!blocks[i]) continue;
        // Align before pointing the slot, or the offset would name the padding instead of the
        // length word.
        c.align(4);
        w.point(slots[i], c.here());
        c.u32(static_cast<uint32_t>(blocks[i]->size())).bytes(blocks[i]->data(), blocks[i]->size());
    }
}
}  // namespace

void write_audio_data(DataFileWriter& w, const std::vector<std::optional<std::vector<uint8_t>>>& blocks) {
    write_blocks(w, w.chunk("AUDO"), blocks);
}

void write_audio_groups(DataFileWriter& w, const std::vector<std::string>& names) {
    Chunk& c = w.chunk("AGRP");
    c.u32(static_cast<uint32_t>(names.size()));
    for (const std::string& name : names) c.str(name);
}

std::vector<uint8_t> make_group_file(const std::vector<std::optional<std::vector<uint8_t>>>& blocks) {
    DataFileWriter w;
    write_blocks(w, w.chunk("AUDO"), blocks);
    return w.finish();
}

std::vector<uint8_t> make_wav(const WavLayout& layout, const std::vector<uint8_t>& samples) {
    std::vector<uint8_t> out;
    auto u16 = [&](uint32_t v) { out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8)); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    auto id = [&](const std::string& text) {
        // An id takes exactly four bytes: shorter text is filled with spaces, longer text is cut.
        for (size_t i = 0; i < 4; ++i) out.push_back(i < text.size() ? uint8_t(text[i]) : uint8_t(' '));
    };
    auto chunk = [&](const std::string& name, const std::vector<uint8_t>& content) {
        id(name);
        u32(static_cast<uint32_t>(content.size()));
        out.insert(out.end(), content.begin(), content.end());
        // RIFF chunks start at even offsets. The pad byte is not counted in the size field: 5
        // bytes of content store size 5 but take 6.
        if (content.size() & 1) out.push_back(0);
    };
    id("RIFF");
    u32(0);
    id("WAVE");
    std::vector<uint8_t> fmt(layout.fmt_size < 16 ? layout.fmt_size : 16, 0);
    // Bytes per sample frame: 2 channels of 16 bits give 4, so 44100 Hz gives a byte rate of
    // 176400.
    const uint32_t block = uint32_t(layout.channels) * layout.bits / 8;
    const uint8_t fields[16] = {uint8_t(layout.format_tag), uint8_t(layout.format_tag >> 8), uint8_t(layout.channels),
                                uint8_t(layout.channels >> 8), uint8_t(layout.rate), uint8_t(layout.rate >> 8),
                                uint8_t(layout.rate >> 16), uint8_t(layout.rate >> 24), uint8_t(layout.rate * block),
                                uint8_t((layout.rate * block) >> 8), uint8_t((layout.rate * block) >> 16),
                                uint8_t((layout.rate * block) >> 24), uint8_t(block), uint8_t(block >> 8),
                                uint8_t(layout.bits), uint8_t(layout.bits >> 8)};
    for (size_t i = 0; i < fmt.size(); ++i) fmt[i] = fields[i];
    fmt.resize(layout.fmt_size, 0);
    if (layout.data_before_fmt) chunk("data", samples);
    chunk("fmt ", fmt);
    for (const auto& [name, content] : layout.extra_chunks) chunk(name, content);
    if (!layout.data_before_fmt) chunk("data", samples);
    // The size leaves out the id and the size word: 4 sample bytes and a 16-byte fmt make 48
    // bytes, so 40 replaces the zero written at the start.
    const uint32_t riff = static_cast<uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i) out[4 + size_t(i)] = uint8_t(riff >> (8 * i));
    return out;
}

}  // namespace datafile
