// The clips rows are no assets either: they are the video clips the game opens from "Clips/"
// beside its data file, made here as MP4 files through the system's media libraries (H.264, or
// MPEG-4 video where that encoder is missing, with AAC sound): the story's clips their pictures
// (ArtClips.cpp), any other a field of the row's colour with a light bar sweeping across it once,
// so that a clip is seen to play from its start to its end; and a jingle of four rising notes over
// it, so that its sound is heard.
#pragma once

#include <string>

#include "GameTable.h"

namespace gamedata {

// Writes folder/Clips/FILE for every clips row; false with the reason when one cannot be written.
bool WriteClips(const Table& table, const std::string& folder, std::string* error);

}  // namespace gamedata
