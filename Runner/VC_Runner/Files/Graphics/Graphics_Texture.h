// The texture table, texture groups and their loading.
#pragma once

void TextureLoadManager_Create();
void TextureLoadManager_Update();
void EmbeddedImage_FreeAll();
