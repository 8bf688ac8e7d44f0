// The built-in video source over clips of its own: a picture is handed out once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ChangingClips.h"
#include "HostVideo.h"

namespace {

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
