/*
 * Loads a tracker module's bytes once and lets any number of playbacks decode from them through
 * libopenmpt. OpenTrackerSource reads the file and opens a short-lived module to check it and
 * measure its length; TrackerDecoder then wraps the source in a table of functions. Through that
 * table Open creates a separate decoder for each playback, Read and Seek work on that decoder and
 * Close destroys it. The source has to outlive every Open call, and Release ends it.
 */
#include "TrackerStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <libopenmpt/libopenmpt.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace fmodtxs {

struct TrackerSource {
    std::string name;
    std::vector<uint8_t> bytes;
    int64_t frames = 0;
};

namespace {

// Each playback: the song once to its end (the engine does the looping), with no dither, so a
// playback renders the same frames every time; a seek starts the samples sounding there anew.
const openmpt_module_initial_ctl kPlayback[] = {
    {"play.at_end", "stop"}, {"dither", "0"}, {"seek.sync_samples", "1"}, {nullptr, nullptr}};

// Used for the check and for the playbacks alike, so both run under the same settings. Returns
// null on failure; a message handed back belongs to the caller, who frees it.
openmpt_module* Load(const TrackerSource& s, int* error, const char** message) {
    return openmpt_module_create_from_memory2(s.bytes.data(), s.bytes.size(), openmpt_log_func_silent, nullptr,
                                              openmpt_error_func_ignore, nullptr, error, message, kPlayback);
}

void* Open(void* source) { return Load(*static_cast<TrackerSource*>(source), nullptr, nullptr); }

int32_t Read(void* decoding, int16_t* out, int32_t frames) {
    // A negative count would turn into a huge size_t in the call below.
    if (frames <= 0) return 0;
    return int32_t(openmpt_module_read_interleaved_stereo(static_cast<openmpt_module*>(decoding), kTrackerRate,
                                                          size_t(frames), out));
}

// Modules seek by rows: the frame reached is the row's.
int64_t Seek(void* decoding, int64_t frame) {
    const double at = openmpt_module_set_position_seconds(static_cast<openmpt_module*>(decoding), double(frame) / kTrackerRate);
    // Rounded to the nearest frame: a row at 1.5 seconds gives 66150. A position that is negative
    // or not finite becomes -1.
    return std::isfinite(at) && at >= 0 ? std::llround(at * kTrackerRate) : -1;
}

void Close(void* decoding) { openmpt_module_destroy(static_cast<openmpt_module*>(decoding)); }

void Release(void* source) { delete static_cast<TrackerSource*>(source); }

// The whole of a regular file of at most kTrackerMaxBytes; false with the reason.
bool ReadWhole(const char* path, std::vector<uint8_t>* out, std::string* why, bool* unopened) {
    const int fd = OpenRegularFile(path, why, unopened);
    if (fd < 0) return false;
    struct stat st{};
    bool ok = fstat(fd, &st) == 0;
    if (ok && st.st_size > kTrackerMaxBytes) ok = false, *why = "it is larger than 64 MiB";
    uint8_t block[65536];
    while (ok) {
        const ssize_t n = read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false, *why = std::strerror(errno);
        if (n <= 0) break;
        out->insert(out->end(), block, block + n);
        // Checked again while reading, because the file can grow after fstat gave its size.
        if (int64_t(out->size()) > kTrackerMaxBytes) ok = false, *why = "it is larger than 64 MiB";
    }
    close(fd);
    return ok;
}

}  // namespace

int OpenRegularFile(const char* path, std::string* why, bool* unopened) {
    *unopened = false;
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *unopened = true;
        *why = std::strerror(errno);
        return -1;
    }
    struct stat st{};
    // Asks the open descriptor rather than the path, so the file examined is the one returned.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
    close(fd);
    *why = "it is not a regular file";
    return -1;
}

bool IsTrackerModule(const char* path) {
    const char* dot = path ? std::strrchr(path, '.') : nullptr;
    // The last dot may belong to a directory, as in "music.d/song", or end the name; neither gives
    // an extension.
    if (!dot || std::strchr(dot, '/') || !dot[1]) return false;
    std::string extension;
    for (const char* c = dot + 1; *c; ++c) extension += char(std::tolower(static_cast<unsigned char>(*c)));
    return extension != "ogg" && extension != "wav" && openmpt_is_extension_supported(extension.c_str());
}

TrackerSource* OpenTrackerSource(const char* path, std::string* why, bool* unopened) {
    auto* s = new TrackerSource;
    const char* slash = std::strrchr(path, '/');
    s->name = slash ? slash + 1 : path;
    if (!ReadWhole(path, &s->bytes, why, unopened)) {
        delete s;
        return nullptr;
    }
    int error = 0;
    const char* message = nullptr;
    openmpt_module* probe = Load(*s, &error, &message);
    if (probe) {
        // Rounded up so that a last partial frame still counts.
        s->frames = int64_t(std::ceil(openmpt_module_get_duration_seconds(probe) * kTrackerRate));
        openmpt_module_destroy(probe);
        if (s->frames <= 0) *why = "it plays for no time";
    } else {
        // The text is either the library's message, freed further down, or a string made here from
        // the error code, which needs its own free.
        const char* text = message ? message : openmpt_error_string(error);
        *why = std::string("the module library cannot read it (") + (text ? text : "no reason given") + ")";
        if (!message) openmpt_free_string(text);
    }
    openmpt_free_string(message);
    if (!probe || s->frames <= 0) {
        delete s;
        return nullptr;
    }
    return s;
}

StreamDecoder TrackerDecoder(TrackerSource* source) {
    // The name points into the source, so the table is valid only as long as the source lives.
    return StreamDecoder{source->name.c_str(), kTrackerRate, 2, source->frames, source, Open, Read, Seek, Close, Release};
}

// Does the same as Release; a source must go through just one of them, or it is deleted twice.
void ReleaseTrackerSource(TrackerSource* source) { delete source; }

}  // namespace fmodtxs
