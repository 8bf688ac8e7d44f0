// Backgrounds and tilesets: the table loaded from the game data and their textures.
#pragma once

void Background_InitTextures();
void Background_FreeAll();
