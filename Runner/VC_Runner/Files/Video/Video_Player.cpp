// The player plays on the main thread: the commands the built-ins give (start, pause, close)
// take effect at the next step's update, as a media session's events would arrive, and the
// position moves on by the game's steps while playing: one step's length at the game's speed a
// step, however long the step took, so that a clip ends on the step its length names (a game
// that falls behind shows it slower) and two replays show it alike. The source decodes on its own
// thread; the newest frame is converted from YUY2 into a block of exactly width x height pixels,
// once for each new picture (a step that shows the same picture converts and copies nothing);
// copies never read past what was converted. The clip's sound goes to a feed voice of the audio
// engine a little ahead of the position, so the mixer never waits for a step, and never more
// than a bound ahead of what the mixer played.
#include "Video_Player.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "Audio_Feed.h"
#include "Buffer_Main.h"
#include "Code_Args.h"
#include "Code_Array.h"
#include "Code_Function.h"
#include "Code_Main.h"
#include "Function_Library.h"
#include "Graphics_Surface.h"
#include "HostVideo.h"
#include "IBuffer.h"
#include "LoadSave.h"
#include "Networking_Main.h"
#include "Run_Process.h"
#include "Run_State.h"

namespace {

constexpr int32_t kVideoEvent = 70;
constexpr uint32_t kCanSeek = 2;
// The sound handed to the mixer ahead of the position, in seconds.
constexpr double kSoundLead = 0.15;
// The most sound the mixer holds unplayed, in seconds: a game running faster than real time
// moves the position on faster than the mixer plays, and the sound it passed is left out.
constexpr double kSoundQueued = 0.5;

enum class Command { None, Start, Pause, Close };

struct VideoPlayer {
    std::unique_ptr<IHostVideoSource> source;  // the session: null once released
    VideoState state = VideoState::Created;
    int64_t duration = 0;  // 100 ns units
    bool looping = false;
    double appliedVolume = -1, requestedVolume = 1.0;
    int32_t width = 1280, height = 720;
    uint32_t capabilities = 0;
    int64_t position = 0;  // 100 ns units
    // The position is counted in steps from a base: whole steps at one rate, so that no rounding
    // adds up. A seek, a loop or another game speed starts the count again.
    int64_t base = 0;
    int64_t steps = 0;
    int32_t stepRate = 0;
    Command command = Command::None;
    std::vector<uint8_t> frame;  // width x height pixels once a frame was converted
    uint64_t frameNumber = 0;    // the picture in frame (numbered across players), 0 for none
    uint32_t feed = 0;       // the sound's voice, 0 without sound
    int32_t soundRate = 0;
    int64_t soundNext = 0;   // the next sound frame to take from the source
    std::vector<float> sound;
};

std::unique_ptr<VideoPlayer> s_player;
uint64_t s_framesConverted = 0;

constexpr uint64_t kNoFrame = ~uint64_t(0);

// The surface video_draw hands out and the buffer it is filled through, and the frame they hold.
struct VideoSurface {
    int32_t surface = -1, buffer = -1, width = 0, height = 0;
    uint64_t frameNumber = kNoFrame;
} s_surface;

uint8_t Clamp(int32_t value) { return uint8_t(std::clamp(value, 0, 255)); }

void PostEvent(const char* type) {
    const int32_t map = DS_Map_CreateFromPairs(1, "type", 0.0, type);
    Async_PostMapEvent(map, kVideoEvent);
}

bool HasSession() { return s_player && s_player->source; }

void ConvertFrame(VideoPlayer& p, const HostVideoPicture& picture) {
    p.frameNumber = ++s_framesConverted;
    const size_t bytes = size_t(p.width) * size_t(p.height) * 4;
    if (p.frame.size() != bytes) p.frame.assign(bytes, 0);
    uint8_t* out = p.frame.data();
    for (int32_t row = 0; row < p.height; ++row) {
        const size_t start = size_t(row) * size_t(picture.stride);
        for (int32_t pair = 0; pair < (p.width + 1) / 2; ++pair) {
            const size_t at = start + size_t(pair) * 4;
            if (at + 4 > picture.size) return;  // the sample ends here
            uint8_t two[8];
            Video_ConvertPair(&picture.yuy2[at], two);
            const int32_t x = pair * 2;
            uint8_t* o = out + (size_t(row) * size_t(p.width) + size_t(x)) * 4;
            std::memcpy(o, two, x + 1 < p.width ? 8 : 4);  // an odd width has no second pixel
        }
    }
}

constexpr int64_t kTicksPerSecond = 10000000;  // 100 ns units

// The position is set: the steps count from there.
void MoveTo(VideoPlayer& p, int64_t position) {
    p.position = p.base = position;
    p.steps = 0;
}

// One more step played at the game's speed.
void StepOn(VideoPlayer& p) {
    const int32_t rate = std::max(g_RunTiming.targetRate, 1);
    if (rate != p.stepRate) {
        MoveTo(p, p.position);
        p.stepRate = rate;
    }
    ++p.steps;
    p.position = p.base + p.steps * kTicksPerSecond / rate;
}

int64_t SoundFrame(const VideoPlayer& p, int64_t time) { return int64_t(std::floor(double(time) * p.soundRate / 1e7)); }

// Playing goes on from the position: the source and the sound start there.
void Restart(VideoPlayer& p) {
    p.source->Seek(p.position);
    Audio_FeedClear(p.feed);
    p.soundNext = SoundFrame(p, p.position);
}

// The sound up to a little past the position goes to the mixer, as far as it is decoded.
void FeedSound(VideoPlayer& p) {
    if (!p.feed) return;
    const int64_t until = SoundFrame(p, p.position) + int64_t(kSoundLead * p.soundRate);
    const int64_t room = std::max<int64_t>(int64_t(kSoundQueued * p.soundRate) - Audio_FeedQueued(p.feed), 0);
    if (until - p.soundNext > room) p.soundNext = until - room;  // the source skips what is passed
    while (p.soundNext < until) {
        const int32_t wanted = int32_t(std::min<int64_t>(until - p.soundNext, 8192));
        p.sound.resize(size_t(wanted) * 2);
        const int32_t got = p.source->TakeSound(&p.soundNext, wanted, p.sound.data());
        if (got <= 0) break;
        Audio_FeedPush(p.feed, p.sound.data(), got);
    }
}

// End of presentation: looping starts again at 0, else the video is to close.
bool AtEnd(VideoPlayer& p) {
    if (!p.looping) {
        p.state = VideoState::CloseWanted;
        return true;
    }
    MoveTo(p, 0);
    p.source->Seek(0);
    p.soundNext = 0;
    p.command = Command::Start;
    return false;
}

// What the session does between two steps: commands take effect, playing moves on.
void RunSession(VideoPlayer& p) {
    // The step that starts (or resumes) playing shows the position as it is.
    bool started = false;
    switch (p.command) {
    case Command::Start:
        p.state = VideoState::Playing;
        started = true;
        Audio_FeedPause(p.feed, false);
        PostEvent("video_start");
        break;
    case Command::Pause:
        p.state = VideoState::Paused;
        Audio_FeedPause(p.feed, true);
        break;
    case Command::Close: p.state = VideoState::Closed; break;
    case Command::None: break;
    }
    p.command = Command::None;
    if (p.state != VideoState::Playing) return;
    if (!started) StepOn(p);
    if (p.duration > 0 && p.position >= p.duration && AtEnd(p)) return;
    FeedSound(p);
    HostVideoPicture picture;
    switch (p.source->FrameAt(p.position, &picture)) {
    case HostVideoFrame::New: ConvertFrame(p, picture); break;
    case HostVideoFrame::Same: break;
    // The source's pictures ended before the position (a file shorter than it said, or damaged).
    case HostVideoFrame::End: AtEnd(p); break;
    }
}

void CloseSound(VideoPlayer& p) {
    Audio_FeedClose(p.feed);
    p.feed = 0;
}

void FreeSurface() {
    if (s_surface.surface >= 0 && Surface_Exists(s_surface.surface)) Surface_Free(s_surface.surface, true);
    if (s_surface.buffer >= 0) Buffer_Free(s_surface.buffer);
    s_surface = VideoSurface{};
}

int32_t Status() {
    if (!s_player) return 0;
    switch (s_player->state) {
    case VideoState::Starting: return 1;
    case VideoState::Playing: return 2;
    case VideoState::Paused: return 3;
    default: return 0;
    }
}

void SetTriple(RValue& result, double a, double b, double c) {
    RValue_ArrayStoreReal(&result, 2, c);
    RValue_ArrayStoreReal(&result, 1, b);
    RValue_ArrayStoreReal(&result, 0, a);
}

void F_VideoOpen(BUILTIN_PARAMS) {
    RValue_SetReal(&result, 0);
    const char* name = argc > 0 ? Arg_GetString(args, 0) : nullptr;
    if (!name) return;
    if (s_player && s_player->state != VideoState::Finished) {
        Runner_ReleaseConsole()->Output("Please close video player before attempting to play a new one\n");
        return;
    }
    char path[2048];
    std::string file = name;
    if (LoadSave_BundleFileExists(name) && LoadSave_ResolveBundlePath(path, sizeof path, name) >= 0 && path[0])
        file = path;
    auto player = std::make_unique<VideoPlayer>();
    std::string why;
    player->source = HostVideo_Open(file, &why);
    if (!player->source) {
        // The game sees the player freed; the run console says what was wrong with the file.
        Runner_RunConsole()->Output("video_open: %s does not play: %s\n", file.c_str(), why.c_str());
        Runner_ReleaseConsole()->Output("Video player being freed\n");
        s_player.reset();
        return;
    }
    player->width = player->source->Width();
    player->height = player->source->Height();
    player->duration = player->source->Duration();
    player->capabilities = player->source->CanSeek() ? kCanSeek : 0;
    // No sound without the audio engine (-noaudio): pictures only.
    player->soundRate = Audio_FeedRate();
    if (player->soundRate > 0) player->feed = Audio_FeedOpen();
    if (player->feed && !player->source->StartSound(player->soundRate)) CloseSound(*player);
    player->state = VideoState::Starting;
    player->command = Command::Start;
    s_player = std::move(player);
}

void F_VideoClose(BUILTIN_PARAMS) {
    RValue_SetReal(&result, 0);
    if (HasSession() && (s_player->state == VideoState::Playing || s_player->state == VideoState::Paused))
        s_player->state = VideoState::CloseWanted;
}

void F_VideoDraw(BUILTIN_PARAMS) {
    if (Status() == 3) {
        if (s_surface.surface >= 0 && Surface_Exists(s_surface.surface)) SetTriple(result, 0, s_surface.surface, -1);
        else SetTriple(result, -1, -1, -1);
        return;
    }
    if (!s_player || s_player->state == VideoState::Finished) {
        FreeSurface();
        SetTriple(result, -1, -1, -1);
        return;
    }
    if (s_surface.surface < 0 || !Surface_Exists(s_surface.surface)) {
        FreeSurface();
        s_surface.surface = Surface_Create(1, 1, -1, kSurfaceFormatRGBA8);
        s_surface.buffer = Buffer_Create(4, BUFFER_FIXED, 1);
        s_surface.width = s_surface.height = 1;
    }
    const int32_t w = s_player->width, h = s_player->height;
    if (w > 0 && h > 0 && (w != s_surface.width || h != s_surface.height)) {
        FreeSurface();
        s_surface.surface = Surface_Create(w, h, -1, kSurfaceFormatRGBA8);
        s_surface.buffer = Buffer_Create(w * h * 4, BUFFER_FIXED, 1);
        s_surface.width = w;
        s_surface.height = h;
    }
    IBuffer* buffer = Buffer_Get(s_surface.buffer);
    if (s_surface.surface < 0 || !buffer) {
        SetTriple(result, -1, -1, -1);
        return;
    }
    // The surface is filled once for each frame: a huge clip's picture costs its copy and
    // upload only when it changed.
    if (s_surface.frameNumber != s_player->frameNumber) {
        if (!Video_CopyFrame(buffer->m_data, s_surface.width, s_surface.height)) {
            SetTriple(result, -1, -1, -1);
            return;
        }
        buffer->SetSurface(s_surface.surface, 0);
        s_surface.frameNumber = s_player->frameNumber;
    }
    SetTriple(result, 0, s_surface.surface, -1);
}

void F_VideoPause(BUILTIN_PARAMS) {
    RValue_SetReal(&result, 0);
    if (HasSession()) s_player->command = Command::Pause;
}

void F_VideoResume(BUILTIN_PARAMS) {
    RValue_SetReal(&result, 0);
    if (HasSession()) s_player->command = Command::Start;
}

void F_VideoSeekTo(BUILTIN_PARAMS) {
    RValue_SetReal(&result, 0);
    if (!HasSession()) return;
    if (!(s_player->capabilities & kCanSeek)) {
        Runner_ReleaseConsole()->Output("Error seeking video (No capability)\n");
        return;
    }
    const double ms = argc > 0 ? Arg_GetReal(args, 0) : 0;
    // Past the end is as good as the end; the clamp keeps the conversion defined.
    MoveTo(*s_player, ms > 0 ? int64_t(std::min(ms, 1e12) * 10000) : 0);
    Restart(*s_player);
    s_player->command = Command::Start;
}

void F_VideoEnableLoop(BUILTIN_PARAMS) {
    RValue_SetReal(&result, 0);
    if (s_player) s_player->looping = argc > 0 && Arg_GetReal(args, 0) > 0.5;
}

void F_VideoIsLooping(BUILTIN_PARAMS) { RValue_SetReal(&result, s_player && s_player->looping ? 1 : 0); }
void F_VideoGetDuration(BUILTIN_PARAMS) { RValue_SetReal(&result, s_player ? double(s_player->duration / 10000) : 0); }
void F_VideoGetPosition(BUILTIN_PARAMS) {
    RValue_SetReal(&result, HasSession() ? double(s_player->position / 10000) : 0);
}
void F_VideoGetStatus(BUILTIN_PARAMS) { RValue_SetReal(&result, Status()); }
void F_VideoGetFormat(BUILTIN_PARAMS) { RValue_SetReal(&result, 0); }
void F_VideoGetVolume(BUILTIN_PARAMS) {
    RValue_SetReal(&result, HasSession() && s_player->appliedVolume >= 0 ? s_player->appliedVolume : 1.0);
}
void F_VideoSetVolume(BUILTIN_PARAMS) {
    RValue_SetReal(&result, 0);
    if (!s_player || argc < 1) return;
    const double volume = Arg_GetReal(args, 0);
    if (volume != s_player->appliedVolume) s_player->requestedVolume = volume;
}

struct VideoFunction {
    const char* name;
    BuiltinCallback callback;
    int32_t argc;
};
constexpr VideoFunction kVideoFunctions[] = {
    {"video_open", F_VideoOpen, 1},           {"video_close", F_VideoClose, 0},
    {"video_draw", F_VideoDraw, 0},           {"video_pause", F_VideoPause, 0},
    {"video_resume", F_VideoResume, 0},       {"video_seek_to", F_VideoSeekTo, 1},
    {"video_enable_loop", F_VideoEnableLoop, 1}, {"video_is_looping", F_VideoIsLooping, 0},
    {"video_get_duration", F_VideoGetDuration, 0}, {"video_get_position", F_VideoGetPosition, 0},
    {"video_get_status", F_VideoGetStatus, 0}, {"video_get_format", F_VideoGetFormat, 0},
    {"video_get_volume", F_VideoGetVolume, 0}, {"video_set_volume", F_VideoSetVolume, 1},
};

}  // namespace

void Video_ConvertPair(const uint8_t yuyv[4], uint8_t out[8]) {
    const int32_t u = int32_t(yuyv[1]) - 128, v = int32_t(yuyv[3]) - 128;
    for (int i = 0; i < 2; ++i) {
        const int32_t p = 298 * (int32_t(yuyv[i * 2]) - 16);
        out[i * 4 + 0] = Clamp((p + 409 * v + 128) / 256);
        out[i * 4 + 1] = Clamp((p - 100 * u - 208 * v + 128) / 256);
        out[i * 4 + 2] = Clamp((p + 516 * u + 128) / 256);
        out[i * 4 + 3] = 0xFF;
    }
}

void Video_RegisterFunctions() {
    for (const VideoFunction& f : kVideoFunctions) Function_Add(f.name, f.callback, f.argc, true);
}

VideoState Video_State() { return s_player ? s_player->state : VideoState::Finished; }

bool Video_CopyFrame(uint8_t* destination, int32_t width, int32_t height) {
    if (!s_player || !destination || width <= 0 || height <= 0) return false;
    const size_t wanted = size_t(width) * size_t(height) * 4;
    const std::vector<uint8_t>& frame = s_player->frame;
    const size_t copied = std::min(wanted, frame.size());
    if (copied > 0) std::memcpy(destination, frame.data(), copied);  // no frame decoded yet: none to copy
    std::memset(destination + copied, 0, wanted - copied);
    return true;
}

void Video_Update() {
    if (!s_player) return;
    VideoPlayer& p = *s_player;
    if (p.source) RunSession(p);
    if (p.requestedVolume != p.appliedVolume && p.source) {
        p.appliedVolume = p.requestedVolume;
        Audio_FeedSetGain(p.feed, float(p.appliedVolume));
    }
    if (p.state == VideoState::CloseWanted && p.source) {
        p.state = VideoState::Closing;
        p.command = Command::Close;
    }
    if (p.state == VideoState::Closed) {
        p.state = VideoState::Finished;
        CloseSound(p);
        p.source.reset();
        p.frame.clear();
        p.frame.shrink_to_fit();
        PostEvent("video_end");
    }
}

void Video_Shutdown() {
    if (s_player) CloseSound(*s_player);
    s_player.reset();
    s_surface = VideoSurface{};
}
