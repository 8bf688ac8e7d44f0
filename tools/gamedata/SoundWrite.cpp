// The placeholder sounds, synthesised (a tone, a noise burst, a voice or a tune) as Ogg Vorbis or
// WAV data, and the music tracks written beside the data file.
#include "GameWriteParts.h"
#include "SoundVoices.h"
#include "TrackerSongs.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

namespace gamedata {
namespace writing {
namespace {

constexpr uint32_t kSoundRate = 22050;

// A tone (a sine at the row's pitch) or a noise burst, with a short fade at both ends: 16-bit
// mono samples.
std::vector<int16_t> Synthesise(const Row& r, uint32_t seed, uint32_t rate = kSoundRate) {
    const double length = r.has("length") ? std::atof(r.get("length").c_str()) : 0.25;
    const double pitch = r.has("pitch") ? std::atof(r.get("pitch").c_str()) : 440.0;
    std::vector<int16_t> voiced;
    if (r.has("voice") && SynthesiseVoice(r.get("voice"), length, rate, seed, &voiced, r.has("pitch") ? pitch : 0))
        return voiced;
    // The loop's start and end in 44.1 kHz samples, as the game gives them, at the row's own rate.
    const std::vector<int32_t> loop = Ints(r, "loop", ',', {0, 0});
    const auto at = [&](size_t i) { return uint32_t(std::llround(i < loop.size() ? loop[i] * double(rate) / 44100.0 : 0)); };
    if (r.has("tune") && SynthesiseTune(r.get("tune"), length, at(0), at(1), rate, seed, &voiced)) return voiced;
    const bool noise = r.get("kind") == "noise";
    const uint32_t count = std::max<uint32_t>(1, uint32_t(length * rate));
    std::mt19937 rng(seed);
    std::vector<int16_t> samples(count);
    for (uint32_t i = 0; i < count; ++i) {
        const double fade = std::min({1.0, i / 200.0, (count - i) / 200.0});
        const double v = noise ? (double(rng() % 2001) / 1000.0 - 1.0) : std::sin(6.283185307179586 * pitch * i / rate);
        samples[i] = int16_t(std::lround(v * fade * 12000.0));
    }
    return samples;
}

std::vector<uint8_t> Wav(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> bytes;
    bytes.reserve(samples.size() * 2);
    for (int16_t s : samples) {
        bytes.push_back(uint8_t(uint16_t(s) & 0xFF));
        bytes.push_back(uint8_t(uint16_t(s) >> 8));
    }
    datafile::WavLayout layout;
    layout.rate = kSoundRate;
    return datafile::make_wav(layout, bytes);
}

void SynthesiseSounds(const Table& t, const OggEncoder& encode_ogg, SynthesisedSounds* out) {
    std::vector<Row> rows;
    for (const Row& r : t.rows("sounds"))
        if (!r.has("music")) rows.push_back(r);
    std::vector<std::optional<datafile::SoundEntry>>& sounds = out->sounds;
    std::vector<std::optional<std::vector<uint8_t>>>& audio = out->audio;
    sounds.assign(rows.empty() ? 0 : size_t(rows.back().index) + 1, std::nullopt);
    audio.clear();
    for (const Row& r : rows) {
        datafile::SoundEntry s;
        const std::vector<int16_t> samples = Synthesise(r, uint32_t(r.index));
        s.file_name = r.name + (encode_ogg ? ".ogg" : ".wav");
        s.flags = encode_ogg ? 103 : 0;
        s.audio_index = uint32_t(audio.size());
        audio.push_back(encode_ogg ? encode_ogg(samples, kSoundRate) : Wav(samples));
        sounds[size_t(r.index)] = s;
    }
    // The runner gives each entry present the next index: an index without a row gets a stand-in,
    // so that every row keeps its own index. A stand-in has no audio (an index past the audio
    // entries), so it costs a start-up no device buffer, and a name short enough to need no
    // allocation of its own: there are thousands of them.
    for (size_t i = 0; i < sounds.size(); ++i) {
        if (sounds[i]) continue;
        datafile::SoundEntry s;
        s.file_name = "_" + std::to_string(i) + ".wav";
        s.audio_index = UINT32_MAX;
        sounds[i] = s;
    }
}

}  // namespace

void WriteSounds(const Table& t, datafile::DataFileWriter& w, const OggEncoder& encode_ogg, WriteCache* cache) {
    SynthesisedSounds own;
    const SynthesisedSounds* made = &own;
    if (cache && cache->sounds && cache->sounds->ogg == bool(encode_ogg) && SameRows(cache->sounds->rows, t.rows("sounds")))
        made = &cache->sounds->sounds;
    else {
        SynthesiseSounds(t, encode_ogg, &own);
        if (cache) {
            cache->sounds = WriteCache::SoundsOf{t.rows("sounds"), bool(encode_ogg), std::move(own)};
            made = &cache->sounds->sounds;
        }
    }
    datafile::write_sounds(w, made->sounds);
    datafile::write_audio_groups(w, {"audiogroup_default"});
    datafile::write_audio_data(w, made->audio);
}

}  // namespace writing

using namespace writing;

bool WriteMusic(const Table& table, const std::string& folder, const OggEncoder& encode_ogg, std::string* error,
                const std::string& written) {
    struct Track {
        const Row* row;
        std::filesystem::path path;
        std::vector<uint8_t> ogg;
    };
    std::vector<Track> tracks;
    for (const Row& r : table.rows("sounds")) {
        if (!r.has("music")) continue;
        const std::filesystem::path track = std::filesystem::path(r.get("folder", "Music")) / r.get("music");
        const std::filesystem::path path = std::filesystem::path(folder) / track;
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (!written.empty()) {
            const std::filesystem::path source = std::filesystem::path(written) / track;
            if (std::filesystem::is_regular_file(source, ec)) {
                if (std::filesystem::equivalent(source, path, ec)) continue;  // its own folder
                if (std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing, ec))
                    continue;
                *error = path.string() + ": the music could not be copied from " + source.string() + "\n";
                return false;
            }
        }
        tracks.push_back({&r, path, {}});
    }
    // At the tracks' rate their encoding is most of the tool's run, which every build waits for:
    // the tracks are encoded side by side, the longest taken first, each on its own.
    const auto length = [](const Track& t) { return std::atof(t.row->get("length", "0").c_str()); };
    std::stable_sort(tracks.begin(), tracks.end(), [&](const Track& a, const Track& b) { return length(a) > length(b); });
    std::atomic<size_t> next{0};
    const auto encode = [&] {
        for (size_t i; (i = next++) < tracks.size();) {
            const Row& r = *tracks[i].row;
            const uint32_t rate = r.has("rate") ? uint32_t(std::atoi(r.get("rate").c_str())) : kSoundRate;
            std::string ignored;  // the table's check named every song
            if (IsTrackerModuleName(r.get("music"))) WriteTrackerSong(r.get("song"), r.get("music"), &tracks[i].ogg, &ignored);
            else if (encode_ogg) tracks[i].ogg = encode_ogg(Synthesise(r, uint32_t(r.index), rate), rate);
        }
    };
    std::vector<std::thread> workers;
    const size_t helpers = std::min<size_t>({tracks.size(), std::max(1u, std::thread::hardware_concurrency()), 4});
    for (size_t k = 1; k < helpers; ++k) workers.emplace_back(encode);
    encode();
    for (std::thread& w : workers) w.join();
    for (const Track& t : tracks) {
        std::ofstream out(t.path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(t.ogg.data()), std::streamsize(t.ogg.size()));
        if (t.ogg.empty() || !out) {
            *error = t.path.string() + ": the music could not be written\n";
            return false;
        }
    }
    return true;
}

}  // namespace gamedata
