// The clips rows are no assets either: they are the video clips the game opens from "Clips/"
// beside its data file, made here as YUV4MPEG2 files (the form the runner's video player reads,
// whatever the file's name): a field of the row's colour with a light bar sweeping across it once,
// so that a clip is seen to play from its start to its end.
#pragma once

#include <string>

#include "GameTable.h"

namespace gamedata {

// Writes folder/Clips/FILE for every clips row; false with the reason when one cannot be written.
bool WriteClips(const Table& table, const std::string& folder, std::string* error);

}  // namespace gamedata
