// Video sources: a decoded video as frames of YUY2 rows (Y0 U Y1 V per two pixels), the form the
// engine's frame conversion reads. The built-in decoder reads YUV4MPEG2 files (".y4m", 4:2:0,
// 4:2:2 and 4:4:4 in 8 bits, and monochrome); other formats do not open. Sound is not played.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct IHostVideoSource {
    virtual ~IHostVideoSource() = default;
    // The frame size in pixels; a YUY2 row holds the width rounded up to even.
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    // In 100-nanosecond units.
    virtual int64_t Duration() const = 0;
    virtual bool CanSeek() const = 0;
    // The frame shown at that time (100 ns units, from 0): its YUY2 bytes and the bytes per row.
    // False past the end or when the file cannot be read.
    virtual bool FrameAt(int64_t time, std::vector<uint8_t>* yuy2, int32_t* stride) = 0;
};

using HostVideoOpener = std::unique_ptr<IHostVideoSource> (*)(const std::string& path);
// Null when the file is not a video this host can play.
std::unique_ptr<IHostVideoSource> HostVideo_Open(const std::string& path);
// Tests put their own sources in place; null restores the built-in decoder.
void HostVideo_SetOpener(HostVideoOpener opener);

// Frames are at most this many pixels a side.
constexpr int32_t kHostVideoMaxSide = 8192;
