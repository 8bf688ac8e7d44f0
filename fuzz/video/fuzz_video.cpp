#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "HostVideo.h"

namespace {

// The input goes through a file, as a game's clip does: the source opens names only.
std::string FuzzVideoPath() {
    static const std::string path = "/tmp/tolvane_fuzz_video_" + std::to_string(getpid());
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const std::string path = FuzzVideoPath();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::unique_ptr<IHostVideoSource> source = HostVideo_Open(path);
    if (source) {
        source->StartSound(48000);
        std::vector<uint8_t> yuy2;
        std::vector<float> sound(2 * 4096);
        int32_t stride = 0;
        int64_t soundAt = 0;
        // A few times over the length it names (up to a minute), then one past it and one back.
        const int64_t length = source->Duration() > 0 && source->Duration() < 600000000 ? source->Duration() : 10000000;
        for (int i = 0; i <= 5; ++i) {
            const int64_t time = length * i / 4;
            if (source->FrameAt(time, &yuy2, &stride) && yuy2.size() != size_t(stride) * size_t(source->Height()))
                __builtin_trap();  // a frame is whole rows of the size the source gave
            source->TakeSound(&soundAt, 4096, sound.data());
        }
        source->FrameAt(length / 3, &yuy2, &stride);
        source->Seek(0);
        source->FrameAt(0, &yuy2, &stride);
    }
    std::remove(path.c_str());
    return 0;
}
