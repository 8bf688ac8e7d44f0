// The built-in video source over hostile files: clips whose sound or pictures change form part-way
// play whole (the sound resampled from every form, the pictures scaled to the frame), a name that
// is no regular file is refused without waiting on it, and a picture is handed out once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <pthread.h>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "ChangingClips.h"
#include "HostVideo.h"

namespace {

constexpr int32_t kRate = 48000;

class VideoSourceFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tolvane_video_source_XXXXXX";
        folder = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string Clip(ChangingClip kind, const char* name) {
        const std::string path = folder + "/" + name;
        std::string error;
        EXPECT_TRUE(ChangingClip_Write(kind, path, &error)) << error;
        return path;
    }
    std::string folder;
};

// Which way the sound sounded, block by block of what was taken.
struct Heard {
    int left = 0, middle = 0;  // blocks with the tone on the left only, and on both sides
};

// Plays the clip as the player does, a twentieth of a second a step, then takes what sound is left;
// every new picture is whole rows of the frame's size.
Heard PlayWhole(IHostVideoSource& source, int* pictures) {
    std::vector<float> taken, block(2 * 4096);
    int64_t soundAt = 0;
    HostVideoPicture picture;
    const int32_t stride = (source.Width() + 1) / 2 * 4;
    for (int64_t time = 0;; time += 500000) {
        const HostVideoFrame frame = source.FrameAt(time, &picture);
        if (frame == HostVideoFrame::End) break;
        if (frame == HostVideoFrame::New) {
            ++*pictures;
            EXPECT_EQ(picture.stride, stride);
            EXPECT_EQ(picture.size, size_t(stride) * size_t(source.Height())) << "at " << time;
        }
        for (int32_t got; (got = source.TakeSound(&soundAt, 4096, block.data())) > 0;)
            taken.insert(taken.end(), block.begin(), block.begin() + 2 * got);
    }
    for (int32_t got; (got = source.TakeSound(&soundAt, 4096, block.data())) > 0;)
        taken.insert(taken.end(), block.begin(), block.begin() + 2 * got);
    Heard heard;
    for (size_t at = 0; at + 2 * 1024 <= taken.size(); at += 2 * 1024) {
        float left = 0, right = 0;
        for (size_t i = at; i < at + 2 * 1024; i += 2) left = std::max(left, std::abs(taken[i])), right = std::max(right, std::abs(taken[i + 1]));
        heard.left += left > 0.05f && right < 0.01f;
        heard.middle += left > 0.05f && right > 0.05f;
    }
    return heard;
}

// The sound's frames change their channels part-way (the resampler was set up once, for the
// first, and a mono frame after stereo ones crashed it): every part is heard, the mono one on
// both sides. The pictures change size and pixel format: each is scaled to the frame's size.
TEST_F(VideoSourceFiles, ClipsWhoseStreamsChangeFormPlayWhole) {
    struct Case {
        ChangingClip kind;
        const char* name;
        bool sound;
        int pictures;
    };
    const Case cases[] = {
        {ChangingClip::Mp3MonoAmongStereo, "mp3.ts", true, 8},
        {ChangingClip::AacMonoAmongStereo, "aac.ts", true, 8},
        {ChangingClip::PicturesChangeSize, "pictures.mkv", false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = HostVideo_Open(Clip(c.kind, c.name));
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->Width(), 32);
        EXPECT_EQ(source->Height(), 16);
        EXPECT_EQ(source->StartSound(kRate), c.sound);
        int pictures = 0;
        const Heard heard = PlayWhole(*source, &pictures);
        EXPECT_EQ(pictures, c.pictures);
        if (c.sound) {
            EXPECT_GT(heard.left, 1);
            EXPECT_GT(heard.middle, 1);
        }
    }
}

// What stands at a clip's name: a pipe is refused at once, even with a writer waiting to give it
// a whole clip (the open waited for a writer, and with none the game hung for ever), and so is a
// folder; a link to a clip opens it.
TEST_F(VideoSourceFiles, ANameThatIsNoRegularFileIsRefusedWithoutWaiting) {
    const std::string clip = Clip(ChangingClip::PicturesChangeSize, "clip.mkv");
    std::ifstream in(clip, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_LT(bytes.size(), 65536u) << "the clip fits in a pipe's buffer";
    const std::string pipe = folder + "/pipe.mkv", sub = folder + "/folder.mkv", link = folder + "/link.mkv";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_directory(sub);
    std::filesystem::create_symlink(clip, link);
    // Gives the whole clip to whoever opens the pipe; a write after the reader left fails with
    // EPIPE (the signal is held back on this thread alone).
    std::thread writer([&] {
        sigset_t held;
        sigemptyset(&held);
        sigaddset(&held, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &held, nullptr);
        const int fd = ::open(pipe.c_str(), O_WRONLY);
        if (fd < 0) return;
        [[maybe_unused]] const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        ::close(fd);
    });
    const struct {
        const std::string& path;
        bool opens;
    } cases[] = {{pipe, false}, {sub, false}, {link, true}, {clip, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(HostVideo_Open(c.path) != nullptr, c.opens);
    }
    // The writer may still wait for a reader: this one lets it go.
    const int release = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    writer.join();
    if (release >= 0) ::close(release);
}

// A picture is handed out once, as the source keeps it: a later time that shows the same picture
// gives nothing (no copy), the next picture does, and so does the first after a seek.
TEST_F(VideoSourceFiles, APictureIsHandedOutOnce) {
    auto source = HostVideo_Open(Clip(ChangingClip::PicturesChangeSize, "clip.mkv"));
    ASSERT_NE(source, nullptr);
    HostVideoPicture first;
    ASSERT_EQ(source->FrameAt(0, &first), HostVideoFrame::New);
    const std::vector<uint8_t> shown(first.yuy2, first.yuy2 + first.size);
    const uint8_t untouched = 0;
    struct Step {
        int64_t time;
        HostVideoFrame frame;
        bool seekFirst;
    };
    const Step steps[] = {
        {0, HostVideoFrame::Same, false},       {500000, HostVideoFrame::Same, false},  // picture 0 until 0.1 s
        {1000000, HostVideoFrame::New, false},  {1500000, HostVideoFrame::Same, false},
        {0, HostVideoFrame::New, true},         {0, HostVideoFrame::Same, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "at " << s.time << (s.seekFirst ? " after a seek" : ""));
        if (s.seekFirst) source->Seek(s.time);
        HostVideoPicture picture{&untouched, 1, 3};
        ASSERT_EQ(source->FrameAt(s.time, &picture), s.frame);
        if (s.frame == HostVideoFrame::Same) EXPECT_EQ(picture.yuy2, &untouched);
        else EXPECT_NE(picture.yuy2, &untouched);
        if (s.seekFirst) EXPECT_EQ(std::vector<uint8_t>(picture.yuy2, picture.yuy2 + picture.size), shown);
    }
}

}  // namespace
