// Ogg Vorbis encoding of the game's placeholder sounds, through libvorbisenc.
#pragma once

#include <cstdint>
#include <vector>

namespace gamedata {

// 16-bit mono samples at `rate` as an Ogg Vorbis file; empty when the encoder refuses.
std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& samples, uint32_t rate);

}  // namespace gamedata
