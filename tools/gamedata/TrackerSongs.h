// The game's tracker songs (a music row's song=), each composed for its place: the world map, the
// goal's jingle (short, played once), the star's power (fast), underground, athletic and
// underwater. Each song is four voices (a lead, a bass, an arpeggiated chord and drums, the
// underwater one with an echo of its lead) over six samples synthesised here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TrackerModule.h"

namespace gamedata {

// The songs there are, for the table's checks.
const std::vector<std::string>& TrackerSongNames();

// The song as patterns and samples; false with *error for a song not known.
bool ComposeTrackerSong(const std::string& song, TrackerSong* out, std::string* error);

// The song's module in the format the file name's extension names: ".mod", ".xm" or ".it".
bool IsTrackerModuleName(const std::string& fileName);
bool WriteTrackerSong(const std::string& song, const std::string& fileName, std::vector<uint8_t>* out,
                      std::string* error);

}  // namespace gamedata
