#include "HostMediaCalls.h"

#include <dlfcn.h>
#include <mutex>
#include <vector>

namespace host_media {

#define HOST_MEDIA_DEFINE(library, call) decltype(&::call) call = nullptr;
HOST_MEDIA_CALLS(HOST_MEDIA_DEFINE)
#undef HOST_MEDIA_DEFINE

namespace {

#define HOST_MEDIA_SONAME(library, major) "lib" #library ".so." AV_STRINGIFY(major)

enum Library { avutil, swresample, swscale, avcodec, avformat, kLibraries };

struct Call {
    Library library;
    const char* name;
};
#define HOST_MEDIA_ENTRY(library, call) Call{library, #call},
constexpr Call kCalls[] = {HOST_MEDIA_CALLS(HOST_MEDIA_ENTRY)};
#undef HOST_MEDIA_ENTRY

// Each call's address in kCalls' order; false with the library or call that is not there. The
// libraries stay loaded for good: a decoder thread may still be in them as a clip ends.
bool Resolve(const MediaLibraryNames& names, std::vector<void*>* found, std::string* why) {
    const char* const files[kLibraries] = {names.avutil, names.swresample, names.swscale, names.avcodec, names.avformat};
    void* handles[kLibraries];
    for (int i = 0; i < kLibraries; ++i) {
        handles[i] = dlopen(files[i], RTLD_NOW | RTLD_LOCAL);
        if (!handles[i]) {
            const char* error = dlerror();
            *why = std::string("the media library ") + files[i] + " cannot be loaded (" + (error ? error : "not found") + ")";
            return false;
        }
    }
    for (const Call& call : kCalls) {
        void* address = dlsym(handles[call.library], call.name);
        if (!address) {
            *why = std::string("the media libraries lack ") + call.name + " (another version than this build's)";
            return false;
        }
        found->push_back(address);
    }
    return true;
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
    static std::once_flag once;
    static bool loaded = false;
    static std::string reason;
    std::call_once(once, [] {
        std::vector<void*> found;
        if (!Resolve(InstalledMediaLibraries(), &found, &reason)) return;
        size_t next = 0;
#define HOST_MEDIA_SET(library, call) call = reinterpret_cast<decltype(call)>(found[next++]);
        HOST_MEDIA_CALLS(HOST_MEDIA_SET)
#undef HOST_MEDIA_SET
        loaded = true;
    });
    if (!loaded && why) *why = reason;
    return loaded;
}

}  // namespace host_media
