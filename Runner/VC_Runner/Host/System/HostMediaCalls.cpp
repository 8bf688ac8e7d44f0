#include "HostMediaCalls.h"

#include "LateLibraries.h"

namespace host_media {

#define HOST_MEDIA_DEFINE(library, call) decltype(&::call) call = nullptr;
HOST_MEDIA_CALLS(HOST_MEDIA_DEFINE)
#undef HOST_MEDIA_DEFINE

namespace {

#define HOST_MEDIA_SONAME(library, major) "lib" #library ".so." AV_STRINGIFY(major)

enum Library { avutil, swresample, swscale, avcodec, avformat };

#define HOST_MEDIA_ENTRY(library, call) LateCall{library, #call},
constexpr LateCall kCalls[] = {HOST_MEDIA_CALLS(HOST_MEDIA_ENTRY)};
#undef HOST_MEDIA_ENTRY

bool Resolve(const MediaLibraryNames& names, std::vector<void*>* found, std::string* why) {
    const char* const files[] = {names.avutil, names.swresample, names.swscale, names.avcodec, names.avformat};
    return LateLibraries_Resolve("media library", files, kCalls, found, why);
}

}  // namespace

MediaLibraryNames InstalledMediaLibraries() {
    return {HOST_MEDIA_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR), HOST_MEDIA_SONAME(swresample, LIBSWRESAMPLE_VERSION_MAJOR),
            HOST_MEDIA_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR), HOST_MEDIA_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR),
            HOST_MEDIA_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR)};
}

bool FindMediaCalls(const MediaLibraryNames& names, std::string* why) {
    std::vector<void*> found;
    std::string reason;
    const bool all = Resolve(names, &found, &reason);
    if (!all && why) *why = reason;
    return all;
}

bool LoadMediaCalls(std::string* why) {
    static LateLoad load;
    return load.Load(
        [](std::string* reason) {
            std::vector<void*> found;
            if (!Resolve(InstalledMediaLibraries(), &found, reason)) return false;
            size_t next = 0;
#define HOST_MEDIA_SET(library, call) call = reinterpret_cast<decltype(call)>(found[next++]);
            HOST_MEDIA_CALLS(HOST_MEDIA_SET)
#undef HOST_MEDIA_SET
            return true;
        },
        why);
}

}  // namespace host_media
