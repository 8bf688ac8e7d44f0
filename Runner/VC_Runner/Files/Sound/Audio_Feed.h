// A voice beside the game's sounds that the program feeds with samples as they come (a video's
// sound): stereo floats at the mixer's rate, played through the main bus, so that the master gain
// acts on it as on any sound. Main thread only; with audio off there is none.
#pragma once

#include <cstdint>

// The mixer's rate; 0 with audio off or no device.
int32_t Audio_FeedRate();
// A new feed (it plays what it is given), or 0 when there can be none.
uint32_t Audio_FeedOpen();
// frames stereo frames more, played after those given before.
void Audio_FeedPush(uint32_t feed, const float* stereo, int32_t frames);
void Audio_FeedSetGain(uint32_t feed, float gain);
void Audio_FeedPause(uint32_t feed, bool paused);
// The stereo frames given and not yet played.
int64_t Audio_FeedQueued(uint32_t feed);
// What was given and not played is dropped (playing goes on from elsewhere).
void Audio_FeedClear(uint32_t feed);
void Audio_FeedClose(uint32_t feed);
