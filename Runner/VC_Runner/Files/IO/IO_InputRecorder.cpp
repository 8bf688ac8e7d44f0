// Input recording and playback: the recorder of the script built-ins and the raw frame records
// of the command line.
#include "IO_InputRecorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "Console.h"
#include "Function_Random.h"
#include "HostSystem.h"
#include "IO_FrameState.h"
#include "LoadSave.h"
#include "MemoryManager.h"

namespace {

// A recording never inflates past this: sizes are 32-bit and a damaged stream must not take
// the machine's memory.
constexpr size_t kMaxRecordingBytes = size_t(1) << 30;
constexpr int32_t kHeaderValues = 22;  // up to the name

void PutI32(std::vector<uint8_t>& out, int32_t v) {
    const uint32_t u = uint32_t(v);
    const uint8_t b[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
    out.insert(out.end(), b, b + 4);
}
int32_t GetI32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// Reads values from a byte range; reading past the end fails instead of reading on.
struct Reader {
    const std::vector<uint8_t>& data;
    size_t pos = 0;
    bool Has(size_t bytes) const { return pos <= data.size() && data.size() - pos >= bytes; }
    bool I32(int32_t* v) {
        if (!Has(4)) return false;
        *v = GetI32(data.data() + pos);
        pos += 4;
        return true;
    }
    bool String(std::string* s) {
        const auto begin = data.begin() + std::ptrdiff_t(std::min(pos, data.size()));
        const auto zero = std::find(begin, data.end(), uint8_t(0));
        if (zero == data.end()) return false;
        s->assign(begin, zero);
        pos = size_t(zero - data.begin()) + 1;
        return true;
    }
};

int32_t RecordedDevices(int32_t flags) {
    if (flags & kRecordMouseAllDevices) return kIODeviceCount;
    return (flags & kRecordMouseDevice0) ? 1 : 0;
}

struct Recorder {
    std::string name;
    bool haveRecord = false, havePlay = false;
    std::vector<uint8_t> record, play;
    size_t frameCountPos = 0;
    size_t playPos = 0;
    int32_t frameCount = 0, dataSize = 0, flags = 0, framesDone = 0;
    bool playing = false, recording = false;
};

Recorder g_Recorder;
ReplayStoppedPoster g_StopPoster = nullptr;

// One frame's values, in file order, to or from the frame state.
template <typename Visit>
void VisitFrame(int32_t flags, Visit&& visit) {
    IOFrameState& f = IO_Frame();
    for (int32_t d = 0, n = RecordedDevices(flags); d < n; ++d) {
        visit(f.deviceX[d]);
        visit(f.deviceY[d]);
        visit(f.mouseLastButton[d]);
        visit(f.mouseButton[d]);
        for (int32_t b = 0; b < kIOButtonCount; ++b) {
            visit(f.mouseDown[d][b]);
            visit(f.mouseReleased[d][b]);
            visit(f.mousePressed[d][b]);
        }
        visit(f.wheelUp[d]);
        visit(f.wheelDown[d]);
    }
    if (flags & kRecordKeyboard) {
        visit(f.lastKey);
        visit(f.key);
        for (int32_t k = 0; k < kIOKeyCount; ++k) {
            visit(f.keyDown[k]);
            visit(f.keyReleased[k]);
            visit(f.keyPressed[k]);
        }
        for (uint8_t& flag : f.forcedAny) visit(flag);
    }
}

void RecordFrame() {
    Recorder& r = g_Recorder;
    if (!r.haveRecord) {
        Console_Output("Unable to find RecordBuffer, can't record frame\n");
        return;
    }
    ++r.frameCount;
    ++r.framesDone;
    VisitFrame(r.flags, [&](auto& v) { PutI32(r.record, int32_t(v)); });
}

void StopPlayback() {
    Recorder& r = g_Recorder;
    Console_Output("Ending playback as we have reached the end of the buffer %d\n", r.dataSize);
    r.playing = false;
    if (g_StopPoster) g_StopPoster();
}

void PlayFrame() {
    Recorder& r = g_Recorder;
    if (r.recording) {
        Console_Output("Recording, can't playback frame\n");
        return;
    }
    if (!r.havePlay) {
        Console_Output("Unable to find PlayBuffer, can't playback frame\n");
        return;
    }
    // A whole frame or none: a recording cut short ends where its last whole frame ends, and
    // one that records nothing per frame ends after its frame count.
    const size_t frameBytes = size_t(InputRecorder_ValuesPerFrame(r.flags)) * 4;
    const bool over = frameBytes > 0 ? r.playPos > r.play.size() || r.play.size() - r.playPos < frameBytes
                                     : r.framesDone >= r.frameCount;
    if (over) {
        StopPlayback();
        return;
    }
    ++r.framesDone;
    const uint8_t* p = r.play.data() + r.playPos;
    VisitFrame(r.flags, [&](auto& v) {
        using T = std::remove_reference_t<decltype(v)>;
        const int32_t value = GetI32(p);
        p += 4;
        if constexpr (std::is_same_v<T, uint8_t>)
            v = uint8_t(value != 0);
        else
            v = value;
    });
    r.playPos += frameBytes;
}

// The raw record file of the command line.
FILE* g_RawFile = nullptr;
bool g_RawPlayback = false, g_RawRecording = false;

void PutRaw(uint8_t*& p, int32_t v) {
    const uint32_t u = uint32_t(v);
    p[0] = uint8_t(u);
    p[1] = uint8_t(u >> 8);
    p[2] = uint8_t(u >> 16);
    p[3] = uint8_t(u >> 24);
    p += 4;
}
int32_t TakeRaw(const uint8_t*& p) {
    const int32_t v = GetI32(p);
    p += 4;
    return v;
}

}  // namespace

int32_t InputRecorder_ValuesPerFrame(int32_t flags) {
    return RecordedDevices(flags) * kRecordedValuesPerDevice + ((flags & kRecordKeyboard) ? kRecordedKeyboardValues : 0);
}

void InputRecorder_Reset() { g_Recorder = Recorder{}; }
void InputRecorder_SetStopPoster(ReplayStoppedPoster poster) { g_StopPoster = poster; }
bool InputRecorder_IsRecording() { return g_Recorder.recording; }
bool InputRecorder_IsPlaying() { return g_Recorder.playing; }
int32_t InputRecorder_FrameCount() { return g_Recorder.frameCount; }
int32_t InputRecorder_FramesDone() { return g_Recorder.framesDone; }
int32_t InputRecorder_Flags() { return g_Recorder.flags; }

void InputRecorder_StartRecording(int32_t flags) {
    Recorder& r = g_Recorder;
    if (r.playing) return Console_Output("Input already playing back, can't record\n");
    if (r.recording) return Console_Output("Input already recording, can't record\n");
    if (r.haveRecord) return Console_Output("Record buffer already set, can't record\n");
    r.record.clear();
    r.record.reserve(1024);
    r.haveRecord = r.recording = true;
    r.flags = flags;
    RandomStateCopy random;
    Random_SaveState(&random);
    PutI32(r.record, kRecordingFormat);
    PutI32(r.record, int32_t(random.seed));
    PutI32(r.record, int32_t(random.index));
    for (uint32_t word : random.words) PutI32(r.record, int32_t(word));
    PutI32(r.record, 0);
    r.frameCountPos = r.record.size();
    PutI32(r.record, 0);
    PutI32(r.record, flags);
    r.record.insert(r.record.end(), r.name.begin(), r.name.end());
    r.record.push_back(0);
    r.frameCount = r.framesDone = 0;
}

void InputRecorder_Save(const char* name) {
    Recorder& r = g_Recorder;
    r.recording = false;
    if (!r.haveRecord) return Console_Output("Unable to find RecordBuffer, can't save recording\n");
    std::vector<uint8_t> count;
    PutI32(count, r.frameCount);
    std::copy(count.begin(), count.end(), r.record.begin() + std::ptrdiff_t(r.frameCountPos));
    std::vector<uint8_t> packed = InputRecorder_Deflate(r.record.data(), int32_t(r.record.size()));
    if (packed.empty()) return Console_Output("Unable to Compress buffer\n");
    if (!LoadSave_WriteFile(name ? name : "", packed.data(), int32_t(packed.size()), 0)) {
        // The recording stays, so that it can be saved elsewhere.
        Console_Output("Unable to write input playback %s\n", name ? name : "");
        return;
    }
    r.record.clear();
    r.record.shrink_to_fit();
    r.haveRecord = false;
}

bool InputRecorder_Load(const char* name) {
    Recorder& r = g_Recorder;
    // Loading sets the flags and the random generator: mid-recording it would change the layout
    // of the frames recorded after it. The playback that follows says why nothing plays.
    if (r.recording) return false;
    const char* file = name ? name : "";
    int32_t size = 0;
    uint8_t* bytes = LoadSave_ReadSaveFile(file, &size, 0);
    if (!bytes) bytes = LoadSave_ReadBundleFile(file, &size);
    if (!bytes) {
        Console_Output("Unable to load file unable to playback input %s\n", file);
        return false;
    }
    std::vector<uint8_t> data = InputRecorder_Inflate(bytes, size);
    MemoryManager_Free(bytes);
    if (data.empty()) {
        Console_Output("Unable to decompress input playback %s\n", file);
        return false;
    }

    // Everything is checked before anything is changed: a refused recording leaves the random
    // generator, the counts and any loaded recording as they were.
    Reader in{data};
    int32_t values[kHeaderValues];
    std::string recordedName;
    bool whole = in.I32(&values[0]);
    if (whole && values[0] != kRecordingFormat) {
        Console_Output("Version mismatch in input playback %d to %d \n", values[0], kRecordingFormat);
        return false;
    }
    for (int32_t i = 1; i < kHeaderValues && whole; ++i) whole = in.I32(&values[i]);
    whole = whole && in.String(&recordedName);
    if (!whole) {
        Console_Output("Input playback %s is cut short\n", file);
        return false;
    }
    if (uint32_t(values[2]) >= 16) {
        Console_Output("Random generator index %d out of range in input playback\n", values[2]);
        return false;
    }
    RandomStateCopy random;
    random.seed = uint32_t(values[1]);
    random.index = uint32_t(values[2]);
    for (int32_t i = 0; i < 16; ++i) random.words[i] = uint32_t(values[3 + i]);
    Random_RestoreState(&random);

    r.frameCount = values[20];
    r.flags = values[21];
    r.name = recordedName;
    r.playPos = in.pos;
    r.dataSize = int32_t(data.size());
    r.play = std::move(data);
    r.havePlay = true;
    r.framesDone = 0;
    Console_Output("Found input playback of %d frames \n", r.frameCount);
    return true;
}

void InputRecorder_StartPlayback() {
    Recorder& r = g_Recorder;
    if (r.playing) return Console_Output("Input already playing back\n");
    if (r.recording) return Console_Output("Input already recording, can't playback\n");
    // A recording that failed to load is not played: its frames would be read from anything.
    if (!r.havePlay) return Console_Output("Unable to find PlayBuffer, can't playback\n");
    r.playing = true;
}

void InputRecorder_StepFrame() {
    if (g_Recorder.recording)
        RecordFrame();
    else if (g_Recorder.playing)
        PlayFrame();
}

std::vector<uint8_t> InputRecorder_Deflate(const uint8_t* bytes, int32_t length) {
    if (!bytes || length <= 0) return {};
    uLongf capacity = compressBound(uLong(length));
    std::vector<uint8_t> out(capacity);
    if (compress2(out.data(), &capacity, bytes, uLong(length), Z_DEFAULT_COMPRESSION) != Z_OK) return {};
    out.resize(capacity);
    return out;
}

std::vector<uint8_t> InputRecorder_Inflate(const uint8_t* bytes, int32_t length) {
    if (!bytes || length <= 0) return {};
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return {};
    stream.next_in = const_cast<uint8_t*>(bytes);
    stream.avail_in = uInt(length);
    std::vector<uint8_t> out;
    uint8_t chunk[16384];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) break;
        const size_t produced = sizeof chunk - stream.avail_out;
        if (out.size() + produced > kMaxRecordingBytes) {
            result = Z_MEM_ERROR;
            break;
        }
        out.insert(out.end(), chunk, chunk + produced);
        // No progress with input left means the stream is damaged; no input left means cut short.
        if (result == Z_OK && produced == 0 && stream.avail_in == 0) result = Z_DATA_ERROR;
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END) return {};
    return out;
}

// ---- Raw frame records --------------------------------------------------------------------------

namespace {

// Only a regular file is recorded into or played from: a pipe, device or folder would block the
// open or a frame's read or write. Opened without blocking; null with the reason said.
std::FILE* OpenRawFile(const char* path, bool playback) {
    const int flags = playback ? O_RDONLY : O_RDWR | O_CREAT;
    int fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    const char* reason = nullptr;
    struct stat info;
    if (fd < 0) reason = errno == ENOENT ? "no such file" : errno == EISDIR ? "not a regular file" : std::strerror(errno);
    else if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) reason = "not a regular file";
    else if (!playback && ::ftruncate(fd, 0) != 0) reason = std::strerror(errno);
    std::FILE* file = nullptr;
    if (!reason && !(file = ::fdopen(fd, playback ? "rb" : "w+b"))) reason = std::strerror(errno);
    if (!file) {
        if (fd >= 0) ::close(fd);
        // A file that cannot be opened leaves the live input alone rather than a game nobody can play.
        Console_Output("Unable to open input %s file %s: %s\n", playback ? "playback" : "record", path, reason);
    }
    return file;
}

// The close marks at the read position, each posted as the window's close request; the position
// is left at the next frame record. A frame record never starts as a mark: its second value, the
// typed text's first character, is a code point, and the mark's is far past the last one.
void TakeCloseMarks() {
    for (;;) {
        uint8_t mark[sizeof kRawCloseMark];
        const size_t read = std::fread(mark, 1, sizeof mark, g_RawFile);
        if (read != sizeof mark || std::memcmp(mark, kRawCloseMark, sizeof mark) != 0) {
            if (read > 0) std::fseek(g_RawFile, -long(read), SEEK_CUR);
            return;
        }
        HostEvent close;
        close.type = HostEventType::Close;
        Host()->PostEvent(close);
    }
}

}  // namespace

void InputRaw_Open(const char* recordPath, const char* playbackPath) {
    InputRaw_Close();
    if (playbackPath && *playbackPath) {
        g_RawFile = OpenRawFile(playbackPath, true);
        g_RawPlayback = g_RawFile != nullptr;
    } else if (recordPath && *recordPath) {
        g_RawFile = OpenRawFile(recordPath, false);
        g_RawRecording = g_RawFile != nullptr;
    }
    if (g_RawFile) std::setvbuf(g_RawFile, nullptr, _IONBF, 0);
    if (g_RawPlayback) TakeCloseMarks();
}

void InputRaw_Close() {
    if (g_RawFile) std::fclose(g_RawFile);
    g_RawFile = nullptr;
    g_RawPlayback = g_RawRecording = false;
}

bool InputRaw_PlaybackOn() { return g_RawPlayback; }
bool InputRaw_RecordingOn() { return g_RawRecording; }

void InputRaw_ReadFrame() {
    if (!g_RawPlayback || !g_RawFile) return;
    uint8_t record[kRawFrameRecordSize];
    // A short last record is dropped: the frame state keeps what it had.
    if (std::fread(record, 1, sizeof record, g_RawFile) != sizeof record) return;
    InputRaw_Unpack(record);
    TakeCloseMarks();
}

void InputRaw_WriteFrame() {
    if (!g_RawRecording || !g_RawFile) return;
    uint8_t record[kRawFrameRecordSize];
    InputRaw_Pack(record);
    if (std::fwrite(record, 1, sizeof record, g_RawFile) == sizeof record) std::fflush(g_RawFile);
}

void InputRaw_NoteCloseRequest() {
    if (!g_RawRecording || !g_RawFile) return;
    if (std::fwrite(kRawCloseMark, 1, sizeof kRawCloseMark, g_RawFile) == sizeof kRawCloseMark) std::fflush(g_RawFile);
}

void InputRaw_Pack(uint8_t (&record)[kRawFrameRecordSize]) {
    IOFrameState& f = IO_Frame();
    const uint32_t* text = IO_FrameText();
    uint8_t* p = record;
    PutRaw(p, f.lastChar);
    for (int32_t i = 0; i <= kIOTextCapacity; ++i) PutRaw(p, int32_t(text[i]));
    PutRaw(p, f.lastKey);
    PutRaw(p, f.key);
    for (const auto* keys : {f.keyDown, f.keyReleased, f.keyPressed}) {
        std::memcpy(p, keys, kIOKeyCount);
        p += kIOKeyCount;
    }
    for (int32_t v : f.mouseLastButton) PutRaw(p, v);
    for (int32_t v : f.mouseButton) PutRaw(p, v);
    for (const auto* buttons : {&f.mouseDown, &f.mouseReleased, &f.mousePressed}) {
        std::memcpy(p, buttons, sizeof *buttons);
        p += sizeof *buttons;
    }
    for (const auto* wheel : {f.wheelUp, f.wheelDown}) {
        std::memcpy(p, wheel, kIODeviceCount);
        p += kIODeviceCount;
    }
    PutRaw(p, f.cursorX);
    PutRaw(p, f.cursorY);
    PutRaw(p, f.windowMouseX);
    PutRaw(p, f.windowMouseY);
}

void InputRaw_Unpack(const uint8_t (&record)[kRawFrameRecordSize]) {
    IOFrameState& f = IO_Frame();
    uint32_t* text = IO_FrameText();
    const uint8_t* p = record;
    f.lastChar = TakeRaw(p);
    for (int32_t i = 0; i <= kIOTextCapacity; ++i) text[i] = uint32_t(TakeRaw(p));
    IO_FrameTextChanged();
    f.lastKey = TakeRaw(p);
    f.key = TakeRaw(p);
    for (auto* keys : {f.keyDown, f.keyReleased, f.keyPressed}) {
        for (int32_t k = 0; k < kIOKeyCount; ++k) keys[k] = uint8_t(p[k] != 0);
        p += kIOKeyCount;
    }
    for (int32_t& v : f.mouseLastButton) v = TakeRaw(p);
    for (int32_t& v : f.mouseButton) v = TakeRaw(p);
    for (auto* buttons : {&f.mouseDown, &f.mouseReleased, &f.mousePressed}) {
        for (int32_t d = 0; d < kIODeviceCount; ++d)
            for (int32_t b = 0; b < kIOButtonCount; ++b) (*buttons)[d][b] = uint8_t(p[d * kIOButtonCount + b] != 0);
        p += sizeof *buttons;
    }
    for (auto* wheel : {f.wheelUp, f.wheelDown}) {
        for (int32_t d = 0; d < kIODeviceCount; ++d) wheel[d] = uint8_t(p[d] != 0);
        p += kIODeviceCount;
    }
    f.cursorX = TakeRaw(p);
    f.cursorY = TakeRaw(p);
    f.windowMouseX = TakeRaw(p);
    f.windowMouseY = TakeRaw(p);
}
