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
        HostVideoPicture picture;
        std::vector<float> sound(2 * 4096);
        int64_t soundAt = 0;
        // A frame is whole rows of the size the source gave, its bytes readable to the last.
        const auto check = [&](HostVideoFrame frame) {
            if (frame != HostVideoFrame::New) return;
            if (picture.stride != (source->Width() + 1) / 2 * 4 || picture.size != size_t(picture.stride) * size_t(source->Height()))
                __builtin_trap();
            volatile uint8_t ends = picture.yuy2[0] ^ picture.yuy2[picture.size - 1];
            (void)ends;
        };
        // A few times over the length it names (up to a minute), then one past it and one back.
        const int64_t length = source->Duration() > 0 && source->Duration() < 600000000 ? source->Duration() : 10000000;
        for (int i = 0; i <= 5; ++i) {
            check(source->FrameAt(length * i / 4, &picture));
            source->TakeSound(&soundAt, 4096, sound.data());
        }
        check(source->FrameAt(length / 3, &picture));
        source->Seek(0);
        check(source->FrameAt(0, &picture));
    }
    std::remove(path.c_str());
    return 0;
}
