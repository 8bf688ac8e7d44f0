// Reading the game data's asset tags.
#pragma once

#include "DataFile_Container.h"

// Forgets any tags and has the loader read the TAGS chunk of the next game loaded.
void Tags_InstallChunkReader();
// Replaces the tags by the chunk's; false, with no tags and the loader's error set, when the
// chunk is malformed.
bool Tags_LoadChunk(const DataChunk& chunk, const DataFileView& file);
