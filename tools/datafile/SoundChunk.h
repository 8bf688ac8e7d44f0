// The sound chunks: SOND (one record per sound), AUDO (the audio data of group 0), AGRP (the
// audio group names) and the group files "audiogroup%d.dat" with the data of one group each.
// Also a RIFF WAVE maker for uncompressed sound data.
#pragma once

#include "DataFileWriter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datafile {

struct SoundEntry {
    std::string file_name;  // "jump.wav"; the sound's name is the text before the last dot
    int32_t flags = 0;      // 0/101 WAV in memory, 100 streamed file, 102 decoded while playing, 103 decoded at load
    float volume = 1.0f;
    int32_t group = 0;
    uint32_t audio_index = 0;
};

// SOND; std::nullopt entries leave an offset of 0.
void write_sounds(DataFileWriter& w, const std::vector<std::optional<SoundEntry>>& sounds);
// AUDO: one entry per block (u32 byte count, then the bytes); std::nullopt leaves offset 0.
void write_audio_data(DataFileWriter& w, const std::vector<std::optional<std::vector<uint8_t>>>& blocks);
void write_audio_groups(DataFileWriter& w, const std::vector<std::string>& names);
// A whole group file: FORM header and one AUDO chunk whose offsets count from its start.
std::vector<uint8_t> make_group_file(const std::vector<std::optional<std::vector<uint8_t>>>& blocks);

// A RIFF WAVE file of integer PCM. `extra_chunks` go between "fmt " and "data" (id, content).
struct WavLayout {
    uint16_t format_tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 44100;
    uint16_t bits = 16;
    uint32_t fmt_size = 16;  // 18 or 40 add zeroed extension bytes
    bool data_before_fmt = false;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> extra_chunks;
};
std::vector<uint8_t> make_wav(const WavLayout& layout, const std::vector<uint8_t>& samples);

}  // namespace datafile
