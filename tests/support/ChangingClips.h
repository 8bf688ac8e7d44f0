// Clips whose streams change form part-way, as damaged or spliced files do: each part of a
// stream is encoded with an encoder of its own and its packets go on in the same stream, so the
// decoder hands out frames of another layout, size or pixel format than the stream began with;
// and one of sound alone, which no player of pictures plays.
// The sound is a tone on its first channel only: the stereo parts sound on the left, the mono
// ones in the middle. Written with the system's media libraries, for the video tests and the
// video fuzzer's seeds.
#pragma once

#include <string>

enum class ChangingClip {
    Mp3MonoAmongStereo,     // MPEG-TS: MPEG-2 pictures, MP3 sound stereo, then mono, then stereo
    AacMonoAmongStereo,     // MPEG-TS: MPEG-2 pictures, AAC sound stereo, then mono, then stereo
    PicturesChangeSize,     // Matroska: motion JPEG pictures of three sizes and pixel formats
    SoundOnly,              // MPEG-TS: MP3 sound, stereo then mono, and no pictures at all
};

// Writes the clip; false with the reason when it cannot be made.
bool ChangingClip_Write(ChangingClip kind, const std::string& path, std::string* error);
