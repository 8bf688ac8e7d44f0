// GPU texture objects. Provisional: binding only records the texture for its stage.
#pragma once

struct GRTexture;

void GR_Texture_Set(int stage, GRTexture* texture);
