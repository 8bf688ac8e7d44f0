// The splash is read and made into a texture on its first frame and released with frame -1.
// After the first frame of the process each frame waits half a second, so the splash stays up
// about two seconds.
#include "Runner_Splash.h"

#include <cstdint>

#include "Graphics_Support.h"
#include "Graphics_Texture.h"
#include "HostSystem.h"
#include "LoadSave.h"
#include "MemoryManager.h"
#include "Win32_Window.h"
#include "Win32_WindowM.h"

namespace {

constexpr const char* kSplashFile = "splash.png";
constexpr int64_t kSplashWaitMicroseconds = 500000;

uint8_t* s_data = nullptr;
int32_t s_size = 0;
// Ids count from 0, so -1 stands for no texture and the tests below compare with zero.
int32_t s_texture = -1;
int32_t s_framesDrawn = 0;  // for the whole process

// Each handle is reset once freed, so a second release does nothing and a later frame loads the
// file afresh.
void Release() {
    if (s_data) MemoryManager_Free(s_data);
    s_data = nullptr;
    s_size = 0;
    if (s_texture >= 0) GR_Texture_FreeGPU(s_texture);
    s_texture = -1;
}

}  // namespace

SplashRect Splash_Fit(float windowWidth, float windowHeight, float imageWidth, float imageHeight) {
    SplashRect rect{0, 0, windowWidth, windowHeight};
    // An empty window or image gets the whole window as its rectangle, which also keeps the
    // divisions below away from zero.
    if (windowWidth <= 0 || windowHeight <= 0 || imageWidth <= 0 || imageHeight <= 0) return rect;
    const float window = windowWidth / windowHeight, image = imageWidth / imageHeight;
    if (window > image) {
        // An 800 by 600 window and a square image give ratios 1.333 and 1, so x is 800 * 0.25 / 2
        // = 100 and the width is 600.
        rect.x = windowWidth * (1 - image / window) / 2;
        rect.width = windowWidth - 2 * rect.x;
    } else if (window < image) {
        rect.y = windowHeight * (1 - window / image) / 2;
        rect.height = windowHeight - 2 * rect.y;
    }
    return rect;
}

bool Splash_Load() { return LoadSave_BundleFileExists(kSplashFile); }

void Splash_Draw(int32_t frame) {
    if (frame < 0) {
        Release();
        return;
    }
    if (!Splash_Load()) return;
    // Bytes and texture stay in the statics between frames, so later frames skip both steps; a
    // step that failed is tried again on the next frame.
    if (!s_data && !(s_data = LoadSave_ReadBundleFile(kSplashFile, &s_size))) return;
    if (s_texture < 0 && (s_texture = GR_Texture_CreateFromImageFile(s_data, uint32_t(s_size))) < 0) return;
    const TextureRecord* texture = GR_Texture_GetValid(s_texture);
    if (!texture || texture->width <= 0 || texture->height <= 0) return;
    const float w = float(Window_GetClientWidth()), h = float(Window_GetClientHeight());
    const SplashRect rect = Splash_Fit(w, h, texture->width, texture->height);
    Camera_SetViewArea(0, 0, w, h, 0);
    GR_Texture_Draw(s_texture, 0, 0, rect.x, rect.y, rect.width / texture->width, rect.height / texture->height, 0,
                    0xFFFFFF, 1.0f);
    // Runner_ShowSplash ends the frame after this returns, so the wait holds up the frame just
    // drawn while the previous one stays visible.
    if (s_framesDrawn > 0) Host()->SleepMicroseconds(kSplashWaitMicroseconds);
    ++s_framesDrawn;
}
