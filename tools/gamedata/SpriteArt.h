// The game's sprites drawn as what they are, by the body plan of their family: a sprite is known
// by the words of its name and of the objects that show it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GameTable.h"

namespace gamedata {

// Per sprite row's index, the names of the objects whose row shows it (sprite=).
std::vector<std::string> SpriteUsers(const Table& t);

// A frame of the row drawn as its family's art, 0xAABBGGRR w x h; false (and nothing drawn) when no
// family knows the words, or the row is a mask, a marker or an invisible helper that keeps the
// plain placeholder. family: the family that drew it.
bool DrawSpriteArt(const Row& r, const std::string& users, int32_t frame, std::vector<uint32_t>* pixels,
                   std::string* family);

// A contact sheet: every sprite the family draws (all: every family's; placeholders: the rows no
// family draws, as their plain frames), its first frames side by side at twice their size, on a
// grey checker, each with its role in play written under it (SpriteRoles.h), as a PNG; beside it
// PNG.txt gives each sprite's place, index, name, role= and users. False with a reason when
// nothing is drawn as the family or the file is not written.
bool WriteContactSheet(const Table& t, const std::string& family, const std::string& png, std::string* error);

}  // namespace gamedata
