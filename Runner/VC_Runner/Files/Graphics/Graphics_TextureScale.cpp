#include "Graphics_TextureScale.h"

#include <atomic>

namespace {
// Read by decode jobs on the workers, written by the built-in on the main thread.
std::atomic<int> s_textureGlobalScale{1};
}  // namespace

int GR_Texture_GetGlobalScale() { return s_textureGlobalScale.load(std::memory_order_relaxed); }
void GR_Texture_SetGlobalScale(int scale) { s_textureGlobalScale.store(scale, std::memory_order_relaxed); }
