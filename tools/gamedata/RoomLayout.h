// Room layouts (game/assets/layouts.txt): a grid of characters per room, each character a key to
// the object placed in its cell, read into the rooms' placed instances.
#pragma once

#include <string>
#include <vector>

#include "GameTable.h"

namespace gamedata {

// The layouts of one file as instance rows ("<index> lay_<room>_<index> room= object= at=", and
// look= for a key that draws a sprite at its cells), the cells read row by row, left to right,
// numbered from the layout's first index. False with
// "file:line: reason" lines in *error for a malformed layout (the rows it did read are kept).
// The grid and the count of its cells are bounded, so a damaged file never grows without end.
bool ParseLayouts(const std::string& file, const std::string& text, std::vector<Row>* rows, std::string* error);

// The bounds of one layout.
inline constexpr int kLayoutMaxColumns = 2048, kLayoutMaxRows = 512, kLayoutMaxCells = 4000;

}  // namespace gamedata
