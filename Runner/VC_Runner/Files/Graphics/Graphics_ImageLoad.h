// Asynchronous image loads of sprites added at run time: each load reads its image files and
// decodes them on job workers, then the sprite code builds the sprite on the main thread, and
// the game hears the result as an image-loaded asynchronous event (kind 60).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Needs.h"

enum ImageLoadState : int32_t {
    IMGLOAD_NEW = 0, IMGLOAD_WAIT_SPRITE_SIDE = 1, IMGLOAD_READ = 2, IMGLOAD_READING = 3, IMGLOAD_DECODE = 4,
    IMGLOAD_DECODING = 5, IMGLOAD_BUILD = 6, IMGLOAD_SUCCESS = 7, IMGLOAD_SPRITE_GONE = 8, IMGLOAD_CANCELLED = 9,
    IMGLOAD_REPORTED = 10, IMGLOAD_FINISHED = 11, IMGLOAD_NOTHING = 12, IMGLOAD_NO_READ = 13, IMGLOAD_NO_DECODE = 14,
    IMGLOAD_BUILD_FAILED = 15
};

// The "status" of the kind-60 event.
enum ImageLoadStatus : int32_t {
    IMGSTATUS_OK = 0, IMGSTATUS_SPRITE_GONE = -2, IMGSTATUS_NOTHING = -3, IMGSTATUS_NO_READ = -4,
    IMGSTATUS_NO_DECODE = -5, IMGSTATUS_BUILD_FAILED = -6
};

// What the event's map holds: "filename", "id", "http_status", "status".
struct ImageLoadEvent {
    std::string fileName;
    int32_t sprite;
    int32_t httpStatus;
    int32_t status;
};
// The asynchronous event kind that carries a finished image load.
constexpr int32_t kImageLoadedEvent = 60;
// The asynchronous event list connects here; until it does, results are dropped.
using ImageLoadEventPoster = void (*)(const ImageLoadEvent& event);
void ImageLoad_SetEventPoster(ImageLoadEventPoster poster);

// The images a load brought: encoded data, and decoded pixels when it prefetched.
struct ImageLoadImage {
    std::string name;
    std::vector<uint8_t> data;
    std::vector<uint8_t> pixels;  // RGBA, empty when not decoded
    int32_t width = 0, height = 0;
};
// The sprite code's side: whether the sprite still exists, and building it from the images.
#define IMAGE_LOAD_SPRITE_HOOKS(NEED, OBSERVER)                                                   \
    NEED(bool, exists, (int32_t sprite))                                                          \
    NEED(bool, build,                                                                             \
         (int32_t sprite, const std::vector<ImageLoadImage>& images, int32_t frames, int32_t xorig, \
          int32_t yorig))                                                                         \
    /* A load carrying a skeleton: the sprite is built from the skeleton and its page images. */ \
    NEED(bool, buildSkeleton, (int32_t sprite, void* skeleton, const std::vector<ImageLoadImage>& pages))
struct ImageLoadSpriteHooks {
    IMAGE_LOAD_SPRITE_HOOKS(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
ImageLoadSpriteHooks& ImageLoad_SpriteHooks();

// A new load in state 1 (waiting for the sprite side); its id.
int32_t ImageLoad_Start(const char* fileName, int32_t sprite, int32_t frames, int32_t xorig, int32_t yorig,
                        bool prefetch);
// The sprite side's completions: the files to read (then state 2), a web status, a state.
void ImageLoad_SetImages(int32_t id, const std::vector<std::string>& names);
void ImageLoad_SetWebStatus(int32_t id, int32_t status);
// Data the sprite side already holds (a file read at once, a download) as the load's one image
// (copied): then decoding, or building without prefetch. No data: the read failed (state 13).
void ImageLoad_SetImageData(int32_t id, const char* name, const uint8_t* data, size_t size);
void ImageLoad_SetState(int32_t id, int32_t state);
// A skeleton load: the item keeps the skeleton, and `prepare` runs once on a worker (without
// the lock): it reads and builds the skeleton and reads its page files (name and data each; no
// data for a page found nowhere). The pages then go on as the load's images: decoded, and given
// to the sprite side's skeleton build. False from `prepare` ends the load in state 13.
// False when no load has that id.
using ImageLoadSkeletonJob = std::function<bool(std::vector<ImageLoadImage>& pages)>;
bool ImageLoad_QueueSkeletonJob(int32_t id, std::shared_ptr<void> skeleton, ImageLoadSkeletonJob prepare);
void ImageLoad_Cancel(int32_t id);
void TextureLoadManager_CancelSpriteLoads(int32_t sprite);
int32_t ImageLoad_State(int32_t id);  // -1 once removed
int32_t ImageLoad_Pending();
// Advances every load one step; part of the load manager's per-frame update.
void ImageLoad_Update();
void ImageLoad_Reset();
