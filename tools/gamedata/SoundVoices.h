// Sound effects by the action they answer (a sound row's voice=): each a short synthesised
// figure of its own, so that a jump, a coin, a stomp and a hurt are told apart by ear.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gamedata {

// The voices there are, for the table's readers and the README.
const std::vector<std::string>& SoundVoiceNames();

// The voice's samples (16-bit mono at rate) filling length seconds; false for a voice not known.
bool SynthesiseVoice(const std::string& voice, double length, uint32_t rate, uint32_t seed, std::vector<int16_t>* out);

}  // namespace gamedata
