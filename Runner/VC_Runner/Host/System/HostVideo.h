// Video sources: a decoded video as frames of YUY2 rows (Y0 U Y1 V per two pixels), the form the
// engine's frame conversion reads, and its sound as stereo float samples. The built-in source
// reads what the system's media libraries read (MP4, WebM, Ogg, YUV4MPEG2, ...), decoding on a
// thread of its own a few pictures ahead of the play position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// A picture as the source keeps it: YUY2 rows stride bytes apart, size bytes in all. The bytes are
// the source's and stay as they are until a later FrameAt gives another picture or the end, or a
// Seek.
struct HostVideoPicture {
    const uint8_t* yuy2 = nullptr;
    size_t size = 0;
    int32_t stride = 0;
};

enum class HostVideoFrame { New, Same, End };

struct IHostVideoSource {
    virtual ~IHostVideoSource() = default;
    // The frame size in pixels; a YUY2 row holds the width rounded up to even.
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    // In 100-nanosecond units; 0 when the file does not say.
    virtual int64_t Duration() const = 0;
    virtual bool CanSeek() const = 0;
    // The frame shown at that time (100 ns units, from 0). New: another picture than the last
    // call gave, in *picture; Same: the one the last call gave (*picture is left as it is, so an
    // unchanged picture costs no copy); End: past the last picture of a stream that ended (its
    // end, or data that cannot be read any further). Going on is cheap; an earlier time than the
    // last seeks.
    virtual HostVideoFrame FrameAt(int64_t time, HostVideoPicture* picture) = 0;
    // Playing goes on from that time (100 ns units): the next FrameAt asks for it or later, and
    // gives its picture as New.
    virtual void Seek(int64_t) {}
    // The sound is wanted as stereo floats at that rate (0: not at all); asked before the first
    // frame. False when the file has no sound to give.
    virtual bool StartSound(int32_t) { return false; }
    // Up to count stereo frames of sound from frame first on (frames at the rate asked, counted
    // from time 0), as far as they are decoded; the number written. Frames before what is still
    // kept are skipped over: *first moves on past what was written or skipped.
    virtual int32_t TakeSound(int64_t* /*first*/, int32_t /*count*/, float* /*stereo*/) { return 0; }
};

using HostVideoOpener = std::unique_ptr<IHostVideoSource> (*)(const std::string& path);
// Null when the file is not a video this host can play, with the reason in *why (may be null):
// a missing file, one that is no regular file, a damaged or unknown container, no picture stream.
// Only a regular file is read: a pipe, device or folder at the name is refused without waiting
// on it, and the file is read through the descriptor opened then, never opened again by its name.
std::unique_ptr<IHostVideoSource> HostVideo_Open(const std::string& path, std::string* why = nullptr);
// Tests put their own sources in place; null restores the built-in decoder.
void HostVideo_SetOpener(HostVideoOpener opener);

// Frames are at most this many pixels a side.
constexpr int32_t kHostVideoMaxSide = 8192;
// Pictures decoded ahead of the one shown.
constexpr size_t kHostVideoPicturesAhead = 4;
