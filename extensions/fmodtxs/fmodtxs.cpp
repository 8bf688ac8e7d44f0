// The sound library the game calls for its music and ambience: streams opened from files,
// played on channels (playing a stream on a channel replaces what it played), per-channel volume
// and pitch, loop points in sample frames at 44,100 Hz, loop counts, and low-pass effects.
// Sound goes through the engine's audio (the runner hands over its table when it loads the
// library), so it mixes with every other sound on the one device: Ogg files the engine decodes,
// tracker modules (MOD, XM, IT, ...) this library decodes through libopenmpt for the engine's
// stream threads (TrackerStream.h). Handles are positive numbers; a handle this library did not
// give out, or gave out and then freed, is ignored and answers 0.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "TrackerStream.h"

namespace {

// Mirrors the runner's audio table (AudioExtensionHost).
struct AudioHost {
    int32_t (*openStream)(const char* path);
    void (*closeStream)(int32_t sound);
    void (*setLoopPoints)(int32_t sound, double startSeconds, double endSeconds);
    int32_t (*play)(int32_t sound, int32_t loop);
    void (*stop)(int32_t voice);
    void (*pause)(int32_t voice);
    void (*resume)(int32_t voice);
    void (*setGain)(int32_t voice, double gain);
    void (*setPitch)(int32_t voice, double pitch);
    int32_t (*isPlaying)(int32_t voice);
    int32_t (*playCounted)(int32_t sound, int32_t loops);
    void (*setLowpass)(int32_t voice, double cutoff, double resonance);
    int32_t (*openDecodedStream)(const void* decoder);  // a fmodtxs::StreamDecoder
};
const AudioHost* s_host = nullptr;

constexpr const char* kHandshake = "FMODTXS:tolvane:1";
constexpr double kFramesPerSecond = 44100;
constexpr int32_t kLowpass = 3;
constexpr double kMinPitch = 1.0 / 64, kMaxPitch = 64;
constexpr double kMinCutoff = 10, kMaxCutoff = 22000;

struct Stream {
    int32_t sound = -1;  // the engine's streamed sound; -1 without the engine's audio
    double loopStart = -1, loopEnd = -1;  // sample frames; -1: the whole sound
    int32_t loopMode = 0;
    int32_t loopCount = 0;  // -1 without end, 0 once, n: n times more
};
struct Effect {
    int32_t type = 0;
    double parameters[8] = {kMaxCutoff, 1, 0, 0, 0, 0, 0, 0};  // a low-pass: cutoff in hertz, resonance
    int32_t channel = 0;  // the channel it sits on, 0 none
};
struct Channel {
    int32_t stream = 0;  // what it plays, 0 nothing
    int32_t voice = -1;
    double volume = 1, pitch = 1;
    bool paused = false;
};

std::map<int32_t, Stream> s_streams;
std::map<int32_t, Channel> s_channels;
std::map<int32_t, Effect> s_effects;
int32_t s_nextStream = 1, s_nextChannel = 1, s_nextEffect = 1;
bool s_created = false;

// A handle is a whole number this library gave out: anything else finds nothing.
template <class T>
T* Find(std::map<int32_t, T>& table, double handle) {
    if (!(handle >= 1 && handle <= 2147483647.0) || handle != std::floor(handle)) return nullptr;
    auto it = table.find(int32_t(handle));
    return it == table.end() ? nullptr : &it->second;
}

bool Finite(double d) { return std::isfinite(d); }

void StopVoice(Channel& c) {
    if (c.voice >= 0 && s_host) s_host->stop(c.voice);
    c.voice = -1;
    c.paused = false;
}

// The channel's low-pass: of the low-pass effects on it, the lowest cutoff (the one that is
// heard); none, no filter.
void ApplyEffects(const Channel& c, int32_t handle) {
    if (c.voice < 0 || !s_host) return;
    const Effect* lowest = nullptr;
    for (const auto& [id, e] : s_effects)
        if (e.channel == handle && e.type == kLowpass && (!lowest || e.parameters[0] < lowest->parameters[0]))
            lowest = &e;
    s_host->setLowpass(c.voice, lowest ? lowest->parameters[0] : 0, lowest ? lowest->parameters[1] : 1);
}

void ApplyMix(const Channel& c, int32_t handle) {
    if (c.voice < 0 || !s_host) return;
    s_host->setGain(c.voice, c.volume);
    s_host->setPitch(c.voice, c.pitch);
    ApplyEffects(c, handle);
}

// After an effect changed: every channel it sits on hears it.
void ApplyEffectsOf(int32_t channel) {
    auto it = s_channels.find(channel);
    if (it != s_channels.end()) ApplyEffects(it->second, channel);
}

// A stream whose file cannot be opened has no handle (0).
double Unopened(const char* path, const std::string& why) {
    std::printf("fmodtxs: %s cannot be opened: %s\n", path, why.c_str());
    return 0;
}

}  // namespace

#define FMODTXS_EXPORT extern "C" __attribute__((visibility("default")))

// The runner hands its audio over as an untyped pointer: the entry takes exactly that. Each attach
// begins a session: the voices of an earlier one are gone with its audio, and so are its handles.
FMODTXS_EXPORT void TolvaneAudioAttach(const void* host) {
    s_streams.clear();
    s_channels.clear();
    s_effects.clear();
    s_nextStream = s_nextChannel = s_nextEffect = 1;
    s_created = false;
    s_host = static_cast<const AudioHost*>(host);
}

FMODTXS_EXPORT const char* FMODTXS_Util_Handshake() { return kHandshake; }

FMODTXS_EXPORT double FMODTXS_Sys_Create() {
    s_created = true;
    return 1;
}
FMODTXS_EXPORT double FMODTXS_Sys_Initialize(double channels) { return s_created && channels > 0 ? 1 : 0; }

// 0 when the file cannot be opened (none there, no permission); a stream without the engine's
// audio still gets its handle (it plays silently), so the game's handles stay the same with sound
// switched off. So do a pipe or a device at the name and a module the module library cannot read.
// Each but the plain handle gets a console line that says why.
FMODTXS_EXPORT double FMODTXS_Snd_LoadStream(const char* path) {
    if (!path || !*path) return 0;
    Stream s;
    std::string why;
    bool unopened = false;
    if (fmodtxs::IsTrackerModule(path)) {
        fmodtxs::TrackerSource* source = fmodtxs::OpenTrackerSource(path, &why, &unopened);
        if (unopened) return Unopened(path, why);
        if (!source) std::printf("fmodtxs: %s plays silently: %s\n", path, why.c_str());
        if (source && s_host) {
            const fmodtxs::StreamDecoder decoder = fmodtxs::TrackerDecoder(source);
            s.sound = s_host->openDecodedStream(&decoder);
        }
        // The engine releases a source it took once it is done with it; any other goes now.
        if (source && s.sound < 0) fmodtxs::ReleaseTrackerSource(source);
    } else {
        // Opened without waiting: a pipe at the name would hold the game (and then the engine's
        // stream thread) until someone wrote to it.
        const int fd = fmodtxs::OpenRegularFile(path, &why, &unopened);
        if (unopened) return Unopened(path, why);
        if (fd < 0) std::printf("fmodtxs: %s plays silently: %s\n", path, why.c_str());
        else close(fd);
        if (fd >= 0 && s_host) s.sound = s_host->openStream(path);
    }
    const int32_t handle = s_nextStream++;
    s_streams[handle] = s;
    return handle;
}

// Frames at 44,100 a second; the end must lie after the start, else the call changes nothing.
FMODTXS_EXPORT double FMODTXS_Snd_Set_LoopPoints(double stream, double start, double end) {
    Stream* s = Find(s_streams, stream);
    if (!s || !Finite(start) || !Finite(end) || start < 0 || end <= start) return 0;
    s->loopStart = std::floor(start);
    s->loopEnd = std::floor(end);
    if (s->sound >= 0 && s_host) s_host->setLoopPoints(s->sound, s->loopStart / kFramesPerSecond, s->loopEnd / kFramesPerSecond);
    return 1;
}

// (stream, mode, count): count -1 repeats without end, 0 plays once; the mode is kept as given.
FMODTXS_EXPORT double FMODTXS_Snd_Set_LoopMode(double stream, double mode, double count) {
    Stream* s = Find(s_streams, stream);
    if (!s || !Finite(mode) || !Finite(count)) return 0;
    s->loopMode = int32_t(mode);
    s->loopCount = count < 0 ? -1 : count > 1e6 ? 1000000 : int32_t(count);
    return 1;
}

// Starting a stream on a channel replaces what the channel played.
FMODTXS_EXPORT double FMODTXS_Snd_PlaySound(double stream, double channel) {
    Stream* s = Find(s_streams, stream);
    Channel* c = Find(s_channels, channel);
    if (!s || !c) return 0;
    StopVoice(*c);
    c->stream = int32_t(stream);
    // The count goes to the engine: that many returns to the loop start, then on to the end.
    if (s->sound >= 0 && s_host) c->voice = s_host->playCounted(s->sound, s->loopCount);
    ApplyMix(*c, int32_t(channel));
    return 1;
}

FMODTXS_EXPORT double FMODTXS_Snd_Unload(double stream) {
    Stream* s = Find(s_streams, stream);
    if (!s) return 0;
    for (auto& [handle, c] : s_channels)
        if (c.stream == int32_t(stream)) {
            StopVoice(c);
            c.stream = 0;
        }
    if (s->sound >= 0 && s_host) s_host->closeStream(s->sound);
    s_streams.erase(int32_t(stream));
    return 1;
}

FMODTXS_EXPORT double FMODTXS_Chan_CreateChannel() {
    const int32_t handle = s_nextChannel++;
    s_channels[handle] = Channel{};
    return handle;
}

// A stopped channel plays again when a stream is started on it.
FMODTXS_EXPORT double FMODTXS_Chan_StopChannel(double channel) {
    Channel* c = Find(s_channels, channel);
    if (!c) return 0;
    StopVoice(*c);
    c->stream = 0;
    return 1;
}

FMODTXS_EXPORT double FMODTXS_Chan_PauseChannel(double channel) {
    Channel* c = Find(s_channels, channel);
    if (!c) return 0;
    if (c->voice >= 0 && !c->paused && s_host) s_host->pause(c->voice);
    c->paused = true;
    return 1;
}

FMODTXS_EXPORT double FMODTXS_Chan_ResumeChannel(double channel) {
    Channel* c = Find(s_channels, channel);
    if (!c) return 0;
    if (c->voice >= 0 && c->paused && s_host) s_host->resume(c->voice);
    c->paused = false;
    return 1;
}

// 0 silent to 1 full; a value outside is held at the nearer end.
FMODTXS_EXPORT double FMODTXS_Chan_Set_Volume(double channel, double volume) {
    Channel* c = Find(s_channels, channel);
    if (!c || !Finite(volume)) return 0;
    c->volume = volume < 0 ? 0 : volume > 1 ? 1 : volume;
    ApplyMix(*c, int32_t(channel));
    return 1;
}

// A factor, 1 normal.
FMODTXS_EXPORT double FMODTXS_Chan_Set_Pitch(double channel, double pitch) {
    Channel* c = Find(s_channels, channel);
    if (!c || !Finite(pitch)) return 0;
    c->pitch = pitch < kMinPitch ? kMinPitch : pitch > kMaxPitch ? kMaxPitch : pitch;
    ApplyMix(*c, int32_t(channel));
    return 1;
}

FMODTXS_EXPORT double FMODTXS_Effect_Create(double type) {
    if (!Finite(type)) return 0;
    const int32_t handle = s_nextEffect++;
    Effect e;
    e.type = int32_t(type);
    s_effects[handle] = e;
    return handle;
}

// A low-pass's parameter 0 is its cutoff in hertz (10 to 22,000), 1 its resonance.
FMODTXS_EXPORT double FMODTXS_Effect_Set_Parameter(double effect, double index, double value) {
    Effect* e = Find(s_effects, effect);
    if (!e || !(index >= 0 && index < 8) || !Finite(value)) return 0;
    if (e->type == kLowpass && int32_t(index) == 0) value = value < kMinCutoff ? kMinCutoff : value > kMaxCutoff ? kMaxCutoff : value;
    e->parameters[int32_t(index)] = value;
    ApplyEffectsOf(e->channel);
    return 1;
}

FMODTXS_EXPORT double FMODTXS_Effect_RemoveAll() {
    s_effects.clear();
    for (auto& [handle, c] : s_channels) ApplyEffects(c, handle);
    return 1;
}

FMODTXS_EXPORT double FMODTXS_Chan_Add_Effect(double channel, double effect, double /*position*/) {
    Channel* c = Find(s_channels, channel);
    Effect* e = Find(s_effects, effect);
    if (!c || !e) return 0;
    const int32_t before = e->channel;
    e->channel = int32_t(channel);
    ApplyEffectsOf(before);
    ApplyEffectsOf(e->channel);
    return 1;
}

FMODTXS_EXPORT double FMODTXS_Chan_Remove_Effect(double channel, double effect) {
    Effect* e = Find(s_effects, effect);
    if (!Find(s_channels, channel) || !e || e->channel != int32_t(channel)) return 0;
    e->channel = 0;
    ApplyEffectsOf(int32_t(channel));
    return 1;
}

// ---- For the library's tests: what a channel and an effect hold -------------------------------

// The stream a channel plays (0 none), its volume and pitch, 1 while paused; -1 for an unknown channel.
FMODTXS_EXPORT double FMODTXS_Test_ChannelState(double channel, double what) {
    Channel* c = Find(s_channels, channel);
    if (!c) return -1;
    switch (int32_t(what)) {
        case 0: return c->stream;
        case 1: return c->volume;
        case 2: return c->pitch;
        case 3: return c->paused ? 1 : 0;
        case 4: return c->voice;
        default: return -1;
    }
}
// A parameter of an effect (index 0 to 7), or with index -1 the channel it sits on; -1 unknown.
FMODTXS_EXPORT double FMODTXS_Test_EffectState(double effect, double index) {
    Effect* e = Find(s_effects, effect);
    if (!e) return -1;
    if (index == -1) return e->channel;
    return index >= 0 && index < 8 ? e->parameters[int32_t(index)] : -1;
}
// A stream's loop start (0), end (1), mode (2) and count (3); -2 for an unknown stream.
FMODTXS_EXPORT double FMODTXS_Test_StreamState(double stream, double what) {
    Stream* s = Find(s_streams, stream);
    if (!s) return -2;
    switch (int32_t(what)) {
        case 0: return s->loopStart;
        case 1: return s->loopEnd;
        case 2: return s->loopMode;
        case 3: return s->loopCount;
        case 4: return s->sound;
        default: return -2;
    }
}
