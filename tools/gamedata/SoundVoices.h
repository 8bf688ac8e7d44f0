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

// The music themes there are (a music row's tune=).
const std::vector<std::string>& TuneNames();

// A theme's loop filling length seconds: a phrase (melody, bass and, for the lively themes, a beat)
// in the theme's scale, about three seconds long and a whole number of them to the loop the game
// plays (from loopStart to loopEnd, in samples at rate; the end past the track is held at its end;
// a start of 0: the whole track), the phrase starting at the loop's start, so the loop's end runs on
// into its start without a seam. seed varies the melody between tracks of one theme.
bool SynthesiseTune(const std::string& theme, double length, uint32_t loopStart, uint32_t loopEnd, uint32_t rate,
                    uint32_t seed, std::vector<int16_t>* out);

}  // namespace gamedata
