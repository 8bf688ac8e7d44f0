// Ogg Vorbis encoding through libvorbisenc: the game's placeholder sounds and the test files of
// the sound tests. Kept out of programs that link the engine's decoder, which defines the same
// names.
#pragma once

#include <cstdint>
#include <vector>

namespace gamedata {

// 16-bit mono samples at `rate` as an Ogg Vorbis file; empty when the encoder refuses.
std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& samples, uint32_t rate);
// The same for `channels` interleaved channels.
std::vector<uint8_t> EncodeOggChannels(const std::vector<int16_t>& interleaved, int channels, uint32_t rate);

}  // namespace gamedata
