// What a sprite is in play, for the contact sheets: the role of the objects that show it, written
// under its picture, so a sheet shows at once a hazard that looks harmless or an effect that
// looks solid.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GameTable.h"

namespace gamedata {

// The role of one object, from its family and its parents: enemy, hazard, block, item, effect,
// platform or scenery; the family's own name for what is no part of a level (the player, the
// display, the map, menus and scenes); empty for an object the table lacks.
std::string ObjectRole(const Table& t, const std::string& object);

// The roles of the objects in `users` (names after a space each, as SpriteUsers gives them), each
// once, joined by '/'; without users, the role of what the art family drew (`drew`).
std::string SpriteRole(const Table& t, const std::string& users, const std::string& drew);

// The colour a role's label is written in (0xAABBGGRR).
uint32_t RoleColour(const std::string& role);

// `text` in small capitals 3 x 5 pixels a letter (lower-case letters, '/' and '-'; others leave a
// gap) into the w-wide page of pixels at (x, y), clipped to the page; the width it took.
int32_t DrawSmallText(std::vector<uint32_t>* page, int32_t w, int32_t x, int32_t y, const std::string& text, uint32_t colour);

}  // namespace gamedata
