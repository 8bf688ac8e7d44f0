// Tracker modules written from one song: the same patterns of notes and 8-bit samples as a
// four-channel MOD ("M.K."), an extended module (XM, version 1.04) or a sample-mode IT file.
// Every cell names its pitch relative to its sample's own: a key of 0 plays the sample at 8,363
// frames a second (XM note C-4, IT note C-5 at that C5 speed; in a MOD period 428, which the
// clock its players keep to makes 8,287).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gamedata {

struct TrackerCell {
    uint8_t sample = 0;     // 1-based; 0 starts no note
    int8_t key = 0;         // semitones from the sample's own pitch
    int8_t volume = -1;     // 0 to 64 (0 silences what the channel plays); -1 the sample's own
    uint8_t arpeggio = 0;   // two semitone steps over the note, cycled tick by tick (high, low nibble)
};

struct TrackerPattern {
    int rows = 64;
    std::vector<TrackerCell> cells;  // row after row, each row a cell per channel
};

struct TrackerSample {
    std::string name;
    std::vector<int8_t> data;  // an even count of frames
    uint32_t loopStart = 0, loopLength = 0;  // in frames, even; a length of 0: played once
    uint8_t volume = 64;                     // 0 to 64
};

struct TrackerSong {
    std::string title;
    int channels = 4;
    int speed = 6, tempo = 125;  // ticks a row; tempo as the formats count it (2.5 s / tempo a tick)
    std::vector<TrackerSample> samples;
    std::vector<TrackerPattern> patterns;
    std::vector<uint8_t> order;  // the patterns in the order they play, once through to the end
};

// The song in each format, or empty with *error saying what the format cannot hold (a MOD has
// four channels of 64-row patterns and keys 12 below to 23 above the sample's own pitch; a
// cell's arpeggio and volume do not go together in a MOD; its first row needs two channels free
// for the speed and tempo).
std::vector<uint8_t> WriteMod(const TrackerSong& song, std::string* error);
std::vector<uint8_t> WriteXm(const TrackerSong& song, std::string* error);
std::vector<uint8_t> WriteIt(const TrackerSong& song, std::string* error);

}  // namespace gamedata
